// Registers the query windows where the shared dialogs and the start-up
// open them.
#pragma once

// The query editor becomes the dialogTargets() queryEditor target and
// answers windowShown("ReportForm"); the sort-key dialog becomes the
// sortKeys target; the find window the showFind target and the handler of
// the "find" action (suOpenFind on the folder of p0, search text p1). The windows'
// unloaders are registered by the start-up (qrUnloadQueryEditor,
// qrUnloadSortForm, qrUnloadFindForm).
void qrInstallQueryWindows();
