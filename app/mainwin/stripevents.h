// The small event handlers around the main window's form area: the folder
// strip RootInfPic (a release notes which part of it lies under the
// pointer, a double click edits that part of the current folder), the
// record strip (a press on the record's title saves the current record;
// drops on the record bar go to the current record's drop handling) and the
// Reports button ReportPic, which pops the Reports menu up while that menu
// is visible. The links strip's own mouse handling lives in linkstrip.h;
// the image menu's command words in forms/elmenus.h.
#pragma once

#include <string>

class MainForm;

// The part of the folder strip at (x, y) twips, the drawn width of the
// folder's name being nameWidth twips: y at 20 pixels or more "info" (the
// description line); else x below 20 pixels "ico"; else x at 25 pixels plus
// nameWidth or more "col"; else "name".
std::string mwFolderStripZone(double x, double y, double nameWidth);

// A mouse button (1 left, 2 right, 4 middle) released over the folder strip
// at (x, y) twips: the part under the pointer goes into RootInfPic's Tag
// (by the name width the strip's last drawing kept); the right button then
// pops up the folder menu.
void mwFolderStripMouseUp(int button, double x, double y);

// A double click on the folder strip, only while the current user may
// change folders: by the Tag of the last release, the folder's icon ("ico"),
// name ("name"), colour ("col") or description ("info") is edited.
void mwFolderStripDblClick();

// The Reports button clicked: the Reports menu pops up at the mouse when it
// is visible; otherwise nothing.
void mwReportPicClick();

// Connects the folder strip, the record title, the record bar's drops and
// the Reports button of the window.
void mwAttachStripEvents(MainForm& m);
