// Acceptance checks of placing and shaping new elements in the form
// designer as a user does it: a new combo "Payment" with its own list,
// widened by its right handle while its cover is watched, and a new shape
// whose border style stands beside "Border:" on the common page; both are
// found in the form after the database is closed and opened again. See
// docs/acceptance.md.
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"
#include "core/partext.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/snapgrid.h"
#include "designerwalk.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "forms/elsetup.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// The first element of the form named name of that kind, nullptr when none.
const ElementRec* elementNamed(const std::string& form, const std::string& name, int16_t kind) {
    const int32_t at = acc::formSlotNamed(form);
    if (at <= 0) return nullptr;
    const FormRec& f = FormsTable[static_cast<size_t>(at)];
    for (int i = 0; i < f.elementCount; ++i)
        if (f.elements[static_cast<size_t>(i)].name == name && f.elements[static_cast<size_t>(i)].kind == kind)
            return &f.elements[static_cast<size_t>(i)];
    return nullptr;
}

// A point of the canvas (twips) where a w x h element touches no other
// element and stays inside the form.
QPoint emptySpot(const FormRec& form, int32_t w, int32_t h) {
    for (int32_t y = 300; y + h < form.designHeight; y += 150)
        for (int32_t x = 300; x + w < form.designWidth; x += 150) {
            const QRect spot(x - 60, y - 60, w + 120, h + 120);
            bool free = true;
            for (int i = 0; i < form.elementCount && free; ++i) {
                const ElementRec& e = form.elements[static_cast<size_t>(i)];
                free = !spot.intersects(QRect(e.left, e.top, e.width, e.height));
            }
            if (free) return {x, y};
        }
    return {-1, -1};
}

// Opens the form on the canvas by a click on its node of the forms tree.
bool openOnCanvas(DesignerForm& d, const std::string& name) {
    for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
        const TreeNode node = d.FormsList.NodeAt(i);
        if (node.Text() == name)
            QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
    }
    idle();
    return d.FormFormI == acc::formSlotNamed(name);
}

// Makes the form on the canvas larger by its bottom-right handle (the
// form is selected when it was opened from the tree), so that new elements
// find room below the demo's fields.
void growForm(DesignerForm& d, QPoint by) {
    PicBox& handle = d.designer->SelPic[0];
    const QPoint g = handle.mapToGlobal(QPoint(3, 3));
    QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(3, 3));
    idle();
    QTest::mouseMove(&handle, handle.mapFromGlobal(g + by));
    idle();
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, handle.mapFromGlobal(g + by));
    idle();
}

// A click on the tool, then on the canvas at (x, y) twips.
void placeWithTool(DesignerForm& d, int bar, const char* tool, QPoint twips) {
    QTest::mouseClick(d.EditorBar[bar].ButtonWidget(tool), Qt::LeftButton);
    idle();
    QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(twips.x()), uiTwipsToPx(twips.y())));
    idle();
}

// Presses a handle, moves it by steps of `by` pixels on the screen and
// runs during() before the release.
void dragHandle(PicBox& handle, QPoint by, const std::function<void()>& during) {
    const QPoint g = handle.mapToGlobal(QPoint(3, 3));
    QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(3, 3));
    idle();
    QTest::mouseMove(&handle, handle.mapFromGlobal(g + by / 2));
    idle();
    QTest::mouseMove(&handle, handle.mapFromGlobal(g + by));
    idle();
    during();
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, handle.mapFromGlobal(g + by));
    idle();
}

using acc::clickPage;

// Opens the designer from the Tools menu and runs walk on it.
bool runDesigner(acc::DesignerWalk& walk) {
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    if (!entry) return false;
    acc::prepareMenu(*mainWindow().mnuMod);
    if (!entry->isEnabled()) return false;
    entry->trigger();
    idle();
    return walk.walked;
}

// Dark pixels (text) of the picture at columns x and right of it.
int textPixelsRightOf(const QImage& image, int x) {
    int dark = 0;
    for (int px = std::max(x, 0); px < image.width(); ++px)
        for (int py = 0; py < image.height(); ++py)
            if (qGray(image.pixel(px, py)) < 100) ++dark;
    return dark;
}

// A new combo with its own list: its name is cut on the narrow cover; the
// right handle widens it, and while the handle moves the cover already
// shows the name's rest. The list and the width are kept after reopening.
TEST(Accept, W5DsplaceNewComboRedrawnWhileResized) {
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    bool sourceAsked = false, named = false, listed = false;
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            if (input->TValOpt[2] && input->TValOpt[2]->isVisible()) {
                sourceAsked = true;
                QTest::mouseClick(input->TValOpt[0], Qt::LeftButton, {}, QPoint(6, input->TValOpt[0]->height() / 2));
                shot("w5-combo-source");
                input->OkButt.click();
            } else if (input->Text1.isVisible()) {
                named = true;
                input->Text1.setFocus();
                QTest::keyClicks(&input->Text1, "Payment");
                input->OkButt.click();
            }
        } else if (auto* list = dynamic_cast<SelectFieldForm*>(&window)) {
            listed = true;
            list->ListText.setFocus();
            list->ListText.selectAll();
            QTest::keyClicks(&list->ListText, "Cash");
            QTest::keyClick(&list->ListText, Qt::Key_Return);
            QTest::keyClicks(&list->ListText, "Invoice");
            QTest::keyClick(&list->ListText, Qt::Key_Return);
            QTest::keyClicks(&list->ListText, "Card");
            shot("w5-combo-list");
            list->OkButt.click();
        }
        idle();
    };
    int32_t widthBefore = 0, widthAfter = 0;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        growForm(d, QPoint(100, 120));
        const QPoint at = emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 3000, 300);
        if (at.x() < 0) return fail("no free place on the Clients form");
        placeWithTool(d, 2, "elmb1", at);
        if (d.NameTxt.Text() != "Payment" || DesState.SelKind != kElCombo)
            return fail("the new combo is not selected: " + d.NameTxt.Text());
        PicBox& cover = d.ComboPic[DesState.SelCtlIndex];
        shot("w5-combo-placed");
        widthBefore = cover.Width();
        const int narrow = cover.width();
        if (textPixelsRightOf(cover.Image(), narrow - 2) == 0 && textPixelsRightOf(cover.Image(), 0) == 0)
            fail("the new combo's cover shows no name");
        dragHandle(d.designer->SelPic[1], QPoint(90, 0), [&] {
            shot("w5-combo-widening");
            if (cover.width() < narrow + 60) return fail("the handle did not widen the combo");
            if (textPixelsRightOf(cover.Image(), narrow) == 0)
                fail("while the handle moves the cover shows nothing right of its old width");
        });
        widthAfter = cover.Width();
        shot("w5-combo-widened");
        for (const std::string& f : acc::layoutFaults(d)) fail("combo selected: " + f);
        d.close();
        idle();
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    answers.onWindow = nullptr;
    EXPECT_TRUE(sourceAsked && named && listed) << "the source, the name and the list were not all asked";
    EXPECT_GT(widthAfter, widthBefore);
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    const ElementRec* combo = elementNamed("Clients", "Payment", kElCombo);
    ASSERT_NE(combo, nullptr) << failures;
    EXPECT_EQ(combo->width, widthAfter);
    EXPECT_EQ(ParGet(combo->props, "combo_type"), "0");
    EXPECT_EQ(ParGet(combo->props, "liststr"), "Cash\r\nInvoice\r\nCard");
    EXPECT_TRUE(failures.empty()) << failures;
}

// A new shape: the common page shows its border style in the place of the
// border list, right of "Border:", and no control under the font without
// a caption; the style chosen there, and the size the handles gave (the
// figure following the handle), are kept after reopening.
TEST(Accept, W5DsplaceShapeBorderOnTheCommonPage) {
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    int32_t shapeId = 0, width = 0;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        if (!openOnCanvas(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        growForm(d, QPoint(100, 120));
        const QPoint at = emptySpot(FormsTable[static_cast<size_t>(d.FormFormI)], 2000, 800);
        if (at.x() < 0) return fail("no free place on the Clients form");
        placeWithTool(d, 5, "elmb11", at);
        if (DesState.SelKind != kElShape) return fail("the new shape is not selected");
        const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        const int shapeIndex = DesState.SelElIndex;
        shapeId = form.elements[static_cast<size_t>(shapeIndex)].id;
        // The shape takes the pointer: a press inside it keeps it selected
        // (not the form) and a drag moves it (no band).
        const QPoint inside(uiTwipsToPx(at.x() + 500), uiTwipsToPx(at.y() + 250));
        QWidget* under = d.MainPic.childAt(inside);
        if (!under || under != &d.SomeGr[frCtlIndex(d.FormFormI, kElShape, shapeIndex)])
            return fail("the pointer over the new shape does not reach it");
        const QPoint from = under->mapFrom(&d.MainPic, inside);
        QTest::mousePress(under, Qt::LeftButton, {}, from);
        idle();
        QTest::mouseMove(under, from + QPoint(10, 5));
        idle();
        QTest::mouseMove(under, from + QPoint(20, 10));
        idle();
        if (d.msPic.isVisible()) fail("dragging the shape shows a band");
        QTest::mouseRelease(under, Qt::LeftButton, {}, from + QPoint(20, 10));
        idle();
        shot("w5-shape-dragged");
        if (DesState.SelKind != kElShape) return fail("a press on the shape did not select it");
        if (form.elements[static_cast<size_t>(shapeIndex)].left != at.x() + 20 * TwipsPerPixel)
            fail("the drag did not move the shape: " + std::to_string(form.elements[static_cast<size_t>(shapeIndex)].left));
        if (!clickPage(d, "comm")) return fail("the common page does not open");
        shot("w5-shape-common");
        ComboBox& style = d.GrCombo[2];
        if (!style.isVisible()) return fail("the border style list does not show");
        if (d.BorderCombo.isVisible()) fail("the border list shows for a shape");
        if (!d.BorderLab.isVisible() || acc::plainCaption(codecToQString(d.BorderLab.Caption())) != "Border:")
            fail("no \"Border:\" caption");
        const QRect lab = d.BorderLab.geometry(), box = style.geometry();
        if (box.left() < lab.right() || box.top() > lab.bottom() || box.bottom() < lab.top())
            fail("the border style does not stand beside \"Border:\"");
        if (box.top() > d.FontButt.geometry().top()) fail("the border style stands under the font");
        for (const std::string& f : acc::layoutFaults(d)) fail("shape common page: " + f);
        // Dash: the entry under Solid, by the key.
        style.setFocus();
        QTest::keyClick(&style, Qt::Key_Down);
        idle();
        if (style.currentIndex() != 2) fail("the key did not choose \"Dash\": " + std::to_string(style.currentIndex()));
        // The canvas shows the shape's top edge dashed (nothing drawn over
        // its figure).
        {
            const QRect r = d.SomeGr[frCtlIndex(d.FormFormI, kElShape, shapeIndex)].geometry();
            const QImage canvas = d.MainPic.grab().toImage();
            int line = 0, gaps = 0;
            for (int x = r.left() + 12; x < r.right() - 12; ++x) {
                const bool dark = qGray(canvas.pixel(x, r.top())) < 128 || qGray(canvas.pixel(x, r.top() + 1)) < 128;
                (dark ? line : gaps) += 1;
            }
            shot("w5-shape-dashed");
            if (line == 0 || gaps == 0) fail("the shape's dashed edge is not shown dashed");
        }
        // The figure follows the bottom-right handle while it moves.
        Control* area = frElObj(d, DesState.SelElIndex);
        Shape* figure = d.SomeGrR() ? d.SomeGrR()->find(DesState.SelCtlIndex) : nullptr;
        if (!area || !figure) return fail("the shape has no controls");
        dragHandle(d.designer->SelPic[0], QPoint(40, 20), [&] {
            shot("w5-shape-resizing");
            if (figure->Left() != area->Left() || figure->Top() != area->Top() || figure->Width() != area->Width() ||
                figure->Height() != area->Height())
                fail("the shape's figure does not follow its area while the handle moves");
        });
        width = area->Width();
        d.close();
        idle();
    });
    EXPECT_TRUE(runDesigner(walk)) << "the designer did not open";
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    const int32_t clients = acc::formSlotNamed("Clients");
    ASSERT_GT(clients, 0);
    const FormRec& form = FormsTable[static_cast<size_t>(clients)];
    const ElementRec* shape = nullptr;
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].id == shapeId) shape = &form.elements[static_cast<size_t>(i)];
    ASSERT_NE(shape, nullptr) << failures;
    EXPECT_EQ(ParGet(shape->props, "gr_borderstyle"), "2");
    EXPECT_EQ(shape->width, width);
    EXPECT_GT(shape->width, 1000);
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
