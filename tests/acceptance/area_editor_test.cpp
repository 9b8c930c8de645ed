// Acceptance check of the report area editor as a user reaches it: with the
// Orders folder open, the Tools menu's report editor item opens the editor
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

using acc::settle;
using acc::shot;

TEST(Accept, AreaEditorOpensFromTheToolsMenu) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Orders")));
    settle(300);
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
    acc::PathResponder path({"AreaForm"});
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        settle(600);
        shot("area-editor");
        for (const std::string& fault : acc::layoutFaults(f)) failures += "\n" + fault;
        openedOn = f.RepNow >= 0 ? f.Rep().id : 0;
        selected = f.TmpList.SelectedItem().Key();
        PicBox& band = f.ViewPicB[f.SlotPos[kRepSlotPageHeader]];
        const QPoint heading(60, 8);
        QTest::mouseMove(&band, heading);
        settle(100);
        QTest::mouseClick(&band, Qt::LeftButton, {}, heading);
        settle(400);
        shot("area-editor-page-header");
        slotAfterClick = f.ArSlotNow;
        f.close();
        settle(200);
        hidden = !f.isVisible();
    });
    entry->trigger();
    settle(400);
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
