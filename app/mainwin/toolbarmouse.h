// The pointer and the keyboard on the user-button strips (toolbars.h): the
// item under the pointer, its hover and pressed pictures and tooltip, a
// click that runs the item's action line or opens its drop-down menu
// (ubDropDown), the drop-down choice kept for the window's deferred work,
// the right click that opens the tool bar editor, the end of the hover when
// the pointer leaves, the tool bar hot keys and the hidden access word that
// toggles the debug console. Also the quiet file delete of the stored-file
// code and the drop-down as the variable-list picker's menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MainForm;
class QWidget;

// The pointer over one strip.
struct ToolbarHoverRec {
    int16_t active = 0;       // -1 while the pointer has been over the strip since the last leave
    int16_t hovered = -1;     // the item under the pointer, -1 none
    double lastX = -1;        // pointer position of the last mouse event (twips), -1 after a leave
    double lastY = -1;
    int16_t lastButton = 0;   // 0 none, 1 left, 2 right
};
extern std::array<ToolbarHoverRec, 3> ToolbarHover;

// A drop-down item chosen and not yet run: its index (0 none) and strip.
struct ToolbarMenuChoiceRec {
    int16_t item = 0;
    int16_t toolbar = 0;
};
extern ToolbarMenuChoiceRec ToolbarMenuChoice;

// How many characters of the access word have been typed so far.
extern int16_t AccessWordPosition;
// The access word typed into a strip: exactly these letters, case included.
inline constexpr char kAccessWord[] = "tovbex";
// The Tag of the variable-list picker's menu items.
inline constexpr char kVarListTag[] = "bbEnterVarList";

// The first item i of strip t with left < x < left + width and y below the
// strip's height (strict; no lower bound on y); -1 for none.
int16_t mwToolbarHitTest(int16_t t, double x, double y);
// The pointer moved or a button was pressed at (x, y) twips (button 0 none,
// 1 left, 2 right): when the item under it or the button changed, the old
// item shows normal, the new one hovered (no button) or pressed, and the
// strip's tooltip becomes the item's tip, followed by two blanks and the
// hot key's name in parentheses when it has one ("" over no item).
void mwToolbarMouseMove(int16_t t, double x, double y, int16_t button);
// The release (button 0 after a left press): redraws at the last position,
// then clicks the item under it.
void mwToolbarMouseUp(int16_t t, int16_t button);
// A click on item i: runs its action line unless the please-wait panel
// shows; a button with a drop-down fills ubDropDown with the menu items
// (and separators between them) after it that the group sees, and pops it
// up under the button. A drop-down with no item for the group does not pop
// up.
void mwToolbarButtonClick(int16_t t, int16_t i);
// Runs item i's action line for RecordNow with the main window as host;
// nothing for a negative or missing item or while the please-wait panel
// shows.
void mwRunToolbarButton(int16_t t, int16_t i);
// A drop-down item was chosen (index of ubMenuItem): an item of the
// variable-list picker only sets the menu's Tag (ubDropDownTag) to the
// index; any other records its Tag as the choice of ToolbarMenuChoice.
void mwToolbarMenuItemClick(int index);
// Runs the recorded drop-down choice, if any (cleared first). The window's
// deferred work calls it; never inside the popup.
void mwRunToolbarMenuChoice();
// The right click at (x, y) on strip t: the tool bar editor for the item
// there; the folder strip only while the folder has its own tool bar
// ("root_toolbar_show" 1, else a beep), the query strip only for a query
// stored in the database; their edited bar is written back to the folder's
// "root_toolbar" or the query's "rep_toolbar" and the folder opened or the
// query run again.
void mwToolbarRightClick(int16_t t, double x, double y);
// Ends the hover of strip t (only while it is active).
void mwToolbarMouseLeave(int16_t t);
// The pointer is over the window of handle hwnd: every visible strip that
// is not it loses its hover, and the links strip unless it is that window.
void mwClearToolbarHover(int32_t hwnd);
// A hot key was pressed (key code + 256 Shift + 2048 Ctrl): strips 0, then
// 1 while the folder has its own tool bar, then 2 while it shows, are
// searched in that order; in each the first item with that hot key that the
// group sees and that is no separator runs. Returns how many ran (at most
// one per strip). Nothing while the please-wait panel holds the window.
int mwRunToolbarHotkey(int32_t code);
// One character typed into a strip: the access word's next letter advances,
// anything else beeps and restarts; the whole word toggles the debug
// console.
void mwToolbarKeyPress(int keyAscii);

// Deletes a file, reporting nothing: true when it is gone by this call.
bool mwDeleteFileQuiet(const std::string& path);

// The drop-down as a list picker's menu: items with the given captions (a
// "-" makes a separator), each tagged as the variable-list picker's, pop up
// at the pointer; the index of the chosen item, -1 when none was chosen.
int mwPopupPickerMenu(const std::vector<std::string>& captions);

// Follows the mouse and the keys on the three strips, the drop-down's
// items and the tree's web view focus (once, from the window's
// construction).
void mwAttachToolbars(MainForm& m);
