// Users, groups, access and login.
#include "access.h"

#include <algorithm>
#include <utility>

#include "codepages.h"
#include "core/codec.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "head.h"
#include "lookups.h"
#include "userpass.h"

std::string ImportLoginSS;
int32_t LoginResumeUserId = 0;
bool LoginWasCancelled = false;

namespace {

std::string* memoryOptions() {
    static std::string options;
    return &options;
}

LoginHooks defaultLoginHooks() {
    LoginHooks h;
    h.showLoginDialog = [](std::string&, std::string&) { return false; };
    // The options of a session without an options file live in memory.
    h.optionGet = [](const std::string& key) { return ParGet(*memoryOptions(), key); };
    h.optionSet = [](const std::string& key, const std::string& value) {
        ParSet(*memoryOptions(), key, value);
    };
    h.reopeningToChangeUser = [] { return false; };
    h.applyMenuRights = [] {};
    return h;
}

// Blanks trimmed from both ends (the login window's texts).
std::string trimBlanks(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

bool fullRights() {
    if (CurrentUserIndex < 0) return true;
    const GroupRec* g = neCurrentGroup();
    return g && g->access == kAccessFull;
}

// The group of user index u, nullptr when the user or the group is missing.
const GroupRec* groupOfUser(int32_t u) {
    if (u < 0 || u >= UserList.count || static_cast<size_t>(u) >= UserList.items.size()) return nullptr;
    const int32_t g = UserList.items[static_cast<size_t>(u)].groupIndex;
    if (g < 0 || g >= GroupList.count || static_cast<size_t>(g) >= GroupList.items.size()) return nullptr;
    return &GroupList.items[static_cast<size_t>(g)];
}

bool validUserIndex(int32_t u) {
    return u >= 0 && u < UserList.count && static_cast<size_t>(u) < UserList.items.size();
}

// Step 6 of the login: user u becomes current.
void makeCurrent(const std::string& path, int32_t u) {
    UserRec& user = UserList.items[static_cast<size_t>(u)];
    if (lookupHooks().importSwitched()) {
        ParSet(ImportLoginSS, "*l" + path, user.login);
        ParSet(ImportLoginSS, "*i" + path, std::to_string(u));
    }
    CurrentUserIndex = u;
    CurrentGroupIndex = user.groupIndex;
    user.loggedIn = -1;
    neLoadGroupAbilities();
    loginHooks().applyMenuRights();
}

}  // namespace

LoginHooks& loginHooks() {
    static LoginHooks hooks = defaultLoginHooks();
    return hooks;
}
void loginHooksReset() {
    memoryOptions()->clear();
    loginHooks() = defaultLoginHooks();
}

std::string neLastLoginKey(const std::string& path) { return "*log" + path; }

void neUpdateUserGroupIndexes() { neSetUserGroupIndexes(); }

int32_t neGroupIndexById(int32_t id) {
    const int32_t n = std::min<int32_t>(GroupList.count, static_cast<int32_t>(GroupList.items.size()));
    for (int32_t i = 0; i < n; ++i)
        if (GroupList.items[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

int32_t neUserIndexById(int32_t id) {
    const int32_t n = std::min<int32_t>(UserList.count, static_cast<int32_t>(UserList.items.size()));
    for (int32_t i = 0; i < n; ++i)
        if (UserList.items[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

const UserRec* neCurrentUser() {
    return validUserIndex(CurrentUserIndex) ? &UserList.items[static_cast<size_t>(CurrentUserIndex)] : nullptr;
}

const GroupRec* neCurrentGroup() {
    if (CurrentUserIndex < 0 || CurrentGroupIndex < 0 || CurrentGroupIndex >= GroupList.count ||
        static_cast<size_t>(CurrentGroupIndex) >= GroupList.items.size())
        return nullptr;
    return &GroupList.items[static_cast<size_t>(CurrentGroupIndex)];
}

bool neIsAdmin(bool showMessage) {
    if (fullRights()) return true;
    if (showMessage) suMsgBox(txtGet(2548), vbOKOnly | vbInformation);
    return false;
}

std::string neGroupNamesText(const std::string& ids) {
    std::vector<int32_t> list;
    int32_t n = 0;
    bbSplitIds(ids, list, n, " ");
    std::string out;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t g = neGroupIndexById(list[static_cast<size_t>(i)]);
        if (g < 0) continue;
        if (!out.empty()) out += ", ";
        out += GroupList.items[static_cast<size_t>(g)].name;
    }
    return out;
}

bool neIsFolderVisible(const FolderRec& folder) {
    if (ParGetNum(folder.props, "root_hide_sdk") == 1) return false;
    if (fullRights()) return true;
    const GroupRec* g = neCurrentGroup();
    // A user whose group is missing sees only what is hidden from nobody.
    if (!g) return ParGet(folder.props, "!hide").empty();
    return !bbIdListHas(ParGet(folder.props, "!hide"), g->id);
}

bool neIsForCurrentGroup(const std::string& props, bool evenForFullRights) {
    if (!evenForFullRights && fullRights()) return true;
    if (ParGetNum(props, "only_for_groups") != 1) return true;
    const GroupRec* g = neCurrentGroup();
    if (!g) return false;
    return bbIdListHas(ParGet(props, "groups"), g->id);
}

void neLoadGroupAbilities() {
    OperationRights.fill(0);
    const GroupRec* g = neCurrentGroup();
    if (!g) return;
    for (int i = 0; i < kOperationRightCount; ++i) {
        const int32_t v = ParGetNum(g->props, "ability" + std::to_string(i));
        OperationRights[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255));
    }
}

bool neShowLoginDialog(std::string& login, std::string& password, bool silent) {
    if (!silent && !loginHooks().showLoginDialog(login, password)) return false;
    login = trimBlanks(login);
    password = trimBlanks(password);
    return true;
}

bool neLogin(const std::string& path, const std::string& login, const std::string& password) {
    neUpdateUserGroupIndexes();
    LoginWasCancelled = false;
    const int32_t resumeId = std::exchange(LoginResumeUserId, 0);

    // 1. An import asks each source database for a login once.
    if (lookupHooks().importSwitched() && !ParGet(ImportLoginSS, "*l" + path).empty()) {
        const int32_t u = ParGetNum(ImportLoginSS, "*i" + path);
        if (validUserIndex(u)) {
            makeCurrent(path, u);
            return true;
        }
    }

    // A database without users has nobody to log in: it stays without a
    // current user, which the access rules read as full rights.
    if (!validUserIndex(0)) {
        CurrentUserIndex = -1;
        CurrentGroupIndex = -1;
        OperationRights.fill(0);
        return true;
    }

    // The user who had the database open before a cancelled change of user
    // gets it back.
    if (resumeId != 0) {
        const int32_t u = neUserIndexById(resumeId);
        const GroupRec* g = groupOfUser(u);
        if (validUserIndex(u) && UserList.items[static_cast<size_t>(u)].active == 1 && g &&
            g->access != kAccessNone) {
            makeCurrent(path, u);
            return true;
        }
    }

    // 2. Without a password on the first user, that user logs in quietly.
    const bool required = !UserList.items[0].password.empty() ||
                          ParGetNum(Head.props, "login_show_always") != 0 ||
                          loginHooks().reopeningToChangeUser();
    if (!required) {
        makeCurrent(path, 0);
        return true;
    }

    // 3. A proposed login is tried without the window; otherwise the window
    // offers the login last used for this database.
    const std::string key = neLastLoginKey(path);
    bool silent = !login.empty();
    std::string l = silent ? login : loginHooks().optionGet(key);
    std::string p = silent ? password : std::string();

    // 4. Ask until a user matches or the user cancels.
    const int cp = codecCodePage();
    while (true) {
        if (!neShowLoginDialog(l, p, silent)) {
            LoginWasCancelled = true;
            return false;
        }
        silent = false;
        int32_t found = -1;
        for (int32_t u = 0; u < UserList.count && validUserIndex(u); ++u) {
            const UserRec& user = UserList.items[static_cast<size_t>(u)];
            if (user.active == 1 && user.loggedIn == 0 && cp::equalNoCase(cp, user.login, l) &&
                nePasswordMatches(user.password, p)) {
                found = u;
                break;
            }
        }
        if (found < 0) {
            suMsgBox(txtGet(2479), vbOKOnly | vbExclamation);
            continue;
        }
        // A user whose group is missing has no access, as group level 0.
        const GroupRec* g = groupOfUser(found);
        if (!g || g->access == kAccessNone) {
            suMsgBox(txtGet(2473), vbOKOnly | vbExclamation);
            return false;
        }
        loginHooks().optionSet(key, l);
        makeCurrent(path, found);
        return true;
    }
}
