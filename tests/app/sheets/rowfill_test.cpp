// Rows of a record grid on the records test database (see records_db.h):
// lazy filling of many rows, hidden rows of unreadable records, cells of
// another form, password masking, refresh by field and by record through
// the noted dependencies, the row-index cache and the header shown only
// while rows exist.
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>


#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "grids/gridview.h"
#include "persist/filevalue.h"
#include "persist/records.h"
#include "persist/textstore.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/runstate.h"
#include "records/services.h"
#include "records_db.h"
#include "records_fixture.h"
#include "sheets/grouprows.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "ui/uitext.h"

namespace kzmtest {
namespace {

struct RowFill : RecordsDbTest {
    void SetUp() override {
        RecordsDbTest::SetUp();
        GridRowIndexCache = -1;
        grid.resize(500, 300);
    }
    void TearDown() override {
        txtIdMapClear(GridFormIds);
        txtIdMapClear(GridNoRules);
        GridDefaultBackColor = 0;
        RecordsDbTest::TearDown();
    }
    void setUp(int32_t form, std::vector<int32_t> cols, std::vector<std::pair<std::string, std::string>> extra = {}) {
        std::string s;
        std::string name = "S";
        tsSetDefaults(s, form, 2001, 1, name);
        ParSet(s, "ts_col_n", std::to_string(cols.size()));
        for (size_t i = 0; i < cols.size(); ++i)
            ParSet(s, "ts_col_id" + std::to_string(i), std::to_string(cols[i]));
        for (const auto& [k, v] : extra) ParSet(s, k, v);
        tsSet(grid, s);
    }
    void show() {
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    std::string cell(int32_t row, const char* key) {
        return grid.Model().CellText(row, grid.Model().ColumnNumber(key));
    }
    void setCell(int32_t row, const char* key, const std::string& v) {
        grid.Model().SetCell(row, grid.Model().ColumnNumber(key), GridValue{v});
    }
    int32_t state(int32_t row) { return std::get<int32_t>(grid.Model().Cell(row, kGridFillCol)); }
    std::string deps(int32_t row) { return grid.Model().CellText(row, kGridDepCol); }
    RecordRec load(int32_t id) { return RecordsDbTest::load(id); }
    Grid grid;
};

TEST_F(RowFill, OnlyRowsInViewAreFilledAndNoneTwice) {
    setUp(kPerson, {1, -2});
    for (int32_t i = 0; i < 10000; ++i) grAddRecordRow(grid, 10 + i % 3);
    show();
    grRefreshRows(grid, false);
    const int32_t first = grid.FirstVisibleRow();
    const int32_t last = grid.LastVisibleRow();
    ASSERT_GT(last, first);
    ASSERT_LT(last, 100);
    for (int32_t row = 1; row <= 10000; ++row) {
        const int32_t index = grid.Model().RowIndexOfNumber(row);
        const bool inView = index >= first && index <= last;
        ASSERT_EQ(grid.Model().CellText(row, kGridFillCol), inView ? "1" : "") << row;
    }
    EXPECT_EQ(cell(1, "1"), "Ann");
    EXPECT_EQ(cell(2, "1"), "Bob");
    // Scrolled away and back: filled rows are not filled again.
    setCell(1, "1", "kept");
    grid.EnsureVisible(5000);
    grRefreshRows(grid, false);
    const int32_t row5000 = grid.Model().RowNumberAt(5000);
    EXPECT_EQ(state(row5000), kRowFilled);
    grRefreshRows(grid, true);
    EXPECT_EQ(grid.FirstVisibleRow(), first);
    grRefreshRows(grid, false);
    EXPECT_EQ(cell(1, "1"), "kept");
    EXPECT_TRUE(grid.Redraw());
}

TEST_F(RowFill, UnreadableRecordsAreHidden) {
    setUp(kPerson, {1});
    for (int32_t id : {20, 10, 20, 11}) grAddRecordRow(grid, id);
    show();
    grRefreshRows(grid, false);
    // Index 1 (the first data row under the header) is collapsed, not hidden.
    EXPECT_EQ(state(1), kRowHiddenState);
    EXPECT_FALSE(grid.Model().RowHidden(1));
    EXPECT_EQ(grid.Model().RowHeight(1), 0);
    EXPECT_EQ(state(3), kRowHiddenState);
    EXPECT_TRUE(grid.Model().RowHidden(3));
    EXPECT_EQ(state(2), kRowFilled);
    EXPECT_EQ(cell(2, "1"), "Ann");
    EXPECT_EQ(cell(4, "1"), "Bob");
    EXPECT_EQ(cell(1, "1"), "");
}

TEST_F(RowFill, CellOfAnotherFormIsEmptyAndPasswordsMasked) {
    putRecord(15, kPerson, kMain, {{1, "Pat"}, {30, "secret"}});
    FormsTable[1].elements.push_back(makeElement(30, ekText, "Pass", {{"ttype", "1"}}));
    FormsTable[1].elementCount++;
    forgetCaches();
    setUp(kPerson, {1, 30, -2});
    grAddRecordRow(grid, 13);  // an item, not a person
    grAddRecordRow(grid, 15);
    show();
    grRefreshRows(grid, false);
    EXPECT_EQ(cell(1, "1"), "");
    EXPECT_EQ(cell(1, "-2"), "x");  // special columns are the record's own
    EXPECT_EQ(cell(2, "30"), "******");
    EXPECT_EQ(RunNow.passwordMaskOnce, 0);
}

// A file link's name with letters the database's code page lacks: its cell
// shows every letter, while the field's value (searched and exported) is
// the database's text, with "?" for them.
TEST_F(RowFill, AFileNameShowsEveryLetterInItsCell) {
    ASSERT_FALSE(codecIsUnicode());
    const QString name = QString::fromUtf8("\u0141\u00F3d\u017A-biuro.pdf");  // Łódź-biuro.pdf
    putRecord(15, kPerson, kMain, {{1, "Pat"}, {31, neMakeFileValue(nePathToStored("/home/ola/" + name), 5)}});
    FormsTable[1].elements.push_back(makeElement(31, ekLink, "Contract", {{"doing", "7"}}));
    FormsTable[1].elementCount++;
    forgetCaches();
    setUp(kPerson, {1, 31});
    grAddRecordRow(grid, 15);
    show();
    grRefreshRows(grid, false);
    EXPECT_EQ(uiToWidget(cell(1, "31")), name);
    EXPECT_EQ(cell(1, "1"), "Pat");
    EXPECT_EQ(adGetFieldValue(load(15), 31, 0, 0, {}), codecFromQString(name));
}

// A sheet that names no form (as the Recycle Bin's, which lists records of
// every form, with special columns only) shows each record's title through
// its own form.
TEST_F(RowFill, ASheetOfNoFormShowsEachRecordsOwnValues) {
    putRecord(15, kPerson, kMain, {{1, "Pat"}});
    forgetCaches();
    setUp(-1, {-2});
    for (int32_t id : {13, 15}) grAddRecordRow(grid, id);
    show();
    grRefreshRows(grid, false);
    for (int32_t row : {1, 2}) {
        const RecordRec record = load(row == 1 ? 13 : 15);
        EXPECT_EQ(cell(row, "-2"), adGetFieldValue(record, -2, 0, 0, {})) << "row " << row;
        EXPECT_FALSE(cell(row, "-2").empty()) << "row " << row;
    }
    EXPECT_EQ(cell(2, "-2"), "Pat");
}

// Rows are filled from a plan of the sheet's columns kept with the grid: a
// change of the form's element or of the sheet's columns shows in the next
// row filled.
TEST_F(RowFill, FillFollowsChangesOfTheFormAndTheColumns) {
    setUp(kPerson, {1, 5});
    grAddRecordRow(grid, 10);
    grAddRecordRow(grid, 11);
    const RecordRec ann = load(10);
    grFillRecordRow(grid, 1, ann);
    EXPECT_EQ(cell(1, "1"), "Ann");
    EXPECT_EQ(cell(1, "5"), adGetFieldValue(ann, 5, 0, 0, {}));
    ASSERT_NE(cell(1, "5"), "2024-01-14");  // shown as a date
    // The date element becomes a plain text in place.
    FormRec& person = FormsTable[1];
    ParSet(person.elements[static_cast<size_t>(frElIndex(5, person))].props, "ttype", "0");
    grFillRecordRow(grid, 1, ann);
    EXPECT_EQ(cell(1, "5"), "2024-01-14");
    // Another sheet on the same grid: its columns.
    setUp(kPerson, {5, 1, 4});
    grAddRecordRow(grid, 10);
    grFillRecordRow(grid, 1, ann);
    EXPECT_EQ(cell(1, "5"), "2024-01-14");
    EXPECT_EQ(cell(1, "1"), "Ann");
    EXPECT_EQ(cell(1, "4"), adGetFieldValue(ann, 4, 0, 0, {}));
    EXPECT_EQ(grid.Model().Cols(), kGridFirstSheetCol + 2);
}

TEST_F(RowFill, RefreshByFieldFollowsTheNotedReads) {
    // Element 31 "Eight" computes field(6) + 1 (field 6 is its own formula 7).
    FormsTable[1].elements.push_back(makeElement(
        31, ekText, "Eight",
        {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", txtEncode(mathValue("field(6)+1"))}}));
    FormsTable[1].elementCount++;
    setUp(kPerson, {1, 31, 6, 2, -2});
    grAddRecordRow(grid, 10);
    show();
    grRefreshRows(grid, false);
    ASSERT_NE(deps(1).find("&6:31&"), std::string::npos) << deps(1);
    ASSERT_NE(deps(1).find("*11:2*"), std::string::npos) << deps(1);
    EXPECT_EQ(cell(1, "31"), "8");
    for (const char* k : {"1", "31", "6", "2", "-2"}) setCell(1, k, "old");
    EXPECT_TRUE(grRefreshRecordRow(grid, load(10), 6));
    EXPECT_EQ(cell(1, "31"), "8");   // reads field 6
    EXPECT_EQ(cell(1, "6"), "7");    // the field itself
    EXPECT_EQ(cell(1, "1"), "old");
    EXPECT_EQ(cell(1, "2"), "old");
    EXPECT_EQ(cell(1, "-2"), "old");
    EXPECT_NE(deps(1).find("&6:31&"), std::string::npos) << deps(1);
    // The title element refreshes the title column too.
    EXPECT_TRUE(grRefreshRecordRow(grid, load(10), 1));
    EXPECT_EQ(cell(1, "1"), "Ann");
    EXPECT_NE(cell(1, "-2"), "old");
    EXPECT_EQ(cell(1, "2"), "old");
    // The whole row.
    EXPECT_TRUE(grRefreshRecordRow(grid, load(10), -1));
    EXPECT_EQ(cell(1, "2"), "Bob");
    EXPECT_FALSE(grRefreshRecordRow(grid, load(11), -1));
}

// The dependency cell holds what the last fill of the row noted: nothing for
// a row reading only its own fields, and nothing again once a refill no
// longer reads another field.
TEST_F(RowFill, DependencyCellHoldsWhatTheLastFillNoted) {
    FormsTable[1].elements.push_back(makeElement(
        31, ekText, "Eight",
        {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", txtEncode(mathValue("field(6)+1"))}}));
    FormsTable[1].elementCount++;
    setUp(kPerson, {1, 31});
    grAddRecordRow(grid, 10);
    grAddRecordRow(grid, 12);
    const RecordRec ann = load(10);
    grFillRecordRow(grid, 1, ann);
    EXPECT_NE(deps(1).find("&6:31&"), std::string::npos) << deps(1);
    // Element 31 becomes a plain text: the refilled row reads nothing else.
    FormRec& person = FormsTable[1];
    ParSet(person.elements[static_cast<size_t>(frElIndex(31, person))].props, "ttype", "0");
    grFillRecordRow(grid, 1, ann);
    EXPECT_EQ(deps(1), "");
    EXPECT_EQ(state(1), kRowFilled);
    grFillRecordRow(grid, 2, load(12));
    EXPECT_EQ(deps(2), "");
    EXPECT_EQ(state(2), kRowFilled);
    // An empty dependency cell is left as it was.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(grid.Model().Cell(2, kGridDepCol)));
}

// A sheet whose columns read only the record fills a row in one go; with a
// column that needs the general field value it fills cell by cell. Both
// write the same cells, of the same kinds: texts, dates, masked passwords,
// formatted numbers, empty cells for a record of another form, and the
// fill state and dependency cell. A column retyped in place between two
// fills shows the value for its new type.
TEST_F(RowFill, RowsReadingOnlyTheRecordAreWhatCellByCellFillWrites) {
    putRecord(15, kPerson, kMain, {{1, "Pat"}, {5, "1999-12-31"}, {30, "secret"}, {32, "7.125"}});
    FormRec& person = FormsTable[1];
    person.elements.push_back(makeElement(30, ekText, "Pass", {{"ttype", "1"}}));
    person.elements.push_back(makeElement(32, ekText, "Cost", {{"ttype", "5"}, {"tformat", "0.00"}}));
    person.elementCount += 2;
    forgetCaches();
    const std::vector<int32_t> direct = {1, 5, 30, 32};
    std::vector<int32_t> general = direct;
    general.push_back(6);  // its own formula, which reads no other field
    setUp(kPerson, general);  // grid: cell by cell
    Grid oneCall;
    {
        std::string s;
        std::string name = "S";
        tsSetDefaults(s, kPerson, 2001, 1, name);
        ParSet(s, "ts_col_n", std::to_string(direct.size()));
        for (size_t i = 0; i < direct.size(); ++i) ParSet(s, "ts_col_id" + std::to_string(i), std::to_string(direct[i]));
        tsSet(oneCall, s);
    }
    const std::vector<int32_t> ids = {10, 13, 15, 12};
    for (int32_t id : ids) {
        grAddRecordRow(grid, id);
        grAddRecordRow(oneCall, id);
    }
    // A stale dependency text in one row, cleared by the fill.
    grid.Model().SetCell(3, kGridDepCol, GridValue{std::string("&1:5&")});
    oneCall.Model().SetCell(3, kGridDepCol, GridValue{std::string("&1:5&")});
    const auto compare = [&](const char* when) {
        for (int32_t row = 1; row <= static_cast<int32_t>(ids.size()); ++row) {
            const RecordRec record = load(ids[static_cast<size_t>(row - 1)]);
            grFillRecordRow(grid, row, record);
            grFillRecordRow(oneCall, row, record);
            EXPECT_EQ(RunNow.passwordMaskOnce, 0);
            ASSERT_EQ(oneCall.Model().Cols(), kGridFirstSheetCol + static_cast<int>(direct.size()) - 1);
            for (int col = 2; col <= oneCall.Model().Cols(); ++col)
                EXPECT_EQ(oneCall.Model().Cell(row, col), grid.Model().Cell(row, col))
                    << when << ": row " << row << " column " << col;
        }
    };
    // Formats show as "format|value".
    recordSlots().formatValue = [](const std::string& v, const std::string& f) { return f + "|" + v; };
    compare("first fill");
    EXPECT_EQ(cell(3, "30"), "******");
    EXPECT_EQ(cell(3, "32"), "0.00|7.125");
    EXPECT_EQ(cell(2, "1"), "");
    EXPECT_EQ(cell(3, "5"), adGetFieldValue(load(15), 5, 0, 0, {}));
    EXPECT_EQ(deps(3), "");
    // Column 32 becomes a number column: the value without its format.
    for (Grid* g : {&grid, &oneCall}) g->Model().SetValueType(g->Model().ColumnNumber("32"), gtDouble);
    compare("number column");
    EXPECT_EQ(oneCall.Model().Cell(3, oneCall.Model().ColumnNumber("32")), GridValue(7.125));
    // And a text column again, changed through the column itself.
    for (Grid* g : {&grid, &oneCall}) g->Model().Column(g->Model().ColumnNumber("32")).valueType = gtText;
    compare("text column");
    EXPECT_EQ(oneCall.Model().Cell(3, oneCall.Model().ColumnNumber("32")), GridValue(std::string("0.00|7.125")));
    recordSlotsReset();
}

// A record of form Person held in memory, its fields in the order given
// (ids out of order are kept so: a damaged record read from a file).
RecordRec memoryRecord(int32_t id, std::vector<std::pair<int32_t, std::string>> fields) {
    RecordRec r;
    r.id = id;
    r.formId = 1;
    r.folderId = 3;
    r.fieldCount = static_cast<int16_t>(fields.size());
    for (auto& [field, text] : fields) {
        r.fieldIds.push_back(field);
        r.texts.push_back(std::move(text));
    }
    return r;
}

// Rows of one plan filled one after another: each record's fields are found
// wherever it holds them (the same places as the row before, other places,
// missing, more fields, a damaged order or count), and dates follow the
// default locale set between rows. Every cell is the field's value.
TEST_F(RowFill, DirectRowsShowEachRecordsOwnFieldsInTheLocaleOfTheRow) {
    // Name, Born (a date) and Pick (a combo: its stored text).
    const std::vector<int32_t> fields = {1, 5, 9};
    setUp(kPerson, fields);
    RecordRec shortCount = memoryRecord(60, {{1, "Kim"}, {5, "2024-03-04"}, {9, "p"}});
    shortCount.fieldCount = 1;  // the arrays hold more than the count says
    RecordRec unordered = memoryRecord(61, {{5, "2024-05-06"}, {1, "Lou"}, {9, "q"}, {1, "Max"}});
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    RecordRec unavailable = memoryRecord(64, {{1, "Kit"}, {5, "2024-01-21"}, {9, "m"}});
    unavailable.unavailable = -1;
    // What else holds while the row is filled: values of the calculation
    // session (of this record's name, of another record's) or a value being
    // worked out (of another record).
    enum Around { kNothing, kOwnSessionValue, kOtherSessionValue, kWorkedOut };
    struct Case {
        const char* what;
        RecordRec record;
        QLocale locale;
        Around around = kNothing;
    };
    const Case cases[] = {
        {"usual places", memoryRecord(50, {{1, "Ann"}, {5, "2024-01-14"}, {9, "a"}}), us},
        {"same places, other locale", memoryRecord(51, {{1, "Bob"}, {5, "2024-01-15"}, {9, "b"}}), de},
        {"same places, locale back", memoryRecord(52, {{1, "Cy"}, {5, "2024-01-16"}, {9, "c"}}), us},
        {"a field before them", memoryRecord(53, {{-252, "x"}, {1, "Dee"}, {5, "2024-01-17"}, {9, "d"}}), us},
        {"the date missing", memoryRecord(54, {{1, "Eve"}, {9, "e"}}), de},
        {"same ids, other texts", memoryRecord(55, {{1, "Fay"}, {9, "f"}}), de},
        {"a field the form lacks", memoryRecord(56, {{1, "Gus"}, {5, "2024-01-18"}, {9, "g"}, {40, "h"}}), us},
        {"no fields", memoryRecord(57, {}), us},
        {"usual places again", memoryRecord(58, {{1, "Hal"}, {5, "2024-01-19"}, {9, "i"}}), de},
        {"count short of the arrays", shortCount, us},
        {"ids out of order", unordered, de},
        {"one more field after them", memoryRecord(62, {{1, "Ivy"}, {5, "2024-01-20"}, {9, "j"}, {12, "k"}}), us},
        {"usual places at the end", memoryRecord(63, {{1, "Jo"}, {5, "not a date"}, {9, "l"}}), us},
        {"an unavailable record", unavailable, de},
        {"its name held by the session", memoryRecord(65, {{1, "Lee"}, {5, "2024-01-22"}, {9, "n"}}), us,
         kOwnSessionValue},
        {"another's value held by the session", memoryRecord(66, {{1, "Mo"}, {5, "2024-01-23"}, {9, "o"}}), de,
         kOtherSessionValue},
        {"another's value being worked out", memoryRecord(67, {{1, "Ned"}, {5, "2024-01-24"}, {9, "p"}}), us,
         kWorkedOut},
        {"usual places after them", memoryRecord(68, {{1, "Oz"}, {5, "2024-01-25"}, {9, "q"}}), de},
    };
    const QLocale saved;
    int32_t row = 0;
    for (const Case& c : cases) {
        grAddRecordRow(grid, c.record.id);
        ++row;
        QLocale::setDefault(c.locale);
        if (c.around == kOwnSessionValue) RunNow.calcSessionValues[{c.record.id, 1}] = CalcSessionValue{42.5, 0};
        if (c.around == kOtherSessionValue) RunNow.calcSessionValues[{999, 1}] = CalcSessionValue{7, 0};
        if (c.around == kWorkedOut) RunNow.fieldValueStack.push_back({999, 1});
        grFillRecordRow(grid, row, c.record);
        EXPECT_EQ(state(row), kRowFilled) << c.what;
        EXPECT_EQ(deps(row), "") << c.what;
        for (int32_t field : fields) {
            const std::string key = std::to_string(field);
            EXPECT_EQ(cell(row, key.c_str()), adGetFieldValue(c.record, field, 0, 0, {}))
                << c.what << ", field " << field;
        }
        if (c.around == kOwnSessionValue) {
            EXPECT_EQ(cell(row, "1"), "42.5") << c.what;
        }
        if (c.around == kWorkedOut) {
            EXPECT_EQ(RunNow.fieldValueStack.size(), 1u) << c.what;
        }
        RunNow.calcSessionValues.clear();
        RunNow.fieldValueStack.clear();
    }
    EXPECT_EQ(cell(row - 4, "1"), "") << "an unavailable record";
    // The locale's own texts, not only the same as the general path.
    EXPECT_EQ(cell(2, "5"), "15.01.2024");
    EXPECT_EQ(cell(3, "5"), "1/16/2024");
    QLocale::setDefault(saved);
}

// The plan is made again for each thing it was made from: the element's
// properties changed in place (to a text of the same length), its kind, the
// form's elements moved, the sheet's form and the colour-rule flag (the
// grid's columns: above). After each change a row shows what the general
// path does.
TEST_F(RowFill, PlanFollowsEveryChangeItWasMadeFrom) {
    setUp(kPerson, {1, 5, 9});
    const RecordRec ann = memoryRecord(70, {{1, "Ann"}, {5, "2024-01-14"}, {9, "3"}});
    FormRec& person = FormsTable[1];
    const auto element = [&person](int32_t id) -> ElementRec& {
        return person.elements[static_cast<size_t>(frElIndex(id, person))];
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"date becomes a text in place", [&] { ParSet(element(5).props, "ttype", "0"); }},
        {"and a date again", [&] { ParSet(element(5).props, "ttype", "3"); }},
        {"a format of its own", [&] { ParSet(element(5).props, "tformat", "x"); }},
        {"the combo becomes a password", [&] {
             element(9).kind = ekText;
             ParSet(element(9).props, "ttype", "1");
         }},
        {"elements moved", [&] { person.elements.reserve(person.elements.capacity() * 2 + 1); }},
        {"another sheet form", [&] { txtIdMapSet(GridFormIds, grid.hWnd(), kItem); }},
        {"the sheet form back", [&] { txtIdMapSet(GridFormIds, grid.hWnd(), kPerson); }},
        {"colour rules on", [&] { txtIdMapSet(GridNoRules, grid.hWnd(), 0); }},
        {"colour rules off", [&] { txtIdMapSet(GridNoRules, grid.hWnd(), 1); }},
    };
    recordSlots().formatValue = [](const std::string& v, const std::string& f) { return f + "|" + v; };
    grAddRecordRow(grid, ann.id);
    for (const Case& c : cases) {
        c.change();
        RunNow.passwordMaskOnce = 0;
        grFillRecordRow(grid, 1, ann);
        const bool sameForm = txtIdMapGet(GridFormIds, grid.hWnd()) == ann.formId;
        for (int32_t field : {1, 5, 9}) {
            RunNow.passwordMaskOnce = -1;
            const std::string expected = sameForm ? adGetFieldValue(ann, field, 0, 0, {}) : "";
            RunNow.passwordMaskOnce = 0;
            EXPECT_EQ(cell(1, std::to_string(field).c_str()), expected) << c.what << ", field " << field;
        }
    }
    EXPECT_EQ(cell(1, "9"), "*");
    EXPECT_EQ(cell(1, "5"), "x|2024-01-14");
    recordSlotsReset();
}

TEST_F(RowFill, RefreshByRecordFillsOnlyTheNotedColumns) {
    setUp(kPerson, {1, 2, -2});
    for (int32_t id : {10, 11, 12}) grAddRecordRow(grid, id);
    show();
    grRefreshRows(grid, false);
    for (int32_t r : {1, 2, 3})
        for (const char* k : {"1", "2", "-2"}) setCell(r, k, "old");
    grRefreshLinkedRows(grid, 11);  // Ann's friend is Bob
    EXPECT_EQ(cell(1, "2"), "Bob");
    EXPECT_EQ(cell(1, "1"), "old");
    EXPECT_EQ(cell(2, "2"), "old");
    EXPECT_EQ(cell(3, "2"), "old");
}

TEST_F(RowFill, RowFilterHidesRowsOfItsGridOnly) {
    // Name = "Ann" (rule 0 is the comment line).
    RuleSet set;
    set.formId = kPerson;
    set.rules.resize(2);
    ParSet(set.rules[0].props, "comment", "1");
    set.rules[1].leftId = 1;
    set.rules[1].op = 3;
    set.rules[1].value = "0Ann";
    set.ruleCount = 2;
    RowFilterRules = adCompileRuleSet(set, RecordRec{}, {}, false, VarFrame{}, false);
    ASSERT_EQ(RowFilterRules.errorFlag, 0);
    RowFilterGridHandle = grid.hWnd();
    setUp(kPerson, {1});
    for (int32_t id : {11, 10, 11}) grAddRecordRow(grid, id);
    show();
    grRefreshRows(grid, false);
    EXPECT_EQ(state(2), kRowFilled);
    EXPECT_EQ(state(3), kRowHiddenState);
    EXPECT_EQ(state(1), kRowHiddenState);

    Grid other;
    std::string s = grid.Tag;
    tsSet(other, s);
    for (int32_t id : {11, 10}) grAddRecordRow(other, id);
    other.resize(400, 300);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    grRefreshRows(other, false);
    EXPECT_EQ(other.Model().CellText(1, 4), "Bob");
    RowFilterGridHandle = 0;
    RowFilterRules = {};
}

TEST_F(RowFill, RowIndexCache) {
    setUp(kPerson, {1});
    for (int32_t id : {11, 10, 11, 12}) grAddRecordRow(grid, id);
    EXPECT_EQ(grRowOfRecord(grid, 10), 2);
    EXPECT_EQ(GridRowIndexCache, 2);  // the header is index 0
    // Answered from the cache: the row after the last one found.
    EXPECT_EQ(grRowOfRecord(grid, 11), 3);
    EXPECT_EQ(grRowOfRecord(grid, 999), 0);
    EXPECT_EQ(GridRowIndexCache, -1);
    EXPECT_EQ(grRowOfRecord(grid, 11), 1);
    EXPECT_EQ(grRowOfRecord(grid, 0), 0);
    EXPECT_EQ(grRowRecordId(grid, 0), 0);  // the header row
    EXPECT_EQ(grRowRecordId(grid, 4), 12);
    EXPECT_EQ(grRowRecordId(grid, 5), 0);
    EXPECT_TRUE(grDeleteRecordRow(grid, 12));
    EXPECT_FALSE(grDeleteRecordRow(grid, 12));
    grHideRecordRow(grid, 11);
    EXPECT_EQ(grid.Model().RowHeight(1), 0);  // index 1
    EXPECT_TRUE(grRowExists(grid, 3));
    EXPECT_FALSE(grRowExists(grid, 4));
    EXPECT_TRUE(grColumnExists(grid, "1"));
    EXPECT_FALSE(grHasColumn(grid, "77"));
}

TEST_F(RowFill, HeaderOnlyWhileRowsExist) {
    setUp(kPerson, {1}, {{"ts_header_hide", "1"}});
    grUpdateHeaderVisibility(grid);
    EXPECT_EQ(grid.Model().HeaderRows(), 0);
    grAddRecordRow(grid, 10);
    EXPECT_EQ(grid.Model().HeaderRows(), 1);
    EXPECT_TRUE(grDeleteRecordRow(grid, 10));
    EXPECT_EQ(grid.Model().HeaderRows(), 0);
    // Without the key nothing changes.
    setUp(kPerson, {1});
    grid.Model().SetHeaderRows(0);
    grAddRecordRow(grid, 10);
    EXPECT_EQ(grid.Model().HeaderRows(), 0);
}

// A saved record refreshes every record list of the main window, the result
// lists included, whether or not a sheet ever set them up. A grid without
// the key columns lists no records: the row routines find nothing in it and
// change nothing, where they used to fail on the missing "-200" and "-1".
TEST_F(RowFill, GridsNeverSetUpListNoRecords) {
    struct Case {
        const char* name;
        std::function<void(Grid&)> make;
    };
    const Case cases[] = {
        {"new grid, header row only", [](Grid&) {}},
        {"set up, then emptied for the content panel",
         [this](Grid& g) {
             std::string s = grid.Tag;
             tsSet(g, s);
             grAddRecordRow(g, 10);
             g.Model().RemoveAllRows();
             g.Model().RemoveAllColumns();
         }},
        {"other columns with rows",
         [](Grid& g) {
             GridStore& m = g.Model();
             m.AddColumn("a");
             m.AddColumn("b");
             m.AddRow("*10:;x");
             m.AddRow("11;y");
         }},
    };
    setUp(kPerson, {1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid other;
        c.make(other);
        const int before = other.Model().Cols();
        const int32_t rows = other.Model().RowIndexCount();
        EXPECT_NO_THROW(grRefreshLinkedRows(other, 10));
        EXPECT_EQ(grRowOfRecord(other, 10), 0);
        EXPECT_FALSE(grDeleteRecordRow(other, 10));
        EXPECT_NO_THROW(grRefillAllRows(other));
        RecordRec ann;
        neLoadAdRec(10, ann, false, false);
        EXPECT_FALSE(grRefreshRecordRow(other, ann, -1));
        EXPECT_EQ(other.Model().Cols(), before);
        EXPECT_EQ(other.Model().RowIndexCount(), rows);
    }
}

}  // namespace
}  // namespace kzmtest
