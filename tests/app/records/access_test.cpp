// Access levels of folders and records on a real database, messages by
// number, the access cache and the registrations.
#include "records/recaccess.h"

#include <gtest/gtest.h>

#include "access_fixture.h"
#include "records_fixture.h"
#include "core/partext.h"
#include "persist/dbsession.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/walks.h"

namespace kzmtest {
namespace {

// Folders (see access_fixture.h for users and groups):
//   3 Main {4, 15, 17}: records 10..14, 7
//   4 Hidden: custom rights, no key for any group
//   15 Custom: custom rights, Staff 1, Editors 3 {16}
//   16 Inherit (no rights of its own): records 5, 6
//   17 Closed: custom rights, no Staff key, owner user 101
//   18 <-> 19: each the other's parent (damaged)
//   8: parent 9, which is no folder
// Records: 5 restricted (Staff 2, owner 101), 6 plain, 7 owner 100.
class AccessLevelsTest : public AccessDbTest {
protected:
    void SetUp() override {
        AccessDbTest::SetUp();
        putFolderWithProps(kMain, -1, "Main", "", {kHidden, 15, 17}, {10, 11, 12, 13, 14, 7});
        putFolderWithProps(kHidden, kMain, "Hidden", propsText({{"!c", "1"}}), {}, {20});
        // The number after !g is a group id and the value its level: !g7 gives Staff 1, !g8 gives
        // Editors 3. Admins have no key here.
        putFolderWithProps(15, kMain, "Custom", propsText({{"!c", "1"}, {"!g7", "1"}, {"!g8", "3"}}), {16}, {});
        putFolderWithProps(16, 15, "Inherit", "", {}, {5, 6});
        // !o holds user ids separated by a space, not indexes into UserList; 101 is the user at
        // index 1.
        putFolderWithProps(17, kMain, "Closed", propsText({{"!c", "1"}, {"!o", "104 101"}}), {}, {});
        putFolderWithProps(18, 19, "LoopA", "", {}, {});
        putFolderWithProps(19, 18, "LoopB", "", {}, {});
        putFolderWithProps(8, 9, "Orphan", "", {}, {});
        // Field -200 is the owner's user id and -201 marks the record restricted. The group's
        // level sits in the field -100000 minus the group id, so -100007 with 2 gives Staff level
        // 2.
        putRecord(5, kPerson, 16, {{1, "Restricted"}, {-200, "101"}, {-201, "1"}, {-100007, "2"}});
        putRecord(6, kPerson, 16, {{1, "Plain"}});
        putRecord(7, kPerson, kMain, {{1, "Own"}, {-200, "100"}});
        // The elements were just written behind the loaders' backs, so copies loaded earlier have
        // to go before a test reads them.
        forgetCaches();
    }
    static FolderRec raw(int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
};

TEST_F(AccessLevelsTest, FolderLevelsByOwnersGroupsCustomRightsAndInheritance) {
    struct Case {
        int32_t user, folder;
        int16_t level;
        const char* why;
    } cases[] = {
        {0, kMain, 1, "main folder: the group's level"},
        {3, kMain, 2, "main folder: the Editors' level"},
        {2, kHidden, 3, "a full-rights group passes custom rights"},
        {0, kHidden, 0, "custom rights without the group's key"},
        {0, 15, 1, "custom rights: the group's key"},
        {3, 15, 3, "custom rights: the Editors' key"},
        {0, 16, 1, "inherited from the custom parent"},
        {3, 16, 3, "inherited for another group"},
        {1, 17, 3, "an owner in !o beats custom rights giving 0"},
        {0, 17, 0, "not an owner"},
        {0, 18, 0, "a parent cycle"},
        {0, 8, 0, "a missing parent"},
        {2, 18, 3, "full rights need no walk"},
    };
    // Both ways of asking must agree from an empty cache. For folder 16 the walk goes up to 15,
    // whose keys give user 0 (Staff) level 1 and user 3 (Editors) level 3.
    for (const Case& c : cases) {
        adClearAccessCache();
        EXPECT_EQ(adFolderAccessLevel(raw(c.folder), c.user, 0), c.level) << c.why;
        EXPECT_EQ(adFolderAccessCached(c.folder, c.user, 0), c.level) << c.why;
    }
    // With 0 as the asked level a refusal stays silent, even in the cases that end at level 0.
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(AccessLevelsTest, NobodyLoggedIn) {
    becomeUser(-1);
    // Without a login, folders answer full rights, even one with custom rights and no keys, while
    // records below answer 0 and show a message. The two rules differ on purpose of this test, so
    // keep both checks.
    EXPECT_EQ(adFolderAccessCached(kHidden, -1, 3), 3);
    EXPECT_EQ(adFolderAccessLevel(raw(17), -1, 3), 3);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(adRecordAccessById(10, 0, -1), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"611/1 [*]"});
    EXPECT_EQ(adRecordAccessById(10, 0, 42), 0) << "an index outside the users table";
}

TEST_F(AccessLevelsTest, RefusalMessagesOnlyForTheCurrentUser) {
    // The asked level picks the line of text 2530, counted from 0: asking for 2 and getting 0
    // shows 2530/1 with the folder's name.
    for (int asked = 1; asked <= 3; ++asked) {
        adClearAccessCache();
        EXPECT_EQ(adFolderAccessCached(kHidden, -1, asked), 0);
        EXPECT_EQ(takeMessages(), std::vector<std::string>{std::to_string(2530) + "/" +
                                                           std::to_string(asked - 1) + " Hidden"});
        EXPECT_EQ(adFolderAccessCached(kHidden, -1, asked), 0) << "answered from the cache";
        EXPECT_EQ(takeMessages().size(), 1u) << "the cached answer tells too";
    }
    // None of these three calls may show a message: the first gets the level it asked for, and the
    // other two name user index 1 while index 0 is current.
    EXPECT_EQ(adFolderAccessCached(15, -1, 1), 1);
    EXPECT_EQ(adFolderAccessCached(kHidden, 1, 3), 0) << "another user";
    EXPECT_EQ(adFolderAccessLevel(raw(kHidden), 1, 3), 0);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(box_.messages().back().buttons, vbInformation);
}

TEST_F(AccessLevelsTest, RecordLevels) {
    struct Case {
        int32_t user, record;
        int16_t level;
        const char* why;
    } cases[] = {
        {0, 5, 2, "restricted: the group's field whatever the folder gives"},
        {1, 5, 3, "restricted: its owner"},
        {3, 5, 0, "restricted: no field for the group"},
        {2, 5, 3, "full-rights group"},
        {0, 6, 1, "unrestricted: the folder's inherited level"},
        {3, 6, 3, "unrestricted: another group's folder level"},
        {0, 7, 3, "owner in the main folder"},
        {1, 7, 1, "not the owner"},
        {0, 20, 0, "a record the user may not read"},
        {2, 20, 3, "full rights read it"},
        {0, 1, 0, "ids 1 and below"},
        {0, 999, 0, "a missing record"},
        {0, -88, 2, "an input form's record"},
    };
    // Record 5 takes its level from its own fields, so Staff get 2 although folder 16 gives them
    // 1. Record 6 has no such fields and gets the folder's 1.
    for (const Case& c : cases) {
        adClearAccessCache();
        EXPECT_EQ(adRecordAccessById(c.record, 0, c.user), c.level) << c.why;
    }
    EXPECT_TRUE(takeMessages().empty());
    // A server asking for its client reads with the client's rights.
    becomeUser(2);
    // The user index passed in decides, not the current user: Admins would read record 20, but
    // index 0 is Staff and gets 0.
    EXPECT_EQ(adRecordAccessById(20, 0, 0), 0);
    EXPECT_EQ(adRecordAccessById(6, 0, 3), 3);
    // The folder level given by the caller is taken for unrestricted records.
    becomeUser(0);
    // The last argument 3 replaces the 1 that folder 16 would give record 6, while restricted
    // record 5 keeps the 2 of its Staff field.
    EXPECT_EQ(adRecordAccessLevel(load(6), 0, -1, 3), 3);
    EXPECT_EQ(adRecordAccessLevel(load(5), 0, -1, 3), 2);
}

TEST_F(AccessLevelsTest, AnotherUsersEditLockCapsAtRead) {
    ASSERT_TRUE(neLockRecord(101, 7));
    // The lock is held under user id 101, which is index 1. Without it index 0 would have 3 as
    // owner, index 2 has 3 through Admins and index 3 has 2 through Editors; all drop to 1.
    for (int32_t u : {0, 2, 3}) EXPECT_EQ(adRecordAccessById(7, 0, u), 1) << u;
    EXPECT_EQ(adRecordAccessById(7, 0, 1), 1) << "already read only";
    ASSERT_TRUE(neUnlockRecord(7));
    ASSERT_TRUE(neLockRecord(100, 7));
    EXPECT_EQ(adRecordAccessById(7, 0, 0), 3) << "the holder itself";
    EXPECT_EQ(adRecordAccessById(-88, 0, 0), 2);
}

TEST_F(AccessLevelsTest, RecordMessagesAndCanEdit) {
    // A second argument of -1 asks for the message, which comes at levels 0 and 1 but not at 2.
    // The title in it is made by RecordingViews::recordTitle.
    EXPECT_EQ(adRecordAccessById(6, -1, -1), 1);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"2535/2 title6"});
    EXPECT_EQ(adRecordAccessById(999, -1, -1), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"2535/2 title999"});
    EXPECT_EQ(adRecordAccessById(5, -1, -1), 2);
    EXPECT_TRUE(takeMessages().empty());

    // Here the flag works the other way round from adRecordAccessById: -1 keeps quiet and 0 shows
    // the refusal. The answer is 0 or -1, so compare with -1 and not 1 for yes.
    EXPECT_EQ(adCanEditRecord(load(6), -1), 0);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(adCanEditRecord(load(6), 0), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"1851/1 [*]"});
    EXPECT_EQ(adCanEditRecord(load(7), 0), -1);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(AccessLevelsTest, CacheAnswersUntilRefreshedDroppedOrReset) {
    // Both users' levels for folder 16 are put into the cache first, so that the later checks can
    // tell a kept entry from a new one.
    EXPECT_EQ(adFolderAccessCached(16, -1, 0), 1);
    EXPECT_EQ(adFolderAccessCached(16, 3, 0), 3);
    // The rights change behind the cache.
    putFolderWithProps(15, kMain, "Custom", propsText({{"!c", "1"}, {"!g8", "1"}}), {16}, {});
    // This drops the loaded folders but not the access levels, which is why the next line still
    // sees 1.
    forgetCaches();
    EXPECT_EQ(adFolderAccessCached(16, -1, 0), 1) << "still the cached level";
    RootNow = raw(16);
    // Folder 15 now has no Staff key and gives Editors 1. Refreshing it must also reach 16, which
    // takes its level from there, and since 16 is the shown root, setRoot is called.
    adRefreshFolderAccess(15);
    EXPECT_EQ(adFolderAccessCached(15, -1, 0), 0);
    EXPECT_EQ(adFolderAccessCached(16, -1, 0), 0) << "a subfolder that inherits";
    EXPECT_EQ(adFolderAccessCached(16, 3, 0), 1) << "every user's entry was dropped";
    EXPECT_EQ(views_.rootsSet, std::vector<int32_t>{16}) << "the shown folder lost its access";

    adRefreshFolderAccess(17);  // never computed: nothing happens
    EXPECT_EQ(views_.rootsSet.size(), 1u);

    putFolderWithProps(15, kMain, "Custom", propsText({{"!c", "1"}, {"!g7", "2"}}), {16}, {});
    forgetCaches();
    // Dropping 15 takes the entry of 16 with it, so the new Staff key of 2 shows through the
    // subfolder.
    adDropFolderAccess(15);
    EXPECT_EQ(adFolderAccessCached(16, -1, 0), 2);
    putFolderWithProps(15, kMain, "Custom", propsText({{"!c", "1"}}), {16}, {});
    forgetCaches();
    // The reset hook installed by adInstallAccessHooks empties the cache; without that, folder 16
    // would still answer 2 here.
    dbSessionHooks().resetEngines();
    EXPECT_EQ(adFolderAccessCached(16, -1, 0), 0);
}

TEST_F(AccessLevelsTest, RegisteredIntoPersistence) {
    FolderRec f;
    neLoadFolder(kHidden, f, false, false);
    EXPECT_EQ(f.hidden, 1) << "folder loads ask the access rules";
    // The folder was stored with record 20, yet a hidden folder is loaded with a count of 0.
    EXPECT_EQ(f.recordCount, 0);
    neLoadFolder(15, f, false, false);
    EXPECT_EQ(f.hidden, 0);
    EXPECT_FALSE(neIsRecordReadable(20));
    EXPECT_EQ(walkHooks().recordAccess(5), 2);
    // A second installation keeps one emptying of the cache in the chain.
    int calls = 0;
    // The counter takes the place of the earlier hook and must still be called once after two
    // installations. It refers to a local variable, so dbSessionHooksReset has to run before the
    // test returns.
    dbSessionHooks().resetEngines = [&calls] { ++calls; };
    adInstallAccessHooks();
    adInstallAccessHooks();
    EXPECT_EQ(adFolderAccessCached(15, -1, 0), 1);
    dbSessionHooks().resetEngines();
    EXPECT_EQ(calls, 1);
    dbSessionHooksReset();
}

}  // namespace
}  // namespace kzmtest
