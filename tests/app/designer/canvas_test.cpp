// The designer's canvas at work: pressing and dragging element controls,
// the resize handles, the rubber band, the multi-selection frame and its
// overlay, the designer timer and the double-clicks, driven through the
// real controls offscreen and through the routines for the exact cases a
// pointer in whole pixels cannot give.
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/textable.h"
#include "designer/band.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/eldrag.h"
#include "designer/handles.h"
#include "designer/kindpages.h"
#include "designer/multisel.h"
#include "designer/panel.h"
#include "designer/placing.h"
#include "designer/selection.h"
#include "designer_fixture.h"
#include "dialogs/options.h"
#include "fake_services.h"
#include "forms/elsetup.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "testpaths.h"
#include "ui/geometry.h"
#include "ui/timers.h"

namespace {

using kzmtest::element;
using kzmtest::shown;

// Closes the next popup menu as soon as it shows and tells whether it was
// the designer's Edit menu.
class MenuWatch {
public:
    explicit MenuWatch(DesignerForm& d) : d_(d) {
        QTimer::singleShot(0, [this] {
            if (d_.mnuFrEdit->isVisible()) {
                shown = true;
                d_.mnuFrEdit->hide();
            }
        });
    }
    bool shown = false;

private:
    DesignerForm& d_;
};

class CanvasTest : public kzmtest::DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        edInstallKindPages();
    }
    void TearDown() override {
        edResetKindDialogs();
        edResetPanelBranches();
        DesignerTest::TearDown();
    }
    DesignerForm& onCanvas(std::vector<ElementRec> els, int32_t width = 6000, int32_t height = 4500) {
        form = kzmtest::addSizedForm(21, "Orders", width, height, std::move(els));
        FormsTable[static_cast<size_t>(form)].nextElementId = 50;
        DesignerForm& d = designer(true);
        clickFormNode(d, form);
        return d;
    }
    FormRec& theForm() { return FormsTable[static_cast<size_t>(form)]; }
    ElementRec& el(int index) { return theForm().elements[static_cast<size_t>(index)]; }
    // The control of element index, selected.
    Control& select(DesignerForm& d, int index) {
        const ElementRec& e = el(index);
        edSelectElement(e.kind, frCtlIndex(d.FormFormI, e.kind, index));
        return *frElObj(d, index);
    }
    int32_t form = 0;
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
};

// A text at (307, 200): its control shows 300, so a store writes 300.
std::vector<ElementRec> sample() {
    return {element(1, 2, "Name", 307, 200, 1500, 300),
            element(2, 0, "Photo", 3000, 300, 900, 900),
            element(3, 1, "Caption", 300, 1500, 1200, 300),
            element(4, 7, "Colours", 300, 2100, 1500, 900, {{"liststr", "Red\r\nGreen"}}),
            element(5, 8, "Go", 3000, 2100, 1200, 450),
            element(6, 4, "Country", 300, 3300, 1500, 300)};
}

TEST_F(CanvasTest, APressSelectsAndAMoveOfMoreThanTenTwipsDrags) {
    DesignerForm& d = onCanvas(sample());
    TextBox& text = d.SomeText[0];
    // A real click: selected, nothing stored.
    QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(DesState.SelKind, 2);
    EXPECT_EQ(el(0).left, 307) << "a click stores nothing";
    EXPECT_FALSE(d.desPressed);
    EXPECT_EQ(d.desObjInDrag, nullptr);

    // The slack, on exact values: (press, move, buttons) -> drag starts.
    struct Case {
        double x, y;
        int button;
        bool drags;
    };
    const Case cases[] = {{110, 110, 1, false}, {90, 90, 1, false}, {110.5, 100, 1, true},
                          {100, 89.5, 1, true}, {200, 200, 3, false}, {200, 200, 2, false}};
    for (const Case& c : cases) {
        ElMouseDown(text, 100, 100, 1, "");
        ElMouseMove(text, c.button, 0, c.x, c.y);
        EXPECT_EQ(d.desObjInDrag != nullptr, c.drags) << c.x << "," << c.y << " b" << c.button;
        ElMouseMove(text, 0, 0, 100, 100);
        EXPECT_EQ(d.desObjInDrag, nullptr);
    }
    EXPECT_EQ(el(0).left, 307) << "no drag moved anything";

    // The move that starts the drag records no place yet; the next does.
    d.desDragX = -1;
    ElMouseDown(text, 100, 100, 1, "");
    ElMouseMove(text, 1, 0, 400, 100);
    EXPECT_EQ(d.desDragX, -1);
    ElMouseMove(text, 1, 0, 700.4, 160);
    EXPECT_EQ(d.desDragX, 700);
    EXPECT_TRUE(d.HLinePic[0].Visible());
    // A move with no button ends the drag; the release only clears.
    ElMouseMove(text, 0, 0, 700, 160);
    EXPECT_EQ(d.desObjInDrag, nullptr);
    EXPECT_TRUE(d.desPressed);
    ElMouseUp(1);
    EXPECT_FALSE(d.desPressed);
    EXPECT_EQ(el(0).left, 307);
}

TEST_F(CanvasTest, ARealDragMovesTheElementAndStoresItsPlace) {
    DesignerForm& d = onCanvas(sample());
    TextBox& text = d.SomeText[0];
    QTest::mousePress(&text, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(&text, QPoint(20, 14));
    QTest::mouseMove(&text, QPoint(44, 34));
    QTest::mouseRelease(&text, Qt::LeftButton, {}, QPoint(44, 34));
    // Moved by (40, 30) pixels from 300, 195 (the shown place).
    EXPECT_EQ(el(0).left, 300 + 600);
    EXPECT_EQ(el(0).top, shown(200) + 450);
    EXPECT_EQ(text.Left(), 900);
    EXPECT_FALSE(d.HLinePic[0].Visible());
    EXPECT_FALSE(d.desPressed);
    // With the grid on the drop lands on it.
    ProgramOptions.grid = true;
    ProgramOptions.gridx = ProgramOptions.gridy = 120;
    QTest::mousePress(&text, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(&text, QPoint(30, 10));
    QTest::mouseMove(&text, QPoint(35, 4));
    QTest::mouseRelease(&text, Qt::LeftButton, {}, QPoint(35, 4));
    EXPECT_EQ(el(0).left % 120, 0);
    EXPECT_EQ(el(0).left, 1320);  // 900 + 465 = 1365 -> 1320
}

TEST_F(CanvasTest, DropsAreClampedToTheCanvasAndFollowTheirTarget) {
    DesignerForm& d = onCanvas(sample());
    TextBox& text = d.SomeText[0];
    auto dragTo = [&](Control& c, double x, double y) {
        ElMouseDown(c, 0, 0, 1, "");
        ElMouseMove(c, 1, 0, 50, 50);
        ElMouseMove(c, 1, 0, x, y);
    };
    select(d, 0);
    dragTo(text, -50000, 0);
    ElDropDragged();
    EXPECT_EQ(el(0).left, -text.Width());
    dragTo(text, 50000, 50000);
    ElDropDragged();
    EXPECT_EQ(el(0).left, d.MainPic.Width());
    EXPECT_EQ(el(0).top, d.MainPic.Height());
    // The drop keeps the control until the release, which only clears.
    EXPECT_FALSE(d.desPressed);
    EXPECT_NE(d.desObjInDrag, nullptr);
    {
        MenuWatch menu(d);
        ElMouseUp(2);
        EXPECT_TRUE(menu.shown) << "a right release shows the Edit menu also after a drop";
    }
    EXPECT_EQ(d.desObjInDrag, nullptr);
    EXPECT_EQ(el(0).top, d.MainPic.Height());

    // An image with border 1 drops one pixel further through a drop
    // notification, not on the bare canvas.
    el(1).borderStyle = 1;
    Control& image = select(d, 1);
    const int left = image.Left(), top = image.Top();
    dragTo(image, 600, 300);
    ElDropDragged();
    ElMouseUp(1);
    EXPECT_EQ(el(1).left, left + 600 + TwipsPerPixel);
    EXPECT_EQ(el(1).top, top + 300 + TwipsPerPixel);
    edCanvasDrop(image, 1200, 600);
    EXPECT_EQ(el(1).left, 1200);
    EXPECT_EQ(el(1).top, 600);

    // A single element moves alone; the frame (mode "ms") moves every member.
    const int labelLeft = el(2).left;
    select(d, 0);
    dragTo(text, -5700, -4200);
    ElDropDragged();
    ElMouseUp(1);
    EXPECT_EQ(el(0).left, 300);
    EXPECT_EQ(el(2).left, labelLeft);
    edSelectElementList({el(0), el(2)});
    const int textLeft = el(0).left;
    ElMouseDown(d.msSelPic, 0, 0, 1, "ms");
    ElMouseMove(d.msSelPic, 1, 0, 300, 0);
    ElMouseMove(d.msSelPic, 1, 0, 300, 150);
    ElDropDragged();
    ElMouseUp(1);
    EXPECT_EQ(el(0).left, textLeft + 300);
    EXPECT_EQ(el(2).left, labelLeft + 300);
    EXPECT_EQ(el(2).top, shown(1500) + 150);
    EXPECT_EQ(d.msSelPic.Left(), 600);
}

TEST_F(CanvasTest, KindsPressDifferently) {
    DesignerForm& d = onCanvas(sample());
    // In placing mode a label gives way to the tool: the shape tool makes
    // its element there; a text is selected and placing mode ends.
    d.EditorBar[5].Press("elmb11");
    const int16_t n = theForm().elementCount;
    QTest::mouseClick(&d.SomeLabel[0], Qt::LeftButton, {}, QPoint(10, 6));
    ASSERT_EQ(theForm().elementCount, n + 1);
    EXPECT_EQ(el(n).kind, 11);
    EXPECT_EQ(el(n).left, 300 + 150);
    EXPECT_FALSE(edPlacing());
    d.EditorBar[5].Press("elmb11");
    QTest::mouseClick(&d.SomeText[0], Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(theForm().elementCount, n + 1);
    EXPECT_EQ(DesState.SelKind, 2);
    EXPECT_FALSE(edPlacing());
    // A list keeps no item selected.
    ListBox& list = d.SomeP[0];
    list.item(1)->setSelected(true);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(DesState.SelKind, 7);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // The button reports pixels: 4 pixels are 60 twips.
    QTest::mousePress(&d.SomeRB[0], Qt::LeftButton, {}, QPoint(4, 5));
    EXPECT_EQ(d.desPressX, 60);
    EXPECT_EQ(d.desPressY, 75);
    QTest::mouseRelease(&d.SomeRB[0], Qt::LeftButton, {}, QPoint(4, 5));
    // A text hands the focus to the background; the canvas keeps the flag.
    d.activateWindow();
    d.SomeText[0].setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(d.BackPic.hasFocus());
    EXPECT_TRUE(d.desCanvasFocused);
    // A right press selects too, and the release shows the Edit menu.
    MenuWatch menu(d);
    QTest::mouseClick(&d.SomeLabel[0], Qt::RightButton, {}, QPoint(10, 6));
    EXPECT_EQ(DesState.SelKind, 1);
    EXPECT_TRUE(menu.shown);
}

TEST_F(CanvasTest, HandlesResizeEdgeByEdge) {
    DesignerForm& d = onCanvas(sample());
    const QPoint at(500, 500);
    auto resize = [&](int handle, int dxPx, int dyPx) {
        edHandlePress(handle, at);
        edHandleMove(handle, at + QPoint(dxPx, dyPx));
    };
    // Handle 1: shrinking to a snapped 120 keeps the last width above 150.
    Control& text = select(d, 0);
    ProgramOptions.grid = true;
    ProgramOptions.gridx = ProgramOptions.gridy = 120;
    resize(1, -80, 0);   // 1500 - 1200 = 300 -> 360 on the grid
    EXPECT_EQ(text.Width(), 360);
    edHandleMove(1, at + QPoint(-94, 0));  // 90 -> 120: refused
    EXPECT_EQ(text.Width(), 360);
    EXPECT_TRUE(d.VLinePic[0].Visible());
    EXPECT_FALSE(d.HLinePic[0].Visible());
    edHandleRelease(1);
    EXPECT_EQ(el(0).width, 360);
    EXPECT_FALSE(d.VLinePic[0].Visible());
    ProgramOptions.grid = false;
    // Handle 3 far right: 150 wide, the right edge kept.
    const int right = text.Left() + text.Width();
    resize(3, 400, 0);
    EXPECT_EQ(text.Width(), shown(150));
    EXPECT_EQ(text.Left(), shown(right - 150));
    edHandleRelease(3);
    // Handles 6 and 7 move left and bottom, right and top.
    Control& image = select(d, 1);
    const int l = image.Left(), t = image.Top(), w = image.Width(), h = image.Height();
    resize(6, -10, 10);
    EXPECT_EQ(image.Left(), l - 150);
    EXPECT_EQ(image.Width(), w + 150);
    EXPECT_EQ(image.Height(), h + 150);
    EXPECT_EQ(image.Top(), t);
    edHandleRelease(6);
    resize(7, 10, -10);
    EXPECT_EQ(image.Width(), w + 300);
    EXPECT_EQ(image.Top(), t - 150);
    EXPECT_EQ(image.Height(), h + 300);
    edHandleRelease(7);
    // With the grid on a left edge's new left snaps on its own.
    ProgramOptions.grid = true;
    ProgramOptions.gridx = ProgramOptions.gridy = 120;
    Control& label = select(d, 2);
    const int labelRight = label.Left() + label.Width();  // 1500
    resize(3, -3, 0);  // w = 1245 -> 1200, l = 300 -> 360 (snapped alone)
    EXPECT_EQ(label.Width(), 1200);
    EXPECT_EQ(label.Left(), 360);
    EXPECT_NE(label.Left() + label.Width(), labelRight);
    edHandleRelease(3);
    ProgramOptions.grid = false;
    // A combo's corner changes only its width, without guide lines; its
    // left edge stops at 450.
    Control& combo = select(d, 5);
    const int comboH = combo.Height();
    resize(0, 10, 20);
    EXPECT_EQ(combo.Width(), 1500 + 150);
    EXPECT_EQ(combo.Height(), comboH);
    EXPECT_FALSE(d.VLinePic[0].Visible());
    EXPECT_EQ(d.SomeCombo[0].Width(), combo.Width());
    edHandleRelease(0);
    resize(3, 400, 0);
    EXPECT_EQ(combo.Width(), 450);
    edHandleRelease(3);
    // A text from the top keeps its bottom where its height ends.
    Control& text2 = select(d, 0);
    const int bottom = text2.Top() + text2.Height();
    resize(4, 0, -20);
    EXPECT_EQ(text2.Top() + text2.Height(), bottom);
    EXPECT_EQ(text2.Height(), shown(300) + 300);
    edHandleRelease(4);
    // A move over a handle with none pressed hides the lines.
    d.VLinePic[0].SetVisible(true);
    edHandleMove(2, at);
    EXPECT_FALSE(d.VLinePic[0].Visible());
}

TEST_F(CanvasTest, ResizingTheFormAndAShapeThroughTheirHandles) {
    std::vector<ElementRec> els = sample();
    els.push_back(element(7, 11, "Box", 3000, 3300, 900, 600));
    DesignerForm& d = onCanvas(els);
    // The form itself: the canvas grows, placing mode ends, the scroll bars
    // and the stored size follow at the release.
    edSelectElement(-1, 0);
    d.EditorBar[5].Press("elmb0");
    PicBox& handle = d.designer->SelPic[0];
    const QPoint c(handle.width() / 2, handle.height() / 2);
    QTest::mousePress(&handle, Qt::LeftButton, {}, c);
    QTest::mouseMove(&handle, c + QPoint(100, 60));
    EXPECT_FALSE(edPlacing());
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, c + QPoint(100, 60));
    EXPECT_EQ(d.MainPic.Width(), 6000 + 1500);
    EXPECT_EQ(theForm().designWidth, 7500);
    EXPECT_EQ(theForm().designHeight, 4500 + 900);
    EXPECT_FALSE(d.desSizeX);
    // A shape's figure fits its area after the release.
    Control& area = select(d, 6);
    edHandlePress(1, QPoint(0, 0));
    edHandleMove(1, QPoint(30, 0));
    edHandleRelease(1);
    Shape& figure = (*d.SomeGrR())[frCtlIndex(d.FormFormI, 11, 6)];
    EXPECT_EQ(figure.Width(), area.Width());
    EXPECT_EQ(figure.Width(), 900 + 450);
    EXPECT_EQ(el(6).width, 1350);
}

// The faces an element keeps in a picture of its own follow every move of
// a handle, not only its release: a combo's cover shows the name part that
// a narrow cover had cut off, a shape's figure fits its area.
TEST_F(CanvasTest, FacesAreRedrawnWhileAHandleMoves) {
    std::vector<ElementRec> els = sample();
    els.push_back(element(7, 4, "Payment method", 300, 3900, 600, 300));
    els.push_back(element(8, 11, "Box", 3000, 3300, 900, 600));
    DesignerForm& d = onCanvas(els);
    // The cover's pixels of text (darker than its back colour) right of x.
    auto textRightOf = [](PicBox& cover, int x) {
        const QImage& image = cover.Image();
        int dark = 0;
        for (int px = x; px < image.width(); ++px)
            for (int py = 0; py < image.height(); ++py)
                if (qGray(image.pixel(px, py)) < 128) ++dark;
        return dark;
    };
    Control& combo = select(d, 6);
    PicBox& cover = d.ComboPic[frCtlIndex(d.FormFormI, 4, 6)];
    ASSERT_EQ(&combo, static_cast<Control*>(&cover));
    const int narrow = cover.width();
    ASSERT_EQ(textRightOf(cover, narrow), 0);
    edHandlePress(1, QPoint(0, 0));
    edHandleMove(1, QPoint(150, 0));
    EXPECT_EQ(cover.Width(), 600 + 150 * TwipsPerPixel);
    EXPECT_GT(textRightOf(cover, narrow), 0) << "the name stays cut while the cover widens";
    edHandleRelease(1);
    // The left handle too.
    edHandlePress(3, QPoint(0, 0));
    edHandleMove(3, QPoint(-20, 0));
    EXPECT_GT(textRightOf(cover, narrow), 0);
    edHandleRelease(3);
    // A shape's figure during the move, across and down.
    Control& area = select(d, 7);
    Shape& figure = (*d.SomeGrR())[frCtlIndex(d.FormFormI, 11, 7)];
    edHandlePress(0, QPoint(0, 0));
    edHandleMove(0, QPoint(30, 20));
    EXPECT_EQ(figure.Width(), area.Width());
    EXPECT_EQ(figure.Height(), area.Height());
    EXPECT_EQ(figure.Width(), 900 + 450);
    edHandleRelease(0);
}

// A shape's area takes the pointer on the canvas: a press inside it selects
// the shape (not the form, no band), and a drag moves it with its figure.
TEST_F(CanvasTest, APressOnAShapeSelectsAndDragsIt) {
    std::vector<ElementRec> els = sample();
    els.push_back(element(7, 11, "Box", 3000, 3300, 900, 600));
    DesignerForm& d = onCanvas(els);
    edSelectElement(-1, 0);
    // The window system gives a press to the widget under the pointer.
    const QPoint inside(uiTwipsToPx(3450), uiTwipsToPx(3600));
    Shape& area = d.SomeGr[frCtlIndex(d.FormFormI, 11, 6)];
    QWidget* under = d.MainPic.childAt(inside);
    ASSERT_EQ(under, &area) << "the pointer over the shape reaches "
                            << (under ? under->metaObject()->className() : "the bare canvas");
    const QPoint at = area.mapFrom(&d.MainPic, inside);
    QTest::mousePress(&area, Qt::LeftButton, {}, at);
    EXPECT_EQ(DesState.SelKind, 11);
    QTest::mouseMove(&area, at + QPoint(10, 0));
    QTest::mouseMove(&area, at + QPoint(20, 10));
    QTest::mouseRelease(&area, Qt::LeftButton, {}, at + QPoint(20, 10));
    EXPECT_FALSE(d.msPic.isVisible());
    EXPECT_EQ(el(6).left, 3000 + 20 * TwipsPerPixel);
    EXPECT_EQ(el(6).top, 3300 + 10 * TwipsPerPixel);
    Shape& figure = (*d.SomeGrR())[frCtlIndex(d.FormFormI, 11, 6)];
    EXPECT_EQ(figure.Left(), area.Left());
    EXPECT_EQ(figure.Top(), area.Top());
}

// On the canvas a shape shows its figure in its own border style: the area
// over it draws no line of its own, so a dashed rectangle's top edge has
// gaps.
TEST_F(CanvasTest, AShapeShowsItsOwnBorderStyle) {
    std::vector<ElementRec> els = sample();
    els.push_back(element(7, 11, "Box", 3000, 3300, 1500, 600,
                          {{"gr_shape", "0"}, {"gr_borderwidth", "0"}, {"gr_borderstyle", "2"}}));
    DesignerForm& d = onCanvas(els);
    d.show();
    QApplication::processEvents();
    const QImage canvas = d.MainPic.grab().toImage();
    const int y = uiTwipsToPx(3300);
    int line = 0, gaps = 0;
    for (int x = uiTwipsToPx(3000) + 8; x < uiTwipsToPx(4500) - 8; ++x) {
        const bool dark = qGray(canvas.pixel(x, y)) < 128 || qGray(canvas.pixel(x, y + 1)) < 128;
        (dark ? line : gaps) += 1;
    }
    EXPECT_GT(line, 10) << "no top edge drawn";
    EXPECT_GT(gaps, 10) << "the dashed edge is drawn solid";
}

TEST(BandElements, TouchingRectanglesInElementOrder) {
    FormRec f;
    f.elements = {element(1, 2, "A", 1000, 1000, 500, 300), element(2, 2, "B", 2000, 1000, 500, 300),
                  element(3, 2, "C", 1000, 2000, 500, 300)};
    f.elements[2].sheetId = 2;
    f.elementCount = 3;
    auto ids = [&](int32_t sheet, int32_t l, int32_t t, int32_t w, int32_t h) {
        std::vector<int32_t> out;
        for (const ElementRec& e : edBandElements(f, sheet, l, t, w, h)) out.push_back(e.id);
        return out;
    };
    EXPECT_EQ(ids(1, 1500, 500, 100, 100), (std::vector<int32_t>{})) << "above A";
    EXPECT_EQ(ids(1, 1500, 1300, 500, 10), (std::vector<int32_t>{1, 2})) << "shared edges count";
    EXPECT_EQ(ids(1, 1501, 1301, 498, 10), (std::vector<int32_t>{})) << "one twip off";
    EXPECT_EQ(ids(1, 0, 0, 5000, 5000), (std::vector<int32_t>{1, 2})) << "other sheets excluded";
    EXPECT_EQ(ids(2, 0, 0, 5000, 5000), (std::vector<int32_t>{1, 2, 3}));
    f.elements[0].sheetId = 1;
    EXPECT_EQ(ids(2, 0, 0, 5000, 5000), (std::vector<int32_t>{2, 3})) << "sheet 0 is every sheet";
}

TEST_F(CanvasTest, TheBandSelectsWhatItTouches) {
    DesignerForm& d = onCanvas(sample());
    // A click without a move selects the form and shows no band.
    select(d, 0);
    QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(380, 250));
    EXPECT_EQ(DesState.SelKind, -1);
    EXPECT_FALSE(d.msPic.Visible());
    // Three pixels exactly: no band; one twip more: the band.
    edCanvasPress(1, 5000, 4000);
    edCanvasMove(1, 5000 + 45, 4000);
    EXPECT_FALSE(d.msPic.Visible());
    edCanvasMove(1, 5000 + 46, 4000);
    EXPECT_TRUE(d.msPic.Visible());
    edCanvasMove(0, 5000, 4000);
    EXPECT_EQ(d.BandStartX, -1) << "no button: no gesture";
    edCanvasRelease(1);
    // Both directions select the same three (text, image, label).
    for (bool back : {false, true}) {
        const QPoint from = back ? QPoint(4000, 1600) : QPoint(100, 100);
        const QPoint to = back ? QPoint(100, 100) : QPoint(4000, 1600);
        edCanvasPress(1, from.x(), from.y());
        edCanvasMove(1, (from.x() + to.x()) / 2.0, (from.y() + to.y()) / 2.0);
        edCanvasMove(1, to.x(), to.y());
        edCanvasRelease(1);
        EXPECT_TRUE(d.msSelPic.Visible()) << back;
        EXPECT_FALSE(d.msPic.Visible());
        EXPECT_EQ(DesState.MultiSelFlags, (std::vector<int16_t>{-1, -1, -1, 0, 0, 0})) << back;
    }
    // One touched element alone: selected, no frame.
    edCanvasPress(1, 250, 2300);
    edCanvasMove(1, 400, 2400);
    edCanvasRelease(1);
    EXPECT_FALSE(d.msSelPic.Visible());
    EXPECT_EQ(DesState.SelKind, 7);
    // A real drag of the band over the image and the button.
    const int y0 = 2800 / TwipsPerPixel, x0 = 5000 / TwipsPerPixel;
    QTest::mousePress(&d.MainPic, Qt::LeftButton, {}, QPoint(x0, y0));
    QTest::mouseMove(&d.MainPic, QPoint(x0 - 20, y0 - 20));
    QTest::mouseMove(&d.MainPic, QPoint(x0 - 100, y0 - 150));
    EXPECT_TRUE(d.msPic.isVisible());
    QTest::mouseRelease(&d.MainPic, Qt::LeftButton, {}, QPoint(x0 - 100, y0 - 150));
    EXPECT_TRUE(d.msSelPic.Visible());
    EXPECT_EQ(DesState.MultiSelFlags, (std::vector<int16_t>{0, -1, 0, 0, -1, 0}));
    EXPECT_EQ(d.msList.ListCount(), 2);
}

TEST_F(CanvasTest, TheFrameMovesItsMembersByWholeGridSteps) {
    DesignerForm& d = onCanvas(sample());
    ProgramOptions.grid = true;
    ProgramOptions.gridx = ProgramOptions.gridy = 120;
    edSelectElementList({el(0), el(2)});
    const int left0 = shown(el(0).left), left2 = el(2).left, top2 = el(2).top;
    PicBox& frame = d.msSelPic;
    const int frameLeft = frame.Left();
    // 1.4 steps (168 twips, 11 pixels: 165) to the right.
    QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(&frame, QPoint(10, 4));
    QTest::mouseMove(&frame, QPoint(15, 4));
    QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(15, 4));
    EXPECT_EQ(el(0).left, left0 + 120);
    EXPECT_EQ(el(2).left, left2 + 120);
    EXPECT_EQ(el(2).top, top2);
    EXPECT_EQ(frame.Left(), frameLeft + 120);
    EXPECT_EQ(DesState.MultiSelBox.left, std::min(left0, left2) + 120);
    // A click on the frame moves by nothing, yet stores.
    el(0).left = 1;
    QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(el(0).left, left0 + 120);
    // Clearing every member in the list leaves the frame with none.
    d.msList.clearSelection();
    EXPECT_TRUE(frame.Visible());
    EXPECT_EQ(DesState.MultiSelFlags, (std::vector<int16_t>(6, 0)));
    EXPECT_EQ(frame.Left(), frameLeft + 120);
    int32_t dx = 0, dy = 0;
    edMoveSelection(dx, dy);
    EXPECT_EQ(el(0).left, left0 + 120);
}

// The overlay's pixel at (x, y) twips of the frame.
QRgb overlayAt(DesignerForm& d, int x, int y) {
    return d.msSelPic.Image().pixel(uiTwipsToPx(x), uiTwipsToPx(y));
}

TEST_F(CanvasTest, TheOverlayDrawsEachMemberFromItsRecord) {
    std::vector<ElementRec> els = {element(1, 2, "A", 600, 600, 900, 450), element(2, 2, "B", 1800, 600, 900, 450),
                                   element(3, 2, "C", 3000, 600, 900, 450), element(4, 1, "L", 600, 1500, 900, 450),
                                   element(5, 8, "Go", 1800, 1500, 900, 450)};
    const int32_t fill = uiRGB(200, 100, 50);
    for (ElementRec& e : els) e.backColour = fill;
    els[1].borderStyle = 1;
    els[2].borderStyle = 2;
    els[3].transparent = 1;
    els[4].alignment = 0;
    DesignerForm& d = onCanvas(els);
    d.MainPic.SetBackColor(uiRGB(255, 255, 255));
    d.MainPic.Cls();
    // The label's own control hidden: the canvas under it is plain white.
    d.SomeLabel[0].SetVisible(false);
    edSelectElementList(theForm().elements);
    ASSERT_EQ(d.msSelPic.Left(), 600);
    ASSERT_EQ(d.msSelPic.Top(), 600);
    const QRgb fillRgb = qRgb(200, 100, 50), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255), grey = qRgb(128, 128, 128);
    // Fill inside A; its outline blue (border 0); B's black; C's black with
    // a white inner outline and grey inner top and left edges.
    EXPECT_EQ(overlayAt(d, 450, 300), fillRgb);
    EXPECT_EQ(overlayAt(d, 450, 0), blue) << "the frame's own outline";
    EXPECT_EQ(overlayAt(d, 0, 225), blue);
    EXPECT_EQ(overlayAt(d, 1200, 420), black);
    EXPECT_EQ(overlayAt(d, 2400, 300), black);
    EXPECT_TRUE(overlayAt(d, 2850, 435) == white || overlayAt(d, 2850, 420) == white) << "C's white inner bottom";
    EXPECT_EQ(overlayAt(d, 2400 + 450, 15), grey) << "C's grey inner top";
    EXPECT_EQ(overlayAt(d, 2415, 300), grey) << "C's grey inner left";
    // The transparent label shows the canvas through, outlined.
    EXPECT_EQ(overlayAt(d, 450, 900 + 400), white);
    EXPECT_EQ(overlayAt(d, 899, 1200), blue);
    // The button: filled, double outline, its stored alignment unchanged.
    EXPECT_EQ(overlayAt(d, 1200 + 15, 900 + 225), grey);
    EXPECT_EQ(theForm().elements[4].alignment, 0);
}

TEST_F(CanvasTest, TheTimerRunsEscapeAndTheEditMenu) {
    DesignerForm& d = onCanvas(sample());
    // Escape while the designer is not active: the tool stays armed.
    d.EditorBar[5].Press("elmb0");
    QTest::keyClick(&d, Qt::Key_Escape);
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    uiTimersAdvance(20);
    if (!d.isActiveWindow()) EXPECT_TRUE(edPlacing());
    // Held down (repeats) while active: disarmed once.
    d.activateWindow();
    QApplication::processEvents();
    QTest::keyPress(&d, Qt::Key_Escape);
    QTest::keyEvent(QTest::Press, &d, Qt::Key_Escape, Qt::NoModifier, -1);
    uiTimersAdvance(20);
    EXPECT_FALSE(edPlacing());
    d.EditorBar[5].Press("elmb0");
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&d, &repeat);
    uiTimersAdvance(20);
    EXPECT_TRUE(edPlacing()) << "a repeat of a held key is no new press";
    QTest::keyRelease(&d, Qt::Key_Escape);
    d.EditorBar[5].Press("elmb0");
    EXPECT_FALSE(edPlacing());
    EXPECT_TRUE(d.isVisible());

    // Delete from the Edit menu while the name box has the focus: nothing.
    select(d, 0);
    const int16_t n = theForm().elementCount;
    d.NameTxt.setFocus();
    d.desCanvasFocused = false;
    d.mnuFrEdit2->Item(3).trigger();
    uiTimersAdvance(40);
    EXPECT_EQ(theForm().elementCount, n);
    EXPECT_EQ(d.desPendingEdit, -1);
    // After a click on the canvas it runs, at the timer's tick.
    QTest::mouseClick(&d.SomeLabel[0], Qt::LeftButton, {}, QPoint(10, 6));
    ASSERT_TRUE(d.desCanvasFocused);
    ASSERT_EQ(DesState.SelKind, 1);
    d.mnuFrEdit2->Item(3).trigger();
    EXPECT_EQ(d.desPendingEdit, 3);
    EXPECT_EQ(theForm().elementCount, n);
    uiTimersAdvance(20);
    EXPECT_EQ(theForm().elementCount, n - 1);
    EXPECT_EQ(d.desPendingEdit, -1);
}

TEST_F(CanvasTest, DoubleClicksOpenTheEditorOfTheElement) {
    std::vector<ElementRec> els = sample();
    els.push_back(element(7, 2, "Total", 3000, 1500, 1200, 300, {{"ttype", "2"}}));
    els.push_back(element(8, 5, "Done", 3000, 3300, 1200, 300));
    DesignerForm& d = onCanvas(els);
    // A label is renamed through the name box.
    QTest::mouseClick(&d.SomeLabel[0], Qt::LeftButton, {}, QPoint(10, 6));
    EXPECT_EQ(DesState.PanelKind, 1) << DesState.SelKind;
    input.answer("Heading");
    QTest::mouseDClick(&d.SomeLabel[0], Qt::LeftButton, {}, QPoint(10, 6));
    input.verifyAllConsumed();
    EXPECT_EQ(d.NameTxt.Text(), "Heading");
    EXPECT_EQ(el(2).name, "Heading") << DesState.PanelLoading << " " << DesState.PanelObjectId << " " << DesState.PanelKind;
    // A flag clicked on the canvas stays clear.
    CheckBox& flag = d.SomeFlag[0];
    QTest::mouseClick(&flag, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(flag.Value(), 0);
    EXPECT_EQ(DesState.SelKind, 5);
}

}  // namespace
