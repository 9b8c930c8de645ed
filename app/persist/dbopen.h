// Opening a database file and loading it into the model: the file checks
// and open modes, the conversion of old-layout files, the version upgrade
// with its previous-version copy, reading the head and the forms, the
// login, the upgrades older databases need, icons, variables, the backup
// copy made at opening and the start-up timers.
//
// What loading needs of the windows, the action engine, the timers and the
// imports is a replaceable hook: the session hooks shared with creating and
// closing (dbsession.h) and those of opening alone (openHooks()); the
// defaults describe a local session without windows.
#pragma once

#include "persist/openfront.h"

#include <cstdint>
#include <functional>
#include <string>

#include <QImage>
#include <QString>

#include "model.h"

struct OpenHooks {
    // The program's whole command line as one text, read for the switches
    // "-noscripts " and "-convert ". Default: the arguments after the
    // program name, each followed by a blank.
    std::function<std::string()> commandLine;
    // The action "backup" with the parameters (target, "nxx"): a byte copy
    // of the open database to target. It asks before replacing an existing
    // file and reports the copy. True only when the copy was made. Default:
    // asks (text 502) when target exists, copies with the store library's
    // byte copy, reports (text 511).
    std::function<bool(const QString& target)> backupAction;
    // A file too small to be a database: the start of a network connection
    // when it is a connection file. before is the local database the load
    // closed (openfront.h), to be opened again when no connection comes
    // about. Default: nothing.
    std::function<void(const QString& path, const OpenedDatabase& before)> checkNetworkLinkFile;
    // Before a file is read: record windows re-initialised, the main
    // window's current record id -1. Default: nothing.
    std::function<void()> resetCurrentRecord;
    // Imports of older databases: the version-6 conversion after login and
    // the record access upgrade for heads below 0x10000016. Default: nothing.
    std::function<void()> convertTo6;
    std::function<void()> upgradeRecordAccess;
    // The main window's menu image list: whether it holds an image under
    // code, and adding one. Defaults: none held; adding does nothing.
    std::function<bool(const std::string& code)> hasMenuImage;
    std::function<void(const std::string& code, const QImage& image)> addMenuImage;
    // Makes sure the menu image list holds the picture of an icon code.
    // Default: nothing.
    std::function<void(const std::string& code)> ensureMenuIcon;
    // Hides the Welcome window. Default: nothing.
    std::function<void()> hideWelcome;
    // The global and static variables of the action engine: emptied, and
    // one variable set. Defaults: nothing.
    std::function<void()> clearGlobalVars;
    std::function<void(const std::string& name, const std::string& value)> setGlobalVar;
    std::function<void()> clearStaticVars;
    std::function<void(const std::string& name, const std::string& value)> setStaticVar;
    // Shows an HTML text in the folder tree's web pane. Default: nothing.
    std::function<void(const std::string& html)> showTreeHtml;
    // The database at path could not be read because it is damaged (it is
    // closed again and nothing was written to it): tells the user in plain
    // words and offers what can be done. Returns the file to open instead
    // (a repaired copy or a backup copy), "" to open nothing. Default: the
    // plain message (text 7570 lines 0 and 1), "".
    std::function<QString(const QString& path)> damagedDatabase;
    // The damage of the local database just opened that its structure
    // shows (its folder elements), named as a user knows it ("folder 29
    // "Orders""), "" when it shows none. Its cost does not grow with the
    // number of records. Default: "".
    std::function<std::string()> openedDamage;
};

OpenHooks& openHooks();
void openHooksReset();

// The full path of the open database file ("" while none is open).
extern QString DbPath;
// True while the database's timers must not run.
extern bool ScriptsOff;
// Set by neOpenDBFile for engine versions 101 to 116: the version-6
// conversion runs after the login.
extern bool ConvertToV6Pending;
// Set by neOpenDBFile in import-source mode when the engine version is not
// the current one.
extern bool VersionDiffers;

// The engine version of a current file (head word 3).
inline constexpr int32_t kEngineVersion = 123;

// Whether the command line holds switch (with its trailing blank).
bool neHasSwitch(const std::string& switchText);

// The edition codes (head word 2) a file of this program may carry: true
// for 50, 100 and 300, false for every other code.
bool edIsKnownDbEdition(int32_t code);

// Checks and prepares the file just opened with f2Open or f2OpenDB at path:
// reports the open modes, converts an old-layout file (on Yes, the original
// kept under path + "-old"), and upgrades the head words of an older engine
// version after the question (text 501) and the "-prev_ver" copy (not with
// "-convert " or right after a conversion). Returns 1 when the file is open
// and ready; in import-source mode 0 when its version differs; -1 when it is
// not opened. A file of the current format whose edition code is not known
// (edIsKnownDbEdition) is refused with a message naming the file and left
// as it was.
int16_t neOpenDBFile(bool importSource, QString& path);

// Head words of an upgraded file: 200, 101, word 2 (100 becomes 300), 123.
void neUpgradeHeadBytes();

// Closes the current database and loads the file at path (see dbopen.cpp
// for the steps). A file whose head or forms are damaged is closed
// unchanged and handed to openHooks().damagedDatabase (the technical
// messages held back, see dbdamage.h); the file it names is loaded instead. Afterwards a database is open, or the window is in the
// no-database state. A relative path is taken from the current folder and
// kept whole (DbPath, the recent files list).
void neLoadDB(const QString& path, int16_t option, const std::string& login,
              const std::string& password);

// Global variables: one empty variable per line of the head's variables.
// Paints the stored picture element id into a new image: its stored size
// (16 x 16 when it has none or a size above 256), on white; a missing
// element paints nothing on the white.
QImage nePaintElement(int32_t id);

void neInitGlobalVars();
// Static variables: each name of the head's static variables set from the
// head property "svar_" + name; once per opened database.
void neLoadStaticVars();
// Runs the timers that start with the database (unless ScriptsOff).
void neRunStartupTimers();

// Whether a file at path is write-locked by another open of it (another
// program has the database open).
bool neFileInUse(const QString& path);
