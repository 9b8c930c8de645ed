// The main window's HTML page commands: script on a folder page (RootWB) or
// on the tree page (TreeWB) hands a command to the program by writing the
// page-command channel (txract, txrpar1..3, see ui/htmlview.h). A 50 ms
// poll picks each command up, runs it once and clears txract. A right click
// on either page acts as a double click on its active link and shows no
// menu; typing into a page is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class MainForm;

// Runs one page command (already trimmed and lower-cased) with its three
// parameters: "run_query" runs the stored query par 1 (ccVal, rounded) for
// the current record; "select_root" opens the folder par 1 (its id, path
// or name, mwPageFolderId; one that names no folder is told); any other word
// runs every user function of that name (trimmed, lower case) in table
// order, each in a fresh frame whose variables named by its "parname0".."2"
// get par 1..3. A word no function has does nothing.
void mwRunPageCommand(const std::string& command, const std::array<std::string, 3>& pars);

// The folder a page command names: a number is the folder id as it is; a
// path of folder names from the main folder down, separated by "/" or "\"
// ("Orders/Open"); a single name that is no top folder's, the first folder
// of that name level by level. Names compare without letter case and
// without surrounding blanks; hidden folders are not found. 0 when none.
int32_t mwPageFolderId(const std::string& reference);

// One poll, only with a database open and no import source: RootWB then
// TreeWB. A pane's command is read from txract (trimmed, lower case) and
// its parameters from txrpar1..3 where the page carries them; parameters a
// page does not carry keep what the pane before set in the same poll. A
// command runs, then txract is emptied; a double click's second command
// (HtmlView::TakeFollowUp) is then written to run on a later poll.
void mwHtmlCommandTick();

// Connects the two panes' right clicks (the double-click statements of the
// active link) and key presses (dropped).
void mwAttachHtmlPanes(MainForm& m);
