// Table sheets on forms built in code: defaults that keep foreign keys, new
// and default sheets (naming, the 10-column limit, the full table), column
// repair, column titles, the group key among the sort keys, row heights and
// the hooks persistence calls.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "persist/formsupgrade.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "records_fixture.h"
#include "sheets/tablesheet.h"
#include "sheets_fixture.h"

namespace kzmtest {
namespace {

using Ids = std::vector<int32_t>;

// Form 5 "Clients": elements 57 "Name" (text), 88 "City" (text), 90 a label.
void addClients() {
    addForm(5, "Clients", {makeElement(57, ekText, "Name"), makeElement(88, ekText, "City"),
                           makeElement(90, ekLabel, "Caption")});
}

using TableSheets = SheetsTest;

// Mixes keys that tsSetDefaults owns with keys it must leave alone, runs it over the text and
// reads the keys back one by one.
TEST_F(TableSheets, DefaultsResetOnlyTheirKeys) {
    // Of the column list only entry 4 is present. The defaults write entries 0 and 1 and set the
    // count to 2, so ts_col_id4 still reads 57 afterwards although it lies beyond the count.
    std::string sheet = sheetOf({{"ts_col_n", "5"}, {"ts_col_id4", "57"},
                                 {"ts_col_width57", "900"}, {"cr_57_n", "2"},
                                 {"cr_57_rule0", "x"}, {"ts_group_id0", "57"},
                                 {"ts_back_pic", "sky"}, {"ts_sort", "5;57"},
                                 {"ts_header", "0"}, {"ts_col_width-3", "77"}});
    // A named string is needed because tsSetDefaults can rewrite this argument, as the placeholder
    // test below shows.
    std::string name = "Mine";
    tsSetDefaults(sheet, 5, 2001, 1, name);
    EXPECT_EQ(sheetColumns(sheet), (Ids{-3, -2}));
    // Foreign keys survive.
    EXPECT_EQ(ParGet(sheet, "ts_col_width57"), "900");
    EXPECT_EQ(ParGet(sheet, "cr_57_n"), "2");
    EXPECT_EQ(ParGet(sheet, "cr_57_rule0"), "x");
    EXPECT_EQ(ParGet(sheet, "ts_group_id0"), "57");
    EXPECT_EQ(ParGet(sheet, "ts_back_pic"), "sky");
    EXPECT_EQ(ParGet(sheet, "ts_col_id4"), "57");
    // Listed keys are reset.
    EXPECT_EQ(ParGet(sheet, "ts_sort"), "");
    // ParFound tells about the latest ParGet, so no other read may come between these two lines.
    // Empty text alone could also mean a missing key; here the key must exist.
    EXPECT_TRUE(ParFound);
    EXPECT_EQ(ParGet(sheet, "ts_header"), "1");
    EXPECT_EQ(ParGet(sheet, "ts_id"), "2001");
    EXPECT_EQ(ParGet(sheet, "ts_form_id"), "5");
    EXPECT_EQ(ParGet(sheet, "ts_type"), "1");
    EXPECT_EQ(ParGet(sheet, "ts_name"), "Mine");
    EXPECT_EQ(ParGet(sheet, "ts_row_height"), "0");
    // Colours pack as red + green * 256 + blue * 65536: 65535 is 255 + 255 * 256, yellow, and
    // 6553600 is 100 * 65536, a dark blue.
    EXPECT_EQ(ParGet(sheet, "ts_sel_colf"), "65535");
    EXPECT_EQ(ParGet(sheet, "ts_sel_colb"), "6553600");
    EXPECT_EQ(ParGet(sheet, "ts_sel_colb2"), "13107200");
    EXPECT_EQ(ParGet(sheet, "ts_header_colb"), "15132390");
    EXPECT_EQ(ParGet(sheet, "ts_header_colf"), "16711680");
    EXPECT_EQ(ParGet(sheet, "ts_grid_col"), "14474460");
    EXPECT_EQ(ParGet(sheet, "ts_header_font"), kStandardFontText);
    // Column defaults of -3 and -2.
    EXPECT_EQ(ParGet(sheet, "ts_col_width-3"), "500");
    EXPECT_EQ(ParGet(sheet, "ts_col_width-2"), "1500");
    EXPECT_EQ(ParGet(sheet, "ts_col_font-2"), kStandardFontText);
    EXPECT_EQ(ParGet(sheet, "ts_col_colb-2"), "16777215");
    EXPECT_EQ(ParGet(sheet, "ts_col_colf-2"), "0");
    EXPECT_EQ(ParGet(sheet, "ts_col_editable-2"), "0");
    // Keys the defaults do not write stay absent.
    ParGet(sheet, "ts_new");
    EXPECT_FALSE(ParFound);

    // Form -1, id 1002 and type 3 give four columns where the call above gave two. The width of -6
    // shows that column defaults are written up to the last entry.
    std::string results;
    std::string n2 = "Found";
    tsSetDefaults(results, -1, 1002, 3, n2);
    EXPECT_EQ(sheetColumns(results), (Ids{-3, -2, -5, -6}));
    EXPECT_EQ(ParGet(results, "ts_col_width-6"), "1500");
}

TEST_F(TableSheets, PlaceholderNameAndNewSheets) {
    std::string name = std::string(kTsPlaceholderName);
    std::string sheet;
    tsSetDefaults(sheet, 5, 0, 1, name);
    EXPECT_EQ(name, "New Sheet");
    EXPECT_EQ(ParGet(sheet, "ts_name"), "New Sheet");

    // Slots count from 0, so with count 2 the new sheet takes slot 2 and must replace the stale
    // text whole. Slot 3 lies beyond the new count and must stay as it is.
    TableSheetList.count = 2;
    TableSheetList.counter = 2000;
    TableSheetList.texts[2] = "stale";
    TableSheetList.texts[3] = "spare";
    ASSERT_TRUE(tsNewSheet(5, "N-N-M"));
    EXPECT_EQ(TableSheetList.count, 3);
    // The counter is raised first and its new value becomes the id, so 2000 gives sheet 2001.
    EXPECT_EQ(TableSheetList.counter, 2001);
    const std::string& made = TableSheetList.texts[2];
    EXPECT_EQ(ParGet(made, "ts_id"), "2001");
    EXPECT_EQ(ParGet(made, "ts_name"), "New Sheet");
    EXPECT_EQ(made.find("stale"), std::string::npos);
    EXPECT_EQ(TableSheetList.texts[3], "spare");

    // A table whose counter was never raised (a fresh table counts from 1)
    // still gives ids above the built-in sheets: an id of 1..999 would
    // name a form when a folder holds it.
    TableSheetList.count = 0;
    TableSheetList.counter = 1;
    ASSERT_TRUE(tsNewSheet(5, "First"));
    EXPECT_EQ(ParGet(TableSheetList.texts[0], "ts_id"), "2001");
    EXPECT_EQ(TableSheetList.counter, 2001);
}

TEST_F(TableSheets, FullTableRefusesAndWritesNothing) {
    TableSheetList.count = kTsMaxSheets;
    TableSheetList.counter = 4000;
    // The slot just past a full table of 256. A refusal that came only after the write would
    // overwrite this marker.
    TableSheetList.texts[256] = "spare";
    FakeMessageBox box;
    // Queues the answer to one message box whose text must contain 256. It has to be queued before
    // the call, and verifyAllConsumed then fails if no box was shown.
    box.expect("256", vbOK);
    EXPECT_FALSE(tsNewSheet(5, "More"));
    box.verifyAllConsumed();
    EXPECT_EQ(TableSheetList.count, kTsMaxSheets);
    EXPECT_EQ(TableSheetList.counter, 4000);
    EXPECT_EQ(TableSheetList.texts[256], "spare");
}

TEST_F(TableSheets, DefaultSheetTakesTenDataElements) {
    // 14 data elements with labels and a button between them.
    std::vector<ElementRec> els;
    // Data ids run from 100 to 113. After i = 0, 6 and 12 comes a label, after 3 and 9 a button.
    // Counting the first ten elements of whatever kind would stop at 106 instead of 109.
    for (int32_t i = 0; i < 14; ++i) {
        els.push_back(makeElement(100 + i, ekText, "F" + std::to_string(i)));
        if (i % 3 == 0) els.push_back(makeElement(200 + i, i % 2 ? ekButton : ekLabel, "x"));
    }
    // addForm returns the form's index, which is what tsNewDefaultSheet takes; the sheet stores
    // the form's id, 7, under ts_form_id.
    const int32_t fi = addForm(7, "Big", els);
    const int32_t empty = addForm(8, "Labels", {makeElement(1, ekLabel, "L"),
                                                makeElement(2, ekShape, "S")});
    TableSheetList.count = 2;
    TableSheetList.counter = 2000;

    ASSERT_TRUE(tsNewDefaultSheet(fi, -1));
    ASSERT_EQ(TableSheetList.count, 3);
    const std::string& big = TableSheetList.texts[2];
    EXPECT_EQ(sheetColumns(big), (Ids{-3, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    // The number in the name equals the count before the sheet was added: 2 here, and 3 for the
    // next sheet.
    EXPECT_EQ(ParGet(big, "ts_name"), "Sheet 2");
    EXPECT_EQ(ParGet(big, "ts_new"), "1");
    EXPECT_EQ(ParGet(big, "ts_form_id"), "7");
    EXPECT_EQ(ParGet(big, "ts_col_width109"), "1500");
    ParGet(big, "ts_col_width110");
    EXPECT_FALSE(ParFound);

    ASSERT_TRUE(tsNewDefaultSheet(empty, -1));
    const std::string& none = TableSheetList.texts[3];
    EXPECT_EQ(sheetColumns(none), (Ids{-3, -2}));
    EXPECT_EQ(ParGet(none, "ts_new"), "1");
    EXPECT_EQ(ParGet(none, "ts_name"), "Sheet 3");

    // Refilling an existing sheet keeps its id and its other keys.
    ParSet(TableSheetList.texts[2], "cr_100_n", "1");
    ParSet(TableSheetList.texts[2], "ts_new", "");
    // A slot number instead of -1 refills that sheet in place, so the count stays 4. The form id
    // and the column list change, from eleven columns to the two defaults.
    ASSERT_TRUE(tsNewDefaultSheet(empty, 2));
    EXPECT_EQ(TableSheetList.count, 4);
    EXPECT_EQ(ParGet(TableSheetList.texts[2], "ts_id"), "2001");
    EXPECT_EQ(ParGet(TableSheetList.texts[2], "ts_form_id"), "8");
    EXPECT_EQ(ParGet(TableSheetList.texts[2], "cr_100_n"), "1");
    EXPECT_EQ(ParGet(TableSheetList.texts[2], "ts_new"), "1");
    EXPECT_EQ(sheetColumns(TableSheetList.texts[2]), (Ids{-3, -2}));

    // Out of range: nothing written.
    EXPECT_FALSE(tsNewDefaultSheet(99, -1));
    EXPECT_FALSE(tsNewDefaultSheet(fi, 9));
    EXPECT_EQ(TableSheetList.count, 4);
}

TEST_F(TableSheets, CheckColumnsDropsDeletedElements) {
    addClients();
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        Ids expected;
    };
    // Form 5 has no elements 12, 13 and 14. While -3 survives, the list just gets shorter; a list
    // with nothing left falls back to -3, -2. An empty entry reads as id 0, which names no element
    // and is dropped.
    const Case cases[] = {
        {"one gone", {"-3", "57", "12", "88"}, {-3, 57, 88}},
        {"all elements gone", {"-3", "12", "13", "14"}, {-3}},
        {"only deleted elements", {"12", "13"}, {-3, -2}},
        {"empty entry reads 0", {"-3", "", "88"}, {-3, 88}},
        {"specials never removed", {"-250", "-60", "-7"}, {-250, -60, -7}},
        {"nothing to drop", {"57", "-3"}, {57, -3}},
    };
    for (const Case& c : cases) {
        std::string sheet = sheetOf({{"ts_form_id", "5"},
                                     {"ts_col_n", std::to_string(c.entries.size())}});
        for (size_t i = 0; i < c.entries.size(); ++i)
            ParSet(sheet, "ts_col_id" + std::to_string(i), c.entries[i]);
        tsCheckColumns(sheet);
        EXPECT_EQ(sheetColumns(sheet), c.expected) << c.name;
    }

    // Entries move as text; stale entries and keys of removed columns stay.
    std::string sheet = sheetOf({{"ts_form_id", "5"}, {"ts_col_n", "3"}, {"ts_col_id0", "12"},
                                 {"ts_col_id1", "0057"}, {"ts_col_id2", "-3"},
                                 {"ts_col_width12", "700"}});
    // Entry 0 (12) goes, so 0057 moves from 1 to 0 with its zeros and -3 from 2 to 1. Entry 2 is
    // not cleared, which is why readers must stop at ts_col_n.
    tsCheckColumns(sheet);
    EXPECT_EQ(ParGet(sheet, "ts_col_n"), "2");
    EXPECT_EQ(ParGet(sheet, "ts_col_id0"), "0057");
    EXPECT_EQ(ParGet(sheet, "ts_col_id1"), "-3");
    EXPECT_EQ(ParGet(sheet, "ts_col_id2"), "-3");
    EXPECT_EQ(ParGet(sheet, "ts_col_width12"), "700");
    // The default columns get no column keys.
    std::string gone = sheetOf({{"ts_form_id", "5"}, {"ts_col_n", "1"}, {"ts_col_id0", "12"}});
    tsCheckColumns(gone);
    ParGet(gone, "ts_col_width-3");
    EXPECT_FALSE(ParFound);
}

TEST_F(TableSheets, ColumnTitles) {
    addClients();
    const std::string sheet = sheetOf({{"ts_col_title57", "  Client name "},
                                       {"ts_col_title88", "   "}, {"ts_col_title-3", ""}});
    struct Case {
        int32_t id;
        bool stored;
        const char* expected;
    };
    // A stored title counts only when asked for and not blank. Otherwise a positive id takes its
    // element's name and a negative one the special column's name, or empty text if neither is
    // known.
    const Case cases[] = {
        {57, true, "Client name"},  // stored title, trimmed
        {57, false, "Name"},        // stored title not asked for
        {88, true, "City"},         // blank stored title: the element's name
        {-3, true, "Icon"},         // special column index 1
        {-2, true, "Title"},
        {-256, false, "Position"},
        {-7, true, ""},             // not a listed special column
        {12, true, ""},             // the form lacks the element
    };
    for (const Case& c : cases)
        EXPECT_EQ(tsColTitle(sheet, 5, c.id, c.stored), c.expected) << c.id;
    EXPECT_EQ(tsColTitle(sheet, 99, 57, false), "");
}

// A sort text is the form id followed by element ids, joined by semicolons. A trailing z sorts
// descending, as the captions below show: 57z reads as Name desc.
TEST_F(TableSheets, GroupKeyFirstAmongSortKeys) {
    // A=10, B=11, C=12, D=13, group G=20, previous group Old=30; form 5.
    struct Case {
        const char* name;
        const char* sort;
        const char* group;
        int32_t previous;
        const char* expected;
    };
    // Lists of up to two keys grow by the group key, while the lists of four and six keep their
    // length and lose their last key: 5;10;11;12z;13 becomes 5;20;10;11;12z. A previous group
    // gives its place and its z to the new one.
    const Case cases[] = {
        {"new group before two keys", "5;10;11", "20", 0, "5;20;10;11"},
        {"four keys stay four", "5;10;11;12z;13", "20", 0, "5;20;10;11;12z"},
        {"group already a key moves up", "5;10z;11;20", "20", 0, "5;20;10z;11"},
        {"previous group replaced, direction kept", "5;30z;11", "20", 30, "5;20z;11"},
        {"no keys", "5", "20", 0, "5;20"},
        {"already first", "4;20z;11", "20", 0, "4;20z;11"},
        {"no group", "4;10;11", "0", 0, "4;10;11"},
        {"six keys: the sixth drops", "5;1;2;3;4;5;6", "20", 0, "5;20;1;2;3;4;5"},
        {"form id set from the caller", "3;10", "20", 0, "5;20;10"},
    };
    // Form 5 must not exist yet in this loop, so the caption falls back to this string. That is
    // why addClients runs only after it.
    setText(1312, {"unsorted"});
    for (const Case& c : cases) {
        std::string sheet = sheetOf({{"ts_sort", c.sort}, {"ts_group_id0", c.group}});
        const std::string shown = tsSortGroupFirst(sheet, c.previous, "ts_group_id0", "ts_sort", 5);
        EXPECT_EQ(ParGet(sheet, "ts_sort"), c.expected) << c.name;
        EXPECT_EQ(shown, "unsorted") << c.name << ": no form 5, no keys to name";
    }
    // Other keys (the print options' "sort").
    std::string props = sheetOf({{"sort", "5;10"}, {"grp", "20"}});
    tsSortGroupFirst(props, 0, "grp", "sort", 5);
    EXPECT_EQ(ParGet(props, "sort"), "5;20;10");

    // The caption describes the sort text afterwards, changed or not.
    addClients();
    std::string sheet = sheetOf({{"ts_sort", "5;57z"}, {"ts_group_id0", "88"}});
    EXPECT_EQ(tsSortGroupFirst(sheet, 0, "ts_group_id0", "ts_sort", 5), "City, Name desc");
    EXPECT_EQ(tsSortGroupFirst(sheet, 0, "ts_group_id0", "ts_sort", 5), "City, Name desc");
    ParSet(sheet, "ts_group_id0", "57");
    // The sort text is 5;88;57z by now. The previous group 88 becomes 57 in place and the 57z
    // behind it stays, so the caption names the field twice.
    EXPECT_EQ(tsSortGroupFirst(sheet, 88, "ts_group_id0", "ts_sort", 5), "Name, Name desc");
}

TEST_F(TableSheets, RowHeights) {
    // Each step adds half of the standard 20 pixels: 3 gives 20 + 3 * 10 = 50. Empty or
    // non-numeric text counts as 0.
    const std::pair<const char*, int32_t> cases[] = {{"", 20}, {"0", 20}, {"1", 30}, {"2", 40},
                                                     {"3", 50}, {"x", 20}};
    for (const auto& [value, px] : cases)
        EXPECT_EQ(tsRowHeightPixels(sheetOf({{"ts_row_height", value}})), px) << value;
}

TEST_F(TableSheets, PersistenceHooksUseTheRealDefaults) {
    std::string props;
    // Called through the hook table, so this also fails when the hook is not connected to the
    // sheet defaults.
    headHooks().resultSheetKeys(props, 5, "For Query 3");
    EXPECT_EQ(ParGet(props, "ts_id"), "0");
    EXPECT_EQ(ParGet(props, "ts_type"), "1");
    EXPECT_EQ(ParGet(props, "ts_name"), "For Query 3");
    EXPECT_EQ(sheetColumns(props), (Ids{-3, -2}));
    EXPECT_EQ(ParGet(props, "ts_header_font"), kStandardFontText);

    // Before the upgrade rel_fn counts the fields, rel_f0 names the first and rel_fw57 holds its
    // width. The 800 must move to ts_col_width57, while the font, which the grid lacks, comes from
    // the defaults.
    std::string grid = sheetOf({{"rel_fn", "1"}, {"rel_f0", "57"}, {"rel_fw57", "800"}});
    neUpgradeRelGridSheet(grid, 5);
    EXPECT_EQ(ParGet(grid, "ts_name"), "New Sheet");
    EXPECT_EQ(ParGet(grid, "ts_col_font57"), kStandardFontText);
    EXPECT_EQ(ParGet(grid, "ts_col_width57"), "800");
}

}  // namespace
}  // namespace kzmtest
