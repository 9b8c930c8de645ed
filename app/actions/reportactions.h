// The action "report": a stored query run into the main window's result
// list. The print, preview and export actions are registered by the
// libraries of their windows (the main window, the results window, the
// database commands and the text export).
#pragma once

// Registers "report" with the dispatcher. Called by bbInstallActions; again
// is harmless.
void bbInstallReportActions();
