// Parameter value texts and record templates on the small database of
// records_db.h: names of forms, fields, folders, records, reports, sheets,
// user functions, parsers and presets by id, record sets, sort texts and
// file sets.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/paths.h"
#include "core/textcodes.h"
#include "formula/formatstring.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/sortkeys.h"
#include "records/paramtexts.h"
#include "records/rulesets.h"
#include "records/textexpand.h"
#include "records_db.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

class ParamTexts : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        setText(3990, {"3990/0", "3990/1", "3990/2", "3990/3", "3990/4", "3990/5", "3990/6",
                       "3990/7", "3990/8", "3990/9", "3990/10"});
        setText(473, {"473/0", "473/1 [*]", "473/2 [*]"});
        setText(3035, {"", "", "", "selected"});
        setText(1312, {"no sort"});
        setText(2600, {"and", "or", "(no rules)"});
        setText(1210, {"greater than", "less than", "equal to", "contains"});
        setText(1250, {"", "not"});
        setText(1270, {"[*1] [*2] [*3]"});
        setText(1271, {"'[*]'"});
        savedParsers_ = ParserList;
        savedSheets_ = TableSheetList;
        savedRoot_ = RootNow;
    }
    void TearDown() override {
        ParserList = savedParsers_;
        TableSheetList = savedSheets_;
        RootNow = savedRoot_;
        RecordsDbTest::TearDown();
    }
    TextList savedParsers_, savedSheets_;
    FolderRec savedRoot_;
};

// A parameter string of the given pairs.
std::string params(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::string s;
    for (const auto& [name, value] : pairs) ParSet(s, name, value);
    return s;
}

struct Case {
    int16_t kind;
    std::string value;
    std::string text;
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(tfParamValueText(c.kind, c.value), c.text) << c.kind << " '" << c.value << "'";
}

}  // namespace

TEST_F(ParamTexts, RecordTemplatesReadShownValues) {
    // 20 lies in a folder the user may not read: left out with its separator.
    EXPECT_EQ(tfApplyFormat("10 20 11", "rset |Name|, "), "Ann, Bob");
    EXPECT_EQ(tfApplyFormat("20 10", "rset |_id|:|name|[BR]"), "10:Ann");
    EXPECT_EQ(tfApplyFormat("10 11", "rset (|Place|)"), "(Main)(-");
    EXPECT_EQ(tfApplyFormat("20", "rset |Name|, "), "");
}

TEST_F(ParamTexts, ObjectsByIdAndPlainKinds) {
    ReportTemplateList.count = 2;
    ReportTemplateList.items.resize(2);
    ReportTemplateList.items[0].id = 5;
    ReportTemplateList.items[1].id = 7;
    ReportTemplateList.items[1].name = "Monthly";
    UserFunctionList.count = 1;
    UserFunctionList.items.resize(1);
    UserFunctionList.items[0].id = 9;
    UserFunctionList.items[0].name = "Tax";
    ParserList.count = 2;
    ParserList.texts[0] = params({{"id", "3"}, {"name", "Mail"}});
    ParserList.texts[1] = params({{"id", "7.0"}, {"name", "Web"}});
    Head.presetCount = 1;
    Head.presets[0] = params({{"id", "4"}, {"name", "CSV out"}});
    TableSheetList.count = 3;
    TableSheetList.texts[0] = params({{"ts_id", "1001"}, {"ts_name", "Simple"}});
    TableSheetList.texts[1] = "";
    TableSheetList.texts[2] = params({{"ts_id", "1002"}, {"ts_name", "Behind a gap"}});

    runCases({
        {108, "1 1", "Person: Name"},
        {143, "7 1", "Person: Items"},
        {108, "1", ""},                     // no blank
        {108, "99 1", ""},
        {103, "2", "Item"},
        {103, "99999999999", ""},           // outside 32 bits reads 0
        {101, "3", "Main"},
        {101, "999", "???"},
        {101, "varitotal", "[$total]"},
        {102, "10", "Ann"},
        {102, "20", ""},                    // not readable
        {140, "7", "Monthly"},
        {140, "8", ""},
        {141, "1001", "Simple"},
        {141, "1002", "???"},               // the search stops at an empty sheet
        {152, "9", "Tax"},
        {152, "8", "???"},
        {165, "7", "Web"},
        {165, "8", "?"},
        {106, "4", "CSV out"},
        {107, "5", ""},
        {150, "x", "[$x]"},
        {95, "3:Style", "Style"},
        {95, "Style", ""},
        {116, "12345hello", "hello"},
        {200, "12345", ""},
        {170, "Inbox\r\nsub", "Inbox"},
        {170, "Inbox", "???"},
        {1, "as is", "as is"},
        {135, "[Name]", "[Name]"},
        {122, "x", "Custom..."},
        {131, "", "Default"},
        {131, "x", "Custom..."},
        {2, "anything", ""},
        {161, "", ""},
        {162, "x", ""},                     // no rule set: no rules
        {161, "x", "(no rules)"},
    });
    EXPECT_EQ(tfParamValueText(109, suTextToCodes(mathValue("1+2"))), "1+2");
    EXPECT_EQ(tfParamValueText(119, suTextToCodes("12.5kg")), "12.5");
    EXPECT_EQ(iePresetById(4), 0);
    EXPECT_EQ(repReportIndex(8, false), 0);
    EXPECT_EQ(repReportIndex(8, true), -1);
    EXPECT_EQ(suUserFunctionIndex(9), 0);
    EXPECT_EQ(psIndexById(3), 0);
}

TEST_F(ParamTexts, RecordSets) {
    runCases({
        {120, "2", "3990/2"},
        {125, "5 - total", "473/0: [$total]"},
        {126, "9 F 3", "473/1 Main"},
        {120, "9 F 999", "473/1 ???"},
        {120, "8 - REL_FORM1 REL_FIELD7 REL_RECSall", "Person: Items"},
        {120, "8 - REL_FORM1 REL_FIELD7 REL_RECSsel", "Person: Items (selected)"},
        {120, "8 - REL_FORM1 REL_FIELD70 REL_RECSsel", "3990/8"},  // no such element
        {120, "10 Q 5", "473/2 ???"},
    });
}

// A rule on a field of Person, in the text a rule set stores.
Rule personRule(int32_t field, int16_t op, const char* value,
                std::initializer_list<std::pair<const char*, const char*>> props = {}) {
    Rule r;
    r.leftId = field;
    r.op = op;
    r.value = value;
    r.props = params(props);
    return r;
}

std::string ruleSetValue(int32_t formId, std::vector<Rule> rules) {
    RuleSet set;
    set.id = 4;
    set.formId = formId;
    set.rules = std::move(rules);
    set.ruleCount = static_cast<int16_t>(set.rules.size());
    return frRuleSetToText(set);
}

TEST_F(ParamTexts, QueriesAndRuleSets) {
    Head.queryCount = 2;
    Head.queries[0].id = 5;
    Head.queries[0].name = "Open orders";
    Head.queries[1].id = 6;
    Head.queries[1].name = "Late";
    const Rule header = personRule(0, 0, "", {{"comment", "1"}});
    Rule opening = header;
    ParSet(opening.props, "br_o", "1");
    // ( Name = Ann OR Born > 2024-01-01 ) AND Name contains x; the opening
    // bracket sits on the comment line, before the first rule.
    const std::string nested = ruleSetValue(kPerson, {opening, personRule(1, 3, "0Ann", {{"isor", "1"}}),
                                                      personRule(5, 1, "02024-01-01", {{"br_c", "1"}}),
                                                      personRule(1, 4, "0x")});
    const std::string rules = "(  [Name] equal to 'Ann' or [Born] greater than '2024-01-01')   and [Name] contains 'x'";
    runCases({
        {104, "6", "Late"},
        {104, "7", "???"},
        {120, "10 Q 5", "473/2 Open orders"},
        {161, nested, "Person And ( " + rules + ")"},
        {162, nested, rules},
        {161, ruleSetValue(kPerson, {header}), "Person And ((no rules))"},
        {162, ruleSetValue(kPerson, {header}), ""},
        {161, ruleSetValue(kPerson, {header, personRule(1, -3, "0Bo")}), "Person And ([Name] not equal to 'Bo')"},
        {161, ruleSetValue(77, {header, personRule(1, 2, "05")}), "[???] less than '5'"},  // no such form
    });
    std::vector<std::string> fields = {"d", "recs_by_query", "5", "*"};
    tfAttachmentSpecText(fields);
    EXPECT_EQ(fields[0], "Attachments by query 'Open orders'");
}

TEST_F(ParamTexts, NumberPictureNamesAVariable) {
    // "math" pictures holding "[$" go through the text expander for the
    // main window's current record.
    FakeViews views;
    std::vector<int32_t> expandedFor;
    textExpandHooks().expand = [&](const std::string& text, const RecordRec& record, const VarFrame&, bool) {
        expandedFor.push_back(record.id);
        return text == "[$dec]#0.00" ? std::string("#0.00") : text;
    };
    RecordRec ann = load(10);
    views.current = &ann;
    EXPECT_EQ(tfApplyFormat("1.5", "math [$dec]#0.00"), "1.50");
    views.current = nullptr;
    EXPECT_EQ(tfApplyFormat("2", "math [$dec]#0.00"), "2.00");
    EXPECT_EQ(tfApplyFormat("2", "math #0.0"), "2.0");  // no variable: not expanded
    EXPECT_EQ(expandedFor, (std::vector<int32_t>{10, 0}));
    textExpandHooksReset();
}

TEST_F(ParamTexts, SortTexts) {
    SortSpec spec;
    spec.formId = kPerson;
    spec.keyCount = 3;
    spec.fieldIds = {1, 99, 5, 0, 0, 0};
    spec.descending = {0, 0, -1, 0, 0, 0};
    EXPECT_EQ(tfParamValueText(130, neSortSpecToText(spec)), "Name, Born desc");
    spec.formId = 77;
    EXPECT_EQ(tfParamValueText(130, neSortSpecToText(spec)), "no sort");
    EXPECT_EQ(tfParamValueText(130, ""), "no sort");
}

TEST_F(ParamTexts, FileSets) {
    const std::string sep = std::string(90, ' ') + ">";
    const std::string path = "/home/user/documents/projects/reports/2024/summary-final.pdf";
    const std::string value = "old" + sep + "file" + sep + path + sep + "*.pdf" + "\r\n" +
                              "old" + sep + "current_rec" + sep + "" + sep + "*" + "\r\n" +
                              "old" + sep + "rec_by_id" + sep + "10" + sep + "*" + "\r\n" +
                              "old" + sep + "other" + sep + "x" + sep + "*";
    EXPECT_EQ(tfParamValueText(160, value), "Mask '*.pdf', " + glShortPathText(path, 50) +
                                                "; Current Record; Attachments of 'Ann'; old");
    // An empty set, or a set ending in a line break, adds no empty entry.
    EXPECT_EQ(tfParamValueText(160, ""), "");
    const std::string current = "old" + sep + "current_rec" + sep + "" + sep + "*";
    EXPECT_EQ(tfParamValueText(160, current + "\r\n"), "Current Record");
    EXPECT_EQ(tfParamValueText(160, current + "\r\n\r\n" + current), "Current Record; Current Record");
    std::vector<std::string> fields = {"d", "recs_by_query", "5"};  // the mask missing
    tfAttachmentSpecText(fields);
    EXPECT_EQ(fields[0], "Mask '', Attachments by query '???'");
}

TEST_F(ParamTexts, FolderParameters) {
    FakeActions actions;
    actions.var = [](const std::string& name) { return name == "target" ? "4" : "25"; };
    RootNow.id = kMain;
    const VarFrame frame;
    EXPECT_EQ(tfFolderIdParam("varix", frame, false), 25);
    EXPECT_EQ(tfFolderIdParam("varitarget", frame, true), kHidden);
    EXPECT_EQ(tfFolderIdParam("varix", frame, true), kMain);  // 25 is no folder
    EXPECT_EQ(tfFolderIdParam("0", frame, true), kMain);
    EXPECT_EQ(tfFolderIdParam("0", frame, false), 0);
    EXPECT_EQ(tfFolderIdParam("4", frame, true), kHidden);
    for (int16_t kind : {108, 112, 113, 114, 121, 123, 132, 133, 143}) EXPECT_TRUE(tfIsFieldKind(kind));
    for (int16_t kind : {0, 1, 109, 120, 142, 150}) EXPECT_FALSE(tfIsFieldKind(kind));
}

}  // namespace kzmtest
