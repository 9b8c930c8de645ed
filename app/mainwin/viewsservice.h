// The records layer's views service answered by the main window: what the
// records, folders and queries routines ask of the window that shows them
// (the current record and its host, the record grid, titles, icons, the
// calculation-error sign). Questions this window cannot answer yet keep
// the service's headless answers.
#pragma once

// Registers the main window's answers as the records layer's views
// service, and the form runtime's main-grid hooks (gridShowRecordRow,
// gridRefreshRows, gridCurrentRecordId, gridRowOfRecord on MainGrid) and
// its runActionLine (the action engine's bbRunActionLine), and the
// chooser's addMenuVisible (the window's Add menu shown). The program calls it once at start-up; mwUninstallViewsService
// takes it out again (before the window goes).
void mwInstallViewsService();
void mwUninstallViewsService();
