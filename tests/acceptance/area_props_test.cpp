// Acceptance check of the area editor's item property panel as a user
// reaches it: with Orders > Open shown, the Tools menu's report editor item
// opens the editor on the Orders template; a click on a text item drawn in
// the record area's band selects it and shows its properties, laid out
// without faults; the text page's font button opens the font dialog, the
// chosen font reaches the item, and the close box saves it with the
// templates. See docs/acceptance.md.
#include <QApplication>

#include <algorithm>
#include <QFontDialog>
#include <QTest>

#include <gtest/gtest.h>

#include "core/fonttext.h"
#include "core/partext.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repmodel.h"
#include "responder.h"
#include "ui/dialogs.h"

namespace {

using acc::idle;
using acc::shot;

// The viewport clips the band pictures, the rulers and the grips by design
// (as in the area editor's own check); every other fault counts.
bool viewportByDesign(const std::string& fault) {
    if (fault.find("overlap: ") == 0 && fault.size() > 11 && fault.rfind(" in BackPic") == fault.size() - 11)
        return true;
    if (fault.find("outside the window: ") != 0) return false;
    for (const char* name : {"ViewPicB", "ViewPic ", "GridXPic", "GridYPic", "XBorderLab", "EditText"})
        if (fault.find(name) == 20) return true;
    return false;
}

TEST(Accept, AreaPropsFontOfATextItem) {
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

    std::string failures, fontWritten;
    int32_t areaId = 0, itemId = 0, selectedIndex = -1;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        // The record area comes back in edit through its band after the
        // page header was put in edit; the click lands on its first text.
        PicBox& header = f.ViewPicB[f.SlotPos[kRepSlotPageHeader]];
        QTest::mouseClick(&header, Qt::LeftButton, {}, QPoint(60, 8));
        idle();
        int32_t text = -1;
        const ReportArea& rec = ReportAreaList.items[static_cast<size_t>(
            *repAreaIndex(f.Rep().areaIds[kRepSlotRecord]))];
        for (int32_t i = 0; i < rec.itemCount && text < 0; ++i)
            if (rec.items[static_cast<size_t>(i)].kind == kRepItemText) text = i;
        if (text < 0) {
            failures += "\nno text item in the record area";
            f.close();
            return;
        }
        const ReportItem& it = rec.items[static_cast<size_t>(text)];
        PicBox& band = f.ViewPicB[f.SlotPos[kRepSlotRecord]];
        const QPoint at((it.x + std::min(it.width, 600) / 2) / TwipsPerPixelX,
                        (f.BandLineH + it.y + it.height / 2) / TwipsPerPixelY);
        QTest::mouseMove(&band, at);
        idle();
        QTest::mouseClick(&band, Qt::LeftButton, {}, at);
        idle();
        areaId = f.ArWork.id;
        selectedIndex = f.ElNow;
        itemId = f.ElNow >= 0 ? f.ArWork.items[static_cast<size_t>(f.ElNow)].id : 0;
        shot("area-props-content");
        for (const std::string& fault : acc::layoutFaults(f))
            if (!viewportByDesign(fault)) failures += "\n" + fault;
        // The text page, as a user picks it in the page list.
        ListItem page = f.Panel->ElPropList.Item("prop1");
        QTest::mouseClick(f.Panel->ElPropList.viewport(), Qt::LeftButton, {},
                          f.Panel->ElPropList.visualItemRect(f.Panel->ElPropList.topLevelItem(1)).center());
        idle();
        if (!f.Panel->PubPFrame4.isVisible()) failures += "\nthe text page did not show";
        (void)page;
        shot("area-props-text-page");
        for (const std::string& fault : acc::layoutFaults(f))
            if (!viewportByDesign(fault)) failures += "\n" + fault;
        QTest::mouseClick(&f.Panel->taFontButt, Qt::LeftButton);
        idle();
        if (f.ElNow >= 0) fontWritten = ParGet(f.ArWork.items[static_cast<size_t>(f.ElNow)].props, "font");
        shot("area-props-font-chosen");
        f.close();
        idle();
    });
    path.expect(kFontDialogObjectName, [](QWidget& d) {
        idle();
        shot("area-props-font-dialog");
        auto& dlg = static_cast<QFontDialog&>(d);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSize(16);
        font.setBold(true);
        dlg.setCurrentFont(font);
        static_cast<QDialog&>(dlg).accept();
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_GE(selectedIndex, 0);
    const FontRec chosen = suTextToFont(fontWritten);
    EXPECT_EQ(chosen.size, 16) << fontWritten;
    EXPECT_TRUE(chosen.bold);
    // The templates as kept after the close box hold it.
    const auto a = repAreaIndex(areaId);
    ASSERT_TRUE(a.has_value());
    const ReportArea& stored = ReportAreaList.items[static_cast<size_t>(*a)];
    const auto i = repItemIndex(stored, itemId);
    ASSERT_TRUE(i.has_value());
    EXPECT_EQ(suTextToFont(ParGet(stored.items[static_cast<size_t>(*i)].props, "font")).size, 16);
}

}  // namespace
