// Acceptance check of a chart item in a report as a user prints it: the
// Orders report style gets a bar chart of pages per order in its page
// header (added in code, as the area editor would store it); on Orders >
// Open File > Print opens the print and preview window, "all records of
// the folder" shows the chart's bars in the preview, and Print writes the
// chart's labels and legend into a PDF. The same path without the chart
// first gives the counts to compare with. See docs/acceptance.md.
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "charts/reportchart.h"
#include "core/partext.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "reports/printerform.h"
#include "reports/repmodel.h"
#include "reports/repprint.h"
#include "responder.h"
#include "testtime.h"
#include "ui/picklists.h"
#include "ui/printer.h"

namespace {

using acc::idle;
using acc::shot;

// Pixels of the first series' blue (the chart's bars) on the page picture.
int rcBarPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > c.red() + 100 && c.blue() > c.green() + 60) ++n;
        }
    return n;
}

QString rcPdfText(const QString& file) {
    const QString exe = QStandardPaths::findExecutable("pdftotext");
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, {file, "-"});
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int32_t rcElementNamed(const std::string& form, const std::string& element) {
    for (const FormRec& f : FormsTable)
        if (f.name == form)
            for (const ElementRec& e : f.elements)
                if (e.name == element) return e.id;
    return -1;
}

// File > Print on the shown folder, all its records, Print into pdf; the
// preview's bar pixels and the window's layout faults.
void rcPrintShownFolder(const QString& pdf, const char* name, int& bars, std::string& failures) {
    prnCurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    prnCurrentPrinter().setOutputFileName(pdf);
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        ASSERT_TRUE(glSelectByItemData(f.WhereCombo, kSetCurrentFolder));
        idle();
        shot(name);
        for (const std::string& fault : acc::layoutFaults(f)) failures += "\n" + fault;
        bars = rcBarPixels(f.PagePicture());
        QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    prnCurrentPrinter().setOutputFileName(QString());
}

TEST(Accept, ReportChartInThePageHeaderPrints) {
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.pdf"), charted = dir.filePath("chart.pdf");
    std::string failures;
    int barsBefore = 0, barsAfter = 0;
    rcPrintShownFolder(plain, "report-chart-before", barsBefore, failures);

    // The chart item, as the area editor stores one.
    const int32_t order = rcElementNamed("Orders", "Order"), pages = rcElementNamed("Orders", "Pages");
    ASSERT_GT(order, 0);
    ASSERT_GT(pages, 0);
    int32_t style = -1;
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Orders") style = i;
    ASSERT_GE(style, 0);
    const auto at = repAreaIndex(ReportTemplateList.items[static_cast<size_t>(style)].areaIds[kRepSlotPageHeader]);
    ASSERT_TRUE(at.has_value());
    ReportArea& header = ReportAreaList.items[static_cast<size_t>(*at)];
    repNewItem(header, header.itemCount);
    ReportItem& chart = header.items[static_cast<size_t>(header.itemCount++)];
    chart.kind = kRepItemChart;
    chart.x = 200;
    chart.y = header.size + 100;
    chart.width = 7000;
    chart.height = 3500;
    ParSet(chart.props, "chart_arg", std::to_string(order));
    ParSet(chart.props, "chart_val0", std::to_string(pages));
    chart.text2 = cdReportChartDefaults();
    ParSet(chart.text2, "ser0_text", "Pages per order");
    rcPrintShownFolder(charted, "report-chart", barsAfter, failures);

    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_GT(barsAfter, barsBefore + 200) << "the preview shows no bars of the chart";
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString before = rcPdfText(plain), after = rcPdfText(charted);
    for (const char* label : {"2026-041", "2026-042"})
        EXPECT_GT(after.count(QString::fromLatin1(label)), before.count(QString::fromLatin1(label)))
            << label << " is not among the chart's labels:\n" << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("Pages per order"))) << after.toStdString();
}

}  // namespace
