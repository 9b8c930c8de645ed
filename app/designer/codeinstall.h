// The registration of the formula editor as the dialog launchers' code
// editor (dialogTargets().codeEditor, its caption and place, and its answer
// to windowShown("CodeForm")) and as the text-formula editor's Math Formula
// button.
#pragma once

void codeInstallEditor();
