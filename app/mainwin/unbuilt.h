// The menu items of the main window whose windows this version does not
// have yet (today none: every window the menus name is built, and the
// table starts empty). Each stays in its menu, greyed, with a tooltip
// saying in one sentence what is not there yet, so that no item of the
// window is chosen without an answer. The table is applied after the menus
// are built, after every routine that enables menu items by the rights, and
// whenever one of the window's menus opens, so nothing enables them again.
// When a window is built, its row leaves the table.
#pragma once

#include <cstdint>
#include <vector>

class MainForm;
class QAction;

// One item that stays disabled: its menu array and index as a name (for
// tests and the log), the item itself, the line of text kUnbuiltText that
// its tooltip shows, and, when not null, the condition under which the row
// holds (an item that also serves a built routine, such as the own-password
// entry of the File menu, is left alone while the condition is false).
struct UnbuiltItem {
    const char* name;
    QAction& (*item)(MainForm& m);
    int16_t textLine;
    bool (*applies)(MainForm& m) = nullptr;
};

// The text whose lines are the tooltips.
inline constexpr int16_t kUnbuiltText = 6400;

// The rows in force (a test that fakes one of the windows removes its row).
std::vector<UnbuiltItem>& mwUnbuiltItems();
// Restores the rows of this version.
void mwUnbuiltItemsReset();

// Disables every item of the table whose condition holds and gives it its
// tooltip; an item whose condition does not hold gets its tooltip cleared
// (when it is the table's). Shows tooltips on the menus concerned. Calling
// it again changes nothing.
void mwDisableUnbuiltItems(MainForm& m);

// Applies the table now and connects it to the opening of every menu of the
// window (connected last, so it runs after the menus' own preparation).
// Called once by the window's constructor.
void mwAttachUnbuiltItems(MainForm& m);
