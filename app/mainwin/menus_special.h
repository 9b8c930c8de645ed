// The click handlers of the main window's menus that change what the window
// shows: new special folders (page, chart, calendar, query results), the
// folder layout, the table-sheet configuration items (new sheet, columns,
// appearance), the View menu, the Reports items and the record
// user-operation menu. Handlers running while their popup is open leave a
// request for the window's timers (PopupClickTimerAct "root_prop" and
// "root_ts", PendingRecordMenuOp 2). Every handler runs guarded.
#pragma once

#include <cstdint>

class MainForm;

// A folder's content types ("root_content_type") that have views and
// settings of their own; 0 is a record list.
inline constexpr int32_t kContentHtml = 1;
inline constexpr int32_t kContentQuery = 2;
inline constexpr int32_t kContentCalendar = 3;
inline constexpr int32_t kContentChart = 4;

// The default icons a special folder uses, read from the program folder's
// icons/default/ when the database's icon list has no "<ico>chart".
inline constexpr const char* kSpecialFolderIcons[][2] = {
    {"chart.bmp", "<ico>chart"},
    {"calendar.bmp", "<ico>calendar"},
    {"html.bmp", "<ico>html"},
    {"query.bmp", "<ico>query"},
};

// mnuSpecFolder item index (0 page, 1 chart, 2 calendar, 3 query results):
// locally and for an administrator only, makes a folder of that content
// type beside the shown folder (in its parent) without opening it, sets
// its keys and shows it. The page text, the calendar's record set, the
// chart definition or the query is asked first; any cancel creates
// nothing. A new calendar folder asks for its properties dialog on the
// popup-click tick. The chart item needs a registered chart designer.
void mwNewSpecialFolder(MainForm& m, int index);

// mnuFolderLayout2 item index: 0 to 2 list and form with split 0 to 2, 4
// list only, 5 form only (the split kept); the folder is shown again,
// which stores the choice with it.
void mwFolderLayoutClick(MainForm& m, int index);

// mnuTS_Conf: 1 a new sheet for the shown form (locally, administrators;
// name asked with text 857/0, default 12/0; the sheet editor opens on it
// and a cancelled editor removes it again); 3 the columns of the shown
// sheet; 4 its appearance editor (on the popup-click tick). Items 3 and 4
// first check that the shown sheet is a form's own sheet (mwSheetCheck).
void mwSheetConfigClick(MainForm& m, int index);

// Before items 3 and 4: when the shown sheet's "ts_type" is not 1, asks
// text 852/0 ("[*]" the shown form's name; Yes, No, Cancel): Yes shows the
// folder with the form's first sheet, No keeps the shown sheet. False
// after Cancel.
bool mwSheetCheck(MainForm& m);

// mnuView2 item index: 0 folder list, 1 record list, 2 the query-results
// pane, 3 status bar, 4 tool bar are switched; 6 switches nothing. Then
// the menu is ticked again and the window laid out; the record list just
// turned on is filled by showing the folder again.
void mwViewMenuClick(MainForm& m, int index);

// mnuRepM: 1 shows or hides the query-results pane, 2 prints the results
// list (the print window at once, mwOfferPrinter; without a printer into a
// PDF file), 4 the query editor for the stored queries.
void mwReportsMenuClick(MainForm& m, int index);

// mnuRecUserOp item index: item 0's data becomes index as decimal text and
// the deferred tick runs that user operation on the selected records.
void mwRecordUserOpClick(MainForm& m, int index);

// Connects the menus above. Called by mwAttachMenuHandlers.
void mwAttachSpecialMenus(MainForm& m);
