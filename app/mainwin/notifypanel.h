// The main window's notification panel and user menu: makes the panel's
// text box and labels, and routes the clicks of those labels, of the
// status bar's notification counter and of the user menu's entries to the
// folder views' routines (views/notify.h, views/mymenu.h).
#pragma once

class MainForm;

// Places the panel's text and labels on NotifyPic, connects the clicks and
// registers the controls in mainSurface(). Called once by the window's
// constructor, after mwAttachPanes.
void mwAttachNotifyPanel(MainForm& m);
