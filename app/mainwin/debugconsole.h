// The developers' console inside the main window: the frame DebugFrame with
// its title, its minimise, restore and close buttons, the command button
// that asks for a console command, the check boxes and labels the record
// and folder views fill, and the interpreter of the typed commands. Hidden
// from ordinary users: the access word of the user tool bar toggles it, and
// at start-up it shows only with the developer switch KZM_DEBUG_CONSOLE=1.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class MainForm;

// The console's state (16-bit flags, -1 true).
struct DebugConsoleStateRec {
    int16_t Shown = 0;
    int16_t Minimised = 0;
};
extern DebugConsoleStateRec DebugConsoleState;

// Frame heights (twips): open and minimised to its title line.
inline constexpr int kDebugFrameOpenHeight = 3000;
inline constexpr int kDebugFrameMinimisedHeight = 270;
// The frame's width (twips).
inline constexpr int kDebugFrameWidth = 6000;

// The database routines the commands call, replaceable for tests.
struct DebugConsoleHooks {
    // Creates a new database file at path. Default: neCreateDB.
    std::function<bool(QString& path)> createDatabase;
    // Opens the database file at path. Default: neOpenDB without login.
    std::function<bool(const QString& path)> openDatabase;
};
DebugConsoleHooks& debugConsoleHooks();
void debugConsoleHooksReset();

// True when the environment variable KZM_DEBUG_CONSOLE is "1" (the
// developers' switch: the console shows at start-up and "release" runs).
bool mwDebugSwitchOn();

// Shown := shown; the frame visible as shown and brought to the front.
void mwShowDebugConsole(bool show);
// Minimised := minimise; the minimise button shows only while open and the
// restore button only while minimised; the frame 270 twips high minimised,
// else 3000; then mwPlaceDebugConsole. Shown stays as it was.
void mwMinimiseDebugConsole(bool minimise);
// Only while minimised: the frame centred across the window and its top one
// pixel below the status bar's top.
void mwPlaceDebugConsole();

// Runs one console command: the text trimmed and lower-cased, then
//   "new database"  asks for a file name (proposing newdb.zqd in the user's
//                   documents folder; a cancelled box takes the proposal)
//                   and creates that database;
//   "font"          report items in "MS Sans Serif" get the report-area
//                   font option's name and the whole part of size x 1.26;
//   "nopdb"         shows the main folder's property string ("Was: ...")
//                   and saves the folder with it emptied;
//   "nop"           resets the options, writes them, runs "nopdb", saves
//                   and closes the database, enters the no-database state
//                   and closes the main window;
//   "release"       prepares the shipped databases (example, empty,
//                   templates) with "nopdb" and runs "nop" (whose closing
//                   of the window writes the options and ends the run);
//   anything else   the message "Unknown Command".
// "font", "nopdb", "nop" and "release" change the database or the options:
// they run only for an administrator (neIsAdmin with its message), and
// "release" only with the developer switch.
void mwDebugCommand(const std::string& command);

// Makes the console's controls (captions, the frame hidden and minimised),
// wires its buttons and title and hands its labels, check boxes and the
// placing routine to mainSurface(). Called once by the window's constructor.
void mwAttachDebugConsole(MainForm& m);
