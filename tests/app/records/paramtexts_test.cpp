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
        {104, "1", "???"},                  // queries: not described yet
        {161, "", ""},
        {162, "x", ""},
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
