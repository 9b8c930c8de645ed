// The table-sheet column chooser: the candidate list (sheet columns, other
// data elements, special columns; locked and system elements) and the pick
// through the real check list, confirmed and cancelled.
//
// Form 7: 10 "Name" (text), 11 "Caption" (label, no data), 12 "Hidden"
// (text, system flag), 13 "Salary" (text, locked, not a column), 14 "Age"
// (text). Sheet columns: 10, -25 (special), 14 (locked), 99 (deleted).
#include <algorithm>

#include <gtest/gtest.h>

#include <QTest>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/selectfield.h"
#include "dialogs/sheetcols.h"
#include "fake_services.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "placement.h"
#include "testpaths.h"
#include "ui/picklists.h"
#include "ui_harness.h"

namespace {


ElementRec sheetElement(int32_t id, int16_t kind, const char* name, int16_t system = 0) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    e.systemFlag = system;
    return e;
}

class SheetColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        lookupHooks().databaseReady = [] { return true; };
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 1;
        FormRec& f = FormsTable[1];
        f.id = 7;
        f.elements = {sheetElement(10, ekText, "Name"), sheetElement(11, ekLabel, "Caption"),
                      sheetElement(12, ekText, "Hidden", -1), sheetElement(13, ekText, "Salary"),
                      sheetElement(14, ekText, "Age")};
        f.elementCount = 5;
        for (auto [k, v] : std::vector<std::pair<const char*, const char*>>{
                 {"ts_form_id", "7"}, {"ts_col_n", "4"}, {"ts_col_id0", "10"}, {"ts_col_id1", "-25"},
                 {"ts_col_id2", "14"}, {"ts_col_id3", "99"}, {"ts_col_lock14", "1"},
                 {"ts_col_lock13", "1"}})
            ParSet(sheet, k, v);
    }
    void TearDown() override {
        suUnloadSelectFieldForm();
        lookupHooksReset();
        kzmtest::resetPersistModel();
    }
    std::vector<std::string> listed(bool includeLocked) {
        std::vector<std::string> keys, texts, icons;
        int32_t count = -1;
        suListSheetColumns(sheet, keys, texts, icons, count, includeLocked);
        EXPECT_EQ(keys.size(), 5u + 13u + 1u);  // elements + 13, bounds 0..n
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(keys[i] + " " + texts[i].substr(1));
        return out;
    }
    std::string sheet;
    kzmtest::ScriptedModals modals;
};

std::vector<std::string> specialsExcept(int32_t skipped) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < 13; ++i) {
        int32_t id = 0;
        std::string name;
        GetSpecialElByI(i, id, name);
        if (id != skipped) out.push_back("ffff" + std::to_string(id) + " 0" + name);
    }
    return out;
}

TEST_F(SheetColumnsTest, CandidateList) {
    std::vector<std::string> expected = {"ffff10 1Name", "ffff-25 1" + glSpecialElName(-25),
                                         "ffff14 2Age", "ffff99 1"};
    // -2 is still offered beside -25 (ids compared whole); labels, system
    // and locked elements are not.
    std::vector<std::string> specials = specialsExcept(-25);
    std::vector<std::string> plain = expected;
    plain.insert(plain.end(), specials.begin(), specials.end());
    EXPECT_EQ(listed(false), plain);
    // The sheet editor also offers the locked element that is no column.
    std::vector<std::string> withLocked = expected;
    withLocked.push_back("ffff13 0Salary");
    withLocked.insert(withLocked.end(), specials.begin(), specials.end());
    EXPECT_EQ(listed(true), withLocked);
    // Every special column is offered under its name.
    for (int16_t i = 0; i < 13; ++i) {
        int32_t id = 0;
        std::string name;
        GetSpecialElByI(i, id, name);
        EXPECT_FALSE(name.empty()) << id;
    }
}

TEST_F(SheetColumnsTest, SpareElementSlotsAreNoColumns) {
    // The form's element table holds slots past its element count (no id, no
    // name, as a fresh table has): none of them is offered.
    auto offered = [&] {
        std::vector<std::string> keys, texts, icons;
        int32_t count = -1;
        suListSheetColumns(sheet, keys, texts, icons, count, true);
        keys.resize(static_cast<size_t>(std::max(count, 0)));
        return keys;
    };
    const std::vector<std::string> before = offered();
    FormsTable[1].elements.resize(9);
    const std::vector<std::string> after = offered();
    EXPECT_EQ(after, before);
    EXPECT_EQ(std::count(after.begin(), after.end(), "ffff0"), 0) << "an empty slot is listed";
}

TEST_F(SheetColumnsTest, PickConfirmedWritesRowOrder) {
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(850, 1));
        // The question above the list, the buttons below it, all inside
        // the window; also after the user makes the window smaller.
        EXPECT_EQ(kzmtest::placementFaults(f), std::vector<std::string>{});
        EXPECT_EQ(kzmtest::captionFaults(f), std::vector<std::string>{});
        f.resize(f.width() - 40, f.height() - 60);
        EXPECT_EQ(kzmtest::placementFaults(f), std::vector<std::string>{});
        EXPECT_TRUE(dlgChecklistRowLocked(f.ListGrid, 3));  // Age
        // Untick Name (row 1), tick the first special column (row 5, -2).
        QWidget* view = f.ListGrid.viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, f.ListGrid.CellRect(0, 1).center());
        QTest::mouseClick(view, Qt::LeftButton, {}, f.ListGrid.CellRect(4, 1).center());
        f.OkButt.Press();
    });
    const std::string out = suPickSheetColumns(sheet);
    modals.verifyAllConsumed();
    EXPECT_FALSE(PickerCancelFlag);
    // -25, 14, 99, -2 chosen; 99 names no element and is dropped after.
    EXPECT_EQ(ParGet(out, "ts_col_n"), "3");
    EXPECT_EQ(ParGet(out, "ts_col_id0"), "-25");
    EXPECT_EQ(ParGet(out, "ts_col_id1"), "14");
    EXPECT_EQ(ParGet(out, "ts_col_id2"), "-2");
    EXPECT_EQ(ParGet(out, "ts_col_width-2"), "1500");  // a new column's defaults
}

TEST_F(SheetColumnsTest, CancelKeepsColumnsButRepairs) {
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    const std::string out = suPickSheetColumns(sheet);
    EXPECT_TRUE(PickerCancelFlag);
    EXPECT_EQ(ParGet(out, "ts_col_n"), "3");  // 99 dropped by the repair
    EXPECT_EQ(ParGet(out, "ts_col_id0"), "10");
    EXPECT_EQ(ParGet(out, "ts_col_id2"), "14");
}

}  // namespace
