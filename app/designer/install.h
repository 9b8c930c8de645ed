// Registers the designer with the layers below it: the form runtime's
// designer hooks (grid, handles, selection, the forms tree node) and the
// action dialog's element images.
#pragma once

void edInstallDesigner();
