// The chart designer through the real main window on a copy of the demo
// database, offscreen: the folder menu's view-settings item on "Pages by
// language" opens it, choosing the pie entry and OK turns the folder's bars
// into sectors; the special-folder menu's chart item makes a new chart
// folder from the source the user chooses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <string>

#include "charts/cdform.h"
#include "core/partext.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "dialogs/parampick.h"
#include "dialogs/selectfield.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "ui/timers.h"
#include "ui_harness.h"
#include "views/chartservice.h"
#include "views/foldertree.h"

namespace kzmtest {
namespace {

// Pixels near a colour, every second pixel each way.
int pixelsNear(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            // Stepping by two in both directions looks at about a quarter of the picture, so the
            // thresholds in the tests count samples: 100 of them stand for roughly 400 pixels.
            const QColor c = image.pixelColor(x, y);
            // The three channels must all lie within 29 of the target. For the sector colour (255,
            // 51, 51) that accepts red 226 to 255 and green and blue 22 to 80.
            if (std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30 &&
                std::abs(c.blue() - colour.blue()) < 30)
                ++n;
        }
    return n;
}

// The strong blue of data set 0's bars and the shades of their gradient.
int bluePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // White and grey have a red as high as their blue and fail the red limit, while (50,
            // 50, 255) passes.
            if (c.blue() > 200 && c.red() < 120 && c.green() < 120) ++n;
        }
    return n;
}

// Drives the main window on its own database copy. RootChartData is a global that outlives a test,
// so it is emptied both before and after; chooseChart brings the bar chart on screen and settle
// lets delayed work finish before a test looks at the result.
class ChartDesignerDemo : public DemoWindowTest {
protected:
    void SetUp() override {
        copyDemo(QStringLiteral("chartdesigner.zqd"));
        RootChartData = ChartData{};
    }
    void TearDown() override {
        RootChartData = ChartData{};
        // The source hook of the second test holds a reference to a local counter, so it must not
        // stay installed for a later test.
        paramPickHooksReset();
        DemoWindowTest::TearDown();
    }
    bool chooseChart() {
        if (!openFolder("Orders")) return false;
        // The chart folder is looked up by name in the tree, so the nodes of the subfolders have
        // to exist first. RootNow still describes "Orders" at this point.
        for (int32_t i = 0; i < RootNow.subfolderCount; ++i)
            adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
        demoFolderNode("Pages by language").EnsureVisible();
        QApplication::processEvents();
        const bool chosen = openFolder("Pages by language");
        settle();
        return chosen;
    }
    static void settle() {
        // Timers are moved by hand instead of waiting. Ten steps of 50 rather than one of 500 let
        // a timer started in one step run out in a later one.
        for (int i = 0; i < 10; ++i) uiTimersAdvance(50);
        QApplication::processEvents();
    }
};

TEST_F(ChartDesignerDemo, ViewSettingsTurnTheBarsIntoAPie) {
    MainForm& m = start();
    ASSERT_TRUE(chooseChart());
    ASSERT_EQ(RootNow.name, "Pages by language");
    // RootNow follows whatever folder is shown, so the id is kept for reading the stored record
    // later.
    const int32_t folder = RootNow.id;
    EXPECT_TRUE(m.mnuRootAct.Item(3).isVisible()) << "the folder menu offers the chart settings";
    EXPECT_EQ(m.mnuRootAct.Item(3).text().toStdString(), txtGet(3450, 1));
    const QImage before = m.RootChartPic.Image();
    ASSERT_GT(bluePixels(before), 100) << "the bars of data set 0";
    const QColor firstSector(0xff, 0x33, 0x33);
    // The picture may already hold some reddish samples, so they are counted first and the pie has
    // to add more than 100 to them.
    const int redBefore = pixelsNear(before, firstSector);

    ScriptedModals modals;
    std::string shownType;
    // Queued before the menu click, because the click opens the window modally and the handler has
    // to act while it is open.
    modals.expect(kChartDesignerObjectName, [&shownType](QWidget& w) {
        auto& f = static_cast<ChartDesignerForm&>(w);
        EXPECT_EQ(f.cdNameText.Text(), "Open");
        EXPECT_FALSE(f.NoDSPic.Visible()) << "the demo's data set has its source";
        EXPECT_FALSE(f.cdPic[1].Visible()) << f.cdPicLab.Caption();
        // The type number is in the item data, not in the list position: in this list position 1
        // carries type 7. If no entry carried 4, the old type would stay and the "Pie" check would
        // fail.
        for (int i = 0; i < f.cdTypeList.ListCount(); ++i)
            if (f.cdTypeList.ItemData(i) == 4) f.cdTypeList.SetListIndex(i);
        shownType = f.cdTypeList.List(f.cdTypeList.ListIndex());
        f.OkButt.Press();
    });
    emit m.mnuRootAct.Click(3);
    settle();
    modals.verifyAllConsumed();
    EXPECT_EQ(shownType, "Pie");

    FolderRec stored;
    // Reading the record back shows that OK reached the database; the RootNow check after it
    // covers the copy in memory.
    neLoadFolder(folder, stored, false, true);
    EXPECT_EQ(ParGet(stored.props, "cd_type"), "4");
    EXPECT_EQ(ParGet(RootNow.props, "cd_type"), "4");
    const QImage after = m.RootChartPic.Image();
    EXPECT_LT(bluePixels(after), bluePixels(before) / 10) << "the bar colour is gone";
    EXPECT_GT(pixelsNear(after, firstSector), redBefore + 100) << "sector colours appear";

    // Cancel leaves the folder as it was.
    modals.expect(kChartDesignerObjectName, [](QWidget& w) {
        auto& f = static_cast<ChartDesignerForm&>(w);
        // A different type is picked first, so that Cancel has a change to throw away.
        f.cdTypeList.SetListIndex(0);
        f.CancelButt.Press();
    });
    emit m.mnuRootAct.Click(3);
    settle();
    neLoadFolder(folder, stored, false, true);
    EXPECT_EQ(ParGet(stored.props, "cd_type"), "4");
    modals.verifyAllConsumed();
}

TEST_F(ChartDesignerDemo, TheChartSpecialFolderMakesANewChartFromTheChosenSource) {
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Orders"));
    const int32_t orders = RootNow.id;
    const int32_t before = RootNow.subfolderCount;
    // The records come from the open orders.
    int32_t open = 0;
    // Entries that are not positive are skipped. The subfolder record is loaded for its name,
    // since the list holds ids alone.
    for (int32_t id : RootNow.subfolderIds) {
        FolderRec sub;
        if (id > 0) neLoadFolder(id, sub, false, true);
        if (id > 0 && sub.name == "Open") open = id;
    }
    ASSERT_GT(open, 0);
    // The menu is not really popped up here, so the signal that a popup would send first is
    // emitted by hand before the item's visibility is read.
    emit m.mnuSpecFolderMenu->aboutToShow();
    EXPECT_TRUE(m.mnuSpecFolder.Item(1).isVisible()) << "the chart item shows with the designer";

    // The source choice: the open orders.
    int picks = 0;
    // Stands in for the source window: it checks what the designer asks for and answers with the
    // "Open" folder in the same text form that the definition stores.
    paramPickHooks().pickParamValue = [&picks, open](int16_t kind, const std::string& value, const std::string&,
                                                       std::string&, std::string&) {
        ++picks;
        EXPECT_EQ(kind, 125);
        EXPECT_EQ(value, "9");
        // An empty tag tells the caller that the choice was accepted. The form is touched only if
        // it is loaded already.
        if (suSelectFieldFormLoaded()) suSelectFieldForm().CancelButt.Tag = "";
        return "9 F " + std::to_string(open);
    };
    ScriptedModals modals;
    std::string name;
    modals.expect(kChartDesignerObjectName, [&name](QWidget& w) {
        auto& f = static_cast<ChartDesignerForm&>(w);
        EXPECT_FALSE(f.NoDSPic.Visible());
        // The expected folder name is put together while the window is open, from the type and
        // argument then selected, and is compared with the stored name below.
        name = f.cdTypeList.List(f.cdTypeList.ListIndex()) + " " + txtGet(3158, 0) + " " + f.cdArgCombo.Text();
        f.OkButt.Press();
    });
    m.mnuSpecFolder.Item(1).trigger();
    settle();
    modals.verifyAllConsumed();
    EXPECT_EQ(picks, 1);

    // The new folder lies beside the shown one and is opened.
    ASSERT_NE(RootNow.id, orders);
    FolderRec made;
    neLoadFolder(RootNow.id, made, false, true);
    FolderRec ordersNow;
    neLoadFolder(orders, ordersNow, false, true);
    // The same parent as "Orders", together with an unchanged subfolder count there, shows that
    // the chart became a sibling and not a child.
    EXPECT_EQ(made.parentId, ordersNow.parentId);
    EXPECT_EQ(ordersNow.subfolderCount, before);
    EXPECT_EQ(made.name, name);
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "4");
    EXPECT_EQ(ParGet(made.props, "cd_ds_src0"), "9 F " + std::to_string(open));
    EXPECT_EQ(ParGet(made.props, "cd_ds_form0"), std::to_string(FormsTable[3].id)) << "the orders' form";
    // No control was touched, so this level comes from the settings written for a new chart.
    EXPECT_EQ(ParGet(made.props, "cd_3dval"), "10");
    EXPECT_TRUE(m.RootChartPic.isVisible()) << "the new chart shows";
}

}  // namespace
}  // namespace kzmtest
