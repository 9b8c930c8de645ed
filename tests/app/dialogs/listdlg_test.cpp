// The list dialog service and its pick-list window, driven through the real
// widgets: the icon list, the check list, the free text and the field
// mapping, with replayed and recorded answers.
#include <gtest/gtest.h>

#include <QTest>

#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "fake_services.h"
#include "grids/gridview.h"
#include "persist/openfront.h"
#include "testpaths.h"
#include "ui/geometry.h"
#include "ui/wintitle.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace {

SelectFieldForm& asForm(QWidget& w) { return static_cast<SelectFieldForm&>(w); }

const std::string kCr = "\r\n";
const std::string kChk(1, '\x08');

class ListDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        UpdateRecorder = {};
        frontHooks().beep = [this] { ++beeps; };
    }
    void TearDown() override {
        UpdateRecorder = {};
        frontHooksReset();
        suUnloadSelectFieldForm();
    }
    // Items "a", "b", "c" with keys ffff0..ffff2.
    std::string choose(bool multi, const std::string& current, const std::string& label = {}) {
        std::vector<std::string> keys, texts, icons;
        suPrepareChoiceArrays(keys, texts, icons, 3, false);
        for (int i = 0; i < 3; ++i) {
            texts[i] = std::string(1, static_cast<char>('a' + i));
            keys[i] = "ffff" + std::to_string(i);
            icons[i] = "dbnext";
        }
        return suSelectFromList(texts, keys, icons, 3, multi, current, "Pick", label);
    }
    std::vector<std::string> checkKeys{"k0", "k1", "k2"};
    std::string chooseChecks() {
        const std::vector<std::string> texts{kChk + "0Alpha", kChk + "1Beta", kChk + "2Admins", "extra"};
        return suSelectFromList(texts, checkKeys, {}, 3, false, "cur", "Groups", {});
    }

    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    int beeps = 0;
};

// The plain list: what OK and Cancel answer in each selection state.
TEST_F(ListDialogTest, PlainListAnswers) {
    struct Case {
        const char* name;
        bool multi;
        std::vector<int> select;  // items selected before the button
        bool cancel;
        const char* answer;
        const char* cancelTag;
    };
    const Case cases[] = {
        {"single choice", false, {2}, false, "ffff2", "0"},
        // OK is greyed while no row is chosen (the framed current row is no
        // choice): the window is left by Cancel.
        {"no selection: OK greyed", false, {}, true, "ffff1", "1"},
        {"cancelled", false, {2}, true, "ffff1", "1"},
        {"multi, two chosen", true, {2, 0}, false, "ffff0\r\nffff2", "0"},
        {"multi, none chosen", true, {}, false, "", "0"},
    };
    for (const Case& c : cases) {
        UpdateRecorder = {};
        UpdateRecorder.recording = true;
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            auto& f = asForm(w);
            EXPECT_EQ(f.actText.Tag, "") << c.name;
            EXPECT_FALSE(f.lv1.isHidden()) << c.name;
            EXPECT_TRUE(f.ListGrid.isHidden()) << c.name;
            EXPECT_EQ(f.windowTitle(), "Pick");
            // The current key starts selected; the order column is 20000 + i.
            EXPECT_EQ(f.lv1.SelectedKeys(), std::vector<std::string>{"ffff1"}) << c.name;
            EXPECT_EQ(f.lv1.OrderText(2), "20002");
            f.lv1.Select(-1);
            for (int i : c.select) f.lv1.Select(i, c.multi);
            EXPECT_EQ(f.OkButt.isEnabled(), c.multi || !c.select.empty()) << c.name;
            if (!f.OkButt.isEnabled()) {
                EXPECT_FALSE(f.OkButt.toolTip().isEmpty()) << c.name << ": the greyed OK says nothing";
                f.OkButt.Press();  // does nothing
                QTest::keyClick(&f.lv1, Qt::Key_Return);
                EXPECT_TRUE(f.isVisible()) << c.name;
            }
            if (c.cancel)
                f.CancelButt.Press();
            else
                f.OkButt.Press();
        });
        EXPECT_EQ(choose(c.multi, "ffff1"), c.answer) << c.name;
        EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, c.cancelTag) << c.name;
        EXPECT_EQ(suSelectFieldForm().Tag, c.answer) << c.name;
        // Cancelled answers are recorded too, with the window's caption.
        ASSERT_EQ(UpdateRecorder.steps.size(), 1u) << c.name;
        EXPECT_EQ(UpdateRecorder.steps[0].kind, "list");
        EXPECT_EQ(UpdateRecorder.steps[0].caption, "Pick");
        EXPECT_EQ(UpdateRecorder.steps[0].value, c.answer);
    }
    modals.verifyAllConsumed();
}

TEST_F(ListDialogTest, NothingToChooseAndReplay) {
    // Count 0: text 513 with the caption, the current key, no replay used.
    UpdateRecorder.replaying = true;
    UpdateRecorder.steps = {{"list", "Pick", "ffff7"}};
    box.expect("Pick", vbOK);
    std::vector<std::string> keys{"x"};
    EXPECT_EQ(suSelectFromList({"t"}, keys, {}, 0, false, "cur", "Pick", {}), "cur");
    EXPECT_EQ(box.messages().back().text, glMsgArg(txtGet(513, 0), std::string("Pick")));
    EXPECT_EQ(box.messages().back().buttons, vbExclamation);
    EXPECT_EQ(UpdateRecorder.position, 0);
    // Replay: no window; the recorded text even when no item has it.
    EXPECT_EQ(choose(false, "ffff1"), "ffff7");
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "");
    EXPECT_EQ(suSelectFieldForm().Tag, "ffff7");
    EXPECT_TRUE(modals.seen().empty());
    box.verifyAllConsumed();
}

// A double-click on an item is accepted two 50 ms ticks later; one below
// the items does nothing. Enter accepts at once.
TEST_F(ListDialogTest, DoubleClickAndEnter) {
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        QWidget* view = f.lv1.viewport();
        const QPoint below(10, view->height() - 3);
        QTest::mouseDClick(view, Qt::LeftButton, {}, below);
        uiTimersAdvance(200);
        EXPECT_TRUE(f.isVisible());
        const QPoint onItem = f.lv1.visualItemRect(f.lv1.topLevelItem(2)).center();
        QTest::mouseDClick(view, Qt::LeftButton, {}, onItem);
        EXPECT_TRUE(f.isVisible());
        uiTimersAdvance(50);
        EXPECT_TRUE(f.isVisible());
        uiTimersAdvance(50);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(choose(false, "ffff0"), "ffff2");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        f.lv1.Select(1);
        QTest::keyClick(&f.lv1, Qt::Key_Return);
    });
    EXPECT_EQ(choose(false, "ffff0"), "ffff1");
    modals.verifyAllConsumed();
}

// The label moves the list down; the close box is Cancel; a second request
// while the window is shown is refused before it touches the window.
TEST_F(ListDialogTest, LabelPlacementCloseBoxAndSecondRequest) {
    modals.expect("SelectFieldForm", [&](QWidget& w) {
        auto& f = asForm(w);
        EXPECT_EQ(f.lv1.Top(), 120);
        EXPECT_EQ(f.ListGrid.Top(), 120);
        kzmtest::FakeDbLog log;
        const size_t boxesBefore = box.messages().size();
        std::vector<std::string> keys{"z"};
        EXPECT_EQ(suSelectFromList({"zz"}, keys, {}, 1, false, "other", "Again", {}), "other");
        EXPECT_EQ(box.messages().size(), boxesBefore) << "no box for a second request";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text.rfind("SelectFieldForm failed: ", 0), 0u) << log.lines()[0].text;
        EXPECT_EQ(f.lv1.Count(), 3);
        EXPECT_EQ(f.windowTitle(), "Pick");
        f.close();
    });
    EXPECT_EQ(choose(false, "ffff0"), "ffff0");
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "1");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        EXPECT_EQ(f.lv1.Top(), 720);
        EXPECT_EQ(f.Label1.Caption(), "Choose one");
        f.OkButt.Press();
    });
    choose(false, "ffff0", "Choose one");
    modals.verifyAllConsumed();
    box.verifyAllConsumed();
}

// Sorting by text and back restores the caller's order even with repeated
// texts, in the list and in the check list.
TEST_F(ListDialogTest, SortingOffRestoresTheCallersOrder) {
    const std::vector<std::string> texts{"b", "a", "b", "A"};
    std::vector<std::string> keys{"k0", "k1", "k2", "k3"};
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        f.SortCheck.SetValue(1);
        std::vector<std::string> sorted;
        for (int i = 0; i < 4; ++i) sorted.push_back(f.lv1.Key(i));
        EXPECT_EQ(sorted, (std::vector<std::string>{"k1", "k3", "k0", "k2"}));
        f.SortCheck.SetValue(0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f.lv1.Key(i), "k" + std::to_string(i));
        f.CancelButt.Press();
    });
    suSelectFromList(texts, keys, {}, 4, false, "k0", "", {});
    EXPECT_EQ(suSelectFieldForm().windowTitle().toStdString(), txtGet(1095, 0));

    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        const GridStore& m = f.ListGrid.Model();
        f.SortCheck.SetValue(1);
        EXPECT_EQ(m.CellText(1, 3), "k2");  // Admins
        EXPECT_TRUE(dlgChecklistRowLocked(f.ListGrid, 1));
        f.SortCheck.SetValue(0);
        EXPECT_EQ(m.CellText(1, 3), "k0");
        EXPECT_EQ(m.CellText(3, 3), "k2");
        EXPECT_TRUE(dlgChecklistRowLocked(f.ListGrid, 3));
        EXPECT_FALSE(dlgChecklistRowLocked(f.ListGrid, 1));
        f.OkButt.Press();
    });
    EXPECT_EQ(chooseChecks(), "k1\r\nk2");
    modals.verifyAllConsumed();
}

// The check list: states, the locked row, click, Space and Enter.
TEST_F(ListDialogTest, CheckList) {
    modals.expect("SelectFieldForm", [&](QWidget& w) {
        auto& f = asForm(w);
        EXPECT_EQ(f.actText.Tag, "checks");
        EXPECT_TRUE(f.lv1.isHidden());
        EXPECT_FALSE(f.ListGrid.isHidden());
        const GridStore& m = f.ListGrid.Model();
        ASSERT_EQ(m.DataRows(), 3);
        EXPECT_EQ(m.CellText(1, 2), "Alpha");
        EXPECT_EQ(gridNumber(m.Cell(1, 1)), 0);
        EXPECT_EQ(gridNumber(m.Cell(2, 1)), 1);
        // The locked row: ticked, read-only check, greyed.
        EXPECT_EQ(gridNumber(m.Cell(3, 1)), 1);
        EXPECT_TRUE(m.CellReadOnly(3, 1));
        EXPECT_EQ(m.CellStyle(3, 1).backColor, 220 + 220 * 256 + 220 * 65536);
        EXPECT_EQ(m.CellStyle(3, 2).foreColor, 150 + 150 * 256 + 150 * 65536);
        // A click on the locked check beeps; one on row 1 ticks it.
        QWidget* view = f.ListGrid.viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, f.ListGrid.CellRect(2, 1).center());
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(gridNumber(m.Cell(3, 1)), 1);
        QTest::mouseClick(view, Qt::LeftButton, {}, f.ListGrid.CellRect(0, 1).center());
        EXPECT_EQ(gridNumber(m.Cell(1, 1)), 1);
        // Space leaves the locked row; Enter clears it.
        f.ListGrid.SetRow(3);
        QTest::keyClick(&f.ListGrid, Qt::Key_Space);
        EXPECT_EQ(gridNumber(m.Cell(3, 1)), 1);
        QTest::keyClick(&f.ListGrid, Qt::Key_Return);
        EXPECT_EQ(gridNumber(m.Cell(3, 1)), 0);
        // Space on row 2 clears it.
        f.ListGrid.SetRow(2);
        QTest::keyClick(&f.ListGrid, Qt::Key_Space);
        EXPECT_EQ(gridNumber(m.Cell(2, 1)), 0);
        f.OkButt.Press();
    });
    EXPECT_EQ(chooseChecks(), "k0");
    // A cancelled check list answers every key; the keys were cut to count.
    checkKeys = {"k0", "k1", "k2", "k3", "k4"};
    modals.expect("SelectFieldForm", [](QWidget& w) { asForm(w).CancelButt.Press(); });
    EXPECT_EQ(chooseChecks(), "k0\r\nk1\r\nk2");
    EXPECT_EQ(checkKeys.size(), 3u);
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "1");
    modals.verifyAllConsumed();
}

TEST_F(ListDialogTest, WidthFollowsTheWidestTextWithinTheScreen) {
    const std::string wide(30, 'W');
    std::vector<std::string> keys{"k"};
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        const int textW = uiPxToTwips(f.lv1.fontMetrics().horizontalAdvance(QString(30, 'W')));
        EXPECT_GE(uiPxToTwips(f.width()), textW + 1000 - 15);
        f.OkButt.Press();
    });
    suSelectFromList({wide}, keys, {}, 1, false, "k", "W", {});
    const int wideW = suSelectFieldForm().width();
    // A narrow list never shrinks the window.
    modals.expect("SelectFieldForm", [wideW](QWidget& w) {
        EXPECT_EQ(w.width(), wideW);
        asForm(w).OkButt.Press();
    });
    suSelectFromList({"x"}, keys, {}, 1, false, "k", "W", {});
    // Beyond the screen: the screen width minus 2000 twips.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        const QRect screen = w.screen()->geometry();
        EXPECT_LE(w.width(), screen.width() - uiTwipsToPx(2000) + 1);
        asForm(w).OkButt.Press();
    });
    suSelectFromList({std::string(2000, 'W')}, keys, {}, 1, false, "k", "W", {});
    modals.verifyAllConsumed();
}

// The title bar shows the caption whole: the window is as wide as the
// caption needs, however short its items are.
TEST_F(ListDialogTest, WidthFitsTheTitle) {
    std::vector<std::string> keys{"k"};
    for (const std::string caption : {"Choose the form of the related records",
                                      "Choose the record set whose first record decides the form of the list"}) {
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), caption);
            EXPECT_GE(w.width(), uiTitleWidthPx(w.windowTitle()) - 1) << caption;
            EXPECT_GT(uiTitleWidthPx(w.windowTitle()), w.fontMetrics().horizontalAdvance(w.windowTitle()));
            asForm(w).OkButt.Press();
        });
        suSelectFromList({"x"}, keys, {}, 1, false, "k", caption, {});
    }
    modals.verifyAllConsumed();
}

// A list whose order is its meaning (the sizes of a picture): the items in
// the order given, no icons, no Sort tick; the chosen key comes back.
TEST_F(ListDialogTest, PlainListKeepsItsOrderWithoutIconsOrSortTick) {
    std::vector<std::string> keys{"rrrr100", "rrrr50", "rrrr5"};
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        EXPECT_TRUE(f.SortCheck.isHidden()) << "a Sort tick on a list of sizes";
        ASSERT_EQ(f.lv1.Count(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.lv1.topLevelItem(i)->icon(0).isNull()) << i;
        EXPECT_EQ(f.lv1.Key(0), "rrrr100");
        EXPECT_EQ(f.lv1.Key(2), "rrrr5");
        f.lv1.Select(1);
        f.OkButt.Press();
    });
    EXPECT_EQ(suSelectFromPlainList({"1600x1200 (100%)", "800x600 (50%)", "80x60 (5%)"}, keys, "rrrr5", "Sizes",
                                    "Choose"),
              "rrrr50");
    // An icon list after it shows its Sort tick again.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        EXPECT_FALSE(asForm(w).SortCheck.isHidden());
        asForm(w).OkButt.Press();
    });
    std::vector<std::string> more{"a", "b"};
    suSelectFromList({"A", "B"}, more, {"dbnext", "dbnext"}, 2, false, "a", "Icons", {});
    modals.verifyAllConsumed();
}

// A single choice without a current entry opens on its first entry as the
// list shows it (sorted when it keeps its Sort tick), chosen, so that OK and
// Return take it at once; a multiple choice starts with none.
TEST_F(ListDialogTest, WithoutACurrentEntryTheFirstIsChosen) {
    for (const bool multi : {false, true}) {
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            auto& f = asForm(w);
            if (multi) {
                EXPECT_TRUE(f.lv1.SelectedKeys().empty());
                f.CancelButt.Press();
                return;
            }
            EXPECT_EQ(f.lv1.SelectedKeys(), std::vector<std::string>{f.lv1.Key(0)});
            EXPECT_TRUE(f.OkButt.isEnabled());
            QTest::keyClick(&f.lv1, Qt::Key_Return);
        });
        const std::string answer = choose(multi, "none");
        if (!multi) EXPECT_EQ(answer, "ffff0");
    }
    modals.verifyAllConsumed();
}

TEST_F(ListDialogTest, PickLine) {
    box.expect(txtGet(5480, 0), vbOK);
    EXPECT_EQ(suPickLine("", "Lines"), "");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        ASSERT_EQ(f.lv1.Count(), 3);
        EXPECT_EQ(f.lv1.Key(1), "ffff1");
        // "ffff-1" names none: the first line starts chosen.
        EXPECT_EQ(f.lv1.SelectedKeys(), std::vector<std::string>{"ffff0"});
        f.lv1.Select(1);
        f.OkButt.Press();
    });
    EXPECT_EQ(suPickLine("one" + kCr + "two" + kCr + "three", "Lines"), "two");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        EXPECT_EQ(asForm(w).lv1.Count(), 1);
        asForm(w).CancelButt.Press();
    });
    EXPECT_EQ(suPickLine("only", "Lines"), "");
    modals.verifyAllConsumed();
    box.verifyAllConsumed();
}

// The free-text mode shows the text box alone.
TEST_F(ListDialogTest, FreeTextMode) {
    SelectFieldForm& f = suSelectFieldForm();
    f.ListText.setPlainText("x");
    f.actText.Tag = "text";
    f.actText.SetText("layout-1");
    EXPECT_FALSE(f.ListText.isHidden());
    EXPECT_TRUE(f.lv1.isHidden());
    EXPECT_TRUE(f.SortCheck.isHidden());
    EXPECT_EQ(f.CancelButt.Tag, "0");
}

// ---------------------------------------------------------------- mapping
//
//   source form: 0 "Name" (text), 1 "Born" (text), 2 "Photo" (image),
//                3 "Caption" (label, holds no value)
//   target form: 0 "Name" (text), 1 "Born" (date), 2 "Photo" (image)

ElementRec element(int32_t id, int16_t kind, const char* name, int ttype = 0) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    if (kind == ekText) ParSet(e.props, "ttype", std::to_string(ttype));
    return e;
}

FormRec form(int32_t id, std::vector<ElementRec> elements) {
    FormRec f;
    f.id = id;
    f.elements = std::move(elements);
    f.elementCount = static_cast<int16_t>(f.elements.size());
    return f;
}

class MappingTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        source = form(1, {element(11, ekText, "Name"), element(12, ekText, "Born"),
                          element(13, ekImage, "Photo"), element(14, ekLabel, "Caption")});
        target = form(2, {element(21, ekText, "Name"), element(22, ekText, "Born", 3),
                          element(23, ekImage, "Photo")});
    }
    // Lays the window out for a mapping and returns it (not shown).
    SelectFieldForm& open(const FormRec& from, const FormRec& to, bool same) {
        MapForms = {from, to};
        MapSameForm = same;
        SelectFieldForm& f = suSelectFieldForm();
        f.actText.Tag = "formtoform";
        f.actText.SetText("map" + std::to_string(++layouts));
        return f;
    }
    std::vector<std::string> texts(SelectFieldForm& f) {
        std::vector<std::string> out;
        for (int i = 0; i < f.lv1.Count(); ++i) out.push_back(f.lv1.Text(i));
        return out;
    }
    FormRec source, target;
    int layouts = 0;
};

TEST_F(MappingTest, SameFormStartsMappedOntoItself) {
    SelectFieldForm& f = open(source, source, true);
    EXPECT_EQ(MapFieldIds[0], 11);
    EXPECT_EQ(MapFieldIds[2], 13);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"Name -> Name", "Born -> Born", "Photo -> Photo"}));
    EXPECT_EQ(f.lv1.Key(0), "eeee11");
    EXPECT_EQ(f.Label1.Caption(), txtGet(1800, 0));
    EXPECT_EQ(f.lv1.Top(), 720);
    // The menu: "none" and the value-holding target elements.
    EXPECT_EQ(f.mnuF2.Caption(0), txtGet(1502, 1).empty() ? "(none)" : txtGet(1502, 1));
    EXPECT_EQ(f.mnuF2Targets, (std::vector<int32_t>{0, 11, 12, 13}));
    EXPECT_EQ(f.mnuFTag, 1);  // the first item is selected and mapped onto Name
}

// Another form starts with each field mapped onto the target's field of the
// same name, with no sort box beside the list.
TEST_F(MappingTest, OneTargetTakesOneSourceAndTheMenuOpensOnEnter) {
    SelectFieldForm& f = open(source, target, false);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"Name -> Name", "Born -> Born", "Photo -> Photo"}));
    EXPECT_TRUE(f.SortCheck.isHidden());
    // Enter opens the menu beside the item; entry 1 maps Name onto Name.
    modals.expect("QMenu", [&](QWidget& menu) {
        f.mnuF2.Item(1).trigger();
        menu.hide();
    });
    QTest::keyClick(&f.lv1, Qt::Key_Return);
    EXPECT_EQ(MapFieldIds[0], 21);
    // Born onto Name too: Name's mapping is freed.
    f.lv1.Select(1);
    f.ChooseMapTarget(1);
    EXPECT_EQ(MapFieldIds[0], 0);
    EXPECT_EQ(MapFieldIds[1], 21);
    EXPECT_EQ(f.lv1.Current(), 1);
    EXPECT_EQ(f.mnuFTag, 1);
    EXPECT_TRUE(f.mnuF2.Item(1).isChecked());
    EXPECT_EQ(texts(f), (std::vector<std::string>{"Name -> (none)", "Born -> Name", "Photo -> Photo"}));
    modals.verifyAllConsumed();
}

TEST_F(MappingTest, OkComparesTheValueKinds) {
    SelectFieldForm& f = open(source, target, false);
    f.show();
    // Text onto date: the question lists the line; No keeps the window.
    f.lv1.Select(1);
    f.ChooseMapTarget(2);  // Born -> Born (date)
    box.expect(txtGet(545, 1), vbNo);
    f.OkButt.Press();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(box.messages().back().text, txtGet(545, 1) + "\r\n\r\nBorn -> Born");
    EXPECT_EQ(MapFieldIds[1], 22);
    // Text onto a file field: 545/0 names the line and stops OK.
    f.lv1.Select(0);
    f.ChooseMapTarget(3);  // Name -> Photo
    box.expect("Name -> Photo", vbOK);
    f.OkButt.Press();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(box.messages().back().buttons, vbExclamation);
    // Unmapped, the question again; Yes accepts and keeps the mapping.
    f.ChooseMapTarget(0);
    box.expect(txtGet(545, 1), vbYes);
    f.OkButt.Press();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.CancelButt.Tag, "0");
    EXPECT_EQ(MapFieldIds[1], 22);
    box.verifyAllConsumed();
}

}  // namespace
