// Where a window's controls lie, for window tests: the faults a user sees at
// once in a dialog laid out by code (a control outside the window, two
// sibling controls over each other, a label or button with nothing on it).
#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace kzmtest {

// The placement faults of a window, one text each naming the controls
// (object name, else class) and their rectangles:
// - a control shown with the window not inside the window;
// - two such siblings that overlap, unless one of them is named in stacked
//   (a control the window lays over others on purpose).
// The insides of Qt's own composite widgets (scroll areas, combo boxes,
// buttons, tab bars) are not looked into.
std::vector<std::string> placementFaults(QWidget& window, const std::vector<QString>& stacked = {});

// The labels and buttons shown with the window that carry neither text nor
// picture (for windows whose texts the test loaded).
std::vector<std::string> captionFaults(QWidget& window);

}  // namespace kzmtest
