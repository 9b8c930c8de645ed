// Registers the query windows where the shared dialogs and the start-up
// open them.
#pragma once

// The query editor becomes the dialogTargets() queryEditor target and
// answers windowShown("ReportForm"); the sort-key dialog becomes the
// sortKeys target. The two windows' unloaders are registered by the
// start-up (qrUnloadQueryEditor, qrUnloadSortForm).
void qrInstallQueryWindows();
