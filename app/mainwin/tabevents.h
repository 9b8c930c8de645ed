// The main window's page tabs (FormsSwitch) and form area (MainPic) beyond
// the tab strip's own drawing and switching (tabstrip.h): the record popup
// on a right click over the tabs, and data dropped on either.
#pragma once

class MainForm;

// A button came up over the page tabs: the right button (2) with a record
// shown (RecordNow id 0 or more) pops up the record menu for that record.
void mwFormsSwitchMouseUp(MainForm& m, int button);

// Lets the page tabs and the form area take drops and routes the tabs'
// right-button release.
void mwAttachFormAreaEvents(MainForm& m);
