// Heads written by older versions: one row per version that adds a field or
// a conversion, each asserting what an older head reads as.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "fake_services.h"
#include "persist/head.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// The head element of version v, written field by field as that version
// stored it, with one or two entries in every table.
std::string encodeHead(int32_t v) {
    // The order of these calls is the stored layout, because the fields carry no names. A later
    // version may add a field in the middle, so each addition sits behind a test for the version
    // that brought it in. Moving a line would shift everything after it.
    Bytes e;
    e.i4(v);
    const FontRec f{"Arial", 8, false, false};
    // This opening run has no version test, so every version starts with it. The leading 2000
    // comes back as treeWidth.
    e.i4(2000).font(f).i4(1000).font(f).i4(5).flag(false).i4(0).i4(1).i4(2).i4(1).i4(4);
    e.i4(1).i4(77).str("<ico>a");
    // Up to 0x10000010 the "variables" entry is where the variables live, so "v1" is read from
    // here. From 0x10000011 a field of their own holds "v2", and that one must win over this
    // entry.
    if (v >= 0x10000006) {
        std::string props;
        ParSet(props, "view_folders", "True");
        ParSet(props, "variables", "v1");
        ParSet(props, "static_vars", "s1");
        e.str(props);
    }
    // Count, counter, then the entry: the 5 is expected as presetCounter. By position this comes
    // before the spare text, although that field is older (0x10000004).
    if (v >= 0x1000000a) e.i2(1).i4(5).str("p1");
    // No check looks at this text, but a reader that failed to consume it would take every later
    // field from the wrong place.
    if (v >= 0x10000004) e.str("spare");
    if (v >= 0x10000002) {
        e.i4(50);
        e.i4(1).i4(88).str("<pic>b").str("cap");
        e.i2(2);
        for (int i = 0; i < 2; ++i) {
            e.str("act" + std::to_string(i)).str("cap" + std::to_string(i)).i2(0).str("").str("").i2(0);
            if (v >= 0x10000012) e.str("opt");
        }
        e.i4(1).i4(9).i4(1).i4(4);
        // Version 0x10000002 writes this area as well, yet its row expects "Simple Area"; the
        // stored area counts from 0x10000003. The closing 1234 is the old width that must turn up
        // in AreaWidthList.
        e.i4(2).i2(1).i4(3).i4(500).i4(8).str("Old area").str("").i4(1234);
        e.i2(1).i4(10).i4(1).str("").i4(20).i4(0).i4(0).str("");
        e.i4(8).i4(-1).i4(-1).i4(-1).i4(-1).i4(-1).i4(3).str("Old rep").str("");
        e.i2(2).i4(10).i4(11);
    }
    e.i2(1).i2(7);
    e.i2(2);
    for (int i = 0; i < 2; ++i) {
        const std::string name = "q" + std::to_string(i);
        // Before 0x10000007 a query carries its rules inline, and loading has to move them into a
        // rule set. Version 0x10000001 stores no query id either, so its two queries are expected
        // as 1 and 2 instead of 31 and 32.
        if (v < 0x10000007) {
            if (v >= 0x10000002) e.i4(31 + i);
            // Flags that differ between the two queries make a mix-up visible. Those true for the
            // first query are expected as auto_print and isor, and the one true for the second as
            // sort_za.
            e.flag(i == 0).i4(40 + i).i4(3).str(name).flag(i == 0).flag(true);
            e.i4(5).i4(6).flag(i == 1);
            // The value is stored as "abc" here and as "0abc" in the newer layout. Both must read
            // as "0abc", so the conversion has to supply the leading 0.
            e.i2(1).i4(9).i2(3).str("abc");
        } else {
            std::string props;
            ParSet(props, "x", "1");
            // The 1 + i is the id of the rule set written further down, which is how a query finds
            // its rules once they are stored apart.
            e.i4(31 + i).i4(40 + i).i4(3).str(name).flag(true).i4(1 + i).str(props);
        }
    }
    if (v >= 0x10000007) {
        e.i2(2);
        // Version 0x10000007 lacks this number, but nextId is still expected to be 3, one past the
        // highest set id of 2.
        if (v >= 0x10000008) e.i4(3);
        for (int i = 0; i < 2; ++i) {
            // The flag that is true for the first set is expected as isor "1" through 0x10000011.
            // From 0x10000012 each rule has properties of its own, written empty here, and isor
            // then reads as empty.
            e.i4(3).i4(1 + i).i2(0).str("set" + std::to_string(i)).flag(i == 0).str("").i2(1);
            e.i4(9).i2(3).str("0abc");
            if (v >= 0x1000000c) e.str("L");
            if (v >= 0x10000012) e.str("");
        }
    }
    if (v >= 0x1000000e) e.i2(1).i4(7).str("ta").flag(true).i4(7).str("t").str("").str("");
    if (v >= 0x10000010) e.i2(1).i4(2).str("fa").i4(1).str("f").str("");
    if (v >= 0x10000011) e.str("v2");
    if (v >= 0x10000012) {
        std::string gp;
        // The key is present although its value is 0. The test relies on that: such a group must
        // come back unchanged, with no ability3 added.
        ParSet(gp, "ability100", "0");
        e.i4(1).str("d").i4(5).i2(3).str("g").str(gp);
        e.i4(1).i4(1).str("c").i4(5).i4(9).str("u").str("").str("");
    }
    return e.b;
}

// Expected results for one version. A column can steer several checks: propsStored also decides
// viewFolders and staticVars, and areaName decides whether the item width and the old area width
// are compared.
struct VersionRow {
    int32_t version;
    bool propsStored;          // field 14
    int16_t presetCount;       // 15-17
    int32_t nextQueryId;       // 19
    int32_t pictureCount;      // 20-21
    int16_t toolbarCount;      // 22
    // Compared when the toolbar has two buttons; the single default button is checked by its
    // caption instead.
    const char* buttonOptions;
    const char* areaName;      // 23-25 (or the fresh report model)
    int32_t firstQueryId;      // 29
    const char* firstRuleIsor; // old any-rule flag
    const char* leftText;
    // An "x" is a marker, not a folder: it means the key must be absent from the query properties.
    const char* folderKey;     // legacy folder id as the key folder
    int16_t timerCount;        // 31
    int16_t functionCount;     // 32
    const char* vars;          // 33
    bool varsMessage;
    int32_t groupCount;        // 34
    int32_t userCount;
};

// The last two rows encode the same fields as 0x10000012 and differ from it in the version word
// alone. The change of the folder column at 0x10000013 therefore comes purely from the reader's
// handling of the version.
const VersionRow kRows[] = {
    // ver       props  pre  nextQ pic bar  opt    area          q0  isor  left folder tim fn  vars  msg  g  u
    {0x10000001, false, 0, 1000, 0, 1, "", "Simple Area", 1, "1", "", "40", 0, 0, "", false, 2, 3},
    {0x10000002, false, 0, 50, 1, 2, "", "Simple Area", 31, "1", "", "40", 0, 0, "", false, 2, 3},
    {0x10000003, false, 0, 50, 1, 2, "", "Old area", 31, "1", "", "40", 0, 0, "", false, 2, 3},
    {0x10000004, false, 0, 50, 1, 2, "", "Old area", 31, "1", "", "40", 0, 0, "", false, 2, 3},
    {0x10000006, true, 0, 50, 1, 2, "", "Old area", 31, "1", "", "40", 0, 0, "v1", true, 2, 3},
    {0x10000007, true, 0, 50, 1, 2, "", "Old area", 31, "1", "", "40", 0, 0, "v1", true, 2, 3},
    {0x10000008, true, 0, 50, 1, 2, "", "Old area", 31, "1", "", "40", 0, 0, "v1", true, 2, 3},
    {0x1000000a, true, 1, 50, 1, 2, "", "Old area", 31, "1", "", "40", 0, 0, "v1", true, 2, 3},
    {0x1000000c, true, 1, 50, 1, 2, "", "Old area", 31, "1", "L", "40", 0, 0, "v1", true, 2, 3},
    {0x1000000e, true, 1, 50, 1, 2, "", "Old area", 31, "1", "L", "40", 1, 0, "v1", true, 2, 3},
    {0x10000010, true, 1, 50, 1, 2, "", "Old area", 31, "1", "L", "40", 1, 1, "v1", true, 2, 3},
    {0x10000011, true, 1, 50, 1, 2, "", "Old area", 31, "1", "L", "40", 1, 1, "v2", false, 2, 3},
    {0x10000012, true, 1, 50, 1, 2, "opt", "Old area", 31, "", "L", "40", 1, 1, "v2", false, 1, 1},
    {0x10000013, true, 1, 50, 1, 2, "opt", "Old area", 31, "", "L", "x", 1, 1, "v2", false, 1, 1},
    {0x10000016, true, 1, 50, 1, 2, "opt", "Old area", 31, "", "L", "x", 1, 1, "v2", false, 1, 1},
};

using HeadVersionsTest = PersistDbTest;

TEST_F(HeadVersionsTest, OlderHeadsReadWithTheirDefaults) {
    for (const auto& r : kRows) {
        SCOPED_TRACE(::testing::Message() << std::hex << r.version);
        // The area, rule set, timer, user and group lists are global, so without a reset one row
        // could pass on what the previous row loaded.
        resetPersistModel();
        writeEl(1, encodeHead(r.version));
        FakeMessageBox box;
        // The message appears during the load, so its answer has to be queued before neLoadHead is
        // called.
        if (r.varsMessage) box.expect("", vbNo);
        DbHead h;
        // Success is -1, the same value that a stored true flag reads as further down.
        ASSERT_EQ(neLoadHead(h), -1);
        box.verifyAllConsumed();
        EXPECT_EQ(HeadVersion, r.version);
        EXPECT_EQ(ReadTypeWord, r.version);

        EXPECT_EQ(h.treeWidth, 2000);
        EXPECT_EQ(h.iconCount, 1);
        EXPECT_EQ(h.iconCodes[0], "<ico>a");
        EXPECT_EQ(h.viewFolders, r.propsStored ? 0 : -1);
        EXPECT_EQ(h.staticVars, r.propsStored ? "s1" : "");
        // The encoder writes no 2500 for any version, so this value has to come from the reading
        // side.
        EXPECT_EQ(h.formWidth, 2500);
        EXPECT_EQ(h.presetCount, r.presetCount);
        EXPECT_EQ(h.presetCounter, r.presetCount ? 5 : 1);
        EXPECT_EQ(h.nextQueryId, r.nextQueryId);
        EXPECT_EQ(h.pictureCount, r.pictureCount);
        EXPECT_EQ(h.toolbar.count, r.toolbarCount);
        // Version 0x10000001 stores no toolbar and gets one default button; later versions must
        // return the two stored ones.
        if (r.toolbarCount == 2) {
            EXPECT_EQ(h.toolbar.buttons[1].caption, "cap1");
            EXPECT_EQ(h.toolbar.buttons[1].options, r.buttonOptions);
        } else {
            EXPECT_EQ(h.toolbar.buttons[0].caption, "Show Message");
        }
        EXPECT_EQ(h.expandedCount, r.version >= 0x10000002 ? 2 : 0);
        ASSERT_EQ(ReportAreaList.count, 1);
        EXPECT_EQ(ReportAreaList.items[0].name, r.areaName);
        ASSERT_EQ(ReportTemplateList.count, 1);
        if (std::string(r.areaName) == "Old area") {
            EXPECT_EQ(ReportAreaList.items[0].items[0].width, 20);
            EXPECT_EQ(AreaWidthList[0], 1234) << "legacy width kept for the upgrade";
            EXPECT_EQ(ReportTemplateList.items[0].name, "Old rep");
        }
        EXPECT_EQ(h.backupOnOpen, 1);
        EXPECT_EQ(h.reservedShort, 7);

        ASSERT_EQ(h.queryCount, 2);
        EXPECT_EQ(h.queries[0].id, r.firstQueryId);
        EXPECT_EQ(h.queries[1].id, r.firstQueryId + 1);
        EXPECT_EQ(h.queries[1].name, "q1");
        EXPECT_EQ(h.queries[0].includeSubfolders, -1);
        // ParFound reports on the latest ParGet, so it must be looked at before another key is
        // read.
        const std::string folder = ParGet(h.queries[0].props, "folder");
        if (std::string(r.folderKey) == "x") {
            EXPECT_FALSE(ParFound) << "from 0x10000013 the legacy folder id is ignored";
        } else {
            EXPECT_EQ(folder, r.folderKey);
        }
        ASSERT_EQ(RuleSetList.count, 2);
        EXPECT_EQ(RuleSetList.nextId, 3);
        EXPECT_EQ(h.queries[0].ruleSetId, 1);
        EXPECT_EQ(h.queries[1].ruleSetId, 2);
        EXPECT_EQ(RuleSetList.items[1].id, 2);
        const Rule& rule = RuleSetList.items[0].rules[0];
        EXPECT_EQ(rule.value, "0abc");
        EXPECT_EQ(rule.leftId, 9);
        EXPECT_EQ(rule.leftText, r.leftText);
        EXPECT_EQ(ParGet(rule.props, "isor"), r.firstRuleIsor);
        EXPECT_EQ(ParGet(RuleSetList.items[1].rules[0].props, "isor"), "");
        // These keys exist because the conversion turns the fixed fields of the old query into
        // properties. The new rule set takes its form id, 3, from the query it came from.
        if (r.version < 0x10000007) {
            EXPECT_EQ(ParGet(h.queries[0].props, "auto_print"), "1");
            EXPECT_EQ(ParGet(h.queries[1].props, "auto_print"), "0");
            EXPECT_EQ(ParGet(h.queries[0].props, "show_by_id"), "5");
            EXPECT_EQ(ParGet(h.queries[0].props, "sort_by_id"), "6");
            EXPECT_EQ(ParGet(h.queries[0].props, "sort_za"), "0");
            EXPECT_EQ(ParGet(h.queries[1].props, "sort_za"), "1");
            EXPECT_EQ(ParGet(h.queries[1].props, "folder"), "41");
            EXPECT_EQ(RuleSetList.items[0].formId, 3);
        } else {
            EXPECT_EQ(ParGet(h.queries[0].props, "x"), "1");
        }

        EXPECT_EQ(TimerList.count, r.timerCount);
        EXPECT_EQ(TimerList.nextId, r.timerCount ? 7 : 1);
        if (r.timerCount) {
            EXPECT_EQ(TimerList.items[0].enabled, -1);
        }
        EXPECT_EQ(UserFunctionList.count, r.functionCount);
        EXPECT_EQ(UserFunctionList.nextId, r.functionCount ? 2 : 1);
        EXPECT_EQ(h.vars, r.vars);

        ASSERT_EQ(GroupList.count, r.groupCount);
        ASSERT_EQ(UserList.count, r.userCount);
        // Heads before 0x10000012 store no users or groups, so loading creates two groups and
        // three users with ids counted from 1.
        if (r.groupCount == 2) {
            EXPECT_EQ(GroupList.items[0].id, 1);
            EXPECT_EQ(GroupList.items[0].access, 3);
            EXPECT_EQ(ParGet(GroupList.items[0].props, "owner"), "1");
            EXPECT_EQ(GroupList.items[1].id, 2);
            EXPECT_EQ(GroupList.items[1].access, 2);
            EXPECT_EQ(ParGet(GroupList.items[1].props, "ability100"), "1");
            for (int u = 0; u < 3; ++u) {
                EXPECT_EQ(UserList.items[static_cast<size_t>(u)].id, u + 1);
                EXPECT_EQ(UserList.items[static_cast<size_t>(u)].active, 1);
                EXPECT_EQ(UserList.items[static_cast<size_t>(u)].password, "");
                // The first user belongs to group 1 at index 0, the other two to group 2 at index
                // 1. Ids start at 1 but indexes at 0.
                EXPECT_EQ(UserList.items[static_cast<size_t>(u)].groupId, u == 0 ? 1 : 2);
                EXPECT_EQ(UserList.items[static_cast<size_t>(u)].groupIndex, u == 0 ? 0 : 1);
            }
            // Both counters hold the next free id, despite their names: three users give 4 and two
            // groups give 3.
            EXPECT_EQ(ParGet(h.props, "fmuserlastid"), "4");
            EXPECT_EQ(ParGet(h.props, "fmgrouplastid"), "3");
            // The returned text is ignored; the call is made to set ParFound, so an empty greeting
            // would pass too.
            ParGet(h.props, "login_greeting");
            EXPECT_TRUE(ParFound);
        } else {
            EXPECT_EQ(GroupList.items[0].name, "g");
            EXPECT_EQ(ParGet(GroupList.items[0].props, "ability100"), "0");
            EXPECT_EQ(ParGet(GroupList.items[0].props, "ability3"), "") << "ability100 set: unchanged";
            EXPECT_EQ(UserList.items[0].login, "u");
            EXPECT_EQ(UserList.items[0].groupIndex, 0);
        }
    }
}

TEST_F(HeadVersionsTest, OldVariablesAreConvertedAfterTheRead) {
    struct Row {
        int answer;
        bool help;
    } rows[] = {{vbYes, true}, {vbNo, false}};
    for (const auto& r : rows) {
        resetPersistModel();
        int visits = 0;
        std::string topic;
        // The hooks capture this pass's locals by reference, so they are set anew for each row.
        headHooks().varsToGlobal = [&] { ++visits; };
        headHooks().showHelp = [&](const std::string& t) { topic = t; };
        // The last version that keeps its variables in the properties, so the message is due.
        // Either answer must run varsToGlobal once; Yes also opens the help topic.
        writeEl(1, encodeHead(0x10000010));
        FakeMessageBox box;
        box.expect("", r.answer);
        DbHead h;
        ASSERT_EQ(neLoadHead(h), -1);
        box.verifyAllConsumed();
        EXPECT_EQ(box.messages().at(0).buttons, vbYesNoCancel | vbInformation);
        EXPECT_EQ(visits, 1);
        EXPECT_EQ(topic, r.help ? "vars.htm" : "");
    }
    // Without variables there is nothing to tell.
    resetPersistModel();
    int visits = 0;
    headHooks().varsToGlobal = [&] { ++visits; };
    // One version before the properties were added, so no variables can be found. No message is
    // queued, yet varsToGlobal is still expected to run.
    writeEl(1, encodeHead(0x10000005));
    DbHead h;
    ASSERT_EQ(neLoadHead(h), -1);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(h.vars, "");
}

TEST_F(HeadVersionsTest, OlderHeadIsWrittenInTheNewestLayout) {
    writeEl(1, encodeHead(0x10000006));
    FakeMessageBox box;
    box.expect("", vbNo);
    DbHead h;
    ASSERT_EQ(neLoadHead(h), -1);
    // Saving has to write the newest layout whatever version was read, which the first four bytes
    // show.
    neSaveHead(h);
    const std::string saved = readEl(1);
    EXPECT_EQ(saved.substr(0, 4), Bytes().i4(0x10000016).b);
    // Read back as current: everything the conversion made is kept.
    resetPersistModel();
    // No message box is set up for this load: the variables now sit in their own field, so there
    // is nothing left to convert or announce.
    DbHead again;
    ASSERT_EQ(neLoadHead(again), -1);
    EXPECT_EQ(again.queries[0].props, h.queries[0].props);
    EXPECT_EQ(again.vars, "v1");
    EXPECT_EQ(RuleSetList.count, 2);
    // Still three users: the ones created by the first load were saved and must not be created a
    // second time.
    EXPECT_EQ(UserList.count, 3);
    EXPECT_EQ(again.toolbar.count, 2);
}

}  // namespace
}  // namespace kzmtest
