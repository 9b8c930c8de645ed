// Where a window's controls lie, for window tests and the acceptance checks:
// the faults a user sees at once in a window laid out by code (a control
// outside the window, two sibling controls over each other, a label or
// button with nothing on it). One walk serves every check.
#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace kzmtest {

// What a window does on purpose, by object name.
struct PlacementRules {
    // Controls laid over others on purpose: (upper, lower); "*" as the lower
    // one: over any sibling.
    std::vector<std::pair<QString, QString>> overOnPurpose;
    // Surfaces whose children a user designs (a form page): their overlaps
    // are the database's, not the window's.
    std::vector<QString> designedSurfaces;
};

// The faults of a window's controls shown with it, one text each naming the
// controls (object name, else class) and their rectangles:
// - a control not inside the window (a control its parent cuts off counts
//   as placed by that parent, as on a scrolled surface);
// - two siblings that overlap, unless the rules allow it or one is a form's
//   shape framing the other whole;
// - with captions, a label or button that carries neither text nor picture.
// The insides of Qt's own composite widgets (scroll areas, combo boxes,
// buttons, tab bars, ...) are not looked into, except the surface a scroll
// area shows.
std::vector<std::string> windowFaults(QWidget& window, const PlacementRules& rules, bool placement,
                                      bool captions);

// The placement faults alone; stacked names controls the window lays over
// any sibling on purpose.
std::vector<std::string> placementFaults(QWidget& window, const std::vector<QString>& stacked = {});

// The labels and buttons shown with the window that carry neither text nor
// picture (for windows whose texts the test loaded).
std::vector<std::string> captionFaults(QWidget& window);

}  // namespace kzmtest
