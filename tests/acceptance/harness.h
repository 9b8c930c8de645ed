// Acceptance harness: runs the real program (suRunProgram) on the xcb
// platform under the virtual screen the wrapper started, on a fresh copy of
// the demo database, and gives the checks what they drive the program with:
// waiting while events run, screenshots of the screen, the folder tree and
// the record list by name, menu items by path, and the windows on screen.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <source_location>
#include <string>
#include <vector>

class QAction;
class QMenu;
class MainForm;

namespace acc {

// The run's folders: the copy of the database and where screenshots go.
struct RunPaths {
    QString home;   // the fresh temporary folder of the run (HOME)
    QString db;     // the copy of the demo database opened by the program
    QString source; // the demo database the copy was made from
    QString shots;  // build/acceptance
    // Opened where it is (--in-place), not copied: a check that runs the
    // program again on the file an earlier run left (after a kill) starts
    // it so. The run's home is then the file's folder, kept at the end.
    bool inPlace = false;
};
const RunPaths& runPaths();

// Lets events run for ms milliseconds, whatever happens meanwhile. Only for
// a pause that is itself the point (a timer of known length let fire, a
// hold the check measures): everything else waits for what it reads
// (waitFor) or for the program to finish reacting (idle).
void settle(int ms = 250);

// Waits, turning the event loop, until the program has finished reacting to
// what was done: no event but timer ticks handled for a quiet spell (a few
// turns and about 50 ms, longer on a loaded machine), no window on screen
// still waiting to be shown by the window manager, and none of the work the
// program has counted or queued for its timers left (the deferred requests
// of the main window, the ticks before the chosen folder opens). Ends as
// soon as that holds, at the latest after baseMs times the machine's time
// scale (false then, and the wait is noted as run out with what kept the
// program busy). The time taken is noted under the line that waited.
bool idle(int baseMs = 5000, const std::source_location& at = std::source_location::current());

// As idle(), but without waiting out the ticks before the folder chosen in
// the tree opens: for a key that moves through the tree when the next key
// follows, as a user going through the tree passes over the folders between
// (each key starts the count again; only the folder the keys stop on opens).
bool passOverFolder(int baseMs = 5000, const std::source_location& at = std::source_location::current());

// Waits, turning the event loop, until cond holds, for at most baseMs times
// the machine's time scale (tests/support/testtime.h); true when it held.
// The time taken is noted under the line that waited. A check reads a state
// the program reaches after an action through it (or ACC_EVENTUALLY), never
// right after the action: on a loaded machine the program may need longer.
bool waitFor(const std::function<bool()>& cond, int baseMs = 5000,
             const std::source_location& at = std::source_location::current());

// The condition, waited for as waitFor does: true as soon as it holds, false
// when it still does not at the deadline. Used inside ASSERT_TRUE and
// EXPECT_TRUE, whose failure then names the condition that was expected and
// says it was not seen.
#define ACC_EVENTUALLY(cond) ::acc::waitFor([&]() -> bool { return static_cast<bool>(cond); })

// The whole screen as it is now.
QImage grabScreen();
// Saves the screen as <shots>/<name>.png (every check does, pass or fail)
// and returns the path.
QString shot(const std::string& name);

// The main window of the run.
MainForm& mainWindow();

// Selects a folder of the tree by its name (parents are opened) with the
// keys, as a user does, and waits until it is shown; a folder chosen and
// shown already is left as it is. False when no such folder shows.
bool selectFolder(const QString& name);
// A mouse click on a row of the record list, on its first sheet column;
// false when the row is not in view.
bool clickRow(int32_t index);
// The names of every folder in the tree, in tree order (the demo database's
// folders, read from the program).
std::vector<QString> folderNames();
// The stored names of the main folder's subfolders, in their order (read
// from the database, not from the tree).
std::vector<std::string> topFolderNames();

// The menu item at a path of captions from the menu bar ("File", "Quit"),
// ampersands ignored; nullptr when none.
QAction* menuItem(const std::vector<QString>& path);
// Shows a menu's items as the menu would before it opens (aboutToShow).
void prepareMenu(QMenu& menu);
// A caption without its ampersand markers.
QString plainCaption(const QString& text);

// The visible top-level windows, the main window first.
std::vector<QWidget*> visibleWindows();

// A check that damages a database file on purpose says so with this line
// (why: what it damages). Every other check's run ends with the program's
// own Check over each database file the run leaves in its folder: damage
// found there fails the run with Check's words.
void damagesDatabaseOnPurpose(const char* why);

// Resizes the main window's frame to w x h pixels as a user would (normal
// state first), and waits for the window manager and the layout.
void resizeMain(int w, int h);
void maximiseMain();

}  // namespace acc
