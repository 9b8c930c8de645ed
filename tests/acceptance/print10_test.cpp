// Acceptance checks of the report style editor and of grouped printouts as a
// user meets them: the style row's two buttons open the settings dialog on
// their own tabs; a group total offers what can be totalled and prints the
// right sums; a group header prints the group field whole. The printouts
// are read from the PDF the print window writes. See docs/acceptance.md.
#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "reports/areaprops.h"
#include "reports/printerform.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "core/partext.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "reports/areaform.h"
#include "reports/repmodel.h"
#include "responder.h"
#include "pagesteps.h"
#include "steps.h"
#include "ui/picklists.h"
#include "ui/printer.h"

namespace {

using acc::idle;
using acc::shot;

bool noPdfTools() { return QStandardPaths::findExecutable("pdftotext").isEmpty(); }

int32_t elementId(const std::string& form, const std::string& name) {
    for (const FormRec& f : FormsTable)
        if (f.name == form)
            for (const ElementRec& e : f.elements)
                if (e.name == name) return e.id;
    return 0;
}

void showFolder(const QString& parent, const QString& folder) {
    MainForm& m = acc::mainWindow();
    if (!parent.isEmpty())
        for (QTreeWidgetItem* item : m.MainList.findItems(parent, Qt::MatchExactly)) item->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(folder));
    idle();
}

QAction* reportEditorItem() {
    MainForm& m = acc::mainWindow();
    return acc::menuItem({QStringLiteral("Tools"), acc::plainCaption(m.mnuDesigner.Item(4).text())});
}

// In the style editor: "Grouping and sorting..." ticks "Group by:" with the
// field groupField and confirms; the group total chooser that follows is
// handed to onTotal. The editor is closed after (saving the styles).
void groupShownStyle(int32_t groupField, const std::function<void(SelectFieldForm&)>& onTotal,
                     std::string& failures) {
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        acc::click(f.RepModButt[1]);
        idle();
        f.close();
        idle();
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& o = static_cast<OptionsForm&>(w);
        idle();
        // Ticked as a user does from the keyboard: the box's own space key.
        if (o.RSGroupCheck.Value() != 1) {
            o.RSGroupCheck.setFocus();
            QTest::keyClick(&o.RSGroupCheck, Qt::Key_Space);
            idle();
        }
        if (o.RSGroupCheck.Value() != 1) failures += "\n\"Group by:\" could not be ticked";
        if (!glSelectByItemData(o.prnGroupCombo, groupField)) failures += "\nthe group field is not offered";
        idle();
        shot("p10-grouping-tab");
        acc::click(o.OkButt);
    });
    path.expect("SelectFieldForm", [&](QWidget& w) {
        idle();
        shot("p10-group-total");
        onTotal(static_cast<SelectFieldForm&>(w));
    });
    QAction* entry = reportEditorItem();
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    idle();
    failures += path.problems();
}

// "Page and printer..." opens the printer tab, "Grouping and sorting..."
// the general tab that holds grouping and sorting.
TEST(Accept, P10StyleButtonsOpenTheirTabs) {
    showFolder({}, QStringLiteral("Clients"));
    std::string printerTab, groupingTab;
    bool groupBoxShown = false;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        acc::click(f.RepModButt[0]);
        acc::click(f.RepModButt[1]);
        f.close();
        idle();
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& o = static_cast<OptionsForm&>(w);
        idle();
        shot("p10-page-and-printer");
        printerTab = o.MainTab.SelectedKey();
        acc::click(o.CancelButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& o = static_cast<OptionsForm&>(w);
        idle();
        shot("p10-grouping-and-sorting");
        groupingTab = o.MainTab.SelectedKey();
        groupBoxShown = o.RSGroupCheck.isVisible();
        acc::click(o.CancelButt);
    });
    QAction* entry = reportEditorItem();
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(printerTab, "rs_prn");
    EXPECT_EQ(groupingTab, "rs_gen");
    EXPECT_TRUE(groupBoxShown) << "\"Group by:\" is not on the tab \"Grouping and sorting...\" opens";
}

// Orders > Open grouped by source language: the total offers the number
// field Pages and the number of records, no text field; Pages chosen, each
// group prints its own sum of pages.
TEST(Accept, P10GroupTotalOffersNumbersAndSumsThem) {
    if (noPdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    showFolder(QStringLiteral("Orders"), QStringLiteral("Open"));
    const int32_t language = elementId("Orders", "Source language"), pages = elementId("Orders", "Pages"),
                  order = elementId("Orders", "Order");
    ASSERT_GT(language, 0);
    ASSERT_GT(pages, 0);
    ASSERT_GT(order, 0);
    std::string failures;
    bool textOffered = true, pagesOffered = false, countOffered = false;
    groupShownStyle(language, [&](SelectFieldForm& s) {
        textOffered = s.lv1.IndexOfKey("ffff" + std::to_string(order)) >= 0;
        pagesOffered = s.lv1.IndexOfKey("ffff" + std::to_string(pages)) >= 0;
        for (int i = 0; i < s.lv1.Count(); ++i)
            if (s.lv1.Text(i) == "Number of records") countOffered = true;
        s.lv1.Select(s.lv1.IndexOfKey("ffff" + std::to_string(pages)));
        acc::click(s.OkButt);
    }, failures);
    EXPECT_EQ(failures, "");
    EXPECT_FALSE(textOffered) << "the text field Order is offered as a total";
    EXPECT_TRUE(pagesOffered) << "the number field Pages is not offered";
    EXPECT_TRUE(countOffered) << "the number of records is not offered";

    QTemporaryDir dir;
    const QString pdf = dir.filePath("grouped.pdf");
    acc::printShownFolderToPdf(pdf, "p10-grouped-orders", failures);
    EXPECT_EQ(failures, "");
    const QString text = acc::runTool("pdftotext", {"-layout", pdf, "-"});
    // French: 2026-042 with 12 pages; German: 2026-041 with 35 (each total
    // on its label's line).
    for (const char* total : {"Total of Pages: +12\\b", "Total of Pages: +35\\b"})
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(total)).match(text).hasMatch())
            << total << "\n" << text.toStdString();
}

// Clients grouped by the check box "Regular client": the group header
// prints the check box's caption whole, not cut to its first letters.
TEST(Accept, P10GroupHeaderPrintsTheFieldWhole) {
    if (noPdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    showFolder({}, QStringLiteral("Clients"));
    const int32_t regular = elementId("Clients", "Regular client");
    ASSERT_GT(regular, 0);
    std::string failures;
    groupShownStyle(regular, [](SelectFieldForm& s) { acc::click(s.CancelButt); }, failures);
    EXPECT_EQ(failures, "");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("grouped.pdf");
    acc::printShownFolderToPdf(pdf, "p10-grouped-clients", failures);
    EXPECT_EQ(failures, "");
    const QString text = acc::runTool("pdftotext", {"-raw", pdf, "-"});
    ASSERT_TRUE(text.contains(QStringLiteral("Nordlicht GmbH"))) << text.toStdString();
    // "Regu", "Regular" and the like, but not the whole caption.
    static const QRegularExpression cut(QStringLiteral("\\bRegu[a-z]*\\b(?! client)"));
    EXPECT_FALSE(cut.match(text).hasMatch()) << "a cut caption:\n" << text.toStdString();
    // Each client's own check box, and the group headers above them.
    EXPECT_GT(text.count(QStringLiteral("Regular client")), 3) << text.toStdString();
}

// Orders > Open printed with the style made from the form: the form's
// "Done" button is not printed; Translators printed: the empty photo
// prints no frame where the picture would be.
TEST(Accept, P10PrintoutShowsValuesNotControls) {
    if (noPdfTools() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    showFolder(QStringLiteral("Orders"), QStringLiteral("Open"));
    QTemporaryDir dir;
    std::string failures;
    const QString orders = dir.filePath("orders.pdf");
    acc::printShownFolderToPdf(orders, "p10-orders-values", failures);
    const QString text = acc::runTool("pdftotext", {orders, "-"});
    ASSERT_TRUE(text.contains(QStringLiteral("2026-041"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Done"))) << "the button prints:\n" << text.toStdString();

    showFolder({}, QStringLiteral("Translators"));
    const QString translators = dir.filePath("translators.pdf");
    acc::printShownFolderToPdf(translators, "p10-translators-values", failures);
    EXPECT_EQ(failures, "");
    // Where the photo box lies on page 1: the first translator's name gives
    // the record's place, the style's items the photo's offset from it.
    int32_t style = -1;
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Translators") style = i;
    ASSERT_GE(style, 0);
    const auto at = repAreaIndex(ReportTemplateList.items[static_cast<size_t>(style)].areaIds[kRepSlotRecord]);
    ASSERT_TRUE(at.has_value());
    const ReportArea& area = ReportAreaList.items[static_cast<size_t>(*at)];
    const int32_t nameField = elementId("Translators", "Name"), photoField = elementId("Translators", "Photo");
    const ReportItem* name = nullptr;
    const ReportItem* photo = nullptr;
    for (int32_t i = 0; i < area.itemCount; ++i) {
        const ReportItem& it = area.items[static_cast<size_t>(i)];
        if (it.kind != kRepItemData) continue;
        const int32_t field = static_cast<int32_t>(ParGetNum(it.props, "field"));
        if (field == nameField) name = &it;
        if (field == photoField) photo = &it;
    }
    ASSERT_NE(name, nullptr);
    ASSERT_NE(photo, nullptr);
    const QString words = acc::runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", translators, "-"});
    static const QRegularExpression maria(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Maria</word>"));
    const auto m = maria.match(words);
    ASSERT_TRUE(m.hasMatch()) << words.toStdString();
    // Points: a twip is 1/20 point; the name's text starts a few points
    // inside its box.
    const double left = m.captured(1).toDouble() - (name->x) / 20.0 + photo->x / 20.0;
    const double top = m.captured(2).toDouble() - (name->y) / 20.0 + photo->y / 20.0;
    acc::runTool("pdftoppm", {"-r", "144", "-gray", "-png", "-f", "1", "-l", "1", "-singlefile", translators,
                              dir.filePath("page")});
    const QImage page = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull());
    // Ink on the photo's left and right edges, at 2 pixels a point, across
    // the middle of its height (8 points either side of each edge).
    const int midY = static_cast<int>((top + photo->height / 40.0) * 2);
    int ink = 0;
    for (const double edge : {left, left + photo->width / 20.0})
        for (int x = static_cast<int>((edge - 8) * 2); x <= static_cast<int>((edge + 8) * 2); ++x)
            for (int y = midY - 4; y <= midY + 4; ++y)
                if (x >= 0 && y >= 0 && x < page.width() && y < page.height() && qGray(page.pixel(x, y)) < 128)
                    ++ink;
    EXPECT_EQ(ink, 0) << "the empty photo prints a frame";
}

// A chart folder prints its chart alone at the page's top left, without a
// title: the help says so.
TEST(Accept, P10ChartPrintoutAsTheHelpSays) {
    const std::string page = acc::helpPageText("charts.htm");
    EXPECT_NE(page.find("prints the chart alone on one page"), std::string::npos) << page;
    EXPECT_NE(page.find("with no title line and no report margins"), std::string::npos) << page;
}

// A new record from an empty calendar day: its window's title ends at the
// colon until the record has a title, as the help says.
TEST(Accept, P10CalendarNewRecordTitleAsTheHelpSays) {
    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_NE(page.find("a new record has no title yet, so the title ends at the colon"), std::string::npos)
        << page;
}

// The style editor: the text button puts the new text into the band in
// edit (the page header once its heading was clicked), the text's colour
// rules button says what it is, and the help says how items are added and
// why the style row gives way while an item is selected.
TEST(Accept, P10StyleEditorTextItemAndColourRules) {
    showFolder({}, QStringLiteral("Clients"));
    std::string failures, rulesCaption;
    int32_t slotOfNewText = -1;
    bool styleRowHidden = false;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        // The page header's heading puts it in edit; then the text button.
        PicBox& header = f.ViewPicB[f.SlotPos[kRepSlotPageHeader]];
        QTest::mouseMove(&header, QPoint(60, 8));
        QTest::mouseClick(&header, Qt::LeftButton, {}, QPoint(60, 8));
        idle();
        QWidget* text = f.AddElBar[0].ButtonWidget("0");
        if (text == nullptr) {
            failures += "\nno text button";
            f.close();
            return;
        }
        QTest::mouseClick(text, Qt::LeftButton);
        idle();
        slotOfNewText = f.ElNow >= 0 ? f.ArSlotNow : -1;
        styleRowHidden = !f.RepOptPic.isVisible();
        // The Text page of the new item.
        QTest::mouseClick(f.Panel->ElPropList.viewport(), Qt::LeftButton, {},
                          f.Panel->ElPropList.visualItemRect(f.Panel->ElPropList.topLevelItem(1)).center());
        idle();
        shot("p10-text-page");
        rulesCaption = f.Panel->taCRButt.text().toStdString();
        f.close();
        idle();
    });
    path.expect("InputForm", [&](QWidget& w) {
        idle();
        acc::click(static_cast<InputForm&>(w).OkButt);
    });
    QAction* entry = reportEditorItem();
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(slotOfNewText, kRepSlotPageHeader) << "the new text is not in the page header";
    EXPECT_TRUE(styleRowHidden);
    EXPECT_NE(rulesCaption.find("Colour rules"), std::string::npos) << rulesCaption;
    const std::string page = acc::helpPageText("reports.htm");
    EXPECT_NE(page.find("put it into the band in edit, in the middle of the part you see"), std::string::npos)
        << page;
    EXPECT_NE(page.find("gives way to the item"), std::string::npos) << page;
}

// The print window's least size, its printer panel and its empty texts
// panel are as the help says.
TEST(Accept, P10PrintWindowAsTheHelpSays) {
    const std::string page = acc::helpPageText("printing.htm");
    for (const char* sentence : {"The window cannot be made narrower (or lower) than the size that holds the page "
                                 "buttons, both zoom buttons and Groups only side by side",
                                 "shows in bold blue with a grey shadow",
                                 "The panel stays empty for a style that asks for no texts"})
        EXPECT_NE(page.find(sentence), std::string::npos) << sentence << "\n" << page;
}

// The user tool bar's buttons are flat until the mouse is over them: the
// help says so, that a new database's tool bar is empty, and names the
// demo's sample button "Show Message".
TEST(Accept, P10FlatToolbarButtonsAsTheHelpSays) {
    const std::string page = acc::helpPageText("dbprops.htm");
    EXPECT_NE(page.find("The buttons of these tool bars are flat"), std::string::npos) << page;
    EXPECT_NE(page.find("It rises as a button only while the mouse is over it"), std::string::npos) << page;
    EXPECT_NE(page.find("starts with an empty main tool bar"), std::string::npos) << page;
    EXPECT_NE(page.find("Show Message"), std::string::npos) << page;
}

// The record list's columns keep their stored widths with large fonts and
// the list scrolls sideways: the help says so.
TEST(Accept, P10ListColumnsWithLargeFontsAsTheHelpSays) {
    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_NE(page.find("the last ones lie beyond its right edge and the list scrolls sideways"), std::string::npos)
        << page;
}

}  // namespace
