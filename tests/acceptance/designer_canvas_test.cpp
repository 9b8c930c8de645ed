// Acceptance check of the designer's canvas as a user works on it: the
// Tools menu's "Form designer...", the "Orders" form, "Pages" dragged by the
// pointer, "Deadline" widened by its right handle, three elements caught
// with a rubber band and moved together by their frame; after closing, the
// element records hold the new places and sizes. See docs/acceptance.md.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "designer/band.h"
#include "designer/designerform.h"
#include "designer/snapgrid.h"
#include "designerwalk.h"
#include "forms/elsetup.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/geometry.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Where an element stands after the walk's steps, in the record's own units (twips, as the
// divisions by TwipsPerPixel below show).
struct Place {
    int32_t left, top, width;
};

// Looks an element up by its id, the key under which the expected places are kept, so that no
// check relies on an element's index. The result points into the form's own elements; null when no
// element has the id.
const ElementRec* withId(const FormRec& form, int32_t id) {
    for (const ElementRec& e : form.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// Drags widget w with the left button from `from` to `to` (pixels of w).
void dragOn(QWidget& w, QPoint from, QPoint to) {
    QTest::mousePress(&w, Qt::LeftButton, {}, from);
    idle();
    // The pointer stops halfway before the end point: from (5, 5) to (25, 15) it passes (15, 10).
    QTest::mouseMove(&w, from + (to - from) / 2);
    idle();
    QTest::mouseMove(&w, to);
    idle();
    QTest::mouseRelease(&w, Qt::LeftButton, {}, to);
    idle();
}

// The steps run inside the walk's callback while the designer is open and note each changed
// element's place by id; once the designer is closed, the records in FormsTable are compared with
// those notes.
TEST(Accept, DesignerCanvasDragResizeAndGroupMove) {
    MainForm& m = mainWindow();
    const int32_t orders = acc::formSlotNamed("Orders");
    ASSERT_GT(orders, 0);
    std::string failures;
    // Problems are collected as text and checked after the walk. As it returns nothing, `return
    // fail(...)` can also end the callback early where later steps would have nothing to work on.
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    std::map<int32_t, Place> want;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
            const TreeNode node = d.FormsList.NodeAt(i);
            if (node.Text() == "Orders")
                QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        }
        idle();
        if (d.FormFormI != orders) return fail("a click on \"Orders\" did not put it on the canvas");
        // A reference, not a copy: the places and widths read below are those the designer has
        // just written to the record.
        FormRec& form = FormsTable[static_cast<size_t>(orders)];
        // "Pages" dragged 20 pixels right and 10 down.
        const int pages = 4, deadline = 5;
        dragOn(frElObj(d, pages)->widget(), QPoint(5, 5), QPoint(25, 15));
        shot("canvas-dragged");
        want[form.elements[pages].id] = {form.elements[pages].left, form.elements[pages].top,
                                         form.elements[pages].width};
        // "Deadline" widened by 30 pixels with its right handle.
        QTest::mouseClick(&frElObj(d, deadline)->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        idle();
        const int widthBefore = form.elements[deadline].width;
        PicBox& handle = d.designer->SelPic[1];
        if (!handle.isVisible()) fail("the selected element shows no handles");
        {
            // The handle follows the edge: the pointer's places are fixed
            // on the screen.
            const QPoint g = handle.mapToGlobal(QPoint(3, 3));
            QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(3, 3));
            idle();
            // The local point is worked out anew for each event. Once the handle has followed the
            // edge by 15 pixels, the screen place 30 pixels from the start is at local x 18, no
            // longer 33.
            QTest::mouseMove(&handle, handle.mapFromGlobal(g + QPoint(15, 0)));
            idle();
            QTest::mouseMove(&handle, handle.mapFromGlobal(g + QPoint(30, 0)));
            idle();
            QTest::mouseRelease(&handle, Qt::LeftButton, {}, handle.mapFromGlobal(g + QPoint(30, 0)));
            idle();
        }
        shot("canvas-resized");
        // 450 is the drag's 30 pixels in twips, 15 to a pixel. The whole new width is snapped to
        // the grid, not just the added part.
        if (form.elements[deadline].width != static_cast<int32_t>(edSnappedX(widthBefore + 450)))
            fail("the handle did not widen \"Deadline\": " + std::to_string(form.elements[deadline].width));
        want[form.elements[deadline].id] = {form.elements[deadline].left, form.elements[deadline].top,
                                            form.elements[deadline].width};
        // A band around three neighbours that were not moved yet.
        const int32_t sheet = form.sheetCount > 0 ? form.sheets[0].id : 0;
        QRect band;
        std::vector<ElementRec> three;
        for (int i = 0; i + 2 < form.elementCount && three.empty(); ++i) {
            // Passes over each run of three that holds element 4 or 5, already changed above: i
            // from 2 to 5 is skipped, while 1 (elements 1 to 3) and 6 are allowed.
            if (i <= deadline && i + 2 >= pages) continue;
            int32_t l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
            for (int k = i; k < i + 3; ++k) {
                const ElementRec& e = form.elements[static_cast<size_t>(k)];
                l = std::min(l, e.left), t = std::min(t, e.top);
                r = std::max(r, e.left + e.width), b = std::max(b, e.top + e.height);
            }
            // The band lies one pixel inside the box around the three, so that an element merely
            // bordering on that box is not caught.
            const QRect px(QPoint(l / TwipsPerPixel + 1, t / TwipsPerPixel + 1),
                           QPoint(r / TwipsPerPixel - 1, b / TwipsPerPixel - 1));
            auto touched = edBandElements(form, sheet, px.left() * TwipsPerPixel, px.top() * TwipsPerPixel,
                                          (px.right() - px.left()) * TwipsPerPixel,
                                          (px.bottom() - px.top()) * TwipsPerPixel);
            // A band that touches a fourth element is dropped and the next run tried. The records
            // kept here are copies, so they still hold the old places after the group has moved.
            if (touched.size() == 3) three = touched, band = px;
        }
        if (three.size() != 3) return fail("no three neighbouring elements to catch with a band");
        QTest::mousePress(&d.MainPic, Qt::LeftButton, {}, band.topLeft());
        idle();
        QTest::mouseMove(&d.MainPic, band.topLeft() + QPoint(8, 8));
        QTest::mouseMove(&d.MainPic, band.bottomRight());
        idle();
        shot("canvas-band");
        QTest::mouseRelease(&d.MainPic, Qt::LeftButton, {}, band.bottomRight());
        idle();
        if (!d.msSelPic.isVisible() || d.msList.ListCount() != 3)
            return fail("the band did not make a selection of three");
        shot("canvas-group");
        for (const std::string& f : acc::layoutFaults(d)) fail("with the group selected: " + f);
        dragOn(d.msSelPic, QPoint(6, 6), QPoint(22, 14));
        shot("canvas-group-moved");
        // The frame is dragged from (6, 6) to (22, 14), 16 pixels right and 8 down. Here the shift
        // itself is snapped, the same for all three, so their distances from each other stay as
        // they were.
        const auto dx = static_cast<int32_t>(edSnappedX(16 * TwipsPerPixel));
        const auto dy = static_cast<int32_t>(edSnappedY(8 * TwipsPerPixel));
        for (const ElementRec& before : three) {
            const ElementRec* now = withId(form, before.id);
            if (!now || now->left != before.left + dx || now->top != before.top + dy)
                fail("\"" + before.name + "\" did not move with its group");
            else
                want[now->id] = {now->left, now->top, now->width};
        }
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(walk.walked)) << "the designer did not open";
    EXPECT_TRUE(failures.empty()) << failures;
    // "Pages", "Deadline" and the three of the group. A walk that ended early or an element that
    // missed its place leaves fewer, so the loop below cannot pass on an empty map.
    EXPECT_EQ(want.size(), 5u);
    // The form is looked up by name again now that the designer is closed, and its elements by id.
    const FormRec& form = FormsTable[static_cast<size_t>(acc::formSlotNamed("Orders"))];
    for (const auto& [id, p] : want) {
        const ElementRec* e = withId(form, id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->left, p.left) << e->name;
        EXPECT_EQ(e->top, p.top) << e->name;
        EXPECT_EQ(e->width, p.width) << e->name;
    }
}

}  // namespace
