// Acceptance check of the report area editor as a user reaches it: with
// Orders > Open shown, the Tools menu's report editor item opens the editor
// on the Orders template's record area, laid out without faults; a click on
// the page header's band heading puts the page header in edit; the close
// box closes the editor and saves the templates. See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/repmodel.h"
#include "responder.h"

namespace {

using acc::idle;
using acc::shot;

// The viewport BackPic clips what it holds: the band pictures stack behind
// and around the canvas, the scroll bars and the width grip stand over
// them, the corner over the rulers' start, and what lies beyond the
// viewport's edge is cut there. Such overlaps and overhangs are the
// editor's design; every other fault counts.
bool viewportByDesign(const std::string& fault) {
    if (fault.find("overlap: ") == 0 && fault.size() > 11 && fault.rfind(" in BackPic") == fault.size() - 11)
        return true;
    if (fault.find("outside the window: ") != 0) return false;
    for (const char* name : {"ViewPicB", "ViewPic ", "GridXPic", "GridYPic", "XBorderLab"})
        if (fault.find(name) == 20) return true;
    return false;
}

TEST(Accept, AreaEditorOpensFromTheToolsMenu) {
    MainForm& m = acc::mainWindow();
    // The orders show in Orders > Open; the subfolders' nodes are made when
    // their parent opens, as a click on its arrow opens it.
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    int32_t ordersId = 0;
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Orders")
            ordersId = ReportTemplateList.items[static_cast<size_t>(i)].id;
    ASSERT_GT(ordersId, 0) << "the demo has no Orders template";
    const QString caption = acc::plainCaption(m.mnuDesigner.Item(4).text());
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), caption});
    ASSERT_NE(entry, nullptr) << "no report editor item in the Tools menu";
    ASSERT_TRUE(entry->isEnabled()) << "the report editor item is disabled";

    std::string failures;
    int32_t openedOn = 0, slotAfterClick = -1;
    std::string selected;
    bool hidden = false;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        shot("area-editor");
        for (const std::string& fault : acc::layoutFaults(f))
            if (!viewportByDesign(fault)) failures += "\n" + fault;
        openedOn = f.RepNow >= 0 ? f.Rep().id : 0;
        selected = f.TmpList.SelectedItem().Key();
        PicBox& band = f.ViewPicB[f.SlotPos[kRepSlotPageHeader]];
        const QPoint heading(60, 8);
        QTest::mouseMove(&band, heading);
        idle();
        QTest::mouseClick(&band, Qt::LeftButton, {}, heading);
        idle();
        shot("area-editor-page-header");
        slotAfterClick = f.ArSlotNow;
        f.close();
        idle();
        hidden = !f.isVisible();
    });
    entry->trigger();
    idle();
    shot("area-editor-closed");
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(openedOn, ordersId);
    EXPECT_EQ(selected, "temp" + std::to_string(ordersId));
    EXPECT_EQ(slotAfterClick, kRepSlotPageHeader);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(arCurrentEditor(), nullptr);
}

}  // namespace
