// The head element: golden bytes of a new head, write-then-read equality,
// damage and version refusal, abilities and user passwords.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "fake_services.h"
#include "persist/defaults.h"
#include "persist/f2dll.h"
#include "persist/head.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

using HeadTest = PersistDbTest;

// The action texts hold five 0x08 bytes each, which lead, separate and end the parts, so empty
// parts leave them side by side. The literal is split after \x08 since a hex escape takes in all
// the hex digits that follow, and the A and C of ACT are such digits.
const std::string kScriptAction = "\x08" "ACTscript\x08\x08\x08\x08";
const std::string kAddRecAction = "\x08" "ACTaddrec\x08\x08\x08\x08";
const std::string kShowAction =
    "\x08" "ACTshow\x08" "This is a simple button. You can create your own buttons with single "
    "actions or scripts.\x08" "Message Box\x08\x08";

TEST_F(HeadTest, NewHeadGoldenBytes) {
    neInitNewHead(Head);
    neSaveHead(Head);

    const FontRec font{"Arial", 8, false, false};
    std::string props;
    // The element holds the properties as one text, so the keys have to be set in the order in
    // which the program adds them. "False" in a view_ key means shown, as only the exact "True"
    // hides the part.
    ParSet(props, "view_folders", "False");
    ParSet(props, "view_records", "False");
    ParSet(props, "view_queryres", "False");
    ParSet(props, "view_toolbar", "False");
    ParSet(props, "view_formwidth", "2500");
    ParSet(props, "static_vars", "");
    std::string queryProps;
    ParSet(queryProps, "folder", "3");
    ParSet(queryProps, "sort", "");
    ParSet(queryProps, "action", "0");
    ParSet(queryProps, "actionss", kAddRecAction);
    ParSet(queryProps, "ts_id", "0");
    ParSet(queryProps, "ts_type", "1");
    ParSet(queryProps, "ts_name", "For Query 1");
    ParSet(queryProps, "ts_form_id", "0");
    ParSet(queryProps, "ts_col_n", "2");
    ParSet(queryProps, "ts_col_id0", "-3");
    ParSet(queryProps, "ts_col_id1", "-2");

    Bytes e;
    e.i4(0x10000016);
    // With "Arial" a font takes 15 bytes: a four-byte length, five letters and three 2-byte
    // values. The damage test counts on this for its offset of the icon count.
    e.i4(2500).font(font).i4(2500).font(font);   // fields 1-4
    e.i4(-1).flag(false).i4(0);                  // Recycle Bin, protected, check value
    e.i4(0).i4(1).i4(1).i4(1);                   // forms, next form, reserved, next folder
    e.i4(0);                                     // icons
    e.str(props);                                // 14
    e.i2(0).i4(1);                               // presets: count, counter
    e.str("");                                   // spare text
    e.i4(2);                                     // next query id
    e.i4(0);                                     // pictures
    e.i2(1).str(kShowAction).str("Show Message").i2(0).str("").str("").i2(0).str("");
    // The counts and next ids of both tables come before their contents: one area with next id 2,
    // and one template with next id 2.
    e.i4(1).i4(2).i4(1).i4(2);                   // areas and templates: counts, next ids
    e.i4(1).i2(0).i4(0).i4(0).i4(1).str("Simple Area").str("").i4(0);
    e.i4(1).i4(-1).i4(-1).i4(-1).i4(-1).i4(-1).i4(1).str("Report").str("");
    e.i2(0);                                     // expanded folders
    e.i2(0).i2(0);                               // backup on open, reserved short
    e.i2(1).i4(1).i4(0).i4(0).str("").flag(true).i4(1).str(queryProps);
    e.i2(1).i4(2);                               // rule sets: count, next id
    e.i4(0).i4(1).i2(0).str("RuleSet1").flag(false).str("").i2(0);
    e.i2(0).i4(1);                               // timers
    e.i2(0).i4(1);                               // user functions
    e.str("");                                   // variables
    // The last four bytes are the user count, which the damage test replaces by a huge number.
    e.i4(0).i4(0);                               // groups, users
    EXPECT_EQ(readEl(1), e.b);
    EXPECT_EQ(HeadVersion, 0x10000016);
}

// A head with every table filled.
void fillHead(DbHead& h) {
    // Starts from the new head, so tables such as queries, buttons and rule sets already have
    // their default entry at index 0, and a second one is filled here by hand. Each of them is
    // thus tested with a default and a full entry.
    neInitNewHead(h);
    h.treeWidth = 3100;
    h.font = {"Tahoma", 10, true, false};
    h.pane2Size = 1200;
    h.formWidth = 4000;
    h.font2 = {"Courier New", 9, false, true};
    h.vars = "v1 v2";
    h.staticVars = "s1";
    h.recycleBinId = 5;
    h.passwordProtected = -1;
    h.passwordCheck = 294;
    h.formCount = 2;
    h.nextFormId = 3;
    h.reservedCounter = 1;
    h.nextFolderNumber = 17;
    h.iconCount = 2;
    h.iconIds[0] = 40, h.iconCodes[0] = "<ico>root";
    h.iconIds[1] = 41, h.iconCodes[1] = std::string("<ico>\xe9\0x", 8);
    // The second code has a zero byte inside, so the length 8 is given: five characters of <ico>,
    // 0xE9, the zero and the x. Without it the text would end before the zero.
    h.pictureCount = 1;
    h.pictureIds[0] = 42, h.pictureCodes[0] = "<pic>logo", h.pictureCaptions[0] = "Logo";
    h.queryCount = 2;
    // The properties are given in their stored form, 0x07 0x06, key, 0x07, value, 0x07, which here
    // means folder = 9.
    h.queries[1] = {"Second", 0, 2, 1, 7, "\x07\x06" "folder\x07" "9\x07"};
    h.nextQueryId = 8;
    h.backupOnOpen = 1;
    h.reservedShort = 3;
    h.toolbar.count = 2;
    h.toolbar.buttons[1] = {"Go", "tip", "<ico>go", 0x841, 1, "act", "\x07\x06" "groups\x07" "1\x07"};
    h.expandedCount = 2;
    h.expanded[0] = 3, h.expanded[1] = 12;
    h.presetCount = 2;
    h.presetCounter = 9;
    h.presets[0] = "p0", h.presets[1] = "p1";
    h.viewFolders = 0;
    h.viewToolbar = 0;
    // All three script keys are given, because the reader fills in a missing one with the empty
    // script action, and the head read would then differ from the one written.
    for (const char* key : {"notify_script", "ipcmsg_script", "netmsg_script"})
        ParSet(h.props, key, "\x08" "ACTnotify\x08" "x\x08\x08\x08");

    RuleSet rs;
    rs.id = 2, rs.formId = 2, rs.name = "Rules", rs.flag = 1, rs.ruleCount = 2, rs.props = "rp";
    rs.rules = {{3, 11, "left", "0abc", "\x07\x06" "isor\x07" "1\x07"}, {1, 12, "", "1x", ""}, {}, {}, {}};
    // Growing to 2 keeps the default set at index 0 and makes room for this one at index 1; the
    // second resize adds an empty spare past the count.
    RuleSetList.items.resize(2);
    RuleSetList.items[1] = rs;
    RuleSetList.items.resize(3);
    RuleSetList.count = 2;
    RuleSetList.nextId = 3;
    TimerList = {1, 7, {{7, "tick", -1, "per\x07" "5", "act", "sched"}, {}}};
    UserFunctionList = {1, 4, {{3, "fn", "act", "retval\x07" "1"}, {}}};
    ReportArea area2;
    area2.id = 2, area2.name = "Second", area2.formId = 2, area2.size = 900, area2.itemCount = 2;
    area2.nextItemId = 3, area2.props = "ap";
    area2.items = {{1, 10, 20, 30, 40, 1, "ip", "t2"}, {2, 1, 2, 3, 4, 0, "", ""}, {}};
    ReportAreaList.items.resize(2);
    ReportAreaList.items[1] = area2;
    ReportAreaList.items.resize(3);
    ReportAreaList.count = 2;
    ReportAreaList.nextId = 3;
    ReportTemplate t2{2, "Rep2", {1, 2, -1, -1, -1, 2}, "tp"};
    ReportTemplateList.items.resize(2);
    ReportTemplateList.items[1] = t2;
    ReportTemplateList.items.resize(3);
    ReportTemplateList.count = 2;
    ReportTemplateList.nextId = 3;
    GroupList.count = 2;
    GroupList.items = {{1, "Admins", 3, "all", "\x07\x06owner\x07" "1\x07"}, {2, "Staff", 2, "", ""}, {}};
    UserList.count = 2;
    // The last number is the group index that the reader works out from the group id: the users of
    // groups 1 and 2 get 0 and 1. The passwords stay empty, since the save would turn a plain one
    // into a hash.
    UserList.items = {{1, 1, 1, "admin", "", "c1", "f1", 0, 0}, {2, 1, 2, "clerk", "", "c2", "", 0, 1}, {}};
}

TEST_F(HeadTest, WriteThenReadGivesAnEqualModel) {
    fillHead(Head);
    neSaveHead(Head);
    // The model as written (the writer mirrored its keys into the props and
    // gave every group its abilities).
    const DbHead written = Head;
    const auto rules = RuleSetList;
    const auto timers = TimerList;
    const auto functions = UserFunctionList;
    const auto areas = ReportAreaList;
    const auto reps = ReportTemplateList;
    const auto groups = GroupList;
    const auto users = UserList;
    EXPECT_EQ(ParGet(groups.items[0].props, "ability0"), "1");

    resetPersistModel();
    DbHead read;
    ASSERT_EQ(neLoadHead(read), -1);
    EXPECT_EQ(HeadVersion, 0x10000016);
    EXPECT_EQ(read.enteredPassword, "");
    EXPECT_EQ(read.dbPath, "");
    // Not stored: the run-time members of the head.
    DbHead expected = written;
    expected.enteredPassword.clear();
    expected.dbPath.clear();
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.props, expected.props);
    EXPECT_EQ(read.toolbar.buttons[1], expected.toolbar.buttons[1]);
    EXPECT_EQ(read.viewFolders, 0);
    EXPECT_EQ(read.viewRecords, -1);
    EXPECT_EQ(read.formWidth, 4000);
    EXPECT_EQ(read.staticVars, "s1");
    // Tables: the reader sizes them to count + 1 (rules: count + 3).
    EXPECT_EQ(RuleSetList.count, rules.count);
    EXPECT_EQ(RuleSetList.nextId, rules.nextId);
    for (int i = 0; i < rules.count; ++i) {
        // Both lists are cut to the rule count before comparing, because the spare entries past it
        // are not stored and may differ in number between the two models.
        RuleSet a = rules.items[static_cast<size_t>(i)], b = RuleSetList.items[static_cast<size_t>(i)];
        a.rules.resize(static_cast<size_t>(a.ruleCount));
        b.rules.resize(static_cast<size_t>(b.ruleCount));
        EXPECT_EQ(a, b) << i;
    }
    EXPECT_EQ(TimerList, timers);
    EXPECT_EQ(UserFunctionList, functions);
    EXPECT_EQ(ReportAreaList.count, 2);
    EXPECT_EQ(ReportAreaList.nextId, areas.nextId);
    for (int i = 0; i < 2; ++i) {
        ReportArea a = areas.items[static_cast<size_t>(i)], b = ReportAreaList.items[static_cast<size_t>(i)];
        a.items.resize(static_cast<size_t>(a.itemCount));
        b.items.resize(static_cast<size_t>(b.itemCount));
        EXPECT_EQ(a, b) << i;
    }
    EXPECT_EQ(ReportTemplateList, reps);
    EXPECT_EQ(GroupList, groups);
    ASSERT_EQ(UserList.count, 2);
    EXPECT_EQ(UserList.items[0], users.items[0]);
    EXPECT_EQ(UserList.items[1], users.items[1]);
    EXPECT_EQ(UserList.items[1].groupIndex, 1);
    // Written by this system: legacy folder ids and area widths are 0.
    EXPECT_EQ(AreaWidthList.size(), 12u);
    EXPECT_EQ(AreaWidthList[0], 0);
}

TEST_F(HeadTest, ReaderSetsRunTimeStateAndScriptDefaults) {
    neInitNewHead(Head);
    GroupList.count = 1;
    // The group's id, 7, differs from its index, 0, so a reader that took the id for the index
    // would fail. Group 99, used by the second user, does not exist.
    GroupList.items = {{7, "G", 1, "", ""}, {}};
    UserList.count = 2;
    UserList.items = {{1, 1, 7, "a", "", "", "", -1, 0}, {2, 1, 99, "b", "", "", "", 0, 0}, {}};
    ParSet(Head.props, "ipcmsg_script", "kept");
    ParSet(Head.props, "view_records", "true");  // lower case: not hidden
    neSaveHead(Head);
    DbHead read;
    ASSERT_EQ(neLoadHead(read), -1);
    EXPECT_EQ(UserList.items[0].loggedIn, 0) << "a user stored as logged in is not";
    EXPECT_EQ(UserList.items[0].groupIndex, 0);
    EXPECT_EQ(UserList.items[1].groupIndex, -1) << "a missing group gives no group";
    EXPECT_EQ(ParGet(read.props, "notify_script"), kScriptAction);
    EXPECT_EQ(ParGet(read.props, "netmsg_script"), kScriptAction);
    EXPECT_EQ(ParGet(read.props, "ipcmsg_script"), "kept");
    // The writer wrote the view flag from the model (shown), over "true".
    EXPECT_EQ(read.viewRecords, -1);
}

TEST_F(HeadTest, ViewFlagIsHiddenOnlyForExactTrue) {
    struct Row {
        const char* text;
        int16_t shown;
    } rows[] = {{"True", 0}, {"true", -1}, {"False", -1}, {"", -1}, {"1", -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        neInitNewHead(Head);
        neSaveHead(Head);
        // Patch the stored props: written field by field as the head holds it.
        std::string el = readEl(1);
        std::string oldProps = Head.props, newProps = Head.props;
        ParSet(newProps, "view_folders", r.text);
        // The text is found and replaced together with its length in front, so the length stays
        // right: "True" is one byte shorter than "False". The old text is taken after the save, as
        // saving mirrors the view flags into the properties.
        const std::string from = Bytes().str(oldProps).b, to = Bytes().str(newProps).b;
        const size_t at = el.find(from);
        ASSERT_NE(at, std::string::npos);
        el.replace(at, from.size(), to);
        writeEl(1, el);
        DbHead read;
        ASSERT_EQ(neLoadHead(read), -1);
        EXPECT_EQ(read.viewFolders, r.shown);
    }
}

TEST_F(HeadTest, AbilitiesFillOnlyMissingKeys) {
    struct Row {
        const char* name;
        // A filled ability100 marks the set as complete, so nothing is added: ability4 stays
        // missing in the third row. If it is missing or empty, the absent abilities become 1,
        // ability100 included, while a stored 0 is kept.
        std::vector<std::pair<std::string, std::string>> stored;
        std::vector<std::pair<std::string, std::string>> after;
    } rows[] = {
        {"no abilities", {}, {{"ability0", "1"}, {"ability57", "1"}, {"ability100", "1"}}},
        {"ability5 refused", {{"ability5", "0"}},
         {{"ability5", "0"}, {"ability4", "1"}, {"ability100", "1"}}},
        {"ability100 set", {{"ability100", "0"}, {"ability3", "0"}},
         {{"ability100", "0"}, {"ability3", "0"}, {"ability4", ""}}},
        {"empty ability100", {{"ability100", ""}, {"ability2", "0"}},
         {{"ability100", "1"}, {"ability2", "0"}, {"ability1", "1"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string props;
        for (const auto& [k, v] : r.stored) ParSet(props, k, v);
        neDefaultAbilities(props);
        for (const auto& [k, v] : r.after) EXPECT_EQ(ParGet(props, k), v) << k;
    }
}

TEST_F(HeadTest, WritingAlsoGivesGroupsTheirAbilities) {
    neInitNewHead(Head);
    GroupList.count = 1;
    GroupList.items = {{1, "G", 2, "", "\x07\x06" "ability9\x07" "0\x07"}, {}};
    neSaveHead(Head);
    EXPECT_EQ(ParGet(GroupList.items[0].props, "ability9"), "0");
    EXPECT_EQ(ParGet(GroupList.items[0].props, "ability10"), "1");
}

// Offset of the icon count in a new head: type word, width, font "Arial"
// (15 bytes), pane size, font, Recycle Bin, flag, check value, four counters.
constexpr size_t kIconCountAt = 4 + 4 + 15 + 4 + 15 + 4 + 2 + 4 + 4 * 4;

TEST_F(HeadTest, DamagedHeadIsReportedAndNeverWrittenBack) {
    neInitNewHead(Head);
    neSaveHead(Head);
    // The offsets used below rely on this being an untouched new head: the icon count lies at 4 +
    // 4 + 15 + 4 + 15 + 4 + 2 + 4 + 16 = 68.
    const std::string whole = readEl(1);
    struct Row {
        const char* name;
        std::string content;
        // Set just for the row with a text length of -5, written over bytes 12 to 15, where the
        // name of the first font has its length. That row gives two messages, first the text that
        // cannot be read and then the damaged head.
        const char* extraMessage;
    } rows[] = {
        {"cut in the middle", whole.substr(0, whole.size() / 2), nullptr},
        {"icon count over 257", whole.substr(0, kIconCountAt) + Bytes().i4(258).b +
                                    whole.substr(kIconCountAt + 4), nullptr},
        {"user count beyond the element", whole.substr(0, whole.size() - 4) + Bytes().i4(1000000).b,
         nullptr},
        {"too large string", whole.substr(0, 8) + Bytes().i2(0).i2(0).i4(-5).b + whole.substr(16),
         "a text of one of its elements cannot be read"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        writeEl(1, r.content);
        FakeMessageBox box;
        if (r.extraMessage) box.expect(r.extraMessage, vbOK);
        box.expect("is damaged: the database's head cannot be read", vbOK);
        DbHead read;
        EXPECT_EQ(neLoadHead(read), 0);
        box.verifyAllConsumed();
        EXPECT_TRUE(HeadDamaged);
        // Saving after a failed load has to leave the element alone, as this head holds at most
        // part of what was stored.
        neSaveHead(read);
        EXPECT_EQ(readEl(1), r.content) << "a damaged head is not written back";
    }
    // A missing head element.
    FakeMessageBox box;
    box.expect("is damaged: the database's head cannot be read", vbOK);
    int32_t id = 1;
    api().ffDeleteEl(&id);
    DbHead read;
    EXPECT_EQ(neLoadHead(read), 0);
    box.verifyAllConsumed();
}

TEST_F(HeadTest, HeadWordOutsideTheKnownVersionsIsRefused) {
    neInitNewHead(Head);
    neSaveHead(Head);
    const std::string whole = readEl(1);
    struct Row {
        // The words just above 0x10000016 count as those of a newer program. 0x10000000 and
        // 0x20000001 are treated as damage, though the second is the largest number here: it is
        // the type word of a forms element.
        int32_t word;
        const char* message;
    } rows[] = {{0x10000017, "newer version"}, {0x10000100, "newer version"},
                {0x10000000, "is damaged: the database's head cannot be read"}, {0x20000001, "is damaged: the database's head cannot be read"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.word);
        // Only the four bytes of the word are replaced; the rest is a good head, so the refusal
        // comes from the word alone.
        writeEl(1, Bytes().i4(r.word).b + whole.substr(4));
        FakeMessageBox box;
        box.expect(r.message, vbOK);
        DbHead read;
        HeadVersion = 0x10000016;
        EXPECT_EQ(neLoadHead(read), 0);
        box.verifyAllConsumed();
        EXPECT_EQ(ReadTypeWord, r.word);
        neSaveHead(read);
        EXPECT_EQ(readEl(1).substr(0, 4), Bytes().i4(r.word).b) << "not overwritten";
    }
}

TEST_F(HeadTest, NetworkClientDoesNotWrite) {
    neInitNewHead(Head);
    headHooks().isNetworkClient = [] { return true; };
    HeadVersion = 0x10000005;
    neSaveHead(Head);
    // The four zero bytes the element had from the fixture are still there: not even the type word
    // was written.
    EXPECT_EQ(readEl(1), std::string(4, '\0'));
}

TEST_F(HeadTest, SavingSetsTheCurrentVersion) {
    neInitNewHead(Head);
    HeadVersion = 0x10000003;
    neSaveHead(Head);
    EXPECT_EQ(HeadVersion, 0x10000016);
}

TEST_F(HeadTest, UserPasswordsAreStoredAsHashes) {
    neInitNewHead(Head);
    GroupList.count = 1;
    GroupList.items = {{1, "G", 3, "", ""}, {}};
    UserList.count = 2;
    // One user has a password and one has none, since an empty password must stay empty and not
    // become the hash of an empty text. 0xC4 lies outside ASCII, to test the case folding below.
    UserList.items = {{1, 1, 1, "a", "Secret\xC4", "", "", 0, 0}, {2, 1, 1, "b", "", "", "", 0, 0}, {}};
    neSaveHead(Head);
    const std::string stored = readEl(1);
    EXPECT_EQ(stored.find("Secret"), std::string::npos) << "no plain password in the file";
    DbHead read;
    ASSERT_EQ(neLoadHead(read), -1);
    const std::string hash = UserList.items[0].password;
    EXPECT_TRUE(neIsPasswordHash(hash));
    EXPECT_TRUE(nePasswordMatches(hash, "Secret\xC4"));
    // 0xE4 is the lower case of 0xC4 in Windows-1252, so this match needs folding by code page;
    // folding ASCII alone would cover just the letters of Secret.
    EXPECT_TRUE(nePasswordMatches(hash, "sECRET\xE4")) << "case-insensitive in the code page";
    EXPECT_FALSE(nePasswordMatches(hash, "Secret"));
    EXPECT_EQ(UserList.items[1].password, "") << "no password stays none";
    EXPECT_TRUE(nePasswordMatches("", ""));
    EXPECT_FALSE(nePasswordMatches("", "x"));
    // A legacy plain text matches once, apart from case, and is rehashed.
    EXPECT_TRUE(nePasswordMatches("Old", "oLD"));
    EXPECT_FALSE(nePasswordMatches("Old", "new"));
    std::string legacy = "Old";
    neRehashPassword(legacy);
    EXPECT_TRUE(neIsPasswordHash(legacy));
    EXPECT_TRUE(nePasswordMatches(legacy, "old"));
    const std::string again = legacy;
    // If this hashed the hash, the text would no longer match the user's password after a second
    // save.
    neRehashPassword(legacy);
    EXPECT_EQ(legacy, again) << "a hash is not hashed again";
}

TEST(HeadDefaults, NewQueryAndButton) {
    resetPersistModel();
    DbHead h;
    h.nextQueryId = 5;
    RuleSetList.nextId = 4;
    // Returns a folder that depends on the form, so the 60 expected below shows that the hook was
    // called with form 6.
    headHooks().formDefaultFolder = [](int32_t form, int32_t) { return form * 10; };
    // The query goes into slot 2 while its id comes from nextQueryId, 5: index and id are
    // independent. The rule set made with it takes id 4 from RuleSetList.nextId but lands at index
    // 0 of the empty list.
    int16_t q = 2;
    neInitNewQuery(h, q, 6);
    const QueryRec& query = h.queries[2];
    EXPECT_EQ(query.id, 5);
    EXPECT_EQ(h.nextQueryId, 6);
    EXPECT_EQ(query.formId, 6);
    EXPECT_EQ(query.includeSubfolders, -1);
    EXPECT_EQ(query.ruleSetId, 4);
    EXPECT_EQ(RuleSetList.count, 1);
    EXPECT_EQ(RuleSetList.items[0].formId, 6);
    EXPECT_EQ(ParGet(query.props, "folder"), "60");
    // Called for its side effect: ParFound tells a key with an empty value from a missing one,
    // which the returned text cannot.
    ParGet(query.props, "sort");
    EXPECT_TRUE(ParFound);
    EXPECT_EQ(ParGet(query.props, "action"), "0");
    EXPECT_EQ(ParGet(query.props, "actionss"), kAddRecAction);
    EXPECT_EQ(ParGet(query.props, "ts_name"), "For Query 5");

    ToolbarButton b;
    b.tip = "x";
    neInitDefaultButton(b);
    EXPECT_EQ(b.caption, "Show Message");
    EXPECT_EQ(b.action, kShowAction);
    EXPECT_EQ(b.tip, "");
    EXPECT_EQ(b.kind, 0);
    EXPECT_EQ(neEmptyScriptAction(), kScriptAction);
    // This test has no fixture and changes global lists, so it empties the model itself before the
    // next test runs.
    resetPersistModel();
}

}  // namespace
}  // namespace kzmtest
