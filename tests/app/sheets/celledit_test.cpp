// Editing field values in the cells of the main record grid: the typed text
// brought into the stored form of its element, a second cell of the same
// row, the commit when another row's cell opens (a failed check puts the
// user back into the failing cell, a cancelling confirm script keeps the
// record held), asterisks of an unchanged password, the refusal of an
// element the user may not edit, and the database-wide editing switch.
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cells_fixture.h"
#include "confirmscript.h"
#include "core/datetext.h"
#include "core/partext.h"
#include "persist/editedrecs.h"
#include "persist/recvalues.h"
#include "records/recevents.h"
#include "sheets/celledit.h"
#include "sheets/gridedit.h"
#include "sheets/gridhooks.h"
#include "sheets/rowfill.h"

namespace kzmtest {
namespace {

using CellEditTest = CellsGridTest;

TEST_F(CellEditTest, TypedTextsTakeTheStoredFormOfTheirElement) {
    // A whole-number field, read in an English user's locale as a form's
    // box reads it.
    constexpr int32_t kPages = 16;
    FormRec& person = FormsTable[1];
    person.elements.push_back(makeElement(kPages, ekText, "Pages", {{"ttype", "5"}, {"tformat", "math ### ##0"}}));
    person.elementCount = static_cast<int16_t>(person.elements.size());
    const QLocale localeBefore;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        int32_t element;
        std::string typed;
        std::optional<std::string> stored;  // nullopt: the value before stays
    } cases[] = {
        // Flags: only these exact texts clear the flag.
        {kDone, "False", ""},
        {kDone, "0", ""},
        {kDone, "No", ""},
        {kDone, "\xCD\xE5\xF2", ""},  // "Нет" in code page 1251
        {kDone, "", ""},
        {kDone, "false", "1"},
        {kDone, "NO", "1"},
        {kDone, "yes", "1"},
        // Dates.
        {5, "2024-03-05", "2024-03-05"},
        {5, "", ""},
        {5, "   ", ""},
        {5, "2024-03-05 10:00", std::nullopt},
        {5, "no date", std::nullopt},
        // Times.
        {kAt, "7:05", "07:05:00"},
        {kAt, "19:30:15", "19:30:15"},
        {kAt, "", ""},
        {kAt, "25:00", std::nullopt},
        // Numbers: the user's separators; a fraction in a whole-number
        // field and letters are refused.
        {kPages, "2,500", "2500"},
        {kPages, "1.5", std::nullopt},
        {kPages, "abc", std::nullopt},
        {kPages, "", ""},
        // Other elements take the text as typed.
        {1, "  Ann B ", "  Ann B "},
    };
    Grid& grid = makeGrid("MainGrid", {1, 5, kDone, kAt, kPin, kPages}, true, {10, 11});
    showWindow();
    setText(5336, {"5336/0 [*]", "5336/1 [*]", "5336/2 [*]", "5336/3 [*]", "5336/4 [*]"});
    takeMessages();
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.element) + " '" + c.typed + "'";
        const int32_t number = grRowOfRecord(grid, 10);
        ASSERT_TRUE(grid.SetRow(number)) << what;
        const int col = grid.Model().ColumnNumber(std::to_string(c.element));
        grid.SetCol(col);
        bool cancel = false;
        grBeforeEdit(grid, grid.RowIndex(), col, 1, cancel);
        ASSERT_FALSE(cancel) << what;
        ASSERT_EQ(GridEditRow.record.id, 10) << what;
        const std::string before = adGetData(GridEditRow.record, c.element);
        grClearBurstFlags();
        // The check box of a flag opens no editor: its handler writes the
        // cell; the other cells are typed into.
        grid.Model().SetCell(number, col, GridValue{c.typed});
        grAfterCellEdit(nullptr, grid, grid.RowIndex(), col);
        const std::string expected = c.stored.value_or(before);
        EXPECT_EQ(adGetData(GridEditRow.record, c.element), expected) << what;
        EXPECT_EQ(GridCellJustStored, expected != before) << what;
        const std::vector<std::string> told = takeMessages();
        if (!c.stored) {
            // The stored value shows again, and a message names the field.
            EXPECT_NE(grid.Model().CellText(number, col), c.typed) << what;
            const std::string line = c.element == kAt      ? "5336/2 "
                                     : c.element == 5      ? "5336/1 "
                                     : c.typed == "1.5"    ? "5336/3 "
                                                           : "5336/0 ";
            ASSERT_EQ(told.size(), 1u) << what;
            EXPECT_EQ(told[0].rfind(line, 0), 0u) << what << ": " << told[0];
            EXPECT_GT(told[0].size(), line.size()) << what << ": the message names no field";
        } else {
            EXPECT_TRUE(told.empty()) << what;
        }
        dropHeld();
    }
    QLocale::setDefault(localeBefore);
}

TEST_F(CellEditTest, TheEditorOffersTheStoredFormAndAnUnchangedCellKeepsTheValue) {
    Grid& grid = makeGrid("MainGrid", {1, 5, kAt, kPin}, true, {10, 11});
    showWindow();
    struct Case {
        int32_t element;
        std::string offered;  // the editor's text
        std::string shownAfter;
    } cases[] = {
        {5, glShortDateText(QDate(2024, 1, 14)), ""},
        {kAt, "08:00:00", ""},
        {kPin, "abc", "***"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openCell(grid, 10, c.element)) << c.element;
        QLineEdit* box = editorBox(grid);
        ASSERT_NE(box, nullptr) << c.element;
        EXPECT_EQ(box->text().toStdString(), c.offered) << c.element;
        grClearBurstFlags();
        grid.SetEditMode(false);
        EXPECT_FALSE(GridCellJustStored) << c.element;
        EXPECT_FALSE(adRecordIsModified(GridEditRow.record)) << c.element;
        if (!c.shownAfter.empty())
            EXPECT_EQ(grid.Model().CellText(grRowOfRecord(grid, 10), grid.Model().ColumnNumber(std::to_string(c.element))),
                      c.shownAfter)
                << c.element;
    }
}

TEST_F(CellEditTest, ASecondCellOfTheSameRowNeitherCommitsNorReloads) {
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    ConfirmScript confirm;
    ConfirmScript::arm(FormsTable[1]);
    ASSERT_TRUE(openCell(grid, 10, 1));
    editorBox(grid)->setText("Anna");
    grid.SetEditMode(false);
    const int32_t slot = GridEditRow.record.editSlot;
    ASSERT_TRUE(openCell(grid, 10, 5));
    editorBox(grid)->setText("2020-02-02");
    grid.SetEditMode(false);
    EXPECT_TRUE(confirm.runs.empty());
    EXPECT_EQ(GridEditRow.record.id, 10);
    EXPECT_EQ(GridEditRow.record.editSlot, slot);
    EXPECT_EQ(adGetData(GridEditRow.record, 1), "Anna") << "the first edit is kept";
    EXPECT_EQ(adGetData(GridEditRow.record, 5), "2020-02-02");
    EXPECT_EQ(calls, (std::vector<std::string>{"set 10 -1 0 0"})) << "made current once, keeping the selection";
}

TEST_F(CellEditTest, AnotherRowsCellCommitsAndAFailedCheckReturnsToTheFailingCell) {
    setText(5320, {"Cannot save:"});
    setText(5330, {"[*] is empty"});
    for (ElementRec& e : FormsTable[1].elements)
        if (e.id == 5) ParSet(e.props, "sys_mandatory", "2");
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    ASSERT_TRUE(openCell(grid, 10, 5));
    editorBox(grid)->setText("");
    grid.SetEditMode(false);
    ASSERT_EQ(adGetData(GridEditRow.record, 5), "");
    takeMessages();
    grClearBurstFlags();
    // A cell of record 11 is refused; the user is back in Born of record 10.
    grid.SetRow(grRowOfRecord(grid, 11));
    grid.SetCol(grid.Model().ColumnNumber("1"));
    EXPECT_FALSE(grid.SetEditMode(true));
    settle();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Cannot save: Born is empty"});
    EXPECT_EQ(GridEditRow.record.id, 10);
    EXPECT_EQ(currentId(grid), 10);
    EXPECT_EQ(grid.Col(), grid.Model().ColumnNumber("5"));
    EXPECT_TRUE(grid.EditMode());
    // Filled in, the commit writes record 10 and record 11's cell opens.
    editorBox(grid)->setText("2021-01-01");
    grid.SetEditMode(false);
    grClearBurstFlags();
    ASSERT_TRUE(openCell(grid, 11, 1));
    EXPECT_EQ(GridEditRow.record.id, 11);
    EXPECT_EQ(adGetData(load(10), 5), "2021-01-01");
    grid.CancelEdit();
}

TEST_F(CellEditTest, ACancellingConfirmScriptKeepsTheRecordHeld) {
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    ConfirmScript confirm;
    ConfirmScript::arm(FormsTable[1]);
    confirm.cancelling = true;
    ASSERT_TRUE(openCell(grid, 10, 1));
    editorBox(grid)->setText("Anna");
    grid.SetEditMode(false);
    // Leaving the row is allowed; the record stays held with its edit.
    EXPECT_TRUE(grCommitEditRow());
    EXPECT_EQ(GridEditRow.record.id, 10);
    // A cell of another record does not open while it is held, so that its
    // edit is neither dropped nor left registered.
    grid.SetRow(grRowOfRecord(grid, 11));
    grid.SetCol(grid.Model().ColumnNumber("1"));
    EXPECT_FALSE(grid.SetEditMode(true));
    EXPECT_EQ(GridEditRow.record.id, 10);
    EXPECT_EQ(adGetData(GridEditRow.record, 1), "Anna");
    // Once the script agrees the commit writes it.
    confirm.cancelling = false;
    EXPECT_TRUE(grCommitEditRow());
    EXPECT_EQ(GridEditRow.record.id, 0);
    EXPECT_EQ(adGetData(load(10), 1), "Anna");
}

TEST_F(CellEditTest, AnElementTheUserMayNotEditIsRefusedAnnouncedOnlyForTheUser) {
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    gridEventHooks().canEditElement = [](const RecordRec& r, int32_t formIndex, int16_t elementIndex) -> int16_t {
        const ElementRec& e = FormsTable[static_cast<size_t>(formIndex)].elements[static_cast<size_t>(elementIndex)];
        return r.id == 10 && e.id == 5 ? 0 : -1;
    };
    takeMessages();
    // By code: refused silently.
    EXPECT_FALSE(openCell(grid, 10, 5));
    EXPECT_TRUE(takeMessages().empty());
    // By the user (F2): refused with the element's name.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_FALSE(grid.EditMode());
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"May not edit Born"});
    // Another element of the record opens.
    EXPECT_TRUE(openCell(grid, 10, 1));
    grid.CancelEdit();
}

// A value typed into a cell whose editor is still open is stored by every
// way of leaving the record, not only by Return: a click on another row
// (which makes that row's record current, leaving this one first), the
// focus going elsewhere (a click in the folder tree), and the leave-record
// commit that closing the database, Quit and a save run.
TEST_F(CellEditTest, AValueStillOpenInACellIsStoredByEveryWayOfLeavingTheRecord) {
    enum class Leave { Return, ClickOtherRow, FocusElsewhere, LeaveRecordCommit };
    struct Case {
        const char* what;
        Leave how;
    } cases[] = {
        {"Return", Leave::Return},
        {"a click on another row", Leave::ClickOtherRow},
        {"the focus leaving the grid", Leave::FocusElsewhere},
        {"the leave-record commit (close, Quit, save)", Leave::LeaveRecordCommit},
    };
    // As the form runtime makes a record current: the record shown before
    // is left first, which commits the record held in the cells.
    gridEventHooks().setRecord = [this](int32_t& id, int16_t, int16_t, int16_t) -> int16_t {
        if (!grCommitEditRow()) return 0;
        current = load(id);
        return -1;
    };
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    const int nameCol = grid.Model().ColumnNumber("1");
    for (const Case& c : cases) {
        const std::string typed = std::string("Typed by ") + c.what;
        ASSERT_TRUE(openCell(grid, 10, 1)) << c.what;
        QLineEdit* box = editorBox(grid);
        ASSERT_NE(box, nullptr) << c.what;
        box->setFocus();
        settle();
        box->setText(QString::fromStdString(typed));
        switch (c.how) {
        case Leave::Return:
            QTest::keyClick(box, Qt::Key_Return);
            grClearBurstFlags();
            EXPECT_TRUE(grCommitEditRow()) << c.what;
            break;
        case Leave::ClickOtherRow: {
            const int32_t index = grid.Model().RowIndexOfNumber(grRowOfRecord(grid, 11));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(index, nameCol).center());
            settle();
            EXPECT_EQ(currentId(grid), 11) << c.what;
            EXPECT_EQ(current.id, 11) << c.what;
            break;
        }
        case Leave::FocusElsewhere:
            other.setFocus();
            settle();
            break;
        case Leave::LeaveRecordCommit:
            EXPECT_TRUE(grCommitEditRow()) << c.what;
            break;
        }
        EXPECT_FALSE(grid.EditMode()) << c.what << ": the editor is still open";
        EXPECT_EQ(GridEditRow.record.id, 0) << c.what << ": the record is still held";
        EXPECT_EQ(adGetData(load(10), 1), typed) << c.what << ": the store does not hold the typed value";
        EXPECT_EQ(grid.Model().CellText(grRowOfRecord(grid, 10), nameCol), typed) << c.what;
        dropHeld();
        grClearBurstFlags();
        current = load(10);
        ASSERT_TRUE(grid.SetRow(grRowOfRecord(grid, 10))) << c.what;
    }
}

TEST_F(CellEditTest, TheEditSwitchChangesOnlySheets) {
    TableSheetList.count = 2;
    TableSheetList.texts[0] = propsText({{"ts_id", "1001"}, {"ts_header", "1"}, {"ts_edit_allow", "1"}});
    TableSheetList.texts[1] = propsText({{"ts_id", "1002"}});
    TableSheetList.texts[2] = propsText({{"ts_header", "1"}});  // past the count
    Head.queryCount = 1;
    Head.queries[0].props = propsText({{"ts_header", "0"}});
    Head.queries[1].props = propsText({{"ts_header", "1"}});
    FormsTable[2].elements[0].props = propsText({{"ts_header", "1"}, {"ts_edit_allow", "1"}});
    const std::string plainElement = FormsTable[1].elements[0].props;
    const auto allowed = [](const std::string& p) {
        const std::string v = ParGet(p, "ts_edit_allow");
        return ParFound ? v : std::string("-");
    };
    tsSetAllSheets("header", "0");
    EXPECT_EQ(allowed(TableSheetList.texts[0]), "1") << "another option changes nothing";
    tsSetAllSheets("edit_allow", "0");
    EXPECT_EQ(allowed(TableSheetList.texts[0]), "0");
    EXPECT_EQ(allowed(TableSheetList.texts[1]), "-");
    EXPECT_EQ(allowed(TableSheetList.texts[2]), "-");
    EXPECT_EQ(allowed(Head.queries[0].props), "0");
    EXPECT_EQ(allowed(Head.queries[1].props), "-");
    EXPECT_EQ(allowed(FormsTable[2].elements[0].props), "0");
    EXPECT_EQ(FormsTable[1].elements[0].props, plainElement);
}

}  // namespace
}  // namespace kzmtest
