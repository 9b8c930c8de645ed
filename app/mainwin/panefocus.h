// Tab through the main window's panes: the folder tree, the record list (when
// shown), a calendar and its month beside it (when shown), then the form's
// fields in their tab order, and from the last field back to the tree;
// Shift+Tab the other way. Each stop is a control that shows the focus. In
// the calendar Tab first goes from entry to entry of the days shown.
#pragma once

#include <QWidget>

#include <vector>

class MainForm;

// The stops of the ring in order: the tree, the record list, the calendar,
// its month and the form's fields that take the focus with Tab (shown and
// enabled).
std::vector<QWidget*> mwPaneFocusRing(MainForm& m);

// Installs, once, the filter that sends Tab and Shift+Tab pressed in m's
// panes round the ring (mwCyclePaneFocus).
void mwInstallPaneFocus(MainForm& m);

// Moves the focus from the widget holding it to the next (or previous)
// stop of the ring. False when the focus is outside the ring (a tool bar,
// another window), so that the window's own chain moves it.
bool mwCyclePaneFocus(MainForm& m, bool next);
