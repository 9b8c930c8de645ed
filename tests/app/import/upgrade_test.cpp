// The conversions of old databases on open, on the records layer's small
// database (records_db.h) with folder 5 "Old" holding records written in
// the old record layouts, and a time field 13 "At" added to form "Person".
#include "import/upgrade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "paths/testpaths.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/model.h"
#include "persist/oldvalues.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/rellinks.h"
#include "persist/userpass.h"
#include "persist/access.h"
#include "persist/dbopen.h"
#include "records_db.h"
#include "records_fixture.h"

namespace {

using kzmtest::Bytes;
using kzmtest::RecordsDbTest;

// This byte opens the old field values that are made of "*key:value" tags. Plain values such as
// "Ann" are stored without it.
const std::string M(1, '\x08');
constexpr int32_t kOld = 5;
constexpr int32_t kStoredFile = 19;   // an element that exists
constexpr int32_t kGoneFile = 5000;   // past the last element

// A test writes old record elements, lists them in folder 5 with putOldFolder, runs a conversion
// and reads the result back. The folder must name the records before convert runs, since the
// conversion is expected to reach them through it.
class UpgradeTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        FormRec& person = FormsTable[kPerson];
        // Cuts off spare entries so that the new element lands right behind the counted ones. With
        // a count of 5 and a vector of 8, it would otherwise sit at index 8 while the raised count
        // reached only index 5.
        person.elements.resize(static_cast<size_t>(person.elementCount));
        person.elements.push_back(kzmtest::makeElement(13, ekText, "At", {{"ttype", "4"}}));
        ++person.elementCount;
        // Groups 2 and 4 exist and no group 9 does. The access tests rely on this.
        users({{1, 2}, {8, 4}});
    }

    // Users (id, group id), one group per user, the first logged in.
    static void users(const std::vector<std::pair<int32_t, int32_t>>& list) {
        // The list must not be empty. This call sets up its first entry, so the loop starts at 1.
        logInOnlyUser(list[0].first, list[0].second, kAccessFull);
        for (size_t i = 1; i < list.size(); ++i) {
            GroupRec g;
            g.id = list[i].second;
            g.name = "G" + std::to_string(g.id);
            g.access = kAccessFull;
            GroupList.items.push_back(g);
            UserRec u;
            u.id = list[i].first;
            u.groupId = g.id;
            u.login = "u" + std::to_string(u.id);
            u.active = 1;
            UserList.items.push_back(u);
        }
        GroupList.count = static_cast<int32_t>(GroupList.items.size());
        UserList.count = static_cast<int32_t>(UserList.items.size());
        // Comes after both lists and their counts are complete, and before the next line reads the
        // first user's groupIndex.
        neUpdateUserGroupIndexes();
        CurrentGroupIndex = UserList.items[0].groupIndex;
    }

    // An old record element (second layout) with the fields as given.
    void putOld(int32_t id, int32_t form, int16_t count,
                const std::vector<std::pair<int32_t, std::string>>& fields) {
        Bytes b;
        // The count is passed apart from the fields, so that a test can write a record whose
        // stated count is false.
        b.i4(kTypeOldRecord2).str("x").i4(id).i4(form).i4(kOld).i4(0).i2(count);
        for (const auto& f : fields) b.i4(f.first).str(f.second);
        writeEl(id, b.b);
    }
    // The folder is written first, then loaded again to set its properties. Caches are dropped
    // before the load and after the save, so that each later read comes from the stored element.
    void putOldFolder(const std::vector<int32_t>& records, const std::string& props) {
        putFolder(kOld, kMain, "Old", {}, records);
        forgetCaches();
        FolderRec f;
        neLoadFolder(kOld, f, false, true);
        f.props = props;
        neSaveFolder(kOld, f, true);
        forgetCaches();
    }
    static std::string field(int32_t id, int32_t fieldId) {
        // Without this, a record cached before the conversion could be returned in place of the
        // stored one.
        forgetCaches();
        return adGetData(load(id), fieldId);
    }
    // Builds a property text from key and value pairs. It serves for input as well as for expected
    // values, and for element rules as well as for access keys.
    static std::string access(const std::vector<std::pair<std::string, std::string>>& pairs) {
        std::string t;
        for (const auto& [k, v] : pairs) ParSet(t, k, v);
        return t;
    }
    void convert() {
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        ieConvertTo6();
        // Guards the back() calls below, which are undefined on an empty list. A failure here
        // leaves convert only, and the calling test goes on.
        ASSERT_FALSE(box.messages().empty());
        EXPECT_EQ(box.messages().back().text, txtGet(2610, 0));
        EXPECT_EQ(box.messages().back().buttons, vbInformation);
        forgetCaches();
    }
};

// The index counts from 0 and the text from 1, so index 1 shows "2/3" and index 51 shows "52/200".
// Index 50 gives an empty text, as does index 0.
TEST(UpgradeProgress, EveryFiftiethRecordFromTheSecond) {
    struct Case {
        int32_t i, count;
        std::string text;
    } cases[] = {
        {0, 1, ""},
        {1, 3, "Converting: Main 2/3. Please wait..."},
        {2, 3, ""},
        {50, 200, ""},
        {51, 200, "Converting: Main 52/200. Please wait..."},
        {101, 200, "Converting: Main 102/200. Please wait..."},
    };
    for (const Case& c : cases) EXPECT_EQ(ieConvertProgressText("Main", c.i, c.count), c.text) << c.i;
}

TEST_F(UpgradeTest, FolderElementsAreFoundById) {
    putOldFolder({}, "");
    // The whole vector is compared, so the order matters and no other element may be taken for a
    // folder.
    EXPECT_EQ(ieOldFolderElements(), (std::vector<int32_t>{kMain, kHidden, kOld}));
}

TEST_F(UpgradeTest, FolderAccessKeys) {
    struct Case {
        // "!g2" is the key of group 2, the first user's. It becomes "1" where access1 is 1 or 2,
        // and "0" where only access0 is given. Without either old key, nothing is added.
        std::string props, c, g2;
    } cases[] = {
        {access({{"access0", "1"}}), "1", "0"},
        {access({{"access0", "0"}, {"access1", "1"}}), "1", "1"},
        {access({{"access1", "2"}}), "1", "1"},
        {access({{"other", "1"}}), "", ""},
    };
    for (const Case& c : cases) {
        // Rewrites the folder for each case, so keys added by the previous conversion are gone.
        putOldFolder({}, c.props);
        convert();
        FolderRec f;
        neLoadFolder(kOld, f, false, true);
        EXPECT_EQ(ParGet(f.props, "!c"), c.c) << c.props;
        EXPECT_EQ(ParGet(f.props, "!g2"), c.g2) << c.props;
        // The old keys stay.
        EXPECT_EQ(ParGet(f.props, "access0"), ParGet(c.props, "access0"));
    }
}

TEST_F(UpgradeTest, OldRecordsAreRebuiltFieldByField) {
    const std::string attachment = M + "*comment:Photo*addedfrom:C:\\a.jpg*fileid:" + std::to_string(kStoredFile) +
                                   "*modified:2003-05-01";
    const std::string goneAttachment = M + "*comment:Gone*addedfrom:C:\\b.jpg*fileid:" + std::to_string(kGoneFile);
    // The count 12 matches the fields listed. They cover form elements, negative ids that have no
    // element in the form, two attachments under one id, and two ids that must vanish.
    putOld(15, kPerson, 12,
           {{-25, access({{"!o", "7"}, {"!g4", "2"}})},
            {1, "Ann"},
            {2, M + "*recid:11*realid:45*name:Bob"},
            {5, M + "*d:5*m:12*y:2003"},
            {13, M + "*h:14*m:30*s:0"},
            {-20, M + "*recid:12*realid:3*name:Cy"},
            {-10, attachment},
            {-10, goneAttachment},
            {-7, "kept"},
            {-5, attachment},
            {0, "dropped"},
            {99, "no such element"}});
    putOld(16, kPerson, 4,
           {{2, M + "*recid:0*realid:1*name:None"},
            {5, M + "*y:2003*m:12*d:5"},
            {13, M + "*h:0*m:30*s:0"},
            {1, "Bo"}});
    putOldFolder({15, 16}, "");
    convert();

    const RecordRec r = load(15);
    EXPECT_EQ(adGetData(r, 1), "Ann");
    // Only the record id of a relation is kept. The realid 45 and the name are not part of the new
    // value.
    EXPECT_EQ(adGetData(r, 2), "11");
    // The tags d:5, m:12, y:2003 become year, month, day, with the day padded to two digits.
    EXPECT_EQ(adGetData(r, 5), "2003-12-05");
    EXPECT_EQ(adGetData(r, 13), "14:30:00");
    EXPECT_EQ(adGetData(r, -20), "12");
    EXPECT_EQ(adGetData(r, -7), "kept");
    // Field -5 holds a single file value, while the repeated field -10 is gathered into one list
    // with numbered keys.
    EXPECT_EQ(adGetData(r, -5), neMakeFileValue("C:\\a.jpg", kStoredFile));
    EXPECT_EQ(adGetData(r, 99), "");
    EXPECT_EQ(adGetData(r, 0), "");
    const std::string a = adGetData(r, -10);
    EXPECT_EQ(ParGet(a, "filen"), "1");  // the gone file is dropped
    EXPECT_EQ(ParGet(a, "file0id"), std::to_string(kStoredFile));
    EXPECT_EQ(ParGet(a, "file0addedfrom"), "C:\\a.jpg");
    EXPECT_EQ(ParGet(a, "file0modified"), "2003-05-01");
    // The old text names no size, so the conversion has to find it out itself.
    EXPECT_GT(ParGetNum(a, "file0size"), 0);
    // Whatever field -25 held is replaced by "!o" 1.
    EXPECT_EQ(adGetData(r, -25), access({{"!o", "1"}}));

    const RecordRec s = load(16);
    EXPECT_EQ(adGetData(s, 1), "Bo");
    EXPECT_EQ(adGetData(s, 2), "");            // record id 0
    EXPECT_EQ(adGetData(s, 5), "");            // tags out of order
    EXPECT_EQ(adGetData(s, 13), "00:30:00");   // the first hour is kept

    // After the second conversion the record access fields are current.
    ieUpgradeRecordAccess();
    const RecordRec t = load(15);
    // The owner is 1 and not 7, because the first conversion had already replaced the whole access
    // field. For the same reason group 4's field, -100004, stays empty.
    EXPECT_EQ(adGetData(t, -200), "1");
    EXPECT_EQ(adGetData(t, -201), "");
    EXPECT_EQ(adGetData(t, -(100000 + 4)), "");
    EXPECT_EQ(adGetData(t, -25), "");
    EXPECT_EQ(adGetData(t, 5), "2003-12-05");
}

TEST_F(UpgradeTest, DamagedOldRecordIsLeftAsItIs) {
    // States 10001 fields but holds one, so the record can't be read as announced.
    putOld(17, kPerson, 10001, {{1, "Zoe"}});
    // A sound record listed after the damaged one shows that the conversion goes on past it.
    putOld(18, kPerson, 1, {{1, "Yan"}});
    putOldFolder({17, 18}, "");
    const std::string before = readEl(17);
    // Must exist before the conversion runs, so that it can catch the line naming record 17.
    kzmtest::FakeDbLog log;
    convert();
    EXPECT_EQ(readEl(17), before);
    EXPECT_EQ(field(18, 1), "Yan");
    bool logged = false;
    for (const auto& line : log.lines()) logged |= line.text.find("17") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(UpgradeTest, RecordAccessAndRelationLists) {
    // In field -30, each entry is a record id, a dash and a form number. 12-1 and 45-1 go to the
    // list for kPerson and 7-2 to the one for kItem, while 3-77 and "bad" are expected in neither.
    putRecord(15, kPerson, kOld,
              {{1, "Ann"},
               {-25, access({{"!o", "7"}, {"!c", "1"}, {"!g4", "2"}, {"!g9", "3"}})},
               {-30, "12-1*45-1*7-2*3-77*bad*"},
               {-31, "12-1*45-1"}});
    putRecord(16, kPerson, kOld, {{1, "Bo"}, {-25, access({{"!c", "0"}})}});
    putOldFolder({15, 16}, "");
    ieUpgradeRecordAccess();

    const RecordRec r = load(15);
    EXPECT_EQ(adGetData(r, -200), "7");
    EXPECT_EQ(adGetData(r, -201), "1");
    // A group's access is stored under -(100000 + group id), so "!g4" moves to field -100004.
    EXPECT_EQ(adGetData(r, -(100000 + 4)), "2");
    EXPECT_EQ(adGetData(r, -(100000 + 9)), "");  // no such group
    EXPECT_EQ(adGetData(r, -25), "");
    EXPECT_EQ(neRelLinksFromText(adGetData(r, -(200000 + kPerson))), (std::vector<int32_t>{12, 45}));
    EXPECT_EQ(neRelLinksFromText(adGetData(r, -(200000 + kItem))), (std::vector<int32_t>{7}));
    // Lists from field -31 sit another 100000 further down than those from -30. Only 12 is
    // expected here, since 45-1 has no closing star.
    EXPECT_EQ(neRelLinksFromText(adGetData(r, -(200000 + 100000 + kPerson))), (std::vector<int32_t>{12}));
    EXPECT_EQ(adGetData(r, -30), "");
    EXPECT_EQ(adGetData(r, -31), "");
    EXPECT_EQ(adGetData(r, 1), "Ann");

    // No owner named: the first user owns it.
    EXPECT_EQ(field(16, -200), "1");
    EXPECT_EQ(field(16, -201), "");
}

TEST_F(UpgradeTest, ElementRuleKeys) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> old;
        // A rule alone gives mode "2". With block_edit "1" the edit mode is "1", whether or not
        // there is a rule, and block_edit "0" on its own adds nothing.
        std::string visibleRule, visibleI, editRule, editI;
    } cases[] = {
        {{{"rule_visible", "v"}}, "v", "2", "", ""},
        {{{"rule_edit", "e"}}, "", "", "e", "2"},
        {{{"rule_edit", "e"}, {"block_edit", "1"}}, "", "", "e", "1"},
        {{{"block_edit", "1"}}, "", "", "", "1"},
        {{{"block_edit", "0"}}, "", "", "", ""},
    };
    putOldFolder({}, "");
    for (const Case& c : cases) {
        // A reference into the forms table, so the checks after convert see the keys that the
        // conversion wrote to the element in memory.
        ElementRec& el = FormsTable[kItem].elements[0];
        el.props = access(c.old);
        convert();
        EXPECT_EQ(ParGet(el.props, "visible_rule"), c.visibleRule);
        EXPECT_EQ(ParGet(el.props, "visible_i"), c.visibleI);
        EXPECT_EQ(ParGet(el.props, "edit_rule"), c.editRule);
        EXPECT_EQ(ParGet(el.props, "edit_i"), c.editI);
        EXPECT_EQ(ParGet(el.props, "rule_edit"), ParGet(access(c.old), "rule_edit"));  // kept
    }
}

TEST_F(UpgradeTest, DatabasePasswordGoesToEveryUser) {
    putOldFolder({}, "");
    // The database counts as protected before the conversion. Afterwards both this flag and the
    // entered password must be cleared, as each user then has the password as a hash.
    Head.passwordProtected = -1;
    Head.enteredPassword = "secret";
    FormsPasswordText = "secret";  // a legacy plain text
    convert();
    ASSERT_EQ(UserList.count, 2);
    for (const UserRec& u : UserList.items) {
        EXPECT_TRUE(neIsPasswordHash(u.password));
        EXPECT_TRUE(nePasswordMatches(u.password, "secret"));
    }
    EXPECT_EQ(Head.passwordProtected, 0);
    EXPECT_TRUE(Head.enteredPassword.empty());
}

TEST_F(UpgradeTest, OpenHooksAreRegistered) {
    ieInstallUpgrades();
    int optimised = 0;
    // Set after the install, so this counter is in place when the hook runs. It refers to a local
    // variable, so the hooks must be reset before the test ends.
    oldUpgradeHooks().optimize = [&] { ++optimised; };
    // Owner 8 is not the first user, so the result can't be mistaken for the fallback used when no
    // owner is named.
    putRecord(15, kPerson, kOld, {{1, "Ann"}, {-25, access({{"!o", "8"}})}});
    putOldFolder({15}, "");
    openHooks().upgradeRecordAccess();
    EXPECT_EQ(optimised, 1);
    EXPECT_EQ(field(15, -200), "8");
    oldUpgradeHooks() = {};
    openHooksReset();
}

}  // namespace
