// The window steps of the query, print and export actions: the print
// window, the rights and the outside-database window, and the query and
// export-group pickers and the wizard, registered into the action engine's
// hooks (actions/reporthooks.h, actions/dialoghooks.h).
#pragma once

// Registers the real routines. Called at start-up; again is harmless.
void mwInstallReportSteps();
