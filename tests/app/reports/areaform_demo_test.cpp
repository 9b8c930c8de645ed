// The report area editor through the real main window on a copy of the
// build's demo database: with an order shown (Orders > Open), the Designer menu's
// report editor item opens the editor on the Orders report style's record
// area; a click on the page-header band puts that area in edit; the close
// box saves the head once and the caller's unload writes nothing more; the
// head read back from the file holds the same report styles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "core/fonttext.h"
#include "core/partext.h"
#include "demowin_fixture.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "ui/dialogs.h"
#include <QFontDialog>
#include "reports/repmodel.h"
#include "ui/timers.h"
#include "ui_harness.h"
#include "views/foldertree.h"

namespace kzmtest {
namespace {

class AreaEditorDemoTest : public DemoWindowTest {};

TEST_F(AreaEditorDemoTest, TheDesignerMenuOpensTheEditorAndTheCloseBoxSavesOnce) {
    copyDemo("area_editor");
    MainForm& m = start();
    // The orders themselves show in Orders > Open.
    ASSERT_TRUE(openFolder("Orders"));
    for (int32_t i = 0; i < RootNow.subfolderCount; ++i) adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
    demoFolderNode("Open").EnsureVisible();
    QApplication::processEvents();
    ASSERT_TRUE(openFolder("Open"));
    for (int i = 0; i < 10; ++i) uiTimersAdvance(50);
    QApplication::processEvents();
    int32_t orders = -1;
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Orders") orders = i;
    ASSERT_GE(orders, 0);
    const ReportTemplate ordersRep = ReportTemplateList.items[static_cast<size_t>(orders)];
    const auto reportsBefore = ReportTemplateList;
    const auto areasBefore = ReportAreaList;

    int saves = 0;
    auto store = headHooks().storeExpandedFolders;
    headHooks().storeExpandedFolders = [&saves, store](DbHead& h) {
        ++saves;
        if (store) store(h);
    };
    EXPECT_TRUE(m.mnuDesigner.Item(4).isEnabled());
    ScriptedModals modals;
    bool seen = false;
    modals.expect("AreaForm", [&](QWidget& w) {
        seen = true;
        auto& f = static_cast<AreaForm&>(w);
        EXPECT_EQ(f.Rep().id, ordersRep.id);
        EXPECT_EQ(f.ArSlotNow, kRepSlotRecord);
        EXPECT_EQ(f.ArWork.id, ordersRep.areaIds[kRepSlotRecord]);
        EXPECT_EQ(f.TmpList.SelectedItem().Key(), "temp" + std::to_string(ordersRep.id));
        // The page header's band heading, as a user clicks it.
        PicBox& band = f.ViewPicB[f.SlotPos[kRepSlotPageHeader]];
        QTest::mouseMove(&band, QPoint(40, 6));
        QTest::mouseClick(&band, Qt::LeftButton, {}, QPoint(40, 6));
        EXPECT_EQ(f.ArSlotNow, kRepSlotPageHeader);
        EXPECT_EQ(f.ArWork.id, ordersRep.areaIds[kRepSlotPageHeader]);
        EXPECT_EQ(saves, 0);
        // The close box.
        f.close();
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(f.isVisible());
    });
    m.mnuDesigner.Item(4).trigger();
    EXPECT_TRUE(seen);
    modals.verifyAllConsumed();
    // The caller's unload wrote nothing more.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(arCurrentEditor(), nullptr);
    headHooks().storeExpandedFolders = store;

    // The head as stored holds the same report styles.
    ReportTemplateList = {};
    ReportAreaList = {};
    ASSERT_TRUE(neLoadHead(Head));
    ASSERT_EQ(ReportTemplateList.count, reportsBefore.count);
    for (int32_t i = 0; i < reportsBefore.count; ++i) {
        const ReportTemplate& a = ReportTemplateList.items[static_cast<size_t>(i)];
        const ReportTemplate& b = reportsBefore.items[static_cast<size_t>(i)];
        EXPECT_EQ(a.id, b.id) << i;
        EXPECT_EQ(a.name, b.name) << i;
        EXPECT_EQ(a.areaIds, b.areaIds) << i;
        EXPECT_EQ(a.props, b.props) << i;
    }
    ASSERT_EQ(ReportAreaList.count, areasBefore.count);
    for (int32_t i = 0; i < areasBefore.count; ++i) {
        const ReportArea& a = ReportAreaList.items[static_cast<size_t>(i)];
        const ReportArea& b = areasBefore.items[static_cast<size_t>(i)];
        EXPECT_EQ(a.id, b.id) << i;
        EXPECT_EQ(a.size, b.size) << i;
        EXPECT_EQ(a.itemCount, b.itemCount) << i;
        for (int16_t k = 0; k < a.itemCount && k < b.itemCount; ++k)
            EXPECT_EQ(a.items[static_cast<size_t>(k)], b.items[static_cast<size_t>(k)]) << i << " item " << k;
        EXPECT_EQ(a.props, b.props) << i;
    }
}

TEST_F(AreaEditorDemoTest, AFontChosenForAPageHeaderTextIsSavedWithTheHead) {
    copyDemo("area_props");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Orders"));
    for (int32_t i = 0; i < RootNow.subfolderCount; ++i) adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
    demoFolderNode("Open").EnsureVisible();
    QApplication::processEvents();
    ASSERT_TRUE(openFolder("Open"));
    for (int i = 0; i < 10; ++i) uiTimersAdvance(50);
    QApplication::processEvents();
    int32_t orders = -1;
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Orders") orders = i;
    ASSERT_GE(orders, 0);
    const int32_t headerId = ReportTemplateList.items[static_cast<size_t>(orders)].areaIds[kRepSlotPageHeader];
    // The page header gets a title text, as a user who made one has it.
    ReportArea& header = ReportAreaList.items[static_cast<size_t>(*repAreaIndex(headerId))];
    const int32_t text = header.itemCount;
    repNewItem(header, text);
    ReportItem& title = header.items[static_cast<size_t>(text)];
    title.kind = kRepItemText;
    title.x = 600;
    title.y = 150;
    title.width = 3000;
    title.height = 400;
    ParSet(title.props, "text", "Orders of the month");
    ++header.itemCount;
    if (header.size < 800) header.size = 800;
    const ReportItem target = title;

    ScriptedModals modals;
    bool seen = false;
    modals.expect("AreaForm", [&](QWidget& w) {
        seen = true;
        auto& f = static_cast<AreaForm&>(w);
        // A click on the text item drawn in the page-header band.
        PicBox& band = f.ViewPicB[f.SlotPos[kRepSlotPageHeader]];
        const QPoint at((target.x + target.width / 2) / TwipsPerPixelX,
                        (f.BandLineH + target.y + target.height / 2) / TwipsPerPixelY);
        QTest::mouseMove(&band, at);
        QTest::mouseClick(&band, Qt::LeftButton, {}, at);
        ASSERT_EQ(f.ArWork.id, headerId);
        ASSERT_EQ(f.ElNow, text);
        EXPECT_TRUE(f.Panel->Box.Visible());
        // The text page, its font button, the font dialog.
        f.Panel->ElPropList.SetSelectedItem(f.Panel->ElPropList.Item("prop1"));
        f.SetPropPage();
        ASSERT_TRUE(f.Panel->PubPFrame4.Visible());
        modals.expect(kFontDialogObjectName, [](QWidget& d) {
            auto& dlg = static_cast<QFontDialog&>(d);
            QFont font(QStringLiteral("Liberation Mono"));
            font.setPointSize(15);
            font.setItalic(true);
            dlg.setCurrentFont(font);
            static_cast<QDialog&>(dlg).accept();
        });
        QTest::mouseClick(&f.Panel->taFontButt, Qt::LeftButton);
        const std::string font = ParGet(f.ArWork.items[static_cast<size_t>(text)].props, "font");
        EXPECT_NE(font.find("15"), std::string::npos) << font;
        f.close();
    });
    m.mnuDesigner.Item(4).trigger();
    EXPECT_TRUE(seen);
    modals.verifyAllConsumed();

    // The head as stored holds the new font on that item.
    ReportTemplateList = {};
    ReportAreaList = {};
    ASSERT_TRUE(neLoadHead(Head));
    const ReportArea& stored = ReportAreaList.items[static_cast<size_t>(*repAreaIndex(headerId))];
    const FontRec font = suTextToFont(ParGet(stored.items[static_cast<size_t>(text)].props, "font"));
    EXPECT_EQ(font.size, 15);
    EXPECT_TRUE(font.italic);
    EXPECT_EQ(stored.items[static_cast<size_t>(text)].id, target.id);
}

}  // namespace
}  // namespace kzmtest
