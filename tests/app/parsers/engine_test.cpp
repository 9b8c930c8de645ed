// The parser engine on the demo's Clients form: definitions and their ids,
// field rules, and a table of texts through psParseText / psExtractFields
// checking what lands in the current record's fields and in variables.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/variables.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "parsers/parsechoice.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "parsers/parsesources.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "fake_services.h"
#include "parsers_fixture.h"
#include "mainwin/mainform.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

TEST_F(ParsersTest, IdsDefaultsAndRuleEditing) {
    startOnClients("pars_defs.zqd");
    ParserList = TextList{};
    ParserList.counter = 1;
    // Ids grow and are never reused: add, delete, add.
    ASSERT_TRUE(psAdd(7, ""));
    ASSERT_TRUE(psAdd(7, ""));
    EXPECT_EQ(psIdAt(0), 2);
    EXPECT_EQ(psIdAt(1), 3);
    ParserList.texts[0] = ParserList.texts[1];
    ParserList.count = 1;
    ASSERT_TRUE(psAdd(7, ""));
    EXPECT_EQ(psIdAt(1), 4);
    // The defaults in order, id last; a given text replaces them whole.
    EXPECT_EQ(ParserList.texts[1], [] {
        std::string s;
        ParSet(s, "form_id", "7");
        ParSet(s, "sep_text", "[BR]");
        ParSet(s, "name", txtGet(12, 0));
        ParSet(s, "id", "4");
        return s;
    }());
    std::string given;
    ParSet(given, "name", "Mine");
    ParSet(given, "id", "99");
    ASSERT_TRUE(psAdd(7, given));
    EXPECT_EQ(ParGet(ParserList.texts[2], "name"), "Mine");
    EXPECT_EQ(ParGet(ParserList.texts[2], "id"), "5");
    EXPECT_EQ(ParGet(ParserList.texts[2], "sep_text"), "");
    // Ids are compared as numbers.
    ParSet(ParserList.texts[2], "id", "5.0");
    EXPECT_EQ(psIndexById(5), 2);
    // A full list refuses and skips the id.
    ParserList.count = kMaxParsers;
    EXPECT_FALSE(psAdd(7, ""));
    EXPECT_EQ(ParserList.count, kMaxParsers);
    ParserList.count = 3;
    ASSERT_TRUE(psAdd(7, ""));
    EXPECT_EQ(psIdAt(3), 7);

    // Deleting the middle rule keeps the others' own keys.
    std::string def;
    psDefaults(def, 7);
    psFieldAdd(def, 11, "a", "A");
    psFieldAdd(def, 12, "b", "B");
    psFieldAdd(def, 13, "c", "C");
    ParSet(def, "field_var2", "v2");
    ParSet(def, "field_format2", "f2");
    psFieldDelete(def, 1);
    EXPECT_EQ(ParGet(def, "field_n"), "2");
    EXPECT_EQ(ParGet(def, "field_id0"), "11");
    EXPECT_EQ(ParGet(def, "field_bl1"), "c");
    EXPECT_EQ(ParGet(def, "field_br1"), "C");
    EXPECT_EQ(ParGet(def, "field_var1"), "v2");
    EXPECT_EQ(ParGet(def, "field_format1"), "f2");
    EXPECT_EQ(ParGet(def, "field_bl2"), "c");  // the former last stays
    std::string one;
    psFieldAdd(one, 5, "x", "y");
    psFieldDelete(one, 0);
    EXPECT_EQ(ParGet(one, "field_n"), "0");
}

// One text through a parser in mode 0 (or as given) on the current client.
struct ExtractCase {
    const char* what;
    std::string text;
    std::vector<RuleSpec> rules;
    std::vector<std::pair<std::string, std::string>> options;
    std::string name;     // the Name field afterwards ("old" untouched)
    std::string contact;  // the Contact person field afterwards
    std::vector<std::pair<std::string, std::string>> vars;
};

TEST_F(ParsersTest, FieldRulesTakeTheirValues) {
    startOnClients("pars_rules.zqd");
    const std::vector<ExtractCase> cases = {
        {"rest of the line", "Name: Ann Lee\r\nCity: Rome", {{"Name", "Name: ", "[BR]", ""}}, {}, "Ann Lee", "old", {}},
        {"whole block", "a\r\nb", {{"Name", "[BEGIN]", "[END]", ""}}, {}, "a\r\nb", "old", {}},
        {"third <td>", "<td>a</td><td>b</td><td>c</td>", {{"Name", "<td>[N=3]", "</td>", ""}}, {}, "c", "old", {}},
        {"only two <td>", "<td>a</td><td>b</td>", {{"Name", "<td>[N=3]", "</td>", ""}}, {}, "old", "old", {}},
        {"bounds are case-sensitive", "price: 5\r\n", {{"Name", "Price: ", "[BR]", ""}}, {}, "old", "old", {}},
        {"[br] in any case", "x\r\nA:1\r\n", {{"Name", "[br]A:", "[BR]", ""}}, {}, "1", "old", {}},
        {"same field twice appends", "a=1;b=2;", {{"Name", "a=", ";", ""}, {"Name", "b=", ";", ""}}, {}, "12",
         "old", {}},
        {"two fields", "a=1;b=2;", {{"Name", "a=", ";", ""}, {"Contact person", "b=", ";", ""}}, {}, "1", "2", {}},
        {"not chained: both the first", "A:1\r\nA:2\r\n", {{"", "A:", "[BR]", "v0"}, {"", "A:", "[BR]", "v1"}}, {},
         "old", "old", {{"v0", "1"}, {"v1", "1"}}},
        {"chained: the second", "A:1\r\nA:2\r\n", {{"", "A:", "[BR]", "v0"}, {"", "A:", "[BR]", "v1"}},
         {{"parse_depend", "1"}}, "old", "old", {{"v0", "1"}, {"v1", "2"}}},
        {"empty value is written", "Name:;", {{"Name", "Name:", ";", ""}}, {}, "", "old", {}},
        {"mode 2 sets only variables", "Name: Bo\r\n", {{"Name", "Name: ", "[BR]", "who"}}, {{"new_rec", "2"}}, "old",
         "old", {{"who", "Bo"}}},
        {"no separator in the text: one block", "Name: Cy", {{"Name", "Name: ", "", ""}},
         {{"sep", "1"}, {"sep_text", "#"}}, "Cy", "old", {}},
        {"format applied", "n=ab", {{"Name", "n=", "", ""}}, {{"field_format0", "text UCASE"}}, "AB", "old", {}},
        // A right bound ending in a line break also ends at the block's end.
        {"line break bound at the block's end", "Name: Ann Lee", {{"Name", "Name: ", "[BR]", ""}}, {}, "Ann Lee", "old",
         {}},
        {"bound ending in a line break at the end", "Name: 5 EUR", {{"Name", "Name: ", " EUR[BR]", ""}}, {}, "5",
         "old", {}},
        {"only the bound's own text ends there", "Name: 5 USD", {{"Name", "Name: ", " EUR[BR]", ""}}, {}, "old", "old",
         {}},
        {"chained: the last line", "A:1\r\nA:2", {{"", "A:", "[BR]", "v0"}, {"", "A:", "[BR]", "v1"}},
         {{"parse_depend", "1"}}, "old", "old", {{"v0", "1"}, {"v1", "2"}}},
        {"the last block of several", "Name: Al\r\nRate: 1\r\n#Name: Bo\r\nRate: 2",
         {{"Name", "Name: ", "[BR]", ""}, {"Contact person", "Rate: ", "[BR]", ""}}, {{"sep", "1"}, {"sep_text", "#"}},
         "Bo", "2", {}},
    };
    for (const ExtractCase& c : cases) {
        SCOPED_TRACE(c.what);
        adSetData(RecordNow, field("Name"), "old");
        adSetData(RecordNow, field("Contact person"), "old");
        std::string def = makeDef(c.rules);
        for (const auto& [key, value] : c.options) ParSet(def, key, value);
        VarFrame vars;
        EXPECT_TRUE(psParseText(c.text, RecordNow, def, vars));
        EXPECT_EQ(adGetData(RecordNow, field("Name")), c.name);
        EXPECT_EQ(adGetData(RecordNow, field("Contact person")), c.contact);
        for (const auto& [name, value] : c.vars) EXPECT_EQ(bbGetVar(vars, name), value) << name;
    }
    // An empty text does nothing at all.
    adSetData(RecordNow, field("Name"), "old");
    VarFrame vars;
    EXPECT_FALSE(psParseText("", RecordNow, makeDef({{"Name", "", "", ""}}), vars));
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "old");
}

// A definition read once serves every block of a run: each block starts
// its search afresh (occurrence tags, chained rules), a field filled by two
// rules takes both values of its own block, a yes/no field gets the value
// of its kind, and the rules' test results are emptied as a run always did
// (the reasons of an earlier test stay).
TEST_F(ParsersTest, RulesReadOnceServeEveryBlock) {
    startOnClients("pars_once.zqd");
    std::string def = makeDef({{"Name", "<b>[N=2]", "</b>", ""},
                               {"Contact person", "c=", ";", ""},
                               {"Contact person", "c=", ";", ""},
                               {"Regular client", "r=", ";", "rv"}});
    ParSet(def, "parse_depend", "1");
    ParserTestResults.clear();
    ParSet(ParserTestResults, "0", "stale");
    ParSet(ParserTestResults, "e1", "an earlier reason");
    PsRules rules = psReadRules(def);
    ASSERT_EQ(rules.rules.size(), 4u);
    struct Block {
        std::string text, name, contact, regular;
    };
    const std::vector<Block> blocks = {
        {"<b>x</b><b>Ann</b>c=A;c=B;r=yes;", "Ann", "AB", "1"},
        {"<b>y</b><b>Bo</b>c=C;c=D;r=0;", "Bo", "CD", ""},
        {"<b>only one</b>c=E;r=false;", "old", "E", ""},
    };
    VarFrame vars;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.text);
        adSetData(RecordNow, field("Name"), "old");
        adSetData(RecordNow, field("Contact person"), "");
        psExtractFields(b.text, RecordNow, rules, vars, false);
        EXPECT_EQ(adGetData(RecordNow, field("Name")), b.name);
        EXPECT_EQ(adGetData(RecordNow, field("Contact person")), b.contact);
        EXPECT_EQ(adGetData(RecordNow, field("Regular client")), b.regular);
    }
    EXPECT_EQ(bbGetVar(vars, "rv"), "false");  // the variable takes the text as found
    EXPECT_EQ(ParGet(ParserTestResults, "0"), "");
    EXPECT_EQ(ParGet(ParserTestResults, "e1"), "an earlier reason");
    // The definition read per call gives the same.
    adSetData(RecordNow, field("Contact person"), "");
    psExtractFields(blocks[0].text, RecordNow, def, vars, false);
    EXPECT_EQ(adGetData(RecordNow, field("Contact person")), "AB");
}

// Text, document and mail values on their way into a record: a value
// holding the program's separator bytes (Chr(5) to Chr(8)), a NUL or a
// control code no stored text holds (Chr(4)) is refused whole (the field
// keeps what it held, a warning is logged), tabs come through; the test
// mode shows the bytes readably.
TEST_F(ParsersTest, ValuesHoldingSeparatorBytesAreRefused) {
    startOnClients("pars_bytes.zqd");
    const std::string def = makeDef({{"Name", "n=", ";", "who"}, {"Contact person", "c=", ";", ""}});
    struct Case {
        const char* what;
        std::string value;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"Chr(5)", "Kite\x05Ltd", true},
        {"Chr(6)", "\x06Kite", true},
        {"Chr(7)", "Kite\x07Ltd", true},
        {"Chr(8)", "Kite\x08", true},
        {"NUL", std::string("Kite\0Ltd", 8), true},
        {"Chr(4)", "Kite\x04Ltd", true},
        {"tab", "Kite\tLtd", false},
    };
    PsRules rules = psReadRules(def);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDbLog log;
        adSetData(RecordNow, field("Name"), "old");
        VarFrame vars;
        psExtractFields("n=" + c.value + ";c=Ann;", RecordNow, rules, vars, false);
        EXPECT_EQ(adGetData(RecordNow, field("Name")), c.refused ? "old" : c.value);
        EXPECT_EQ(adGetData(RecordNow, field("Contact person")), "Ann") << "the other rules go on";
        size_t warned = 0;
        for (const auto& l : log.lines()) warned += l.category == "warning" ? 1 : 0;
        EXPECT_EQ(warned, c.refused ? 1u : 0u);
        ParserTestResults.clear();
        psExtractFields("n=" + c.value + ";", RecordNow, def, vars, true);
        if (c.refused) {
            EXPECT_EQ(ParGet(ParserTestResults, "0").find(c.value), std::string::npos);
        }
    }
    EXPECT_EQ(rules.refusedValues, 6);
    ParserTestResults.clear();
    VarFrame vars;
    psExtractFields("n=Kite\x07Ltd;", RecordNow, def, vars, true);
    EXPECT_EQ(ParGet(ParserTestResults, "0"), "KiteChr(7)Ltd");
}

// A value for a combo with its own list matches the list as every import
// does: an item in the list's spelling whatever its case; a value the list
// lacks is kept where the combo takes such values, else refused, logged and
// counted, the field keeping what it held.
TEST_F(ParsersTest, ComboValuesMatchTheirListRegardlessOfCase) {
    startOnClients("pars_combo.zqd");
    const std::string def = makeDef({{"Country", "k=", ";", ""}, {"Contact person", "c=", ";", ""}});
    ElementRec* country = nullptr;
    for (int32_t f = 1; f <= Head.formCount && !country; ++f)
        for (ElementRec& e : FormsTable[static_cast<size_t>(f)].elements)
            if (e.id == field("Country")) country = &e;
    ASSERT_NE(country, nullptr);
    struct Case {
        const char* canedit;
        std::string text, stored;
        bool refused;
    };
    const Case cases[] = {
        {"0", "united kingdom", "United Kingdom", false},
        {"0", " FRANCE ", "France", false},
        {"0", "Atlantis", "Spain", true},
        {"1", "united kingdom", "United Kingdom", false},
        {"1", "Atlantis", "Atlantis", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " canedit " + c.canedit);
        ParSet(country->props, "canedit", c.canedit);
        PsRules rules = psReadRules(def);
        FakeDbLog log;
        adSetData(RecordNow, field("Country"), "Spain");
        VarFrame vars;
        psExtractFields("k=" + c.text + ";c=Ann;", RecordNow, rules, vars, false);
        EXPECT_EQ(adGetData(RecordNow, field("Country")), c.stored);
        EXPECT_EQ(adGetData(RecordNow, field("Contact person")), "Ann") << "the other rules go on";
        EXPECT_EQ(rules.refusedValues, c.refused ? 1 : 0);
        size_t warned = 0;
        for (const auto& l : log.lines()) warned += l.category == "warning" ? 1 : 0;
        EXPECT_EQ(warned, c.refused ? 1u : 0u);
    }
}

TEST_F(ParsersTest, TestModeReportsAndWritesNothing) {
    startOnClients("pars_testmode.zqd");
    adSetData(RecordNow, field("Name"), "old");
    std::string def = makeDef({{"Name", "Name: ", "[BR]", "who"},
                               {"Name", "<td>[N=3]", "</td>", ""},
                               {"Name", "x", "never", ""}});
    ParSet(def, "act_use", "1");
    ParSet(def, "act_value", "this would fail the test if it ran");
    ParserTestResults.clear();
    VarFrame vars;
    psExtractFields("Name: Di\r\n<td>a</td><td>b</td>x", RecordNow, def, vars, true);
    EXPECT_EQ(ParGet(ParserTestResults, "0"), "Di");
    EXPECT_EQ(ParGet(ParserTestResults, "e0"), "");
    EXPECT_EQ(ParGet(ParserTestResults, "1"), "");
    EXPECT_EQ(ParGet(ParserTestResults, "e1"), "The left bound <td> was not found.");
    EXPECT_EQ(ParGet(ParserTestResults, "e2"), "The right bound never was not found.");
    EXPECT_EQ(bbGetVar(vars, "who"), "Di");
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "old");
}

TEST_F(ParsersTest, BlocksMakeOneRecordEach) {
    MainForm& m = startOnClients("pars_blocks.zqd");
    (void)m;
    const std::vector<std::string> before = listedNames();
    std::string def = makeDef({{"Name", "[BEGIN]", "[END]", ""}});
    ParSet(def, "new_rec", "1");
    ParSet(def, "sep", "1");
    VarFrame vars;
    RecordRec record = RecordNow;
    ASSERT_TRUE(psParseText("Zed One\r\nZed Two\r\n\r\nZed Four", record, def, vars));
    std::vector<std::string> added;
    for (const std::string& n : listedNames())
        if (n.rfind("Zed", 0) == 0 || n.empty()) added.push_back(n);
    // A blank line beyond the line separator makes no record with an empty
    // Name.
    EXPECT_EQ(listedNames().size(), before.size() + 3);
    EXPECT_EQ(std::count(added.begin(), added.end(), std::string()), 0);
    ParSet(def, "skip_first", "1");
    ASSERT_TRUE(psParseText("head\r\nZed Five", record, def, vars));
    ASSERT_TRUE(psParseText("Zed Six", record, def, vars));  // no separator: one record
    const std::vector<std::string> after = listedNames();
    EXPECT_EQ(after.size(), before.size() + 5);
    for (const char* name : {"Zed One", "Zed Two", "Zed Four", "Zed Five", "Zed Six"})
        EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name << " in " << ::testing::PrintToString(after);
    EXPECT_EQ(std::find(after.begin(), after.end(), "head"), after.end());
}

TEST_F(ParsersTest, LongRunCommitsInBatchesAndEndsOnTheLastRecord) {
    MainForm& m = startOnClients("pars_long.zqd");
    (void)m;
    const int32_t folder = RootNow.id;
    FolderRec start;
    neLoadFolderRaw(folder, start);
    std::string def = makeDef({{"Name", "Name: ", "[END]", ""}});
    ParSet(def, "new_rec", "1");
    ParSet(def, "sep", "1");
    ParSet(def, "sep_text", "--[BR]");
    // More blocks than one commit holds.
    constexpr int kBlocks = 6000;
    std::string text;
    for (int i = 0; i < kBlocks; ++i) text += (i ? "--\r\n" : "") + std::string("Name: Row ") + std::to_string(i);
    std::vector<std::string> status;
    const auto shownStatus = formHooks().showStatusText;
    formHooks().showStatusText = [&](const std::string& t) { status.push_back(t); };
    VarFrame vars;
    RecordRec record = RecordNow;
    ASSERT_TRUE(psParseText(text, record, def, vars));
    formHooks().showStatusText = shownStatus;

    neClearRecordCache();
    neClearFolderCache();
    FolderRec after;
    neLoadFolderRaw(folder, after);
    ASSERT_EQ(after.recordCount, start.recordCount + kBlocks);
    for (const int i : {0, 4999, 5000, kBlocks - 1}) {
        RecordRec r;
        neLoadAdRec(after.recordIds[static_cast<size_t>(start.recordCount + i)], r, true, false);
        EXPECT_EQ(adGetData(r, field("Name")), "Row " + std::to_string(i));
        EXPECT_EQ(adRecordFolderId(r), folder);
        // Filled and written, the new record is no longer held for editing.
        EXPECT_FALSE(neIsRecordEditedHere(r.id));
    }
    // The form shows the last record with its value; the status line says
    // how many records were made.
    EXPECT_EQ(RecordNow.id, after.recordIds[static_cast<size_t>(after.recordCount - 1)]);
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Row " + std::to_string(kBlocks - 1));
    EXPECT_EQ(status, (std::vector<std::string>{"New records made by the parser: 6000."}));
}

// The blocks of a text at its separator. A separator on a line of its own
// ("---") takes that line's breaks and the blank lines beside it with it,
// so that every block starts and ends as the first one does, whatever the
// line ends; other separators cut exactly where they stand. A separator
// that ends the text opens no empty block.
TEST(ParserBlocks, SeparatorLinesTakeTheirLineBreaks) {
    struct Case {
        const char* what;
        std::string text, sep;
        std::vector<std::string> blocks;
        size_t first;
    };
    const std::vector<Case> cases = {
        {"CR LF", "Al\r\n1\r\n---\r\nBo\r\n2\r\n---\r\nCy\r\n3", "---", {"Al\r\n1", "Bo\r\n2", "Cy\r\n3"}, 0},
        {"LF", "Al\n1\n---\nBo\n2\n---\nCy\n3\n", "---", {"Al\n1", "Bo\n2", "Cy\n3"}, 0},
        {"CR", "Al\r1\r---\rBo\r2", "---", {"Al\r1", "Bo\r2"}, 0},
        {"the text's final line break", "Al\r\n---\r\nBo\r\n", "---", {"Al", "Bo"}, 0},
        {"a trailing separator line", "Al\r\n1\r\n---\r\nBo\r\n2\r\n---\r\n", "---", {"Al\r\n1", "Bo\r\n2"}, 0},
        {"a trailing separator without a break", "Al\r\n---\r\nBo\r\n---", "---", {"Al", "Bo"}, 0},
        {"a leading separator line: the empty head", "---\r\nAl\r\n1\r\n---\r\nBo\r\n2", "---",
         {"", "Al\r\n1", "Bo\r\n2"}, 1},
        {"two separator lines: an empty block", "Al\r\n---\r\n---\r\nBo", "---", {"Al", "", "Bo"}, 0},
        {"inside a line it cuts where it stands", "a---b\r\nc", "---", {"a", "b\r\nc"}, 0},
        {"a separator with its line break", "Al\r\n#\r\nBo", "#\r\n", {"Al\r\n", "Bo"}, 0},
        {"lines: a final line break opens no empty block", "a\r\nb\r\n", "\r\n", {"a", "b"}, 0},
        {"lines: a blank line opens no block", "a\r\n\r\nb", "\r\n", {"a", "b"}, 0},
        {"a trailing separator inside a line", "a#b#", "#", {"a", "b"}, 0},
        {"no separator", "Al\r\n1", "---", {"Al\r\n1"}, 0},
        {"blank lines beside a separator line", "Al\r\n1\r\n\r\n---\r\n\r\n\r\nBo\r\n2\r\n\r\n", "---",
         {"Al\r\n1", "Bo\r\n2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PsBlocks got = psSplitBlocks(c.text, c.sep);
        EXPECT_EQ(got.blocks, c.blocks);
        EXPECT_EQ(got.first, c.first);
    }
}

// A file of blocks between "---" lines parsed with the rules the new-parser
// wizard makes for it (a column per line, each search after the previous
// column): every block fills its record as the first does, whatever the
// line ends, with a separator line at the end or the start.
TEST_F(ParsersTest, EveryBlockBetweenSeparatorLinesIsReadAlike) {
    startOnClients("pars_seplines.zqd");
    const int32_t folder = RootNow.id;
    std::string def = makeDef({{"Name", "", "[BR]", ""}, {"Contact person", "", "", ""}});
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"new_rec", "1"}, {"sep", "1"}, {"sep_text", "---"}, {"parse_depend", "1"}})
        ParSet(def, key, value);
    const std::string blocks = "Kai Berg\r\nAnn Holm\r\n---\r\nLis Dahl\r\nTor Vik\r\n---\r\nUte Sand\r\nOla Ness";
    auto lf = [](std::string s) {
        std::string out;
        for (char c : s)
            if (c != '\r') out += c;
        return out;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"CR LF", blocks},
        {"LF", lf(blocks)},
        {"CR LF, a final line break", blocks + "\r\n"},
        {"a trailing separator", blocks + "\r\n---\r\n"},
        {"LF, a trailing separator", lf(blocks + "\r\n---\r\n")},
        {"a leading separator", "---\r\n" + blocks},
    };
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Kai Berg", "Ann Holm"}, {"Lis Dahl", "Tor Vik"}, {"Ute Sand", "Ola Ness"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder shown again (reading it afresh below empties RootNow).
        ASSERT_TRUE(openFolder("Clients"));
        ASSERT_EQ(RootNow.id, folder);
        FolderRec before;
        neLoadFolderRaw(folder, before);
        VarFrame vars;
        RecordRec record = RecordNow;
        ASSERT_TRUE(psParseText(c.text, record, def, vars));
        neClearRecordCache();
        neClearFolderCache();
        FolderRec after;
        neLoadFolderRaw(folder, after);
        ASSERT_EQ(after.recordCount, before.recordCount + 3);
        for (size_t i = 0; i < want.size(); ++i) {
            RecordRec r;
            neLoadAdRec(after.recordIds[static_cast<size_t>(before.recordCount) + i], r, true, false);
            EXPECT_EQ(adGetData(r, field("Name")), want[i].first) << i;
            EXPECT_EQ(adGetData(r, field("Contact person")), want[i].second) << i;
        }
    }
    // Filling the current record (mode 0), a trailing separator line leaves
    // the last block's values in place.
    ASSERT_TRUE(openFolder("Clients"));
    m_->MainGrid.SetRow(1);
    uiTimersAdvance(10);
    ASSERT_GT(RecordNow.id, 0);
    ParSet(def, "new_rec", "0");
    VarFrame vars;
    ASSERT_TRUE(psParseText(blocks + "\r\n---\r\n", RecordNow, def, vars));
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Ute Sand");
    EXPECT_EQ(adGetData(RecordNow, field("Contact person")), "Ola Ness");
}

// Records at blank lines ("[BR][BR]"): however many blank lines stand
// between two blocks, before the first or after the last, every block is
// read whole, starting with its first line, and no empty block is made.
TEST(ParserBlocks, BlankLinesBeyondTheSeparatorNeitherShiftNorLoseABlock) {
    struct Case {
        const char* what;
        std::string text, sep;
        std::vector<std::string> blocks;
        size_t first;
    };
    const std::string two = "\r\n\r\n";
    const std::vector<Case> cases = {
        {"one blank line", "Name: Anna\r\nRate: 3\r\n\r\nName: Oskar\r\nRate: 4", two,
         {"Name: Anna\r\nRate: 3", "Name: Oskar\r\nRate: 4"}, 0},
        {"two blank lines", "Name: Anna\r\nRate: 3\r\n\r\n\r\nName: Oskar\r\nRate: 4", two,
         {"Name: Anna\r\nRate: 3", "Name: Oskar\r\nRate: 4"}, 0},
        {"three blank lines", "Name: Anna\r\n\r\n\r\n\r\nName: Oskar", two, {"Name: Anna", "Name: Oskar"}, 0},
        {"LF and CR LF mixed", "Anna\n\r\n\nOskar\r\n", two, {"Anna", "Oskar"}, 0},
        {"blank lines after the last block", "Anna\r\n\r\nOskar\r\n\r\n\r\n", two, {"Anna", "Oskar"}, 0},
        {"one line break before the first block", "\r\nAnna\r\n\r\nOskar", two, {"Anna", "Oskar"}, 0},
        {"a blank line before the first block: the empty head", "\r\n\r\nAnna\r\n\r\nOskar", two,
         {"", "Anna", "Oskar"}, 1},
        {"a single line break stays inside the block", "a\r\nb\r\n\r\nc", two, {"a\r\nb", "c"}, 0},
        {"records at lines: blank lines between", "a\r\n\r\n\r\nb\r\n", "\r\n", {"a", "b"}, 0},
        {"records at two blank lines: one blank line stays inside", "a\r\n\r\nb\r\n\r\n\r\n\r\nc",
         "\r\n\r\n\r\n", {"a\r\n\r\nb", "c"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PsBlocks got = psSplitBlocks(c.text, c.sep);
        EXPECT_EQ(got.blocks, c.blocks);
        EXPECT_EQ(got.first, c.first);
    }
}

// Records at blank lines with a column per line, as the new-parser wizard
// makes them: two blank lines between blocks shift nothing (every block
// fills its record from its first line), and a block that fits no column
// is named in the run's closing message beside the count of records made.
TEST_F(ParsersTest, BlankLinesShiftNoBlockAndABlockThatFitsNoColumnIsNamed) {
    startOnClients("pars_blanklines.zqd");
    const std::vector<std::pair<std::string, std::string>> mode = {
        {"new_rec", "1"}, {"sep", "1"}, {"sep_text", "[BR][BR]"}, {"parse_depend", "1"}};
    // The wizard's rules: a column per line, each after the previous one.
    std::string columns = makeDef({{"Name", "", "[BR]", ""}, {"Contact person", "", "", ""}});
    // Rules by label: a block without the labels fits no column.
    std::string labels = makeDef({{"Name", "Name: ", "[BR]", ""}, {"Contact person", "Contact: ", "", ""}});
    for (std::string* def : {&columns, &labels})
        for (const auto& [key, value] : mode) ParSet(*def, key, value);
    ParSet(labels, "parse_depend", "0");
    struct Case {
        const char* what;
        const std::string* def;
        std::string text;
        std::vector<std::pair<std::string, std::string>> want;
        const char* named;  // the block the closing message names, nullptr none
    };
    const std::vector<Case> cases = {
        {"two blank lines between blocks", &columns,
         "Anna Berg\r\nBo\r\n\r\n\r\nOskar Lind\r\nPia\r\n\r\nUte Sand\r\nOla",
         {{"Anna Berg", "Bo"}, {"Oskar Lind", "Pia"}, {"Ute Sand", "Ola"}}, nullptr},
        {"blank lines before, between and after", &columns,
         "\r\nAnna Berg\r\nBo\r\n\r\n\r\n\r\nOskar Lind\r\nPia\r\n\r\n\r\n",
         {{"Anna Berg", "Bo"}, {"Oskar Lind", "Pia"}}, nullptr},
        {"a block without the labels", &labels,
         "Name: Anna Berg\r\nContact: Bo\r\n\r\nOskar Lind\r\nRate: 28\r\n\r\nName: Ute Sand\r\nContact: Ola",
         {{"Anna Berg", "Bo"}, {"", ""}, {"Ute Sand", "Ola"}}, "Block 2: \"Oskar Lind\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openFolder("Clients"));
        const int32_t folder = RootNow.id;
        FolderRec before;
        neLoadFolderRaw(folder, before);
        ScriptedModals modals;
        std::string told;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        if (c.named)
            modals.expect("QMessageBox", [&](QWidget& w) {
                told = static_cast<QMessageBox&>(w).text().toStdString();
                icon = static_cast<QMessageBox&>(w).icon();
                static_cast<QMessageBox&>(w).accept();
            });
        VarFrame vars;
        RecordRec record = RecordNow;
        ASSERT_TRUE(psParseText(c.text, record, *c.def, vars));
        modals.verifyAllConsumed();
        neClearRecordCache();
        neClearFolderCache();
        FolderRec after;
        neLoadFolderRaw(folder, after);
        ASSERT_EQ(after.recordCount, before.recordCount + static_cast<int32_t>(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) {
            RecordRec r;
            neLoadAdRec(after.recordIds[static_cast<size_t>(before.recordCount) + i], r, true, false);
            EXPECT_EQ(adGetData(r, field("Name")), c.want[i].first) << i;
            EXPECT_EQ(adGetData(r, field("Contact person")), c.want[i].second) << i;
        }
        if (!c.named) continue;
        // The run's end through the one routine for a job's last message:
        // done, its records counted, the block that did not fit refused.
        EXPECT_EQ(told.rfind("The parser run is done.", 0), 0u) << told;
        EXPECT_NE(told.find("New records made by the parser: 3."), std::string::npos) << told;
        EXPECT_NE(told.find("Blocks that did not fit the parser's fields: 1."), std::string::npos) << told;
        EXPECT_NE(told.find(c.named), std::string::npos) << told;
        EXPECT_EQ(icon, QMessageBox::Warning);
    }
}

// Words where a number belongs ("Rate: twenty") are no number: the block
// is named as not fitting, the field is left empty (never a 0 shown as
// "0.00 EUR"), and the log names the field by its name. A number in the
// next block is stored as usual.
TEST_F(ParsersTest, WordsInANumberFieldLeaveItEmptyAndNameTheField) {
    startOnClients("pars_words.zqd");
    ASSERT_TRUE(openFolder("Translators"));
    const int32_t folder = RootNow.id;
    int32_t translators = 0;
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Translators") translators = i;
    ASSERT_GT(translators, 0);
    const FormRec& form = FormsTable[static_cast<size_t>(translators)];
    const int32_t name = suFieldIdByName(translators, "Name");
    const int32_t rate = suFieldIdByName(translators, "Rate per page");
    std::string def;
    psDefaults(def, form.id);
    psFieldAdd(def, name, "Name: ", "[BR]");
    psFieldAdd(def, rate, "Rate: ", "");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"new_rec", "1"}, {"sep", "1"}, {"sep_text", "[BR][BR]"}})
        ParSet(def, key, value);

    struct Lines final : DbLogSink {
        void addLine(const std::string& text, const std::string&) override { lines.push_back(text); }
        std::vector<std::string> lines;
    } log;
    DbLogSink* was = dbLogSink();
    setDbLogSink(&log);
    FolderRec before;
    neLoadFolderRaw(folder, before);
    ScriptedModals modals;
    std::string told;
    modals.expect("QMessageBox", [&](QWidget& w) {
        told = static_cast<QMessageBox&>(w).text().toStdString();
        static_cast<QMessageBox&>(w).accept();
    });
    VarFrame vars;
    RecordRec record = RecordNow;
    const bool ran = psParseText("Name: Ana Ruiz\r\nRate: twenty\r\n\r\nName: Bo Lind\r\nRate: 12", record, def, vars);
    setDbLogSink(was);
    ASSERT_TRUE(ran);
    modals.verifyAllConsumed();
    EXPECT_NE(told.find("Blocks that did not fit the parser's fields: 1."), std::string::npos) << told;
    EXPECT_NE(told.find("Ana Ruiz"), std::string::npos) << told;

    neClearRecordCache();
    neClearFolderCache();
    FolderRec after;
    neLoadFolderRaw(folder, after);
    ASSERT_EQ(after.recordCount, before.recordCount + 2);
    RecordRec ana, bo;
    neLoadAdRec(after.recordIds[static_cast<size_t>(before.recordCount)], ana, true, false);
    neLoadAdRec(after.recordIds[static_cast<size_t>(before.recordCount) + 1], bo, true, false);
    EXPECT_EQ(adGetData(ana, name), "Ana Ruiz");
    EXPECT_EQ(adGetData(ana, rate), "") << "words in a number field were stored";
    EXPECT_EQ(adGetFieldValue(ana, rate, 0, 0, ""), "") << "an empty rate shows a value";
    EXPECT_EQ(adGetData(bo, rate), "12");
    bool named = false;
    for (const std::string& l : log.lines)
        named = named || l == "Parser: a value for the field \"Rate per page\" was not stored: \"twenty\" is not a number";
    EXPECT_TRUE(named) << "the log does not name the field";
}

// The value the editor shows of a rule: whole up to 1,000 bytes, else cut
// before a UTF-8 sequence and ended in "...".
TEST(ParserShownValue, LongValuesAreCutForTheEditor) {
    const std::string exact(1000, 'a');
    EXPECT_EQ(psShownValue(""), "");
    EXPECT_EQ(psShownValue(exact), exact);
    EXPECT_EQ(psShownValue(exact + "b"), exact + "...");
    // "\xC3\xA9" (e acute) across the cut stays whole or goes whole.
    const std::string accent = std::string(999, 'a') + "\xC3\xA9" + std::string(10, 'z');
    EXPECT_EQ(psShownValue(accent), std::string(999, 'a') + "...");
    std::string huge(size_t{10} << 20, 'x');
    EXPECT_EQ(psShownValue(huge), std::string(1000, 'x') + "...");
}

TEST(ParserBreaks, NormBreaksAndBr) {
    EXPECT_EQ(psNormBreaks("a\rb\nc\r\nd\a"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(psNormBreaks("x[*751*]y\n\n"), "x\r\ny\r\n\r\n");
    // A CR and LF apart are two breaks; a bell inside a CR LF or inside the
    // mark goes first; a partial mark stays; the ends.
    EXPECT_EQ(psNormBreaks("\r\r\n\n"), "\r\n\r\n\r\n");
    EXPECT_EQ(psNormBreaks("a\r\a\nb[*75\a1*]c"), "a\r\nb\r\nc");
    EXPECT_EQ(psNormBreaks("[*751*[*751*]"), "[*751*\r\n");
    EXPECT_EQ(psNormBreaks("\n"), "\r\n");
    EXPECT_EQ(psNormBreaks(""), "");
    // Many lines in one text (each break once, the text between kept).
    std::string many, want;
    for (int i = 0; i < 20000; ++i) {
        many += "line" + std::to_string(i) + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n");
        want += "line" + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(psNormBreaks(many), want);
    EXPECT_EQ(psBr("a[BR]b[br]c[Br]"), "a\r\nb\r\nc\r\n");
}

}  // namespace
}  // namespace kzmtest
