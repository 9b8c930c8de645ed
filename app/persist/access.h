// Users, groups, access and login: lookups over the users and groups of the
// head, the current user's rights and visibility checks, and the login that
// makes a user current (CurrentUserIndex, CurrentGroupIndex, OperationRights
// in model.h).
//
// While a user is logged in, lookupHooks()'s userId, userGroupId and
// userGroupAccess answer for that user and group; with nobody logged in they
// give full rights.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model.h"

// What the login needs of the windows above persistence. The defaults
// describe a session without windows: no login window (a login that needs
// one is cancelled), options kept in memory, nothing to reopen, no menus.
struct LoginHooks {
    // Prepares the login window with login in the user box and password in
    // the password box and shows it modally. Returns false when the user
    // cancelled; otherwise true with login and password set to what was
    // entered. Default: false.
    std::function<bool(std::string& login, std::string& password)> showLoginDialog;
    // Reads / writes a value of the options file's parameter string.
    // Default: an in-memory parameter string.
    std::function<std::string(const std::string& key)> optionGet;
    std::function<void(const std::string& key, const std::string& value)> optionSet;
    // True while the program reopens the database to change the user.
    // Default: false.
    std::function<bool()> reopeningToChangeUser;
    // Shows or hides the main window's menus by the current rights.
    // Default: nothing.
    std::function<void()> applyMenuRights;
};

LoginHooks& loginHooks();
// Puts the defaults back (tests).
void loginHooksReset();

// The logins remembered during an import from a source database: keys "*l"
// + path (login name) and "*i" + path (user index). The import empties it
// when it ends.
extern std::string ImportLoginSS;

// The user (by id; 0 none) whom the next login makes current again without
// the login window: set by the program alone, for the user who had the
// database open in this run, when the user's own reopening to change the
// user was cancelled. neLogin takes it once and clears it; a user no longer
// active or whose group has no access is asked for as usual.
extern int32_t LoginResumeUserId;
// True after a login that ended because the user cancelled the login
// window; false after any other login.
extern bool LoginWasCancelled;

// The options key of the login name last used for the database at path.
std::string neLastLoginKey(const std::string& path);

// For every user: group index = neGroupIndexById(the user's group id).
void neUpdateUserGroupIndexes();
// Position of the group / user with this id in its table, -1 when none.
int32_t neGroupIndexById(int32_t id);
int32_t neUserIndexById(int32_t id);

// The current user and group, nullptr while nobody is logged in (or an
// index is out of its table).
const UserRec* neCurrentUser();
const GroupRec* neCurrentGroup();

// True when nobody is logged in or the current group has full rights (access
// level 3). Otherwise false, and with showMessage text 2548 is shown.
bool neIsAdmin(bool showMessage);

// The names of the groups whose ids stand in the blank-separated list ids,
// in list order, joined by ", "; unknown ids are skipped.
std::string neGroupNamesText(const std::string& ids);

// False when the folder's parameter "root_hide_sdk" is 1; true for full
// rights; false when the current group's id is in the folder's "!hide" id
// list; true otherwise.
bool neIsFolderVisible(const FolderRec& folder);

// Whether an object with the parameter string props applies to the current
// user: true for full rights unless evenForFullRights; true when
// "only_for_groups" is not 1; else whether the current group's id is in the
// id list "groups".
bool neIsForCurrentGroup(const std::string& props, bool evenForFullRights);

// OperationRights[i] = number of the current group's "ability<i>" (missing:
// 0), i = 0..99. All zero when there is no current group.
void neLoadGroupAbilities();

// Logs a user of the open database (at path) in; proposed login and password
// are tried without showing the window when login is not empty. False when
// the user cancelled or the user's group has no access (text 2473); a wrong
// login shows text 2479 and asks again. On success the user is current, its
// logged-in flag is set, the rights are loaded and the menus applied.
bool neLogin(const std::string& path, const std::string& login, const std::string& password);

// Asks for login and password: with silent the given values count as
// entered; otherwise the login window is shown with them. False when
// cancelled; else true with both trimmed of blanks.
bool neShowLoginDialog(std::string& login, std::string& password, bool silent);
