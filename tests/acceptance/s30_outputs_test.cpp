// Acceptance checks of printouts as a user makes them:
// - a chart added to the Clients style's summary with the report editor's
//   chart wizard (step 2 shows one sort direction) counts the clients by
//   country: its legend names "Number of records" and its count axis steps
//   in whole numbers, in the printed PDF;
// - the margins set under "Printer..." of the print window move the text of
//   the printed PDF by as much as they differ from the style's;
// - the print window's empty "Texts for this printout" frame is drawn whole;
// - a message whose first line names a client with marked capitals
//   ("Übersetzungsbüro Öztürk & Partner") shows their marks whole and its
//   "&" as written.
// See docs/acceptance.md.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/services.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/pdfsetup.h"
#include "reports/printerform.h"
#include "reports/reppdf.h"
#include "reports/repmodel.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "responder.h"
#include "steps.h"
#include "ui/picklists.h"
#include "ui/printer.h"
#include "wizards/chartpage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// The id of the Clients form's field named name.
int32_t clientsFieldId(const std::string& name) {
    for (const FormRec& f : FormsTable)
        if (f.name == "Clients")
            for (const ElementRec& e : f.elements)
                if (e.name == name) return e.id;
    return 0;
}

// The words of the first page of pdf with their top-left corners in points
// (pdftotext -bbox); a word met twice keeps its first place.
struct PdfWord {
    double x = 0, y = 0;
};
std::map<std::string, PdfWord> firstPageWords(const QString& pdf) {
    std::map<std::string, PdfWord> words;
    const QString html = acc::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                                    QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.emplace(m.captured(3).toStdString(), PdfWord{m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

bool hasPdfText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

}  // namespace

// Tools > Report styles on Clients: a chart added to the summary from the
// add bar, its wizard's step 2 set to count the records by Country, shows
// the direction on the one sort option it sorts by; the printout of the
// folder then names the series "Number of records" (not "(no field)") and
// numbers its count axis 0, 1 (no steps of 0.2).
TEST(Accept, S30ReportChartCountsInWholeNumbers) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t country = clientsFieldId("Country");
    ASSERT_GT(country, 0);
    std::string failures, series;
    std::vector<std::string> directions;
    acc::PathResponder path({kWizardObjectName});
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        QTest::mouseClick(&f.ViewPicB[f.SlotPos[kRepSlotSummary]], Qt::LeftButton, {}, QPoint(60, 8));
        idle();
        QWidget* add = f.AddElBar[0].ButtonWidget("6");
        if (!add || !add->isEnabled()) failures += "\nno chart button on the add bar";
        else QTest::mouseClick(add, Qt::LeftButton);
        idle();
        if (f.ElNow >= 0 && f.ArWork.items[static_cast<size_t>(f.ElNow)].kind == kRepItemChart)
            series = ParGet(f.ArWork.items[static_cast<size_t>(f.ElNow)].text2, "ser0_text");
        else failures += "\nno chart was added";
        shot("s30-chart-in-summary");
        f.close();
        idle();
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        idle();
        click(wizard.NextButt);
        auto* page = dynamic_cast<ChartPage*>(wizard.Page());
        if (page == nullptr || !glSelectByItemData(page->chartArgCombo, country)) failures += "\nno Country to count by";
        idle();
        shot("s30-chart-wizard-data");
        if (page != nullptr)
            for (const int k : page->ChartSortOpt.Indices())
                if (page->ChartSortOpt[k].isVisible() && !page->ChartSortOpt[k].Caption().empty())
                    directions.push_back(page->ChartSortOpt[k].Caption());
        click(wizard.FinButt);
    });
    acc::menuItem({QStringLiteral("Tools"), acc::plainCaption(acc::mainWindow().mnuDesigner.Item(4).text())})
        ->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(failures, "");
    EXPECT_EQ(directions, std::vector<std::string>{"A-Z"}) << "one direction, on the option the chart sorts by";
    EXPECT_EQ(series, "Number of records");

    if (!hasPdfText()) GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    std::string printing;
    acc::printShownFolderToPdf(pdf, "s30-chart-print", printing);
    EXPECT_EQ(printing, "");
    const QString text = acc::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Number of records"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("(no field)"))) << text.toStdString();
    for (const char* step : {"0.2", "0.4", "0.5", "0.6", "0.8"})
        EXPECT_FALSE(text.contains(QLatin1String(step))) << "the count axis steps by parts: " << text.toStdString();
}

namespace {

// The Clients style's margin i in twips, as stored.
double clientsMargin(int i) {
    for (int32_t r = 0; r < ReportTemplateList.count; ++r)
        if (ReportTemplateList.items[static_cast<size_t>(r)].name == "Clients")
            return ccVal(ParGet(ReportTemplateList.items[static_cast<size_t>(r)].props, "margin" + std::to_string(i)));
    return -1;
}

}  // namespace

// File > Print on Clients, "Printer...": left 3, top 2.5 and bottom 4 (cm)
// for the PDF output; the window closed and opened again, Print: against a printout with the style's own
// margins, every word moves right by the change of the left margin, the
// record's words down by that of the top margin and the page footer's up by
// that of the bottom margin.
TEST(Accept, S30PrintMarginsFollowThePageSettings) {
    if (prnAvailable()) GTEST_SKIP() << "a printer is installed on this computer";
    if (!hasPdfText()) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const double left = clientsMargin(0), top = clientsMargin(2), bottom = clientsMargin(3);
    ASSERT_GE(left, 0);
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("before.pdf")), after = dir.filePath(QStringLiteral("after.pdf"));
    std::string failures, told, unit;
    acc::printShownFolderToPdf(before, "s30-margins-before", failures);

    // Set in one opening of the print window, printed in the next.
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        click(f.PrinterButt);
        shot("s30-margins-set");
        click(f.CancelButt);
    });
    path.expect(kPdfSetupObjectName, [&](QWidget& w) {
        auto& d = static_cast<PdfSetupDialog&>(w);
        idle();
        unit = d.MarLab[0].Caption();
        d.FileText.setText(after);
        d.MarText[0].SetText("3");
        d.MarText[2].SetText("2.5");
        d.MarText[3].SetText("4");
        click(d.OkButt);
    });
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        if (!glSelectByItemData(f.WhereCombo, kSetCurrentFolder)) failures += "\nno entry for the shown folder";
        idle();
        click(f.PrintButt);
        click(f.CancelButt);
    });
    acc::readMessage(path, told);
    for (int opening = 0; opening < 2; ++opening) {
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
        idle();
    }
    repPdfChosenFile().clear();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    ASSERT_NE(unit.find("(cm)"), std::string::npos) << unit;
    EXPECT_NE(told.find("after.pdf"), std::string::npos) << told;

    const auto was = firstPageWords(before), now = firstPageWords(after);
    ASSERT_TRUE(was.count("Name") && now.count("Name")) << "no record in the printouts";
    ASSERT_TRUE(was.count("of") && now.count("of")) << "no page footer in the printouts";
    const double toPoints = 1.0 / 20;
    const double dx = (3 * 567 - left) * toPoints, dyTop = (2.5 * 567 - top) * toPoints,
                 dyBottom = -(4 * 567 - bottom) * toPoints;
    EXPECT_NEAR(now.at("Name").x - was.at("Name").x, dx, 1) << "left margin";
    EXPECT_NEAR(now.at("of").x - was.at("of").x, dx, 1) << "left margin of the page footer";
    EXPECT_NEAR(now.at("Name").y - was.at("Name").y, dyTop, 1) << "top margin";
    EXPECT_NEAR(now.at("of").y - was.at("of").y, dyBottom, 1) << "bottom margin";
}

// The print window's "Texts for this printout" frame on the Clients style,
// empty and then with a text asked when printing (a page header item, as the
// report editor stores one): its etched line runs whole down both sides, and
// the field for the text stands inside it.
TEST(Accept, S30PrintTextsFrameDrawnWhole) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    for (const bool withField : {false, true}) {
        SCOPED_TRACE(withField ? "with a text field" : "empty");
        if (withField) {
            int32_t style = -1;
            for (int32_t i = 0; i < ReportTemplateList.count; ++i)
                if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Clients") style = i;
            ASSERT_GE(style, 0);
            const auto at =
                repAreaIndex(ReportTemplateList.items[static_cast<size_t>(style)].areaIds[kRepSlotPageHeader]);
            ASSERT_TRUE(at.has_value());
            ReportArea& header = ReportAreaList.items[static_cast<size_t>(*at)];
            repNewItem(header, header.itemCount);
            ReportItem& item = header.items[static_cast<size_t>(header.itemCount++)];
            item.kind = 3;
            item.width = 3000;
            item.height = 300;
            ParSet(item.props, "spec", "0");
            ParSet(item.props, "specname", "Subject");
        }
        int leftGaps = -1, rightGaps = -1, rows = 0;
        QRect field, inside;
        acc::PathResponder path({kPrinterFormObjectName});
        path.expect(kPrinterFormObjectName, [&](QWidget& w) {
            auto& f = static_cast<PrinterForm&>(w);
            idle();
            shot(withField ? "s30-texts-frame-field" : "s30-texts-frame");
            const QImage frame = f.Frame3.grab().toImage();
            // The line's shadow colour, where the bottom line runs.
            const QRgb line = frame.pixel(frame.width() / 2, frame.height() - 3);
            leftGaps = rightGaps = 0;
            for (int y = 20; y < frame.height() - 4; ++y, ++rows) {
                if (frame.pixel(2, y) != line) ++leftGaps;
                if (frame.pixel(frame.width() - 1, y) != line) ++rightGaps;
            }
            inside = f.Frame3.rect().adjusted(4, 4, -2, -4);
            if (withField && f.addText[0].isVisible())
                field = QRect(f.addText[0].mapTo(&f.Frame3, QPoint(0, 0)), f.addText[0].size());
            click(f.CancelButt);
        });
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
        EXPECT_GT(rows, 50);
        EXPECT_EQ(leftGaps, 0) << "of " << rows << " rows of the left side";
        EXPECT_EQ(rightGaps, 0) << "of " << rows << " rows of the right side";
        if (withField) EXPECT_TRUE(inside.contains(field)) << "the text field stands on the frame's line";
    }
}

// A message box of the program whose first line names a client written with
// marked capitals, as a mailing's end names the mails not sent: the box's
// text shows the dots of "Ü" and "Ö" whole (nothing of them cut at the text's
// top edge) and its "&" as written.
TEST(Accept, S30MessageBoxShowsTheMarksOfItsFirstLine) {
    acc::mainWindow();
    const std::string name = "\xDC" "bersetzungsb\xFC" "ro \xD6" "zt\xFC" "rk & Partner";
    int inkOnTop = -1;
    QString shown;
    acc::PathResponder path;
    path.expect("kzmMessageBox", [&](QWidget& w) {
        idle();
        shot("s30-message-marks");
        auto& box = static_cast<QMessageBox&>(w);
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            const QImage image = label->grab().toImage();
            const QRgb background = image.pixel(image.width() - 1, 0);
            inkOnTop = 0;
            for (int x = 0; x < image.width(); ++x) inkOnTop += image.pixel(x, 0) != background ? 1 : 0;
        }
        box.button(QMessageBox::Ok)->click();
    });
    suMsgBox("Not sent: " + name + ".\r\n1 mail was kept in Drafts.", vbExclamation);
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Not sent: \u00DCbersetzungsb\u00FCro \u00D6zt\u00FCrk & Partner.")))
        << shown.toStdString();
    EXPECT_EQ(inkOnTop, 0) << "the marks above the first line are cut at the text's top edge";
}
