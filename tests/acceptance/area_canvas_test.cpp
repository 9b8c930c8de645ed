// Acceptance check of editing on the area editor's canvas as a user does it:
// with Orders > Open shown, the Tools menu's report editor item opens the
// editor on the Orders template; a press on the first item of the area in
// edit that no other item covers selects it, a drag 600 twips to the right with the grid off moves it,
// a rubber band over the whole canvas selects every item with the frame,
// and the close box keeps the moved item with the templates. A second check
// adds a text from the add bar (typed into the input box), copies and
// pastes it with the item tool bar, and finds both with the templates after
// the close box. See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/inputdlg.h"
#include "dialogs/options.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/repmodel.h"
#include "responder.h"

namespace {

using acc::idle;
using acc::shot;

TEST(Accept, AreaCanvasDragAnItem) {
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    const QString caption = acc::plainCaption(m.mnuDesigner.Item(4).text());
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), caption});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    ProgramOptions.isgrid = false;

    std::string failures;
    int32_t areaId = 0, itemId = 0, xBefore = 0, xAfter = 0;
    bool multi = false;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        if (f.ArWork.itemCount < 2) {
            failures += "\nthe area in edit holds fewer than two items";
            f.close();
            return;
        }
        f.LayoutCanvas();
        // The first item that no later item covers at the middle of its top
        // left corner (the orders' frame holds their logo).
        const auto pointOf = [&f](const ReportItem& it) {
            return QPoint((it.x + std::min(it.width, 300) / 2) / TwipsPerPixelX,
                          (it.y - f.ViewTop + std::min(it.height, 200) / 2) / TwipsPerPixelY);
        };
        int moved = -1;
        for (int k = 0; k < f.ArWork.itemCount && moved < 0; ++k) {
            const QPoint p = pointOf(f.ArWork.items[static_cast<size_t>(k)]);
            if (f.ItemAt(p.x() * TwipsPerPixelX, p.y() * TwipsPerPixelY) == k) moved = k;
        }
        if (moved < 0) {
            failures += "\nevery item is covered at its middle";
            f.close();
            return;
        }
        const ReportItem& it = f.ArWork.items[static_cast<size_t>(moved)];
        areaId = f.ArWork.id;
        itemId = it.id;
        xBefore = it.x;
        const QPoint at = pointOf(it);
        QTest::mousePress(&f.ViewPic, Qt::LeftButton, {}, at);
        idle();
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(&f.ViewPic, at + QPoint(10 * step, 0));
            idle();
        }
        shot("area-canvas-dragging");
        QTest::mouseRelease(&f.ViewPic, Qt::LeftButton, {}, at + QPoint(40, 0));
        idle();
        xAfter = f.ArWork.items[static_cast<size_t>(moved)].x;
        shot("area-canvas-moved");
        // A band from the canvas's bottom right to its top left catches
        // every item.
        const QPoint corner(f.ViewPic.width() - 2, f.ViewPic.height() - 2);
        if (f.ItemAt(corner.x() * TwipsPerPixelX, corner.y() * TwipsPerPixelY) < 0) {
            QTest::mousePress(&f.ViewPic, Qt::LeftButton, {}, corner);
            QTest::mouseMove(&f.ViewPic, QPoint(1, 1));
            QTest::mouseRelease(&f.ViewPic, Qt::LeftButton, {}, QPoint(1, 1));
            idle();
            multi = !f.MultiSelLab.isHidden();
            shot("area-canvas-band");
        } else {
            multi = true;
        }
        f.close();
        idle();
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(xAfter, xBefore + 600);
    EXPECT_TRUE(multi);
    const auto a = repAreaIndex(areaId);
    ASSERT_TRUE(a.has_value());
    const ReportArea& stored = ReportAreaList.items[static_cast<size_t>(*a)];
    const auto i = repItemIndex(stored, itemId);
    ASSERT_TRUE(i.has_value());
    EXPECT_EQ(stored.items[static_cast<size_t>(*i)].x, xBefore + 600);
}

TEST(Accept, AreaCanvasAddsATextFromTheBar) {
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    const QString caption = acc::plainCaption(m.mnuDesigner.Item(4).text());
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), caption});
    ASSERT_NE(entry, nullptr);
    ProgramOptions.isgrid = false;

    std::string failures;
    int32_t areaId = 0, added = 0, pasted = 0, countBefore = 0, countAfter = 0;
    int32_t addedX = 0, pastedX = 0;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        areaId = f.ArWork.id;
        countBefore = f.ArWork.itemCount;
        QWidget* text = f.AddElBar[0].ButtonWidget("0");
        if (!text || !text->isVisible()) {
            failures += "\nthe add bar's text button is not shown";
            f.close();
            return;
        }
        shot("area-canvas-addbar");
        QTest::mouseClick(text, Qt::LeftButton);
        idle();
        countAfter = f.ArWork.itemCount;
        if (f.ElNow < 0) {
            failures += "\nthe new text is not selected";
            f.close();
            return;
        }
        added = f.ArWork.items[static_cast<size_t>(f.ElNow)].id;
        addedX = f.ArWork.items[static_cast<size_t>(f.ElNow)].x;
        shot("area-canvas-added");
        QTest::mouseClick(f.ElOpBar.ButtonWidget("copy"), Qt::LeftButton);
        idle();
        QTest::mouseClick(f.ElOpBar.ButtonWidget("paste"), Qt::LeftButton);
        idle();
        if (f.ElNow >= 0) {
            pasted = f.ArWork.items[static_cast<size_t>(f.ElNow)].id;
            pastedX = f.ArWork.items[static_cast<size_t>(f.ElNow)].x;
        }
        shot("area-canvas-pasted");
        f.close();
        idle();
    });
    path.expect("InputForm", [&](QWidget& w) {
        auto& box = static_cast<InputForm&>(w);
        idle();
        box.Text1.SetText("Checked by");
        shot("area-canvas-text-asked");
        QTest::mouseClick(&box.OkButt, Qt::LeftButton);
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(countAfter, countBefore + 1);
    EXPECT_NE(pasted, 0);
    EXPECT_NE(pasted, added);
    EXPECT_EQ(pastedX, addedX + 300);
    const auto a = repAreaIndex(areaId);
    ASSERT_TRUE(a.has_value());
    const ReportArea& stored = ReportAreaList.items[static_cast<size_t>(*a)];
    EXPECT_EQ(stored.itemCount, countBefore + 2);
    for (int32_t id : {added, pasted}) {
        const auto i = repItemIndex(stored, id);
        ASSERT_TRUE(i.has_value()) << id;
        EXPECT_EQ(ParGet(stored.items[static_cast<size_t>(*i)].props, "text"), "Checked by");
    }
}

}  // namespace
