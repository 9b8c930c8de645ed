// The table-sheet editor window, opened through suEditTableSheet on the
// offscreen platform with every modal answered by a script: the opening
// protocol and pages, the column list and its style buttons, the preview
// and the current column, the sort, row, header and background options, and
// the sheet buffer buttons.
//
// Forms built in code:
//   form A, id 7, FormsTable 1: 5 "Name", 7 "City", 9 "Age" (texts),
//                                11 "Caption" (a label, no data)
//   form B, id 8, FormsTable 2: 12 "Phone", 15 "Mail" (texts)
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDialog>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "dialogs/datepick.h"
#include "dialogs/sheeteditor.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/model.h"
#include "placement.h"
#include "records/paramtexts.h"
#include "records_fixture.h"
#include "sheets/presets.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "sheets/tseditor.h"
#include "sheets_fixture.h"
#include "ui/dialogs.h"
#include "ui/imagelist.h"
#include "ui/picklists.h"
#include "ui_harness.h"

namespace tseditor {

using kzmtest::sheetColumns;
using kzmtest::sheetOf;

// Sets the id, kind and name only; the other fields keep the defaults of ElementRec.
ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

// Sheet texts store colours as red + green * 256 + blue * 65536, so picking QColor(0, 0, 255) must
// come back as 16711680.
constexpr int32_t kBlue = 255 * 65536;

// A sort text of form A sorting by Age, made by the sheet routine that puts
// a group field first.
std::string tsSortGroupFirstText() {
    // The text starts without a sort key, so group field 9 becomes the one key of a sort for form
    // 7.
    std::string s;
    ParSet(s, "g", "9");
    tsSortGroupFirst(s, 0, "g", "sort", 7);
    return ParGet(s, "sort");
}

// The members stand in the order of the flag arguments of suEditTableSheet, and tests fill them by
// position, as in {false, true} for group only. Inserting a member anywhere but at the end would
// shift those lists. A tab of -1 asks for no particular page.
struct Flags {
    bool sort = false;
    bool group = false;
    bool print = false;
    bool mayDelete = false;
    int16_t tab = -1;
};

// Runs the real editor window under scripted answers. SetUp fills the global form table, strings,
// images and hooks on top of the base fixture, and TearDown takes them down again, so one test
// leaves no window or hook behind for the next.
class SheetEditorTest : public kzmtest::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        kzmtest::setText(850, {"Table sheet"});
        kzmtest::setText(851, {"Columns", "Rows", "Sort", "Header"});
        kzmtest::setText(4350, {"Background"});
        kzmtest::setText(2548, {"Only administrators can do this."});
        kzmtest::setText(2890, {"Paste the copied sheet?"});
        kzmtest::setText(2945, {"Delete this sheet?"});
        kzmtest::setText(857, {"", "", "Name of the sheet:"});
        // Starting from empty records also drops a sheetBuffer that an earlier copy left on a
        // form. The paste tests need that, because such a buffer enables the Paste button. The two
        // forms go into slots 1 and 2; slot 0 stays empty.
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 2;
        FormRec& a = FormsTable[1];
        a.id = 7;
        a.name = "People";
        a.elements = {element(5, ekText, "Name"), element(7, ekText, "City"), element(9, ekText, "Age"),
                      element(11, ekLabel, "Caption")};
        a.elementCount = 4;
        FormRec& b = FormsTable[2];
        b.id = 8;
        b.name = "Contacts";
        b.elements = {element(12, ekText, "Phone"), element(15, ekText, "Mail")};
        b.elementCount = 2;
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::white);
        for (const char* key : {"arsel", "prop", "dbnext"}) menuImages.Add(key, icon);
        // The user interface keeps a pointer to this fixture's list, so TearDown has to clear it
        // before the fixture is destroyed.
        uiSetMenuImages(&menuImages);
        dialogTargetsReset();
        // The reset must come before the beep hook is set below, or it would wipe the counter. The
        // hook captures this, so TearDown resets the hooks again.
        tsEditorHooksReset();
        dlgInstallSheetEditor();
        tsEditorHooks().beep = [this] { ++beeps; };
        SheetEditCancelFlag = false;
    }
    void TearDown() override {
        // The window goes first, while the images and hooks it may use are still in place.
        tsUnloadEditorWindow();
        uiSetMenuImages(nullptr);
        tsEditorHooksReset();
        dialogTargetsReset();
        SheetsTest::TearDown();
    }

    // A sheet of form A (or B) showing columns ids, each 1500 twips wide.
    static std::string sheetWith(const std::vector<int32_t>& ids, int32_t formId = 7) {
        // Entries are numbered from 0 but widths are keyed by column id: ids 5 and 7 give
        // ts_col_id0 = 5, ts_col_id1 = 7, ts_col_width5 and ts_col_width7. The width matters,
        // because a column without one is given its default keys when it becomes current.
        std::string s = sheetOf({{"ts_id", "2001"}, {"ts_form_id", std::to_string(formId)},
                                 {"ts_name", "Staff"}, {"ts_header", "1"}, {"ts_grid", "1"}});
        ParSet(s, "ts_col_n", std::to_string(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i) {
            ParSet(s, "ts_col_id" + std::to_string(i), std::to_string(ids[i]));
            ParSet(s, "ts_col_width" + std::to_string(ids[i]), "1500");
        }
        return s;
    }

    // Opens the editor on sheet; action runs on the shown window and must
    // close it (OK, Cancel, delete).
    std::string edit(const std::string& sheet, const std::function<void(tsForm&)>& action, Flags f = {}) {
        // The script must be queued before the call, which returns only after action has closed
        // the window. Tests that open a colour or font dialog from the window queue all entries
        // themselves, since the window's entry has to come before those of the dialogs.
        modals.expect(kTsFormObjectName, [action](QWidget& w) { action(static_cast<tsForm&>(w)); });
        return suEditTableSheet(sheet, f.sort, f.group, f.print, f.mayDelete, f.tab);
    }

    // The list rows as "id:state".
    static std::string listRows(const tsForm& f) {
        const GridStore& m = f.ts_Cols.Model();
        std::string out;
        for (int32_t r = 1; r <= m.DataRows(); ++r) {
            // Row keys are ffff followed by the column id, so cutting four characters turns
            // ffff-250 into -250. Cell 1 holds the check state: 0 for off, 1 for shown, 2 for
            // shown and locked.
            const std::string key = m.CellText(r, m.ColumnNumber("key"));
            out += (out.empty() ? "" : " ") + key.substr(4) + ":" + m.CellText(r, 1);
        }
        return out;
    }
    // Returns a data row number counted from 1, or 0 when the id has no row. CellText takes this
    // number, while clicks and selection checks need the row index that RowIndexOfNumber makes of
    // it.
    static int32_t listRowOf(const tsForm& f, int32_t id) {
        const GridStore& m = f.ts_Cols.Model();
        for (int32_t r = 1; r <= m.DataRows(); ++r)
            if (m.CellText(r, m.ColumnNumber("key")) == "ffff" + std::to_string(id)) return r;
        return 0;
    }
    // A mouse click on a cell of a grid (row index, column number).
    static void clickCell(Grid& grid, int32_t index, int col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The events go straight to the viewport in its own coordinates, so the cell must be
        // scrolled into view first. The release reports no button held, as in a real click.
        const QPoint p = grid.CellRect(index, col).center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, p, grid.viewport()->mapToGlobal(p), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
            QApplication::sendEvent(grid.viewport(), &e);
        }
    }
    // Clicks the title of a list row (never its check box).
    static void selectRow(tsForm& f, int32_t id, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const int32_t r = listRowOf(f, id);
        // A failed ASSERT leaves only this helper; the calling test carries on without the click.
        ASSERT_GT(r, 0) << id;
        f.ts_Cols.EnsureVisible(f.ts_Cols.Model().RowIndexOfNumber(r));
        clickCell(f.ts_Cols, f.ts_Cols.Model().RowIndexOfNumber(r), 2, mods);
    }
    // Preview columns are keyed by the plain column id. The result is 0 when the preview does not
    // show the column.
    static int previewColumnOf(const tsForm& f, int32_t id) {
        return f.TS_Grid.Model().ColumnNumber(std::to_string(id));
    }

    ImageList menuImages;
    // Answers are used up in the order they were queued. Calling verifyAllConsumed at the end of a
    // test catches a dialog that never opened, whose checks would otherwise be skipped without
    // notice.
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    int beeps = 0;
};

// ---------------------------------------------------------------- opening protocol

TEST_F(SheetEditorTest, TabsAndEnabledControlsFollowTheFlags) {
    struct Case {
        const char* name;
        Flags flags;
        const char* tabs;
        bool sortEnabled;
        bool groupEnabled;
    };
    // Either flag is enough to add the sort page, but each enables only its own controls on it:
    // the sort button belongs to the first flag, the group lists and totals to the second.
    const Case cases[] = {
        {"neither", {}, "ts_cols ts_rows ts_header ts_back", false, false},
        {"sort only", {true, false}, "ts_cols ts_rows ts_header ts_back ts_sort", true, false},
        {"group only", {false, true}, "ts_cols ts_rows ts_header ts_back ts_sort", false, true},
        {"both", {true, true}, "ts_cols ts_rows ts_header ts_back ts_sort", true, true},
    };
    for (const Case& c : cases) {
        edit(sheetWith({5}), [&](tsForm& f) {
            std::string tabs;
            for (int i = 0; i < f.MainTab.TabCount(); ++i) tabs += (tabs.empty() ? "" : " ") + f.MainTab.TabKey(i);
            EXPECT_EQ(tabs, c.tabs) << c.name;
            EXPECT_EQ(f.MainTab.SelectedKey(), "ts_cols") << c.name;
            EXPECT_EQ(f.SortButt.Enabled(), c.sortEnabled) << c.name;
            EXPECT_EQ(f.ts_Lab[8].Enabled(), c.sortEnabled) << c.name;
            for (int level = 0; level <= 1; ++level) {
                EXPECT_EQ(f.ts_grLab[level].Enabled(), c.groupEnabled) << c.name;
                EXPECT_EQ(f.ts_grSumButt[level].Enabled(), c.groupEnabled) << c.name;
            }
            EXPECT_EQ(f.ts_GrCombo[0].Enabled(), c.groupEnabled) << c.name;
            EXPECT_EQ(f.ts_GroupCollapse.Enabled(), c.groupEnabled) << c.name;
            if (!c.groupEnabled) EXPECT_EQ(f.ts_GrCombo[0].ListCount(), 0) << c.name << ": not filled";
            EXPECT_FALSE(f.EventsOff) << c.name << ": the first activation ran";
            f.CancelButt.Press();
        }, c.flags);
    }
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, TabPositionDeleteButtonAndCaption) {
    Flags f1;
    f1.sort = true;
    // Positions count from 1. The sort flag makes ts_sort the fifth tab, so 5 selects it.
    f1.tab = 5;
    f1.mayDelete = true;
    edit(sheetWith({5}), [](tsForm& f) {
        EXPECT_EQ(f.MainTab.SelectedKey(), "ts_sort");
        // Frame numbers do not follow the tab order: ts_sort is the last tab but uses frame 4,
        // while ts_back stands before it and uses frame 5.
        EXPECT_TRUE(f.TS_Frame[4].Visible());
        EXPECT_FALSE(f.TS_Frame[1].Visible());
        EXPECT_TRUE(f.tsBuffButt[3].Enabled());
        EXPECT_EQ(f.windowTitle().toStdString(), "Table sheet - Staff");
        f.CancelButt.Press();
    }, f1);
    Flags f2;
    f2.tab = 0;
    edit(sheetWith({5}), [](tsForm& f) {
        EXPECT_EQ(f.MainTab.SelectedKey(), "ts_cols") << "position 0 keeps the first tab";
        EXPECT_FALSE(f.tsBuffButt[3].Enabled());
        f.MainTab.SetSelectedKey("ts_back");  // a click switches the page
        EXPECT_TRUE(f.TS_Frame[5].Visible());
        EXPECT_FALSE(f.TS_Frame[1].Visible());
        f.CancelButt.Press();
    }, f2);
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, CancelAndTheCloseBoxGiveTheTextBackByteForByte) {
    // The control characters at the end would show up a result put together again from parsed
    // keys. A cancelled edit has to return the very text it was given.
    const std::string given = sheetWith({5, 7}) + "odd=\x01\x02";
    for (bool closeBox : {false, true}) {
        const std::string out = edit(given, [&](tsForm& f) {
            f.ts_GridCheck.SetValue(0);
            f.tsSelGradCheck.SetValue(1);
            // tsParSS is the text the window works on. Changing it directly, besides using two
            // controls, shows that nothing of it reaches the result on cancel.
            ParSet(f.tsParSS, "ts_name", "changed");
            if (closeBox) f.close();
            else f.CancelButt.Press();
            EXPECT_TRUE(f.isHidden());
        });
        EXPECT_EQ(out, given) << (closeBox ? "close box" : "Cancel");
        EXPECT_TRUE(SheetEditCancelFlag);
    }
    // The last round left SheetEditCancelFlag true, so this also proves that OK clears it.
    const std::string accepted = edit(given, [](tsForm& f) { f.OkButt.Press(); });
    EXPECT_FALSE(SheetEditCancelFlag);
    EXPECT_EQ(ParGet(accepted, "ts_name"), "Staff");
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, NonAdministratorIsRefusedWithoutAWindow) {
    // CurrentUserIndex 0 makes the single entry of UserList the current user, whose group does not
    // give administrator rights. No window script is queued, because no window may open.
    GroupList.items = {GroupRec{3, "Staff", 1}};
    GroupList.count = 1;
    UserList.items = {UserRec{1, 0, 0, "ann"}};
    UserList.count = 1;
    CurrentUserIndex = 0;
    box.expect("Only administrators", vbOK);
    const std::string sheet = sheetWith({5});
    // A refusal looks like a cancel to the caller: the same text comes back and the flag is set,
    // even with deleting allowed.
    EXPECT_EQ(suEditTableSheet(sheet, false, false, false, true, -1), sheet);
    EXPECT_TRUE(SheetEditCancelFlag);
    EXPECT_FALSE(tsEditorWindowLoaded());
    box.verifyAllConsumed();
    // The index is global. Left at 0, it could get the editor refused in later tests as well.
    CurrentUserIndex = -1;
}

TEST_F(SheetEditorTest, PrintSheetsLoseTheScreenBackgroundEvenWithoutAChange) {
    std::string sheet = sheetWith({5});
    ParSet(sheet, "ts_back_col_u", "1");
    ParSet(sheet, "ts_back_pic_u", "1");
    ParSet(sheet, "ts_back_rows_transp", "35");
    Flags print;
    print.sort = true;
    print.print = true;
    const std::string out = edit(sheet, [](tsForm& f) {
        EXPECT_FALSE(f.tsRSep[2].Visible());
        EXPECT_FALSE(f.tsRSep[4].Visible());
        EXPECT_TRUE(f.tsRSep[3].Visible());
        EXPECT_TRUE(f.ts_RecIntCheck.Visible());
        // Pointers to the common base let one loop check controls of different types. All of them
        // concern the look on screen, which a printed sheet does not use.
        for (Control* c : std::initializer_list<Control*>{&f.tsGrid3DCheck, &f.ts_BackPic, &f.ts_Check[0],
                                                          &f.ts_Check[1], &f.TS_ColCol[8], &f.ts_RowsTransp})
            EXPECT_FALSE(c->Visible());
        f.OkButt.Press();
    }, print);
    // No control was touched, so the clearing follows from the print flag alone. The two use flags
    // become empty text, the transparency becomes 0.
    EXPECT_EQ(ParGet(out, "ts_back_col_u"), "");
    EXPECT_EQ(ParGet(out, "ts_back_pic_u"), "");
    EXPECT_EQ(ParGet(out, "ts_back_rows_transp"), "0");

    const std::string screen = edit(sheet, [](tsForm& f) {
        EXPECT_TRUE(f.tsRSep[2].Visible());
        EXPECT_FALSE(f.tsRSep[3].Visible());
        // The list runs in steps of 5 percent from 0, so 35 is item 35 / 5 = 7.
        EXPECT_EQ(f.ts_RowsTransp.ListIndex(), 7) << "35 %";
        EXPECT_EQ(f.ts_Check[0].Value(), 1);
        f.OkButt.Press();
    });
    EXPECT_EQ(ParGet(screen, "ts_back_rows_transp"), "35");
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, GroupDefaultsAndTheSecondLevelWaitForTheFirst) {
    std::string sheet = sheetWith({5});
    // The group font keys are missing from this sheet, so both levels must start with a copy of
    // the header font.
    ParSet(sheet, "ts_header_font", "True\rFalse\rTahoma\r9");
    // A second-level field without a first level. The editor opens with the second list disabled,
    // and OK writes the field back as 0.
    ParSet(sheet, "ts_group_id1", "9");
    Flags group;
    group.group = true;
    std::vector<std::string> firstItems;
    const std::string out = edit(sheet, [&](tsForm& f) {
        EXPECT_FALSE(f.ts_GrCombo[1].Enabled());
        for (int i = 0; i < f.ts_GrCombo[0].ListCount(); ++i) firstItems.push_back(f.ts_GrCombo[0].List(i));
        f.OkButt.Press();
    }, group);
    // The empty item at index 0 means no group. Label 11 is left out since it holds no data.
    EXPECT_EQ(firstItems, (std::vector<std::string>{"", "Name", "City", "Age"}));
    EXPECT_EQ(ParGet(out, "ts_group_id1"), "0");
    EXPECT_EQ(ParGet(out, "ts_gr_font0"), "True\rFalse\rTahoma\r9");
    EXPECT_EQ(ParGet(out, "ts_gr_font1"), "True\rFalse\rTahoma\r9");
    // 230 in each part is a light grey, 15132390. The second level gets a pale yellow, 255 + 255 *
    // 256 + 220 * 65536 = 14483455.
    EXPECT_EQ(ParGet(out, "ts_gr_backcol0"), std::to_string(230 + 230 * 256 + 230 * 65536));
    EXPECT_EQ(ParGet(out, "ts_gr_backcol1"), std::to_string(255 + 255 * 256 + 220 * 65536));

    // A first level chosen: the second list opens on its stored field.
    ParSet(sheet, "ts_group_id0", "5");
    // The sheet still holds ts_group_id1 = 9, because the changes of the first edit went to out.
    // Field 9 is Age.
    edit(sheet, [](tsForm& f) {
        EXPECT_TRUE(f.ts_GrCombo[1].Enabled());
        EXPECT_EQ(f.ts_GrCombo[1].List(f.ts_GrCombo[1].ListIndex()), "Age");
        f.CancelButt.Press();
    }, group);
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, SheetOfAMissingFormOpensWithSpecialColumnsOnly) {
    // No form has id 99, so no element can be looked up. Column 5 has to go, while the special
    // column -3 needs no form and stays.
    std::string sheet = sheetWith({-3, 5}, 99);
    Flags group;
    group.group = true;
    const std::string out = edit(sheet, [](tsForm& f) {
        EXPECT_EQ(f.SheetFormI, -1);
        EXPECT_EQ(f.ts_GrCombo[0].ListCount(), 1) << "only the empty item";
        const std::string rows = listRows(f);
        EXPECT_EQ(rows.substr(0, 5), "-3:1 ") << rows;
        // The space put in front lets the search find 5 even in the first row, and the space in
        // the pattern keeps -5 from matching.
        EXPECT_EQ((" " + rows).find(" 5:"), std::string::npos) << rows;
        EXPECT_FALSE(f.tsBuffButt[2].Enabled());
        f.tsBuffButt[1].Press();  // copy: no form to keep it
        f.OkButt.Press();
    }, group);
    EXPECT_EQ(sheetColumns(out), (std::vector<int32_t>{-3}));
    modals.verifyAllConsumed();
}

// ---------------------------------------------------------------- column list and style buttons

TEST_F(SheetEditorTest, ListShowsSheetColumnsThenDataElementsThenSpecials) {
    std::string sheet = sheetWith({5, -250});
    ParSet(sheet, "ts_col_lock-250", "1");
    edit(sheet, [](tsForm& f) {
        // Column 5 is shown (1) and -250 is shown and locked (2), both in sheet order. Then come
        // the unused data elements 7 and 9; label 11 has no row. A special column already in the
        // sheet is not listed again, so -250 is absent from the loop below.
        std::string expected = "5:1 -250:2 7:0 9:0";
        for (int32_t id : {-2, -3, -41, -51, -6, -5, -26, -25, -251, -252, -253, -256})
            expected += " " + std::to_string(id) + ":0";
        EXPECT_EQ(listRows(f), expected);
        EXPECT_EQ(f.CurColID, 5) << "the first row is current";
        f.CancelButt.Press();
    });
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, SpaceAndReleasesOverTheBoxToggleRows) {
    std::string sheet = sheetWith({5, -250});
    ParSet(sheet, "ts_col_lock-250", "1");
    const std::string out = edit(sheet, [&](tsForm& f) {
        GridStore& m = f.ts_Cols.Model();
        // Space twice on a shown row: off (column gone), on again (appended).
        f.ts_Cols.SetRow(listRowOf(f, 5));
        QTest::keyClick(&f.ts_Cols, Qt::Key_Space);
        EXPECT_EQ(m.CellText(listRowOf(f, 5), 1), "0");
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{-250}));
        QTest::keyClick(&f.ts_Cols, Qt::Key_Space);
        EXPECT_EQ(m.CellText(listRowOf(f, 5), 1), "1");
        // Off and on again is no round trip: the sheet began as 5, -250 and now reads -250, 5,
        // because a checked column joins at the end.
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{-250, 5}));
        // The locked row goes 2, -1, 2 and stays in the sheet.
        f.ts_Cols.SetRow(listRowOf(f, -250));
        QTest::keyClick(&f.ts_Cols, Qt::Key_Space);
        EXPECT_EQ(m.CellText(listRowOf(f, -250), 1), "-1");
        // Return toggles a row just as Space does. The locked row moves between 2 and -1, and
        // neither press takes its column out of the sheet.
        QTest::keyClick(&f.ts_Cols, Qt::Key_Return);
        EXPECT_EQ(m.CellText(listRowOf(f, -250), 1), "2");
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{-250, 5}));
        // A release on a title toggles nothing; on the box it does.
        const int32_t row7 = listRowOf(f, 7);
        // Cell 2 is the title and cell 1 the check box. The title click makes the row current,
        // which must not change its state.
        clickCell(f.ts_Cols, m.RowIndexOfNumber(row7), 2);
        EXPECT_EQ(m.CellText(row7, 1), "0");
        clickCell(f.ts_Cols, m.RowIndexOfNumber(row7), 1);
        EXPECT_EQ(m.CellText(row7, 1), "1");
        f.OkButt.Press();
    });
    EXPECT_EQ(sheetColumns(out), (std::vector<int32_t>{-250, 5, 7}));
    modals.verifyAllConsumed();
}

// The lock box and the apply-to-all button share one place on the column
// panel: one column selected shows the box, several the button, never both;
// the window's controls lie inside it and apart (the pages inside the tab
// strip's frame by design).
TEST_F(SheetEditorTest, LockBoxOrApplyButtonNeverBoth) {
    modals.expect(kTsFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<tsForm&>(w);
        selectRow(f, 5);
        EXPECT_FALSE(f.MultiSel);
        // isVisible is Qt's own answer and holds only when the parent widgets are shown too, so
        // the column page has to be in front here.
        EXPECT_TRUE(f.ts_LockCheck.isVisible());
        EXPECT_FALSE(f.TS_Butt[1].isVisible());
        EXPECT_EQ(kzmtest::placementFaults(f, {"TsPage"}), std::vector<std::string>{});
        // Ctrl adds row 7 to the selection. The plain click on 9 further down replaces both rows
        // by one, which must bring the lock box back.
        selectRow(f, 7, Qt::ControlModifier);
        EXPECT_TRUE(f.MultiSel);
        EXPECT_FALSE(f.ts_LockCheck.isVisible());
        EXPECT_TRUE(f.TS_Butt[1].isVisible());
        EXPECT_EQ(kzmtest::placementFaults(f, {"TsPage"}), std::vector<std::string>{});
        selectRow(f, 9);
        EXPECT_TRUE(f.ts_LockCheck.isVisible());
        EXPECT_FALSE(f.TS_Butt[1].isVisible());
        f.CancelButt.Press();
    });
    suEditTableSheet(sheetWith({5, 7, 9}), false, false, false, false, -1);
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, BackColourGoesToEverySelectedColumn) {
    // Answers the colour picker as a user would: sets the colour, then accepts the dialog.
    auto pickBlue = [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        d.setCurrentColor(QColor(0, 0, 255));
        d.accept();
    };
    // Three rows selected: three keys and a rebuilt preview.
    modals.expect(kTsFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<tsForm&>(w);
        selectRow(f, 5);
        selectRow(f, 7, Qt::ControlModifier);
        selectRow(f, 9, Qt::ControlModifier);
        EXPECT_EQ(f.SelColN, 3);
        EXPECT_TRUE(f.MultiSel);
        EXPECT_FALSE(f.ts_ColText.Visible());
        EXPECT_FALSE(f.ts_LockCheck.Visible());
        EXPECT_FALSE(f.tsMoveButt[0].Visible());
        EXPECT_FALSE(f.tsMoveButt[1].Visible());
        // The marker exists only in the grid, not in the sheet text. A preview rebuilt from the
        // text loses it, while recolouring another column on its own would leave it.
        f.TS_Grid.Model().Column(previewColumnOf(f, 5)).style.backColor = 0x123456;  // a rebuild resets it
        emit f.TS_ColCol[0].Click();
        EXPECT_NE(f.TS_Grid.Model().Column(previewColumnOf(f, 5)).style.backColor, 0x123456);
        EXPECT_EQ(f.TS_Grid.Model().Column(previewColumnOf(f, 9)).style.backColor, kBlue);
        f.OkButt.Press();
    });
    // Queued after the window because it opens from within the window's script: the Click above
    // waits until this answer has closed the picker.
    modals.expect("ColorPickDialog", pickBlue);
    const std::string three = suEditTableSheet(sheetWith({5, 7, 9}), false, false, false, false, -1);
    for (int32_t id : {5, 7, 9}) EXPECT_EQ(ParGetNum(three, "ts_col_colb" + std::to_string(id)), kBlue) << id;

    // One row selected: only its key, its preview column recoloured at once.
    modals.expect(kTsFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<tsForm&>(w);
        selectRow(f, 7);
        EXPECT_EQ(f.SelColN, 1);
        // Column 7 is the selected one this time. The marker on column 5 has to survive, which
        // shows that one selected column is recoloured without a rebuild.
        f.TS_Grid.Model().Column(previewColumnOf(f, 5)).style.backColor = 0x123456;
        emit f.TS_ColCol[0].Click();
        EXPECT_EQ(f.TS_Grid.Model().Column(previewColumnOf(f, 5)).style.backColor, 0x123456) << "no rebuild";
        EXPECT_EQ(f.TS_Grid.Model().Column(previewColumnOf(f, 7)).style.backColor, kBlue);
        // A cancelled picker changes nothing.
        emit f.TS_ColCol[1].Click();
        f.OkButt.Press();
    });
    // Two pickers open in turn: the first is accepted and sets the back colour, the second is
    // rejected and must not write ts_col_colf7.
    modals.expect("ColorPickDialog", pickBlue);
    modals.expect("ColorPickDialog", [](QWidget& w) { static_cast<ColorPickDialog&>(w).reject(); });
    const std::string one = suEditTableSheet(sheetWith({5, 7, 9}), false, false, false, false, -1);
    EXPECT_EQ(ParGetNum(one, "ts_col_colb7"), kBlue);
    EXPECT_NE(ParGetNum(one, "ts_col_colb5"), kBlue);
    EXPECT_NE(ParGetNum(one, "ts_col_colb9"), kBlue);
    EXPECT_EQ(ParGet(one, "ts_col_colf7"), "") << "untouched by the cancelled picker";
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, ConfirmedColourRulesAreCopiedToTheSelectedColumns) {
    std::string sheet = sheetWith({12, 15}, 8);
    // Column 15 starts with three rules and will receive two. Its count drops to 2, while the text
    // of rule 2 stays in the sheet beyond the count.
    ParSet(sheet, "cr_15_n", "3");
    ParSet(sheet, "cr_15_rule2", "kept");
    int asked = 0;
    // Stands in for the rule dialog. It is asked once, for the current column only, and edits that
    // column's keys; returning true confirms them, after which the window copies them to the other
    // selected column.
    tsEditorHooks().editColorRules = [&](std::string& s, const std::string& column, int32_t formId) {
        ++asked;
        EXPECT_EQ(column, "12");
        EXPECT_EQ(formId, 8);
        ParSet(s, "cr_12_n", "2");
        for (int k = 0; k < 2; ++k) {
            const std::string n = std::to_string(k);
            ParSet(s, "cr_12_rule" + n, "rule " + n);
            ParSet(s, "cr_12_cola" + n, std::to_string(100 + k));
            ParSet(s, "cr_12_colb" + n, std::to_string(200 + k));
        }
        return true;
    };
    const std::string out = edit(sheet, [](tsForm& f) {
        // The order of the clicks matters: the row clicked last becomes current. Swapped, the hook
        // would be asked about column 15.
        selectRow(f, 15);
        selectRow(f, 12, Qt::ControlModifier);  // 12 current, both selected
        EXPECT_EQ(f.CurColID, 12);
        EXPECT_EQ(f.SelColN, 2);
        emit f.TS_Butt[3].Click();
        EXPECT_EQ(f.TS_Butt[3].Caption(), "<=> 2");
        f.OkButt.Press();
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ParGet(out, "cr_15_n"), "2");
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(ParGet(out, "cr_15_rule" + n), "rule " + n);
        EXPECT_EQ(ParGet(out, "cr_15_cola" + n), std::to_string(100 + k));
        EXPECT_EQ(ParGet(out, "cr_15_colb" + n), std::to_string(200 + k));
    }
    EXPECT_EQ(ParGet(out, "cr_15_rule2"), "kept") << "a rule beyond the count stays";
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, CancelledHeaderFontStillWritesTheFontText) {
    std::string sheet = sheetWith({5});
    // The key has to be empty at the start, or a font text found after the cancel would prove
    // nothing.
    ASSERT_EQ(ParGet(sheet, "ts_header_font"), "");
    modals.expect(kTsFormObjectName, [](QWidget& w) {
        auto& f = static_cast<tsForm&>(w);
        emit f.TS_Butt[2].Click();
        f.OkButt.Press();
    });
    modals.expect(kFontDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    const std::string out = suEditTableSheet(sheet, false, false, false, false, -1);
    // The expected text is worked out by the same conversions instead of being spelled out, so it
    // follows whatever font an empty text stands for.
    EXPECT_EQ(ParGet(out, "ts_header_font"), suFontToText(suTextToFont("")));
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, ApplyToAllCopiesTheCurrentColumnsLook) {
    std::string sheet = sheetWith({5, 7});
    ParSet(sheet, "ts_col_colb5", "111");
    ParSet(sheet, "ts_col_colf5", "222");
    ParSet(sheet, "ts_col_align5", "2");
    ParSet(sheet, "ts_col_font5", "True\rTrue\rArial\r14");
    // Column 9 joins without any keys: it gets its defaults first.
    ParSet(sheet, "ts_col_n", "3");
    // sheetWith knew nothing of column 9, so its entry is added by hand. The empty width marks it
    // as a column that has not been given its defaults.
    ParSet(sheet, "ts_col_id2", "9");
    ParSet(sheet, "ts_col_width9", "");
    const std::string out = edit(sheet, [](tsForm& f) {
        // Column 5 is current without a click because it is the first row of the list. Its look is
        // the one to be copied.
        EXPECT_EQ(f.CurColID, 5);
        emit f.TS_Butt[1].Click();
        f.OkButt.Press();
    });
    for (int32_t id : {7, 9}) {
        const std::string n = std::to_string(id);
        EXPECT_EQ(ParGet(out, "ts_col_colb" + n), "111") << id;
        EXPECT_EQ(ParGet(out, "ts_col_colf" + n), "222") << id;
        EXPECT_EQ(ParGet(out, "ts_col_align" + n), "2") << id;
        EXPECT_EQ(ParGet(out, "ts_col_font" + n), "True\rTrue\rArial\r14") << id;
    }
    // Default keys have to be written before the copied look; in the other order they would
    // overwrite the copied colours and font. The width is not copied, so it shows that the
    // defaults came at all.
    EXPECT_GE(ParGetNum(out, "ts_col_width9"), 120) << "defaults given first";
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, ColumnFontFitsTheRowHeightToTheChosenFont) {
    struct Case {
        const char* name;
        int size;
    };
    // The three sizes aim at the three outcomes of the height rule: no change, a step in the
    // middle of the list, and the cap at the last item.
    const Case cases[] = {{"small font: rows stay", 8}, {"large font: taller rows", 28}, {"huge font: last item", 72}};
    for (const Case& c : cases) {
        modals.expect(kTsFormObjectName, [](QWidget& w) {
            auto& f = static_cast<tsForm&>(w);
            selectRow(f, 5);
            selectRow(f, 7, Qt::ControlModifier);
            emit f.TS_Butt[0].Click();
            f.OkButt.Press();
        });
        modals.expect(kFontDialogObjectName, [&](QWidget& w) {
            auto& dlg = static_cast<QFontDialog&>(w);
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSize(c.size);
            dlg.setCurrentFont(font);
            static_cast<QDialog&>(dlg).accept();
        });
        const std::string out = suEditTableSheet(sheetWith({5, 7}), false, false, false, false, -1);
        const std::string fontText = ParGet(out, "ts_col_font7");
        EXPECT_EQ(ParGet(out, "ts_col_font5"), fontText) << c.name << ": both selected columns";
        // The font is read back from the stored text, so the height below is measured for what the
        // sheet really holds.
        const FontRec chosen = suTextToFont(fontText);
        EXPECT_EQ(chosen.size, c.size) << c.name;
        // Rows grow in steps of half the standard 20 pixels for the measured
        // height of the sample text in the chosen font.
        const int h = grFontTextHeightTwips(chosen, "Wwqwerljgp`120/-");
        const double p = TwipsPerPixelY;
        int k = -1;
        // The formula equals floor((h - 20p) / 10p + 1). With p = 15 and h = 400 twips that is
        // floor(100 / 150 + 1) = 1, a row of 30 pixels or 450 twips. Up to 20 pixels k stays -1
        // and the key is not written; 8 is the highest item.
        if (h > 20 * TwipsPerPixelY) k = std::min(8, static_cast<int>(std::floor(9 * (h - 20 * p) / (4.5 * 20 * p) + 1)));
        EXPECT_EQ(ParGet(out, "ts_row_height"), k < 0 ? "" : std::to_string(k)) << c.name << " h=" << h;
    }
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, HelpOpensTheEditorsTopic) {
    std::vector<std::string> topics;
    // Records the topic instead of opening a help viewer. Comparing the whole list below also
    // proves that the button asks once.
    tsEditorHooks().showHelp = [&](const std::string& topic) { topics.push_back(topic); };
    edit(sheetWith({5}), [](tsForm& f) {
        f.HelpButt.Press();
        f.CancelButt.Press();
    });
    EXPECT_EQ(topics, (std::vector<std::string>{"ts_editor.htm"}));
    modals.verifyAllConsumed();
}

// ---------------------------------------------------------------- preview and current column

TEST_F(SheetEditorTest, PreviewShowsTwoSampleRowsTheSecondSelected) {
    edit(sheetWith({-3, 5, 7}), [](tsForm& f) {
        const GridStore& m = f.TS_Grid.Model();
        // The first sample row shows the plain look of a column and the second the selected look,
        // so both can be judged at once.
        EXPECT_EQ(m.DataRows(), 2);
        for (int32_t id : {5, 7}) {
            const int c = previewColumnOf(f, id);
            ASSERT_GT(c, 0);
            EXPECT_EQ(m.CellText(1, c), "Test");
            EXPECT_EQ(m.CellText(2, c), "Test Sel");
        }
        EXPECT_TRUE(m.IsSelected(m.RowIndexOfNumber(2)));
        EXPECT_FALSE(m.IsSelected(m.RowIndexOfNumber(1)));
        // Column numbers start at 1. The lock here belongs to the sample grid and is set whether
        // or not the sheet's own lock key is.
        for (int c = 1; c <= m.Cols(); ++c) EXPECT_TRUE(m.Column(c).locked) << c;
        // The current column -3 is underlined in the "Test" row.
        EXPECT_TRUE(m.CellStyle(1, previewColumnOf(f, -3)).underline);
        EXPECT_FALSE(m.CellStyle(1, previewColumnOf(f, 5)).underline);
        EXPECT_FALSE(f.TS_Butt[0].Enabled()) << "the icon column is no text column";
        f.CancelButt.Press();
    });
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, DraggingTheThirdColumnToTheFrontThenOk) {
    const std::string out = edit(sheetWith({5, 7, 9}), [](tsForm& f) {
        bool cancel = false;
        // Emits what the grid sends while a column is dragged: the column, its target position and
        // a cancel flag by reference. The window reorders the sheet text itself and sets the flag,
        // so the grid does not move the column a second time.
        emit f.TS_Grid.BeforeColumnMove(previewColumnOf(f, 9), kTsFirstSheetPosition, cancel);
        EXPECT_TRUE(cancel) << "the window moved the column itself";
        f.OkButt.Press();
    });
    EXPECT_EQ(sheetColumns(out), (std::vector<int32_t>{9, 5, 7}));
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, NarrowColumnsAreStoredAtTheLeastWidth) {
    const std::string out = edit(sheetWith({5, 7}), [](tsForm& f) {
        const int c = previewColumnOf(f, 5);
        // The signal carries just the column number, so the new width must already be in the model
        // when it is sent. The 45 is below the least width and is stored as 120.
        f.TS_Grid.Model().Column(c).width = 45;
        emit f.TS_Grid.AfterColumnResize(c);
        EXPECT_EQ(ParGet(f.tsParSS, "ts_col_width5"), "120");
        f.CancelButt.Press();
    });
    EXPECT_EQ(ParGet(out, "ts_col_width5"), "1500") << "cancelled";
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, CheckingAndUncheckingColumns) {
    std::string sheet = sheetWith({5, 7});
    // A style key to follow through the removal: unchecking takes the column out of the list but
    // must leave its look in the text.
    ParSet(sheet, "ts_col_colb5", "77");
    const std::string out = edit(sheet, [](tsForm& f) {
        GridStore& m = f.ts_Cols.Model();
        clickCell(f.ts_Cols, m.RowIndexOfNumber(listRowOf(f, 9)), 1);
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{5, 7, 9}));
        EXPECT_GT(previewColumnOf(f, 9), 0);
        clickCell(f.ts_Cols, m.RowIndexOfNumber(listRowOf(f, 5)), 1);
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{7, 9}));
        EXPECT_EQ(previewColumnOf(f, 5), 0);
        f.OkButt.Press();
    });
    EXPECT_EQ(sheetColumns(out), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(ParGet(out, "ts_col_colb5"), "77") << "the removed column's keys stay";
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, MoveButtonsBeepAtEitherEnd) {
    const std::string out = edit(sheetWith({5, 7, 9}), [&](tsForm& f) {
        selectRow(f, 5);
        // Button 0 moves the current column towards the front and button 1 towards the end. At the
        // limit the order stays as it is and the beep hook counts.
        f.tsMoveButt[0].Press();
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{5, 7, 9}));
        selectRow(f, 9);
        f.tsMoveButt[1].Press();
        EXPECT_EQ(beeps, 2);
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{5, 7, 9}));
        // Column 9 is still current after the refused move, so this takes it from third to second
        // place: 5, 7, 9 becomes 5, 9, 7.
        f.tsMoveButt[0].Press();
        EXPECT_EQ(sheetColumns(f.tsParSS), (std::vector<int32_t>{5, 9, 7}));
        EXPECT_EQ(f.CurColID, 9);
        EXPECT_EQ(f.ts_Cols.Row(), listRowOf(f, 9)) << "the moved column's row stays current";
        f.OkButt.Press();
    });
    EXPECT_EQ(sheetColumns(out), (std::vector<int32_t>{5, 9, 7}));
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, ClickInTheSelectedSampleRowChoosesItsColumn) {
    edit(sheetWith({5, 7, 9}), [](tsForm& f) {
        GridStore& m = f.TS_Grid.Model();
        // Sample row 2 is selected already, so the click changes no row selection. The column must
        // be chosen all the same, and the selection must still be on row 2 afterwards.
        const int32_t selRow = m.RowIndexOfNumber(2);
        clickCell(f.TS_Grid, selRow, previewColumnOf(f, 9));
        EXPECT_EQ(f.CurColID, 9);
        EXPECT_EQ(f.ts_Cols.Row(), listRowOf(f, 9));
        const GridStore& after = f.TS_Grid.Model();
        EXPECT_TRUE(after.CellStyle(1, previewColumnOf(f, 9)).underline);
        EXPECT_FALSE(after.CellStyle(1, previewColumnOf(f, 5)).underline);
        EXPECT_TRUE(after.IsSelected(after.RowIndexOfNumber(2)));
        EXPECT_FALSE(after.IsSelected(after.RowIndexOfNumber(1)));
        f.CancelButt.Press();
    });
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, HeaderClickChoosesTheColumnAndKeepsTheSampleSelection) {
    edit(sheetWith({5, 7, 9}), [](tsForm& f) {
        // Sent by hand in place of a mouse click; the first argument is the column number that was
        // clicked.
        emit f.TS_Grid.HeaderClick(previewColumnOf(f, 7), 1, 0, 0, 0);
        EXPECT_EQ(f.CurColID, 7);
        EXPECT_EQ(f.ts_Cols.Row(), listRowOf(f, 7));
        // The flag must be down again after the list row has been moved along. Left up, it would
        // keep the window from reacting to the next action.
        EXPECT_FALSE(f.EventsOff);
        const GridStore& m = f.TS_Grid.Model();
        EXPECT_TRUE(m.CellStyle(1, previewColumnOf(f, 7)).underline);
        EXPECT_FALSE(m.CellStyle(1, previewColumnOf(f, 5)).underline);
        EXPECT_TRUE(m.IsSelected(m.RowIndexOfNumber(2)));
        EXPECT_TRUE(f.TS_Butt[0].Enabled()) << "a text column";
        f.CancelButt.Press();
    });
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, ColumnWithoutWidthGetsItsDefaultsWhenCurrent) {
    // Columns -3 and 7 are not in this sheet and have no keys. Selecting each one writes its
    // defaults, 500 twips for -3 and 1500 for 7, but must not add it to the column list.
    const std::string out = edit(sheetWith({5}), [](tsForm& f) {
        selectRow(f, -3);
        EXPECT_EQ(f.CurColID, -3);
        selectRow(f, 7);
        f.OkButt.Press();
    });
    EXPECT_EQ(ParGet(out, "ts_col_width7"), "1500");
    EXPECT_EQ(ParGet(out, "ts_col_width-3"), "500");
    EXPECT_EQ(ParGet(out, "ts_col_colb7"), std::to_string(0xFFFFFF));
    EXPECT_EQ(sheetColumns(out), (std::vector<int32_t>{5})) << "becoming current shows no column";
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, TitleAndLockOfTheCurrentColumn) {
    const std::string out = edit(sheetWith({5, 7}), [](tsForm& f) {
        selectRow(f, 7);
        f.ts_ColText.SetText("Town");
        // The new title has to reach the preview while it is typed, not only when OK is pressed.
        EXPECT_EQ(f.TS_Grid.Model().Column(previewColumnOf(f, 7)).caption, "Town");
        f.ts_LockCheck.SetValue(1);
        f.OkButt.Press();
    });
    EXPECT_EQ(ParGet(out, "ts_col_title7"), "Town");
    EXPECT_EQ(ParGet(out, "ts_col_lock7"), "1");
    modals.verifyAllConsumed();
}

// ---------------------------------------------------------------- sort, rows, header, background

TEST_F(SheetEditorTest, OptionControlsWriteTheirKeys) {
    struct Case {
        const char* name;
        std::function<void(tsForm&)> act;
        const char* key;
        const char* value;
    };
    // Most values equal the state of the control, but the box for fitting the last column writes
    // the opposite key, so clearing it stores 1. The height list stores its index, 3, while the
    // transparency list stores the percentage, 35 for index 7.
    const Case cases[] = {
        {"gradient on", [](tsForm& f) { f.tsSelGradCheck.SetValue(1); }, "ts_sel_gradient", "1"},
        {"hide selection", [](tsForm& f) { f.tsSelHide.SetValue(1); }, "ts_sel_hide", "1"},
        {"fit last cleared", [](tsForm& f) { f.ts_FitLastCheck.SetValue(0); }, "ts_nofitlastcol", "1"},
        {"3-D lines", [](tsForm& f) { f.tsGrid3DCheck.SetValue(1); }, "ts_grid3d", "1"},
        {"row height item 4", [](tsForm& f) { f.TS_RowHeightCombo.SetListIndex(3); }, "ts_row_height", "3"},
        {"35 percent", [](tsForm& f) { f.ts_RowsTransp.SetListIndex(7); }, "ts_back_rows_transp", "35"},
        {"header off", [](tsForm& f) { f.ts_HeaderCheck[0].SetValue(0); }, "ts_header", "0"},
        {"header hidden when empty", [](tsForm& f) { f.ts_HeaderCheck[1].SetValue(1); }, "ts_header_hide", "1"},
        {"grid lines off", [](tsForm& f) { f.ts_GridCheck.SetValue(0); }, "ts_grid", "0"},
        {"rows editable", [](tsForm& f) { f.ts_Check[2].SetValue(1); }, "ts_edit_allow", "1"},
        {"own back colour", [](tsForm& f) { f.ts_Check[0].SetValue(1); }, "ts_back_col_u", "1"},
        {"collapsed groups", [](tsForm& f) { f.ts_GroupCollapse.SetValue(1); }, "ts_collapse", "1"},
    };
    for (const Case& c : cases) {
        // Each case opens a fresh editor, so no key can come from the case before it. Both flags
        // are on because the box for collapsed groups is enabled only with the group flag.
        const std::string out = edit(sheetWith({5}), [&](tsForm& f) {
            c.act(f);
            f.OkButt.Press();
        }, Flags{true, true});
        EXPECT_EQ(ParGet(out, c.key), c.value) << c.name;
    }
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, DependentControlsAndThePreviewFollowTheOptions) {
    edit(sheetWith({5}), [](tsForm& f) {
        f.TS_RowHeightCombo.SetListIndex(3);
        EXPECT_EQ(f.TS_Grid.Model().DefaultRowHeight(), 50 * TwipsPerPixelY) << "2.5 x 20 pixels";
        // Turning the header off must disable the controls that style it and take the header row
        // out of the preview at once.
        f.ts_HeaderCheck[0].SetValue(0);
        EXPECT_FALSE(f.TS_Butt[2].Enabled());
        EXPECT_FALSE(f.TS_ColCol[2].Enabled());
        EXPECT_FALSE(f.TS_ColCol[3].Enabled());
        EXPECT_FALSE(f.ts_HeaderCheck[1].Enabled());
        EXPECT_EQ(f.TS_Grid.Model().HeaderRows(), 0);
        f.ts_GridCheck.SetValue(0);
        EXPECT_FALSE(f.TS_ColCol[7].Enabled());
        EXPECT_FALSE(f.tsGrid3DCheck.Enabled());
        EXPECT_EQ(f.TS_Grid.GridLines(), 0);
        f.ts_GridCheck.SetValue(1);
        EXPECT_TRUE(f.tsGrid3DCheck.Enabled());
        EXPECT_EQ(f.TS_RowHeightCombo.List(0), "");
        EXPECT_EQ(f.TS_RowHeightCombo.ListCount(), kTsRowHeightItems);
        // Twenty items in steps of 5 percent, from 0 at index 0 to 19 * 5 = 95 at the last.
        EXPECT_EQ(f.ts_RowsTransp.ListCount(), 20);
        EXPECT_EQ(f.ts_RowsTransp.List(19), "95%");
        f.CancelButt.Press();
    });
    Flags print;
    print.print = true;
    const std::string out = edit(sheetWith({5}), [](tsForm& f) {
        // The two texts can be edited only while the box is checked, and it is shown for print
        // sheets only. They are stored as typed: abc goes into the sheet just as the expression
        // does.
        EXPECT_FALSE(f.ts_RecIntText[0].Enabled());
        f.ts_RecIntCheck.SetValue(1);
        EXPECT_TRUE(f.ts_RecIntText[0].Enabled());
        f.ts_RecIntText[0].SetText("[pos] + 1");
        f.ts_RecIntText[1].SetText("abc");
        f.OkButt.Press();
    }, print);
    EXPECT_EQ(ParGet(out, "ts_recint"), "1");
    EXPECT_EQ(ParGet(out, "ts_recint0"), "[pos] + 1");
    EXPECT_EQ(ParGet(out, "ts_recint1"), "abc");
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, GroupFieldBecomesTheFirstSortKey) {
    Flags group{false, true};
    std::string caption;
    const std::string out = edit(sheetWith({5}), [&](tsForm& f) {
        // Index 2 counts the empty item first, then Name, then City. What the sheet stores is the
        // element id of City, 7.
        f.ts_GrCombo[0].SetListIndex(2);  // City
        caption = f.SortButt.Caption();
        EXPECT_TRUE(f.ts_GrCombo[1].Enabled());
        f.OkButt.Press();
    }, group);
    EXPECT_EQ(ParGet(out, "ts_group_id0"), "7");
    EXPECT_NE(ParGet(out, "ts_sort"), "");
    EXPECT_NE(caption.find("City"), std::string::npos) << caption;

    // Starts from the accepted result, which holds a group and its sort key. Choosing the empty
    // item sets both group fields to 0, while the sort key the group brought along stays.
    std::string back = out;
    const std::string off = edit(back, [](tsForm& f) {
        f.ts_GrCombo[0].SetListIndex(0);
        EXPECT_FALSE(f.ts_GrCombo[1].Enabled());
        f.OkButt.Press();
    }, group);
    EXPECT_EQ(ParGet(off, "ts_group_id0"), "0");
    EXPECT_EQ(ParGet(off, "ts_group_id1"), "0");
    EXPECT_EQ(ParGet(off, "ts_sort"), ParGet(out, "ts_sort")) << "the sort is not changed";
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, SortButtonStoresTheEditedSortText) {
    std::vector<SortKeysRequest> asked;
    const std::string edited = tsSortGroupFirstText();
    dialogTargets().sortKeys = [&](const SortKeysRequest& r) {
        asked.push_back(r);
        return EditorAnswer{edited, false};
    };
    std::string caption;
    const std::string out = edit(sheetWith({5}), [&](tsForm& f) {
        f.SortButt.Press();
        caption = f.SortButt.Caption();
        f.OkButt.Press();
    }, Flags{true, false});
    // An ASSERT, since the lines below read the first entry and would go out of bounds on an empty
    // list.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].formId, 7);
    EXPECT_FALSE(asked[0].noSystemFields);
    EXPECT_EQ(ParGet(out, "ts_sort"), edited);
    EXPECT_EQ(caption, tfParamValueText(130, edited));
    // Guards against the comparison above passing on two captions that are equal but do not name
    // the field.
    EXPECT_NE(caption.find("Age"), std::string::npos) << caption;
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, GroupStylesAndTheTotalsWizard) {
    std::string sheet = sheetWith({5});
    // Given values for the colour and the fonts, so that a cancelled dialog that wrote a default
    // would show as a changed key.
    ParSet(sheet, "ts_gr_forecol0", "4242");
    ParSet(sheet, "ts_gr_font0", "False\rFalse\rArial\r9");
    ParSet(sheet, "ts_gr_font1", "False\rFalse\rArial\r8");
    bool finish = false;
    tsEditorHooks().groupTotalsWizard = [&](std::string& s, int level) {
        EXPECT_EQ(level, 1);
        // The key is written before the answer is given. With finish false the window must drop
        // it, so the wizard cannot be working directly on the window's text; with finish true the
        // same key is kept.
        ParSet(s, "ts_grcalc1", "sum");
        return finish;
    };
    modals.expect(kTsFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<tsForm&>(w);
        emit f.ts_grHFForeCol[0].Click();  // cancelled: the picker gives the colour back
        emit f.ts_grHFFont[1].Click();     // cancelled
        emit f.ts_grSumButt[1].Click();    // not finished
        EXPECT_EQ(ParGet(f.tsParSS, "ts_grcalc1"), "");
        finish = true;
        emit f.ts_grSumButt[1].Click();
        EXPECT_EQ(ParGet(f.tsParSS, "ts_grcalc1"), "sum");
        f.OkButt.Press();
    });
    // The queue follows the clicks above: the colour picker opens first, then the font dialog.
    modals.expect("ColorPickDialog", [](QWidget& w) { static_cast<ColorPickDialog&>(w).reject(); });
    modals.expect(kFontDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    const std::string out = suEditTableSheet(sheet, false, true, false, false, -1);
    EXPECT_EQ(ParGet(out, "ts_gr_forecol0"), "4242");
    EXPECT_EQ(ParGet(out, "ts_gr_font1"), "False\rFalse\rArial\r8");
    EXPECT_EQ(ParGet(out, "ts_grcalc1"), "sum");
    modals.verifyAllConsumed();
}

// ---------------------------------------------------------------- sheet buffer

TEST_F(SheetEditorTest, CopyThenPasteOnlyOnSheetsOfTheSameForm) {
    // Copies from a sheet of form A, then looks at a sheet of form B and finally pastes into
    // another sheet of form A. The copy lives in the form's record, which is why form B has
    // nothing to offer.
    std::string source = sheetWith({5, 9});
    ParSet(source, "ts_name", "Source");
    ParSet(source, "ts_sel_colb", "999");
    edit(source, [](tsForm& f) {
        EXPECT_FALSE(f.tsBuffButt[2].Enabled());
        f.tsBuffButt[1].Press();
        EXPECT_TRUE(f.tsBuffButt[2].Enabled());
        f.CancelButt.Press();
    });
    EXPECT_FALSE(FormsTable[1].sheetBuffer.empty()) << "the copy outlives a cancelled editor";

    edit(sheetWith({12}, 8), [](tsForm& f) {
        EXPECT_FALSE(f.tsBuffButt[2].Enabled()) << "nothing copied from form B";
        f.CancelButt.Press();
    });

    std::string target = sheetWith({7});
    // An id of its own and a rule key the source lacks make it visible which parts of the target
    // outlast the paste.
    ParSet(target, "ts_id", "2005");
    ParSet(target, "cr_7_n", "1");
    // The same question comes twice and takes the answers in this order: the No must leave the
    // name at Staff, the Yes brings in Source.
    box.expect("Paste the copied sheet", vbNo);
    box.expect("Paste the copied sheet", vbYes);
    const std::string out = edit(target, [](tsForm& f) {
        EXPECT_TRUE(f.tsBuffButt[2].Enabled());
        f.tsBuffButt[2].Press();  // No: nothing
        EXPECT_EQ(ParGet(f.tsParSS, "ts_name"), "Staff");
        f.tsBuffButt[2].Press();  // Yes
        EXPECT_EQ(f.windowTitle().toStdString(), "Table sheet - Source");
        EXPECT_FALSE(f.EventsOff) << "usable at once";
        // The pasted columns 5 and 9 now head the list as shown, and 7, the only column of the
        // target before, has left that place.
        EXPECT_EQ(listRows(f).substr(0, 8), "5:1 9:1 ");
        EXPECT_GT(previewColumnOf(f, 9), 0) << "the preview shows the pasted sheet";
        f.OkButt.Press();
    });
    // A paste lays the copied keys over the target's text instead of replacing it: name, colours
    // and columns come from the source, the id stays 2005, and keys the source does not have
    // remain.
    EXPECT_EQ(ParGet(out, "ts_id"), "2005");
    EXPECT_EQ(ParGet(out, "ts_form_id"), "7");
    EXPECT_EQ(ParGet(out, "ts_name"), "Source");
    EXPECT_EQ(ParGet(out, "ts_sel_colb"), "999");
    EXPECT_EQ(ParGet(out, "cr_7_n"), "1") << "the target's own rule survives";
    EXPECT_EQ(sheetColumns(out), (std::vector<int32_t>{5, 9}));
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

TEST_F(SheetEditorTest, RenameAndDelete) {
    kzmtest::FakeInputBox input;
    // The rename box will return empty text, which has to be taken as a name and not as a cancel.
    input.answer("");
    box.expect("Delete this sheet", vbNo);
    box.expect("Delete this sheet", vbYes);
    Flags del;
    del.mayDelete = true;
    const std::string out = edit(sheetWith({5}), [](tsForm& f) {
        f.tsBuffButt[0].Press();
        EXPECT_EQ(ParGet(f.tsParSS, "ts_name"), "") << "an empty name is accepted";
        EXPECT_EQ(f.windowTitle().toStdString(), "Table sheet - ");
        f.tsBuffButt[3].Press();  // No
        EXPECT_FALSE(f.isHidden());
        EXPECT_EQ(ParGet(f.tsParSS, "ts_form_id"), "7");
        f.tsBuffButt[3].Press();  // Yes
    }, del);
    // Instead of a sheet text the caller gets this word, and the cancel flag is false. A caller
    // must therefore look for it before storing the result as a sheet. The Yes has closed the
    // window already, so the script presses neither OK nor Cancel.
    EXPECT_EQ(out, "delete");
    EXPECT_FALSE(SheetEditCancelFlag);
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].prompt, "Name of the sheet:");
    // The prompt must offer the name the sheet had before the rename.
    EXPECT_EQ(input.asked()[0].defaultText, "Staff");
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

}  // namespace tseditor
