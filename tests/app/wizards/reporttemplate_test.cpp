// The layout of a print-template copy for the fields a user chose, checked
// on the report tables: table columns (positions, widths, kinds and keys of
// the values, titles and totals), grouping with and without a sub-total,
// the removal of the unused models, and the blocks of captions and values
// of a form template; and the rules that pick the print templates from a
// template database's report styles.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "reports/repmodel.h"
#include "testpaths.h"
#include "wizards/reporttemplate.h"

namespace {

// Form 10: text "Name" (1), number "Price" (2), text "Note" (3), formula
// "Sum" (4), image "Photo" (5), multi-line "Memo" (6), number "Qty" (7).
constexpr int32_t kForm = 10;
enum : int32_t { kName = 1, kPrice = 2, kNote = 3, kSum = 4, kPhoto = 5, kMemo = 6, kQty = 7 };

// The ttype key is written only for a non-empty string, so Photo and Memo carry no such key at
// all, which differs from a key holding "0". The pointer is read at once and must not be null.
ElementRec element(int32_t id, int16_t kind, const char* name, const char* ttype) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    if (*ttype) ParSet(e.props, "ttype", ttype);
    return e;
}

// Fixture for the layout functions, which work on global tables: it saves these, fills them with
// one form and one earlier style, and puts them back afterwards. A test then appends a template
// copy, which must be the last style, because area() and style() look only at the end of the list.
class ReportTemplateLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static makes the texts load once per test program. The result is kept, so a failed
        // load fails each later test of this fixture too.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        // The copies must be taken before fill() overwrites the tables, as TearDown() restores
        // from them.
        savedForms_ = FormsTable;
        savedHead_ = Head;
        savedReports_ = ReportTemplateList;
        savedAreas_ = ReportAreaList;
        fill();
    }
    // The form and a report tables holding one earlier style.
    void fill() {
        // The form goes into slot 1, because forms are counted from 1 up to Head.formCount. Tests
        // that loop over rows call fill() again for each row, so that no row sees the layout of
        // the one before it.
        FormsTable.assign(kFormSlots, FormRec{});
        FormRec& form = FormsTable[1];
        form.id = kForm;
        form.name = "Goods";
        form.elements = {element(kName, 2, "Name", "0"),   element(kPrice, 2, "Price", "5"),
                         element(kNote, 2, "Note", "0"),   element(kSum, 2, "Sum", "2"),
                         element(kPhoto, 0, "Photo", ""), element(kMemo, 6, "Memo", ""),
                         element(kQty, 2, "Qty", "5")};
        // Only Price has a number format. The total under its column must carry it over as
        // txtformat.
        ParSet(form.elements[1].props, "tformat", "0.00");
        form.elementCount = static_cast<int16_t>(form.elements.size());
        Head.formCount = 1;
        repResetModel();
        // An older style before the copy: the layout must not touch it.
        repNewFormReport(kForm, "Earlier");
    }
    void TearDown() override {
        FormsTable = savedForms_;
        Head = savedHead_;
        ReportTemplateList = savedReports_;
        ReportAreaList = savedAreas_;
    }

    // A template copy as the last style: the models of a table or a form
    // template with the given specnames in the record area.
    void tableTemplate(bool withGroupModels) {
        // The copy lands at index 1, after "Earlier" at index 0, and so becomes the last style
        // that the helpers read.
        const int32_t r = repNewFormReport(kForm, "copy");
        // The expected column numbers rest on this width. The steps add up to 9960: three columns
        // advance by 3320 each and two by 4980.
        ParSet(ReportTemplateList.items[static_cast<size_t>(r)].props, "width", "10000");
        // The models of the three areas have y values of their own (50, 60 and 70), so a check on
        // y shows from which model an item was made.
        model(kRepSlotRecord, "column_data", 50, 300);
        if (withGroupModels) {
            model(kRepSlotRecord, "group_header", 0, 300);
            model(kRepSlotRecord, "group_label", 0, 300);
            model(kRepSlotRecord, "group_sum", 0, 300);
        }
        model(kRepSlotColumnHeader, "column_title", 60, 350);
        model(kRepSlotSummary, "column_total", 70, 300);
    }
    void formTemplate(int32_t width, bool withModels) {
        const int32_t r = repNewFormReport(kForm, "copy");
        // The width varies here because the value's width follows from it: the box width less
        // 1600, that is 8400 for a box of 10000.
        ParSet(ReportTemplateList.items[static_cast<size_t>(r)].props, "width", std::to_string(width));
        // Both y and height of the box are replaced by the layout, which moves it to 100 or 0 and
        // stretches it around the rows.
        model(kRepSlotRecord, "box", 0, 1000);
        if (withModels) {
            // Caption and value models differ in height. The value's 320 plus a gap of 100 gives
            // the row step of 420.
            model(kRepSlotRecord, "field_title", 100, 280);
            model(kRepSlotRecord, "field_data", 100, 320);
        }
    }
    // Appends a tagged item to an area of the last style. The layout finds its models by specname;
    // the extra key "col" has no part in finding them and serves to show that new items inherit
    // the model's keys.
    ReportItem& model(int slot, const char* specname, int32_t y, int32_t height) {
        ReportArea& a = area(slot);
        // The new item is set up at the index equal to the current count, and the count is raised
        // by hand only after the item has been fetched. Raising it earlier would make the index
        // point one past the new item.
        repNewItem(a, a.itemCount);
        ReportItem& item = a.items[static_cast<size_t>(a.itemCount)];
        ++a.itemCount;
        item.y = y;
        item.height = height;
        ParSet(item.props, "specname", specname);
        ParSet(item.props, "col", "255");
        return item;
    }
    static ReportArea& area(int slot) {
        const ReportTemplate& last = ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)];
        // A style stores area ids, not positions, so the id has to be looked up in ReportAreaList.
        // The result is dereferenced unchecked: the slot's area must exist.
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(last.areaIds[static_cast<size_t>(slot)]))];
    }
    static const ReportTemplate& style() {
        return ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)];
    }
    static std::vector<ReportItem> items(int slot) {
        const ReportArea& a = area(slot);
        // Only the first itemCount entries belong to the area. The result is a copy, so it must be
        // fetched after the layout has run.
        return {a.items.begin(), a.items.begin() + a.itemCount};
    }
    static std::optional<ReportItem> tagged(int slot, const char* specname) {
        const ReportArea& a = area(slot);
        // A negative index means that no item has the tag, which becomes an empty optional. Tests
        // use that to prove that a model was removed.
        const int32_t at = repFindItemByKey(a, "specname", specname);
        if (at < 0) return std::nullopt;
        return a.items[static_cast<size_t>(at)];
    }
    // The remaining options keep the defaults of ReportStyleChoice; a test sets just those it is
    // about.
    static ReportStyleChoice choice(std::vector<ChosenField> fields) {
        ReportStyleChoice c;
        c.formId = kForm;
        c.fields = std::move(fields);
        return c;
    }

    std::vector<FormRec> savedForms_;
    DbHead savedHead_;
    HeadTable<ReportTemplate, int32_t> savedReports_;
    HeadTable<ReportArea, int32_t> savedAreas_;
};

// The horizontal place of one expected item. Vertical values are checked separately, as they come
// from the models.
struct Cell {
    int32_t x, width;
};

void expectCells(const std::vector<ReportItem>& got, const std::vector<Cell>& want) {
    // The sizes must match before the loop indexes both lists. An empty want list therefore checks
    // that the area has no items.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].width, want[i].width);
    }
}

TEST(PrintTemplateList, OnlyTheKindsPrefixCountsAndFiveCharactersAreCut) {
    std::vector<ReportTemplate> styles(7);
    const char* names[] = {"TABL Simple list", "TABLE x", "Tabl lower", "TABL ", "FORM Cards", "TAB", "TABL Last"};
    for (int i = 0; i < 7; ++i) {
        // Ids run from 20, so a result's id tells which name it came from: 23 is "TABL " and 24 is
        // "FORM Cards".
        styles[static_cast<size_t>(i)].id = 20 + i;
        styles[static_cast<size_t>(i)].name = names[i];
    }
    // "TABLE x" passes because four letters decide the kind, yet five characters are cut, which
    // leaves " x". "Tabl lower" fails on letter case and "TAB" is too short. "TABL " passes with
    // an empty name left.
    const auto tables = wzPrintTemplatesOf(styles, 6, false);  // the last is beyond the count
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0].name, "Simple list");
    EXPECT_EQ(tables[0].id, 20);
    EXPECT_EQ(tables[1].name, " x");
    EXPECT_EQ(tables[1].id, 21);
    EXPECT_EQ(tables[2].name, "");
    EXPECT_EQ(tables[2].id, 23);
    // With the count at 7 the last style is in reach, but it is a table template, so the forms
    // list still has one entry.
    const auto forms = wzPrintTemplatesOf(styles, 7, true);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].name, "Cards");
    EXPECT_EQ(forms[0].id, 24);
}

TEST_F(ReportTemplateLayoutTest, ThreeColumnsSplitTheWidthWithGapsAndTakeTheModelsKeys) {
    tableTemplate(true);
    ReportStyleChoice c = choice({{kName, "Name"}, {kPrice, "Price"}, {kNote, "Note"}});
    c.totals = true;
    // A full copy of the earlier style, compared after the layout to show that only the last style
    // was changed.
    const ReportTemplate earlier = ReportTemplateList.items[0];
    wzLayoutTableStyle(c);
    EXPECT_EQ(ReportTemplateList.items[0], earlier);

    const auto values = items(kRepSlotRecord);
    // Columns start at multiples of 3320. Each one after the first is moved right by 100 and
    // narrowed by 100 to leave a gap: the second gets 3320 + 100 = 3420 and 3320 - 100 = 3220, the
    // third 6640 + 100 = 6740.
    expectCells(values, {{0, 3320}, {3420, 3220}, {6740, 3220}});
    for (const ReportItem& v : values) {
        EXPECT_EQ(v.kind, kRepItemData);
        EXPECT_EQ(v.y, 50);
        EXPECT_EQ(ParGet(v.props, "col"), "255");  // from the model
    }
    EXPECT_EQ(ParGet(values[0].props, "field"), "1");
    EXPECT_EQ(ParGet(values[1].props, "talign"), "1");  // a number
    EXPECT_EQ(ParGet(values[2].props, "talign"), "");
    // Every new item has an id of its own.
    EXPECT_NE(values[0].id, values[1].id);

    const auto titles = items(kRepSlotColumnHeader);
    expectCells(titles, {{0, 3320}, {3420, 3220}, {6740, 3220}});
    EXPECT_EQ(ParGet(titles[2].props, "text"), "Note");
    EXPECT_EQ(titles[2].kind, kRepItemText);
    EXPECT_EQ(titles[0].y, 60);

    // Totals only under the number: the text columns stay empty.
    const auto totals = items(kRepSlotSummary);
    // The total takes x and width of the Price column, not the first free place, so it stands
    // under the values it adds up.
    expectCells(totals, {{3420, 3220}});
    EXPECT_EQ(totals[0].kind, kRepItemFormula);
    // The formula names the field between bars, so it depends on the field's name and not on its
    // id.
    EXPECT_NE(totals[0].text2.find("repMathOp(|Price|, |Sum|)"), std::string::npos);
    EXPECT_EQ(ParGet(totals[0].props, "txtformat"), "0.00");

    // No group: no grouping keys and the grouping models are gone.
    EXPECT_EQ(ParGet(style().props, "group_by"), "");
    EXPECT_EQ(ParGet(style().props, "sort"), "");
    // The group models were in the template, yet must not survive: a model left in the record area
    // would be printed as an item.
    for (const char* tag : {"group_header", "group_label", "group_sum"})
        EXPECT_FALSE(tagged(kRepSlotRecord, tag)) << tag;
}

TEST_F(ReportTemplateLayoutTest, TotalsSkipNonNumbersAndVanishWhenNotTicked) {
    struct Row {
        bool totals;
        std::vector<Cell> cells;
    };
    // Sum is a formula field, and it gets a total just as Price does, while the text Note between
    // them leaves its column empty. Unticked, the summary loses its model as well and ends up with
    // no items.
    const Row rows[] = {{true, {{0, 3320}, {6740, 3220}}}, {false, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.totals);
        fill();
        tableTemplate(false);
        ReportStyleChoice c = choice({{kPrice, "Price"}, {kNote, "Note"}, {kSum, "Sum"}});
        c.totals = row.totals;
        wzLayoutTableStyle(c);
        expectCells(items(kRepSlotSummary), row.cells);
    }
}

TEST_F(ReportTemplateLayoutTest, GroupingMovesTheFirstValueAndPlacesTheSubTotal) {
    struct Row {
        const char* what;
        int32_t subTotalId;
        bool subTotal;
        int32_t sumRight;  // right edge of the group's total; 0: no total
    };
    // Qty is the third column, so its sub-total ends at that column's right edge, 9960. Sum is not
    // among the chosen fields, so its sub-total ends at the table's full width of 10000. In the
    // last row an id is given, but the tick decides.
    const Row rows[] = {
        {"sub-total of a column", kQty, true, 6740 + 3220},
        {"sub-total off the columns", kSum, true, 10000},
        {"sub-total not ticked", kQty, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fill();
        tableTemplate(true);
        ReportStyleChoice c = choice({{kName, "Name"}, {kPrice, "Price"}, {kQty, "Qty"}});
        c.groupId = kName;
        c.subTotal = row.subTotal;
        c.subTotalId = row.subTotalId;
        wzLayoutTableStyle(c);
        EXPECT_EQ(ParGet(style().props, "group_by"), "1");
        EXPECT_EQ(ParGet(style().props, "sort_on"), "1");
        // The sort key is the form id and the field id joined by a semicolon: form 10, field 1.
        EXPECT_EQ(ParGet(style().props, "sort"), "10;1");
        const auto record = items(kRepSlotRecord);
        ASSERT_GE(record.size(), 4u);
        // The values come last; the first moves right of the group's
        // indent, titles do not.
        const ReportItem& first = record[record.size() - 3];
        EXPECT_EQ(ParGet(first.props, "field"), "1");
        // The first value gives up 100 on its left side and keeps its right edge: 100 + 3220 =
        // 3320, as without a group.
        EXPECT_EQ(first.x, 100);
        EXPECT_EQ(first.width, 3220);
        EXPECT_EQ(items(kRepSlotColumnHeader)[0].x, 0);
        // No model keeps its tag; the group header is the template's.
        for (const char* tag : {"group_header", "group_label", "group_sum"})
            EXPECT_FALSE(tagged(kRepSlotRecord, tag)) << tag;
        int headers = 0, sums = 0;
        for (const ReportItem& item : record) {
            // Header and first value both show field 1. Only x tells them apart: the header stays
            // at 0, the value is at 100.
            if (item.kind == kRepItemData && ParGet(item.props, "field") == "1" && item.x == 0) ++headers;
            if (item.kind == kRepItemFormula) {
                ++sums;
                // The total's left edge plus 1000 must hit the expected right edge, so x is 8960
                // for the Qty row and 9000 for the Sum row.
                EXPECT_EQ(item.x + 1000, row.sumRight);
            }
        }
        EXPECT_EQ(headers, 1);
        EXPECT_EQ(sums, row.sumRight > 0 ? 1 : 0);
        // Three values and the header, plus the label and total of a sum.
        EXPECT_EQ(record.size(), row.sumRight > 0 ? 6u : 4u);
    }
}

TEST_F(ReportTemplateLayoutTest, ATableImageIsThreeQuartersAsHighAsWide) {
    tableTemplate(false);
    wzLayoutTableStyle(choice({{kPhoto, "Photo"}, {kName, "Name"}}));
    const auto values = items(kRepSlotRecord);
    ASSERT_EQ(values.size(), 2u);
    // Two columns share 9960, so the first is 4980 wide and the image's height is 4980 * 3 / 4 =
    // 3735. The text beside it keeps the model's 300.
    EXPECT_EQ(values[0].width, 4980);
    EXPECT_EQ(values[0].height, 3735);
    EXPECT_EQ(values[1].height, 300);
}

TEST_F(ReportTemplateLayoutTest, FormBlocksSideBySide) {
    struct Row {
        int columns;
        bool noMargin;
        const char* colN;
        int32_t valueWidth, boxY, boxWidth;
    };
    // Three columns with margins give 10000 / 3 = 3333, less 100, so 3233. A single column keeps
    // the full width even with margins, and two without margins get 5000 each. The value's width
    // is the box less 1600: 3233 - 1600 = 1633. The key col_n holds the number of columns less one
    // and stays empty for one column.
    const Row rows[] = {{3, false, "2", 1633, 100, 3233}, {1, false, "", 8400, 100, 10000}, {1, true, "", 8400, 0, 10000},
                        {2, true, "1", 3400, 0, 5000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.columns * 10 + row.noMargin);
        fill();
        formTemplate(10000, true);
        ReportStyleChoice c = choice({{kName, "Name"}, {kPrice, "Price"}});
        c.asForms = true;
        c.columns = row.columns;
        c.noMargin = row.noMargin;
        wzLayoutFormStyle(c);
        EXPECT_EQ(ParGet(style().props, "col_n"), row.colN);
        const auto record = items(kRepSlotRecord);
        ASSERT_EQ(record.size(), 5u);  // the box, then caption and value per field
        const ReportItem& box = record[0];
        EXPECT_EQ(box.kind, kRepItemText);
        // Unlike the table models, the box is kept as the first item along with its tag, and only
        // its place and size change.
        EXPECT_EQ(ParGet(box.props, "specname"), "box");
        EXPECT_EQ(box.x, 0);
        EXPECT_EQ(box.y, row.boxY);
        EXPECT_EQ(box.width, row.boxWidth);
        const int32_t first = row.boxY + 100;
        EXPECT_EQ(record[1].x, 100);
        EXPECT_EQ(record[1].y, first);
        EXPECT_EQ(record[1].width, 1500);
        EXPECT_EQ(record[1].height, 280);  // from the caption model
        EXPECT_EQ(ParGet(record[1].props, "text"), "Name:");
        EXPECT_EQ(record[2].x, 1500);
        EXPECT_EQ(record[2].width, row.valueWidth);
        EXPECT_EQ(record[2].kind, kRepItemData);
        EXPECT_EQ(ParGet(record[2].props, "field"), "1");
        EXPECT_EQ(record[3].y, first + 320 + 100);
        EXPECT_EQ(ParGet(record[4].props, "talign"), "1");
        // The box height is counted from 0 and not from the box's own y: with a margin it is 200 +
        // 840 = 1040, without one 940.
        EXPECT_EQ(box.height, first + 2 * 420);
    }
}

TEST_F(ReportTemplateLayoutTest, FormImagesAndMultiLineTextsTakeTheirOwnHeights) {
    // The box is 6600 wide, which leaves 6600 - 1600 = 5000 for a value. That is above the image's
    // limit of 3000, so the limit shows, while the plain text takes all 5000.
    formTemplate(6600, true);
    ReportStyleChoice c = choice({{kPhoto, "Photo"}, {kMemo, "Memo"}, {kName, "Name"}});
    c.asForms = true;
    wzLayoutFormStyle(c);
    const auto record = items(kRepSlotRecord);
    ASSERT_EQ(record.size(), 7u);
    EXPECT_EQ(record[2].width, 3000);  // 5000 wide at most 3000
    // The height follows from the limited width: 3000 * 7 / 10 = 2100. In a table the ratio is
    // three quarters instead.
    EXPECT_EQ(record[2].height, 2100);
    EXPECT_EQ(record[4].y, 200 + 2100 + 100);
    EXPECT_EQ(record[4].height, 2000);
    // Each row adds its own height and a gap of 100: the image takes 2200 and the memo 2100, so
    // the third row starts at 4500.
    EXPECT_EQ(record[6].y, 200 + 2200 + 2100);
    EXPECT_EQ(record[6].width, 5000);
}

TEST_F(ReportTemplateLayoutTest, AFormTemplateWithoutModelsUsesNewItemDefaults) {
    formTemplate(10000, false);
    ReportStyleChoice c = choice({{kName, "Name"}});
    c.asForms = true;
    wzLayoutFormStyle(c);
    const auto record = items(kRepSlotRecord);
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(ParGet(record[1].props, "text"), "Name:");
    // With no caption or value model to copy from, both items have a height of 400, and the row
    // step grows to 500.
    EXPECT_EQ(record[1].height, 400);
    EXPECT_EQ(record[2].height, 400);
    EXPECT_EQ(record[0].height, 200 + 400 + 100);
}

}  // namespace
