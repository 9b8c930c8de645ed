// Closing and resizing the main window: the closing sequence that ends the
// run (refused only by the save and the close of the database), the
// clean-up of the run's temporary folder, and the resize handler that lays
// the panes out and remembers the window's geometry for the options file.
// The MainForm members Form_QueryUnload, Form_Resize, DoFormResize,
// SetFormSizeToINI and CloseSoftware are defined in closing.cpp.
#pragma once

#include <QString>

// True when another copy of the program was already running when this one
// started (start-up sets it from its instance lock); that copy's temporary
// folder and this one's are then both left on disk.
extern bool OtherCopyRunning;

// Empties and removes the run's temporary folder (a path ending in "/"):
// its files, then for each subfolder that subfolder's files and the
// subfolder itself, then the folder. Failures are ignored, so a subfolder
// holding folders, and the folder with it, stay. Links are removed as links
// and never followed. Nothing happens unless folder is the run's own
// temporary folder (suSessionTempFolder) and a real folder, not a link.
void mwRemoveTempFolder(const QString& folder);
