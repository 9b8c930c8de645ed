// Registers the query windows where the shared dialogs and the start-up
// open them.
#pragma once

// The query editor becomes the dialogTargets() queryEditor target and
// answers windowShown("ReportForm"); the sort-key dialog becomes the
// sortKeys target; the find window the showFind target. The windows'
// unloaders are registered by the start-up (qrUnloadQueryEditor,
// qrUnloadSortForm, qrUnloadFindForm).
void qrInstallQueryWindows();
