// Users, groups, access and login.
#include "access.h"

std::string ImportLoginSS;

namespace {
LoginHooks makeDefaults() {
    LoginHooks h;
    h.showLoginDialog = [](std::string&, std::string&) { return false; };
    h.optionGet = [](const std::string&) { return std::string(); };
    h.optionSet = [](const std::string&, const std::string&) {};
    h.reopeningToChangeUser = [] { return false; };
    h.applyMenuRights = [] {};
    return h;
}
}  // namespace

LoginHooks& loginHooks() {
    static LoginHooks hooks = makeDefaults();
    return hooks;
}
void loginHooksReset() { loginHooks() = makeDefaults(); }

std::string neLastLoginKey(const std::string& path) { return "*log" + path; }
void neUpdateUserGroupIndexes() {}
int32_t neGroupIndexById(int32_t) { return -1; }
int32_t neUserIndexById(int32_t) { return -1; }
const UserRec* neCurrentUser() { return nullptr; }
const GroupRec* neCurrentGroup() { return nullptr; }
bool neIsAdmin(bool) { return true; }
std::string neGroupNamesText(const std::string&) { return {}; }
bool neIsFolderVisible(const FolderRec&) { return true; }
bool neIsForCurrentGroup(const std::string&, bool) { return true; }
void neLoadGroupAbilities() {}
bool neLogin(const std::string&, const std::string&, const std::string&) { return false; }
bool neShowLoginDialog(std::string&, std::string&, bool) { return false; }
