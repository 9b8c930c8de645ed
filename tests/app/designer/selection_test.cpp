// The designer's selection: handles, the multi-selection, sheets, the edit
// commands, the panel binding, and a press on an element control.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/selection.h"
#include "designer_fixture.h"
#include "dialogs/options.h"
#include "persist/model.h"
#include "ui/geometry.h"

namespace {

using kzmtest::DesignerTest;

using kzmtest::shown;

TEST(HandlePlaces, AroundTheControlCentredAndOutside) {
    // A control at (1000, 2000), 600 x 301: the middles centre with 50
    // twips, the left and top ones lie 100 outside, and a half goes to the
    // even neighbour.
    const auto p = edHandlePlaces(1000, 2000, 600, 301);
    const std::array<HandlePlace, 8> want = {{{1600, 2301},
                                              {1600, 2100},  // 2000 + 150.5 - 50 = 2100.5 -> 2100
                                              {1250, 2301},
                                              {900, 2100},
                                              {1250, 1900},
                                              {900, 1900},
                                              {900, 2301},
                                              {1600, 1900}}};
    EXPECT_EQ(p, want);
    // 2101.5 goes up to the even 2102.
    EXPECT_EQ(edHandlePlaces(0, 2000, 0, 303)[1].top, 2102);
}

class SelectionTest : public DesignerTest {
protected:
    DesignerForm& onCanvas(std::vector<ElementRec> elements, int32_t width = 6000, int32_t height = 4000) {
        form = kzmtest::addSizedForm(21, "Orders", width, height, std::move(elements));
        DesignerForm& d = designer(true);
        clickFormNode(d, form);
        return d;
    }
    int32_t form = 0;
};

TEST_F(SelectionTest, HandlesStandAroundTheElementOrTheCanvas) {
    DesignerForm& d = onCanvas(kzmtest::stackedTexts(2));
    // The form: around the canvas itself.
    auto want = edHandlePlaces(d.MainPic.Left(), d.MainPic.Top(), d.MainPic.Width(), d.MainPic.Height());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.designer->SelPic[i].Left(), shown(want[static_cast<size_t>(i)].left)) << i;
        EXPECT_EQ(d.designer->SelPic[i].Top(), shown(want[static_cast<size_t>(i)].top)) << i;
        EXPECT_TRUE(d.designer->SelPic[i].Visible());
    }
    // The second text: the canvas's place plus the control's, plus 20 on a
    // bordered canvas.
    for (int border : {0, 1}) {
        d.MainPic.SetBorderStyle(border);
        edSelectElement(2, 1);
        const TextBox& box = d.SomeText[1];
        want = edHandlePlaces(d.MainPic.Left() + box.Left() + 20 * border, d.MainPic.Top() + box.Top() + 20 * border,
                              box.Width(), box.Height());
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(d.designer->SelPic[i].Left(), shown(want[static_cast<size_t>(i)].left)) << border << " " << i;
            EXPECT_EQ(d.designer->SelPic[i].Top(), shown(want[static_cast<size_t>(i)].top)) << border << " " << i;
        }
    }
    EXPECT_EQ(DesState.SelElIndex, 1);
    EXPECT_EQ(DesState.SelControl, &d.SomeText[1]);
    EXPECT_EQ(DesState.EditedId, 2);
    EXPECT_EQ(DesState.PanelObjectId, 2);
    EXPECT_EQ(d.NameTxt.Text(), "Field 2");
}

TEST_F(SelectionTest, AMultiSelectionBoxesItsElementsOnTheGrid) {
    std::vector<ElementRec> els = {kzmtest::element(1, 2, "A", 100, 100, 1000, 200),
                                   kzmtest::element(2, 2, "B", 400, 700, 500, 300),
                                   kzmtest::element(3, 2, "C", 3000, 3000, 500, 300)};
    DesignerForm& d = onCanvas(els);
    for (bool grid : {false, true}) {
        ProgramOptions.grid = grid;
        ProgramOptions.gridx = ProgramOptions.gridy = 100;
        edSelectElementList({els[0], els[1]});
        const auto& box = DesState.MultiSelBox;
        EXPECT_EQ(box.left, 100);
        EXPECT_EQ(box.top, 100);
        EXPECT_EQ(box.right, 1100);
        EXPECT_EQ(box.bottom, 1000);
        EXPECT_EQ(DesState.MultiSelFlags, (std::vector<int16_t>{-1, -1, 0}));
        EXPECT_TRUE(d.msSelPic.Visible());
        EXPECT_TRUE(d.msList.isVisibleTo(&d));
        EXPECT_FALSE(d.ElPropList.isVisibleTo(&d));
        EXPECT_TRUE(d.MultiElFrame.isVisibleTo(&d));
        ASSERT_EQ(d.msList.ListCount(), 2);
        EXPECT_EQ(d.msList.List(1), "B");
        EXPECT_EQ(d.msList.ItemData(1), 1);
        EXPECT_TRUE(d.msList.item(0)->isSelected());
        EXPECT_EQ(DesState.PanelLoading, 0);
    }
    // With the grid at 100 the frame is 1000 x 900 at (100, 100).
    EXPECT_EQ(d.msSelPic.Left(), shown(100));
    EXPECT_EQ(d.msSelPic.Top(), shown(100));
    EXPECT_EQ(d.msSelPic.Width(), shown(1000));
    EXPECT_EQ(d.msSelPic.Height(), shown(900));
    // A coarser grid moves the frame to its lines; the box stays exact.
    ProgramOptions.gridx = ProgramOptions.gridy = 300;
    edSelectElementList({els[0], els[1]});
    EXPECT_EQ(d.msSelPic.Left(), 0);
    EXPECT_EQ(d.msSelPic.Top(), 0);
    EXPECT_EQ(d.msSelPic.Width(), 900);
    EXPECT_EQ(d.msSelPic.Height(), 900);
    EXPECT_EQ(DesState.MultiSelBox.right, 1100);
    // The panel stays bound to what was selected before.
    EXPECT_EQ(DesState.PanelObjectId, -21);
    // One listed element selects it alone; none selects the form.
    edSelectElementList({els[2]});
    EXPECT_EQ(DesState.SelKind, 2);
    EXPECT_EQ(DesState.SelElIndex, 2);
    EXPECT_FALSE(d.msSelPic.Visible());
    EXPECT_TRUE(d.ElPropList.isVisibleTo(&d));
    edSelectElementList({});
    EXPECT_EQ(DesState.SelKind, -1);
}

TEST_F(SelectionTest, TheFlagsCoverEveryElementOfALargeForm) {
    std::vector<ElementRec> els;
    for (int i = 0; i < 8100; ++i) els.push_back(kzmtest::element(i + 1, 1, "L", 100, 100, 200, 200));
    form = kzmtest::addSizedForm(22, "Big", 6000, 4000, els);
    DesignerForm& d = designer();
    d.FormFormI = form;  // the selection reads the designed form, no controls needed
    edSelectElementList({els[8050], els[8099]});
    ASSERT_EQ(DesState.MultiSelFlags.size(), 8100u);
    EXPECT_EQ(DesState.MultiSelFlags[8050], -1);
    EXPECT_EQ(DesState.MultiSelFlags[8099], -1);
    d.FormFormI = -1;
}

TEST_F(SelectionTest, AnElementOnAnotherSheetSwitchesTheCanvasToIt) {
    std::vector<ElementRec> els = kzmtest::stackedTexts(3);
    els[1].sheetId = 2;
    els[2].sheetId = 0;  // every sheet
    form = kzmtest::addSizedForm(21, "Orders", 6000, 4000, els);
    kzmtest::addPages(form, 2);
    els[0].sheetId = 1;
    kzmtest::formAt(form).elements[0].sheetId = 1;
    DesignerForm& d = designer(true);
    clickFormNode(d, form);
    ASSERT_EQ(d.FormFormPart, 0);
    edSelectElement(2, 2);  // on every sheet: stays
    EXPECT_EQ(d.FormFormPart, 0);
    edSelectElement(2, 1);  // on sheet 2
    EXPECT_EQ(d.FormFormPart, 1);
    EXPECT_EQ(DesState.SelElIndex, 1);
    EXPECT_TRUE(d.designer->SelPic[0].Visible());
    edSelectElement(2, 0);
    EXPECT_EQ(d.FormFormPart, 0);
}

TEST_F(SelectionTest, EditCommandsFollowTheSelection) {
    DesignerForm& d = onCanvas(kzmtest::stackedTexts(2));
    Toolbar& bar = d.EditorBar[4];
    const auto enabled = [&] {
        return std::vector<bool>{bar.ButtonEnabled("cut"), bar.ButtonEnabled("copy"), bar.ButtonEnabled("del"),
                                 d.mnuFrEdit2->Item(1).isEnabled(), d.mnuFrEdit2->Item(3).isEnabled()};
    };
    EXPECT_EQ(enabled(), std::vector<bool>(5, false));  // the form
    edSelectElement(2, 0);
    EXPECT_EQ(enabled(), std::vector<bool>(5, true));
    edSelectElement(-1, 0);
    const FormRec& f = kzmtest::formAt(form);
    edSelectElementList({f.elements[0], f.elements[1]});  // a multi-selection made while the form is selected
    EXPECT_EQ(DesState.SelKind, -1);
    EXPECT_EQ(enabled(), std::vector<bool>(5, true));
    // Nothing is copied yet: paste stays off.
    EXPECT_FALSE(bar.ButtonEnabled("paste"));
    EXPECT_FALSE(d.mnuFrEdit2->Item(2).isEnabled());
}

TEST_F(SelectionTest, GuideLinesStayHiddenWhileThePanelShowsTheForm) {
    DesignerForm& d = onCanvas(kzmtest::stackedTexts(2));
    edShowGuideLines(true, true, true);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(d.HLinePic[i].Visible()) << i;
    edSelectElement(2, 0);
    edShowGuideLines(true, false, true);
    EXPECT_TRUE(d.HLinePic[0].Visible());
    EXPECT_TRUE(d.HLinePic[1].Visible());
    EXPECT_FALSE(d.HLinePic[2].Visible());  // the outline follows the vertical flag
    edShowGuideLines(true, true, true);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(d.VLinePic[i].Visible()) << i;
}

TEST_F(SelectionTest, ThePanelIsStoredOnlyIntoAnObjectThatStillExists) {
    DesignerForm& d = onCanvas(kzmtest::stackedTexts(3));
    edSelectElement(2, 2);  // id 3
    d.NameTxt.SetText("Renamed");
    // The bound element goes away before the next selection.
    FormRec& f = kzmtest::formAt(form);
    f.elements[2] = f.elements[0];
    f.elements[2].name = "Copy of 1";
    f.elements[2].id = 9;
    edSelectElement(2, 1);
    EXPECT_EQ(f.elements[0].name, "Field 1");
    EXPECT_EQ(f.elements[2].name, "Copy of 1");
    EXPECT_EQ(d.NameTxt.Text(), "Field 2");
    // While it exists the panel goes into it.
    d.NameTxt.SetText("Second");
    edSelectElement(-1, 0);
    EXPECT_EQ(f.elements[1].name, "Second");
    EXPECT_EQ(d.NameTxt.Text(), "Orders");
}

TEST_F(SelectionTest, APressOnAnElementSelectsItAndTheControlTakesNoInput) {
    std::vector<ElementRec> els = kzmtest::stackedTexts(2);
    els.push_back(kzmtest::element(7, 4, "Country", 300, 1200, 1500, 300, {{"liststr", "A\r\nB"}}));
    DesignerForm& d = onCanvas(els);
    TextBox& box = d.SomeText[1];
    ASSERT_TRUE(box.isVisible());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(DesState.SelKind, 2);
    EXPECT_EQ(DesState.SelCtlIndex, 1);
    EXPECT_EQ(d.NameTxt.Text(), "Field 2");
    EXPECT_TRUE(d.designer->SelPic[0].Visible());
    // Typing into it changes nothing; it passes the focus on.
    const std::string before = box.Text();
    box.setFocus();
    QTest::keyClicks(&box, "xyz");
    EXPECT_EQ(box.Text(), before);
    EXPECT_FALSE(box.hasFocus());
    // The combo's control on the canvas selects its element too.
    Control* combo = frGetObj(d, 4, 0);
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(&combo->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(DesState.SelKind, 4);
    EXPECT_EQ(DesState.SelElIndex, 2);
    // A right press selects too; its release shows the Edit menu.
    bool menu = false;
    QTimer::singleShot(0, [&d, &menu] {
        menu = d.mnuFrEdit->isVisible();
        d.mnuFrEdit->hide();
    });
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(DesState.SelKind, 2);
    EXPECT_TRUE(menu);
}

}  // namespace

namespace {

// Whether any pixel of the header's icon place differs from the ground.
QImage headerIcon(DesignerForm& d) { return d.ElPropPic.Image().copy(8, 9, 16, 16); }

TEST_F(SelectionTest, TheHeaderShowsTheFormInBoldAndAnElementByItsKind) {
    std::vector<ElementRec> els = kzmtest::stackedTexts(2);
    ParSet(els[1].props, "ttype", "2");  // a formula field
    DesignerForm& d = onCanvas(els);
    EXPECT_TRUE(d.ElPropPic.Font().bold);
    edSelectElement(2, 0);
    EXPECT_FALSE(d.ElPropPic.Font().bold);
    const QImage plain = headerIcon(d);
    edSelectElement(2, 1);
    const QImage formula = headerIcon(d);
    EXPECT_NE(plain, formula) << "a formula field and a plain text field share the header icon";
    edSelectElement(-1, 0);
    EXPECT_TRUE(d.ElPropPic.Font().bold);
}

}  // namespace
