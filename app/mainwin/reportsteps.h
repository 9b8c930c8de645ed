// The window steps of the query and export pickers: the query and
// export-group pickers and the wizard, registered into the action engine's
// dialog hooks (actions/dialoghooks.h).
#pragma once

// Registers the real routines. Called at start-up; again is harmless.
void mwInstallReportSteps();
