// The access tests' database.
#include "access_fixture.h"

#include "core/textable.h"
#include "persist/access.h"
#include "core/idmap.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "records/recaccess.h"
#include "records_fixture.h"

namespace kzmtest {

namespace {

GroupRec group(int32_t id, const std::string& name, int16_t access) {
    GroupRec g;
    g.id = id;
    g.name = name;
    g.access = access;
    return g;
}

UserRec user(int32_t id, int32_t groupId) {
    UserRec u;
    u.id = id;
    u.groupId = groupId;
    u.login = "u" + std::to_string(id);
    u.active = 1;
    return u;
}

}  // namespace

void AccessDbTest::SetUp() {
    RecordsDbTest::SetUp();
    setRecordViewsService(&views_);  // the base fixture put the services back
    // The access rules themselves, in place of the base fixture's answer.
    lookupHooksReset();
    lookupHooks().databaseReady = [] { return true; };
    // lookupHooksReset discards hooks set earlier, so databaseReady and the access hooks have to
    // be put in after it.
    adInstallAccessHooks();
    adClearAccessCache();
    // Every text the records layer shows: "<id>/<line> [*]".
    for (int16_t id : {611, 1111, 1851, 2530, 2535, 2700, 3065, 3980, 610, 12, 495, 2630, 557}) {
        std::vector<std::string> lines;
        // The id and line tell a test which text was shown, and [*] is the place for a name:
        // 2530/0 [*] comes out as 2530/0 Hidden for the folder Hidden.
        for (int l = 0; l < 5; ++l) lines.push_back(std::to_string(id) + "/" + std::to_string(l) + " [*]");
        setText(id, lines);
    }
    GroupList.count = 3;
    GroupList.items = {group(kStaff, "Staff", 1), group(kEditors, "Editors", 2), group(kAdmins, "Admins", 3)};
    UserList.count = 4;
    UserList.items = {user(100, kStaff), user(101, kStaff), user(102, kAdmins), user(103, kEditors)};
    // user() leaves groupIndex unfilled and becomeUser reads it, so this runs after both lists are
    // set and before becomeUser(0).
    neUpdateUserGroupIndexes();
    box_.answerAllWithDefault();
    becomeUser(0);
}

void AccessDbTest::TearDown() {
    adClearAccessCache();
    EditLockTable = EditLockTableRec{};
    becomeUser(-1);
    RecordsDbTest::TearDown();
}

void AccessDbTest::putFolderWithProps(int32_t id, int32_t parent, const std::string& name,
                                      const std::string& props, const std::vector<int32_t>& subfolders,
                                      const std::vector<int32_t>& records) {
    Bytes b;
    b.i4(kTypeFolder).str(props).i4(0xF0F0F0).str("<ico>root").i4(id);
    b.str(name).i4(id);
    // Counts go records first, ids subfolders first. Folder 15 with subfolder 16 and no records
    // gives counts 0 and 1, then the parent, -2 and the id 16.
    b.i4(static_cast<int32_t>(records.size())).i4(static_cast<int32_t>(subfolders.size()));
    b.i4(parent).i4(-2);
    for (int32_t s : subfolders) b.i4(s);
    for (int32_t r : records) b.i4(r);
    writeEl(id, b.b);
}

void AccessDbTest::becomeUser(int32_t u) {
    CurrentUserIndex = u;
    // A logged-out index of -1 must not reach the cast, where it would become a huge subscript.
    CurrentGroupIndex = u < 0 ? -1 : UserList.items[static_cast<size_t>(u)].groupIndex;
    txtIdMapClear(RecordReadableCache);
}

// seen_ moves to the end of the box's list, so a second call returns just the newer messages while
// box_ still keeps the old ones.
std::vector<std::string> AccessDbTest::takeMessages() {
    std::vector<std::string> out;
    const auto& all = box_.messages();
    for (; seen_ < all.size(); ++seen_) out.push_back(all[seen_].text);
    return out;
}

}  // namespace kzmtest
