// The layout check, written once and run on every window the acceptance
// checks open: every visible control lies inside its window; no two visible
// sibling controls overlap unless the window places one over the other on
// purpose; no visible label, button or menu item without a caption or a
// picture; the main window's panes at least their minimum size.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace acc {

// The faults found in window, one line each ("" none). The main window's
// panes are checked against their minimums when window is the main window.
std::vector<std::string> layoutFaults(QWidget& window);

// The faults as one text for a failure message, headed by what was seen.
std::string describeFaults(const std::string& where, const std::vector<std::string>& faults);

}  // namespace acc
