// A password changed from a client (see netpass.h).
#include "net/netpass.h"

#include <algorithm>

#include "core/partext.h"
#include "persist/access.h"
#include "persist/model.h"
#include "persist/userpass.h"

namespace {

const UserRec* userAt(int32_t index) {
    const int32_t count = std::min<int32_t>(UserList.count, static_cast<int32_t>(UserList.items.size()));
    if (index < 0 || index >= count) return nullptr;
    return &UserList.items[static_cast<size_t>(index)];
}

int32_t groupAccess(const UserRec* u) {
    if (!u || u->groupIndex < 0 || u->groupIndex >= GroupList.count ||
        static_cast<size_t>(u->groupIndex) >= GroupList.items.size())
        return 0;
    return GroupList.items[static_cast<size_t>(u->groupIndex)].access;
}

}  // namespace

NetPassRefusal netPassChangeRefusal(int32_t u, int32_t index, std::string_view oldPassword) {
    const UserRec* acting = userAt(u);
    const UserRec* target = userAt(index);
    if (!acting || !target) return {"a password change for no such user"};
    const bool full = groupAccess(acting) >= kAccessFull;
    if (index != u) return {full ? std::string() : "a password change for another user"};
    // The menu offers the change to these users only; the server holds to
    // the same rule, whatever a client sends.
    if (!full && ParGetNum(Head.props, "login_allow_change_password") != 1)
        return {"a password change by a user who may not change it"};
    if (!nePasswordMatches(target->password, oldPassword))
        return {"a password change with a wrong present password", true};
    return {};
}
