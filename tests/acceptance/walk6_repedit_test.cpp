// Acceptance checks of the report style editor and the charts as a user
// meets them:
// - the Tools menu's "Report styles..." opens the "Report style editor" on
//   the Orders style; the colour rules button says what it opens; the font
//   dialog carries the program's title; a text set to a larger bold font
//   grows with it, and a new text from the add bar is sized to its words;
//   both are kept after the close box and reopening the database;
// - a chart added from the add bar: the new-chart wizard's sort options
//   say what they sort by, and the chart's content page names the chart;
// - stacked bars in the chart designer's preview and in the chart folder:
//   a zero value draws no coloured cap.
// See docs/acceptance.md.
#include <QApplication>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWindow>

#include <algorithm>

#include <gtest/gtest.h>

#include "charts/cdform.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "dialogs/inputdlg.h"
#include "dialogs/options.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repmodel.h"
#include "responder.h"
#include "steps.h"
#include "ui/dialogs.h"
#include "ui/geometry.h"
#include "ui/wintitle.h"
#include "views/chartservice.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

// Orders > Open shown, then the Tools menu's report style item.
QAction* reportStylesItem() {
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    if (!acc::selectFolder(QStringLiteral("Open"))) return nullptr;
    idle();
    return acc::menuItem({QStringLiteral("Tools"), acc::plainCaption(m.mnuDesigner.Item(4).text())});
}

// Height in twips of one line of the item's font, as the screen shows it.
double lineTwips(const ReportItem& it) {
    return QFontMetricsF(uiFont(suTextToFont(ParGet(it.props, "font")))).height() * TwipsPerPixelY;
}
double textTwips(const ReportItem& it, const QString& text) {
    return QFontMetricsF(uiFont(suTextToFont(ParGet(it.props, "font")))).horizontalAdvance(text) * TwipsPerPixelX;
}

const ReportItem* storedItem(int32_t areaId, int32_t itemId) {
    const auto a = repAreaIndex(areaId);
    if (!a) return nullptr;
    const ReportArea& area = ReportAreaList.items[static_cast<size_t>(*a)];
    const auto i = repItemIndex(area, itemId);
    return i ? &area.items[static_cast<size_t>(*i)] : nullptr;
}

TEST(Accept, W6RepEditStyleEditorNamesAndBoxes) {
    QAction* entry = reportStylesItem();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(acc::plainCaption(entry->text()), QStringLiteral("Report styles..."));
    ProgramOptions.isgrid = false;
    const QString words = QStringLiteral("Checked and signed by the project manager");

    std::string failures, title, crTip, fontTitle, fontNativeTitle;
    int32_t areaId = 0, grownId = 0, addedId = 0;
    double heightBefore = 0, heightAfter = 0, lineAfter = 0, addedWidth = 0, addedText = 0, addedHeight = 0,
           addedLine = 0;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        title = f.windowTitle().toStdString();
        areaId = f.ArWork.id;
        int32_t text = -1;
        for (int32_t i = 0; i < f.ArWork.itemCount && text < 0; ++i)
            if (f.ArWork.items[static_cast<size_t>(i)].kind == kRepItemText) text = i;
        if (text < 0) {
            failures += "\nno text item in the area in edit";
            f.close();
            return;
        }
        f.LayoutCanvas();
        const ReportItem& it = f.ArWork.items[static_cast<size_t>(text)];
        const QPoint at((it.x + std::min(it.width, 300) / 2) / TwipsPerPixelX,
                        (it.y - f.ViewTop + std::min(it.height, 200) / 2) / TwipsPerPixelY);
        QTest::mouseClick(&f.ViewPic, Qt::LeftButton, {}, at);
        idle();
        if (f.ElNow < 0) {
            failures += "\nthe click selected no item";
            f.close();
            return;
        }
        grownId = f.ArWork.items[static_cast<size_t>(f.ElNow)].id;
        heightBefore = f.ArWork.items[static_cast<size_t>(f.ElNow)].height;
        crTip = f.Panel->taCRButt.toolTip().toStdString();
        QTest::mouseClick(&f.Panel->taFontButt, Qt::LeftButton);
        idle();
        if (f.ElNow >= 0) {
            const ReportItem& now = f.ArWork.items[static_cast<size_t>(f.ElNow)];
            heightAfter = now.height;
            lineAfter = lineTwips(now);
        }
        shot("w6-repedit-font-grown");
        // A new text from the add bar.
        QWidget* add = f.AddElBar[0].ButtonWidget("0");
        if (!add) {
            failures += "\nno text button on the add bar";
            f.close();
            return;
        }
        QTest::mouseClick(add, Qt::LeftButton);
        idle();
        if (f.ElNow >= 0) {
            const ReportItem& now = f.ArWork.items[static_cast<size_t>(f.ElNow)];
            addedId = now.id;
            addedWidth = now.width;
            addedHeight = now.height;
            addedText = textTwips(now, words);
            addedLine = lineTwips(now);
        }
        shot("w6-repedit-new-text");
        f.close();
        idle();
    });
    path.expect(kFontDialogObjectName, [&](QWidget& d) {
        idle();
        fontTitle = d.windowTitle().toStdString();
        if (d.windowHandle()) fontNativeTitle = d.windowHandle()->title().toStdString();
        shot("w6-repedit-font-dialog");
        auto& dlg = static_cast<QFontDialog&>(d);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSize(20);
        font.setBold(true);
        dlg.setCurrentFont(font);
        static_cast<QDialog&>(dlg).accept();
    });
    path.expect("InputForm", [&](QWidget& w) {
        auto& box = static_cast<InputForm&>(w);
        idle();
        box.Text1.SetText(words.toStdString());
        QTest::mouseClick(&box.OkButt, Qt::LeftButton);
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(title, "Report style editor");
    EXPECT_EQ(crTip, "Colour rules...");
    // One product name: the title start-up gives every box.
    EXPECT_EQ(QString::fromStdString(fontTitle), uiProgramTitle());
    EXPECT_EQ(fontNativeTitle.find("KZM_VN"), std::string::npos) << fontNativeTitle;
    // The box grew to the 20-point bold line.
    EXPECT_GE(heightAfter, lineAfter) << "before " << heightBefore;
    EXPECT_GT(heightAfter, heightBefore);
    // The new text is as wide as its words and one line high.
    EXPECT_GE(addedWidth, addedText);
    EXPECT_GE(addedHeight, addedLine);

    ASSERT_TRUE(acc::reopenDatabase());
    const ReportItem* grown = storedItem(areaId, grownId);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->height, static_cast<int32_t>(heightAfter));
    const ReportItem* added = storedItem(areaId, addedId);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->width, static_cast<int32_t>(addedWidth));
    EXPECT_EQ(ParGet(added->props, "text"), words.toStdString());
}

TEST(Accept, W6RepEditChartWizardAndContentPage) {
    QAction* entry = reportStylesItem();
    ASSERT_NE(entry, nullptr);
    std::string failures, label, labelRoom;
    bool labelShown = false, labelFits = false;
    std::vector<std::string> tips, captions;
    acc::PathResponder path({kWizardObjectName});
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        // The page header in edit: a chart does not go into the record area.
        QTest::mouseClick(&f.ViewPicB[f.SlotPos[kRepSlotPageHeader]], Qt::LeftButton, {}, QPoint(60, 8));
        idle();
        QWidget* add = f.AddElBar[0].ButtonWidget("6");
        if (!add || !add->isEnabled()) {
            failures += "\nno chart button on the add bar";
            f.close();
            return;
        }
        QTest::mouseClick(add, Qt::LeftButton);
        idle();
        if (f.ElNow < 0 || f.ArWork.items[static_cast<size_t>(f.ElNow)].kind != kRepItemChart) {
            failures += "\nno chart was added";
            f.close();
            return;
        }
        // The content page, as a user picks it in the page list.
        QTest::mouseClick(f.Panel->ElPropList.viewport(), Qt::LeftButton, {},
                          f.Panel->ElPropList.visualItemRect(f.Panel->ElPropList.topLevelItem(0)).center());
        idle();
        shot("w6-repedit-chart-content");
        label = f.Panel->taLabel3.Caption();
        labelShown = f.Panel->taLabel3.isVisible();
        {
            // The whole label shows: its text, wrapped at words, fits its
            // box, and the box lies inside the page above the chart's buttons.
            const QLabel& l = f.Panel->taLabel3;
            const QRect need = l.fontMetrics().boundingRect(QRect(0, 0, l.width(), 100000),
                                                            Qt::TextWordWrap | int(l.alignment()), l.text());
            labelRoom = "needs " + std::to_string(need.height()) + " px, has " + std::to_string(l.height()) +
                        " px; bottom " + std::to_string(l.geometry().bottom()) + " of " +
                        std::to_string(l.parentWidget()->height());
            labelFits = l.wordWrap() && need.height() <= l.height() &&
                        l.geometry().bottom() < l.parentWidget()->height() &&
                        l.geometry().bottom() < f.Panel->ChartPic.geometry().top();
        }
        f.close();
        idle();
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        idle();
        QTest::mouseClick(&wizard.NextButt, Qt::LeftButton);
        idle();
        shot("w6-repedit-chart-wizard-data");
        for (int k = 0; k < 5; ++k) {
            auto* o = wizard.findChild<QAbstractButton*>(QStringLiteral("ChartSortOpt%1").arg(k));
            if (!o) continue;
            if (o->isVisible()) captions.push_back(o->text().toStdString());
            tips.push_back(o->toolTip().toStdString());
        }
        QTest::mouseClick(&wizard.FinButt, Qt::LeftButton);
        idle();
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(tips.size(), 5u);
    EXPECT_NE(tips[0].find("argument"), std::string::npos) << tips[0];
    for (int k = 1; k < 5; ++k) EXPECT_NE(tips[static_cast<size_t>(k)].find("series"), std::string::npos) << k;
    EXPECT_GE(captions.size(), 2u);
    // The new chart counts the records by the form's first field.
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(label.rfind("Chart: Number of records by ", 0), 0u) << label;
    EXPECT_GT(label.size(), std::string("Chart: Number of records by ").size()) << label;
    // "Chart: Number of records by Record Title" takes two lines: both show.
    EXPECT_TRUE(labelFits) << label << ": " << labelRoom;
}

// Pixels of a rectangle of the screen in data set 0's strong blue and in
// data set 1's yellow.
bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 120 && c.green() < 120; }
bool isYellow(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }

// For each bar column (a run of x with blue pixels, the bars' depth added
// to its right), the yellow pixels from just above its blue top to its
// bottom: a zero done count must give none.
std::vector<int> yellowOverBars(const QImage& screen, const QRect& area) {
    std::vector<int> blueTop(static_cast<size_t>(area.width()), -1), blueBottom(static_cast<size_t>(area.width()), -1);
    for (int x = 0; x < area.width(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (isBlue(screen.pixelColor(area.left() + x, y))) {
                if (blueTop[static_cast<size_t>(x)] < 0) blueTop[static_cast<size_t>(x)] = y;
                blueBottom[static_cast<size_t>(x)] = y;
            }
    std::vector<int> out;
    for (int x = 0; x < area.width();) {
        if (blueTop[static_cast<size_t>(x)] < 0) {
            ++x;
            continue;
        }
        int x1 = x, top = blueTop[static_cast<size_t>(x)], bottom = blueBottom[static_cast<size_t>(x)];
        while (x1 < area.width() && blueTop[static_cast<size_t>(x1)] >= 0) {
            top = std::min(top, blueTop[static_cast<size_t>(x1)]);
            bottom = std::max(bottom, blueBottom[static_cast<size_t>(x1)]);
            ++x1;
        }
        // A run narrower than a bar is a legend swatch or a line.
        if (x1 - x >= 24 && bottom - top >= 8) {
            int yellow = 0;
            for (int px = x; px < std::min(area.width(), x1 + 20); ++px)
                for (int y = std::max(area.top(), top - 20); y <= bottom; ++y)
                    if (isYellow(screen.pixelColor(area.left() + px, y))) ++yellow;
            out.push_back(yellow);
        }
        x = x1;
    }
    return out;
}

QRect onScreen(QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

TEST(Accept, W6RepEditStackedBarsDrawNoZeroCaps) {
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Pages by language")));
    idle();
    std::vector<int> preview;
    acc::PathResponder path({kChartDesignerObjectName});
    path.expect(kChartDesignerObjectName, [&](QWidget& window) {
        auto& f = static_cast<ChartDesignerForm&>(window);
        idle();
        int stacked = -1;
        for (int i = 0; i < f.cdTypeList.ListCount(); ++i)
            if (f.cdTypeList.ItemData(i) == 7) stacked = i;
        ASSERT_GE(stacked, 0);
        QTest::mouseClick(f.cdTypeList.viewport(), Qt::LeftButton, {},
                          f.cdTypeList.visualItemRect(f.cdTypeList.item(stacked)).center());
        idle();
        shot("w6-repedit-stacked-preview");
        preview = yellowOverBars(acc::grabScreen(), onScreen(f.cdPic[0]));
        QTest::mouseClick(&f.OkButt, Qt::LeftButton);
    });
    acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Chart settings...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    shot("w6-repedit-stacked-folder");
    const std::vector<int> folder = yellowOverBars(acc::grabScreen(), onScreen(m.RootChartPic));

    // The done orders per language: a zero gives no yellow over its bar.
    ASSERT_GE(RootChartData.FinalDS.size(), 2u);
    const std::vector<double>& done = RootChartData.FinalDS[1].Values;
    const std::vector<double>& open = RootChartData.FinalDS[0].Values;
    std::vector<size_t> withBars;
    for (size_t p = 0; p < open.size(); ++p)
        if (open[p] > 0) withBars.push_back(p);
    ASSERT_TRUE(std::any_of(done.begin(), done.end(), [](double v) { return v == 0; })) << "the demo has a zero";
    for (const auto& [name, seen] : {std::pair{"preview", preview}, std::pair{"folder", folder}}) {
        ASSERT_EQ(seen.size(), withBars.size()) << name;
        for (size_t b = 0; b < withBars.size(); ++b) {
            const size_t p = withBars[b];
            if (p < done.size() && done[p] == 0) EXPECT_EQ(seen[b], 0) << name << " " << RootChartData.FinalLabels[p];
            else EXPECT_GT(seen[b], 20) << name << " " << RootChartData.FinalLabels[p];
        }
    }
}

}  // namespace
