// The designer's canvas on the real main window and a copy of the demo
// database: on the "Orders" form the user drags one element by the
// pointer, widens another with its right handle, selects three with a
// rubber band and moves them as a group; after the designer closes the
// element records hold the new places and sizes.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "demowin_fixture.h"
#include "designer/band.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/snapgrid.h"
#include "forms/elsetup.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

class CanvasDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        edUnloadDesigner();
        DemoWindowTest::TearDown();
    }
};

struct Geometry {
    int32_t left, top, width, height;
};

const ElementRec* byId(const FormRec& form, int32_t id) {
    for (const ElementRec& e : form.elements)
        if (e.id == id) return &e;
    return nullptr;
}

TEST_F(CanvasDemoTest, DragResizeAndAGroupMoveReachTheElementRecords) {
    copyDemo("canvas.zqd");
    MainForm& m = start();
    kzmtest::ScriptedModals modals;
    std::map<int32_t, Geometry> want;
    int32_t ordersForm = 0;
    modals.expect("DesignerForm", [&](QWidget& w) {
        auto& d = static_cast<DesignerForm&>(w);
        TreeNode orders;
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i)
            if (d.FormsList.NodeAt(i).Text() == "Orders") orders = d.FormsList.NodeAt(i);
        ASSERT_TRUE(orders);
        QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(orders).center());
        ASSERT_GT(d.FormFormI, 0);
        FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        ordersForm = form.id;
        ASSERT_GE(form.elementCount, 6);
        // 1. "Pages" (a text) dragged 20 pixels right and 10 down.
        const int pages = 4;
        QWidget& pagesBox = frElObj(d, pages)->widget();
        QTest::mousePress(&pagesBox, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(&pagesBox, QPoint(15, 8));
        QTest::mouseMove(&pagesBox, QPoint(25, 15));
        QTest::mouseRelease(&pagesBox, Qt::LeftButton, {}, QPoint(25, 15));
        {
            const ElementRec& e = form.elements[pages];
            EXPECT_EQ(DesState.SelElIndex, pages);
            want[e.id] = {e.left, e.top, e.width, e.height};
        }
        // 2. "Deadline" widened by its right handle, 30 pixels.
        const int deadline = 5;
        QTest::mouseClick(&frElObj(d, deadline)->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        const int widthBefore = form.elements[deadline].width;
        PicBox& handle = d.designer->SelPic[1];
        const QPoint c(handle.width() / 2, handle.height() / 2);
        // The handle follows the edge: the pointer's places are fixed on
        // the screen, not on the handle.
        const QPoint g = handle.mapToGlobal(c);
        QTest::mousePress(&handle, Qt::LeftButton, {}, c);
        QTest::mouseMove(&handle, handle.mapFromGlobal(g + QPoint(12, 0)));
        QTest::mouseMove(&handle, handle.mapFromGlobal(g + QPoint(30, 0)));
        QTest::mouseRelease(&handle, Qt::LeftButton, {}, handle.mapFromGlobal(g + QPoint(30, 0)));
        {
            const ElementRec& e = form.elements[deadline];
            EXPECT_EQ(e.width, static_cast<int32_t>(edSnappedX(widthBefore + 450)));
            want[e.id] = {e.left, e.top, e.width, e.height};
        }
        // 3. A band around three neighbouring elements of the first
        // column, drawn in whole pixels of the canvas.
        const int32_t sheet = form.sheetCount > 0 ? form.sheets[0].id : 0;
        QRect band;
        std::vector<ElementRec> three;
        for (int i = 0; i + 2 < form.elementCount && three.empty(); ++i) {
            if (i <= deadline && i + 2 >= pages) continue;  // leave the two already moved
            int32_t l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
            for (int k = i; k < i + 3; ++k) {
                const ElementRec& e = form.elements[static_cast<size_t>(k)];
                l = std::min(l, e.left), t = std::min(t, e.top);
                r = std::max(r, e.left + e.width), b = std::max(b, e.top + e.height);
            }
            const QRect px(QPoint(l / TwipsPerPixel + 1, t / TwipsPerPixel + 1),
                           QPoint(r / TwipsPerPixel - 1, b / TwipsPerPixel - 1));
            auto touched = edBandElements(form, sheet, px.left() * TwipsPerPixel, px.top() * TwipsPerPixel,
                                          (px.right() - px.left()) * TwipsPerPixel,
                                          (px.bottom() - px.top()) * TwipsPerPixel);
            if (touched.size() == 3) {
                three = touched;
                band = px;
            }
        }
        ASSERT_EQ(three.size(), 3u);
        QTest::mousePress(&d.MainPic, Qt::LeftButton, {}, band.topLeft());
        QTest::mouseMove(&d.MainPic, band.topLeft() + QPoint(6, 6));
        QTest::mouseMove(&d.MainPic, band.bottomRight());
        QTest::mouseRelease(&d.MainPic, Qt::LeftButton, {}, band.bottomRight());
        ASSERT_TRUE(d.msSelPic.isVisible());
        ASSERT_EQ(d.msList.ListCount(), 3);
        // 4. The group moved by its frame, 16 pixels right and 8 down.
        QTest::mousePress(&d.msSelPic, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseMove(&d.msSelPic, QPoint(12, 10));
        QTest::mouseMove(&d.msSelPic, QPoint(22, 14));
        QTest::mouseRelease(&d.msSelPic, Qt::LeftButton, {}, QPoint(22, 14));
        const auto dx = static_cast<int32_t>(edSnappedX(16 * TwipsPerPixel));
        const auto dy = static_cast<int32_t>(edSnappedY(8 * TwipsPerPixel));
        for (const ElementRec& before : three) {
            const ElementRec* now = byId(form, before.id);
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->left, before.left + dx) << before.name;
            EXPECT_EQ(now->top, before.top + dy) << before.name;
            want[before.id] = {now->left, now->top, now->width, now->height};
        }
        d.close();
    });
    m.mnuDesigner.Item(0).trigger();
    modals.verifyAllConsumed();
    ASSERT_EQ(want.size(), 5u);
    // The records after closing (in tab order now) hold the new geometry,
    // in whole pixels.
    const int32_t fi = frFormIndex(ordersForm);
    ASSERT_GT(fi, 0);
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    for (const auto& [id, g] : want) {
        const ElementRec* e = byId(form, id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->left, g.left) << e->name;
        EXPECT_EQ(e->top, g.top) << e->name;
        EXPECT_EQ(e->width, g.width) << e->name;
        EXPECT_EQ(e->left % TwipsPerPixel, 0) << e->name;
        EXPECT_EQ(e->width % TwipsPerPixel, 0) << e->name;
    }
}

}  // namespace
