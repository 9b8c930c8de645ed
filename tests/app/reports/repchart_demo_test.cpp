// A chart item printed the way a user prints: on a copy of the demo
// database in the real main window, a bar chart over the orders' numbers is
// added in code to the page header of the Orders report style, the "Open"
// orders are printed from File > Print into a PDF, and the chart's labels
// show in its text once more than without the chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>

#include "charts/reportchart.h"
#include "core/partext.h"
#include "demowin_fixture.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "reports/printerform.h"
#include "reports/repmodel.h"
#include "testtime.h"
#include "ui/picklists.h"
#include "ui/printer.h"
#include "ui/timers.h"
#include "ui_harness.h"
#include "views/foldertree.h"

namespace kzmtest {
namespace {

QString chartPdfText(const QString& file) {
    const QString exe = QStandardPaths::findExecutable("pdftotext");
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, {file, "-"});
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int32_t elementNamed(const std::string& form, const std::string& element) {
    for (const FormRec& f : FormsTable)
        if (f.name == form)
            for (const ElementRec& e : f.elements)
                if (e.name == element) return e.id;
    return -1;
}

class RepChartDemoTest : public DemoWindowTest {
protected:
    void SetUp() override { prnSetPrinterListSource([] { return QStringList{QStringLiteral("Test Printer")}; }); }
    void TearDown() override {
        printerFormUnload();
        prnCurrentPrinter().setOutputFileName(QString());
        prnSetPrinterListSource({});
        DemoWindowTest::TearDown();
    }
    // File > Print of all records of the shown folder into file.
    void printFolder(MainForm& m, const QString& file) {
        QPrinter& printer = prnCurrentPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        ScriptedModals modals;
        modals.expect(kPrinterFormObjectName, [](QWidget& w) {
            auto& f = static_cast<PrinterForm&>(w);
            ASSERT_TRUE(glSelectByItemData(f.WhereCombo, 2));  // all records of the folder
            f.PrintButt.Press();
            f.CancelButt.Press();
        });
        m.mnuPrint->trigger();
        modals.verifyAllConsumed();
    }

    QTemporaryDir dir_;
};

TEST_F(RepChartDemoTest, FilePrintOfTheOpenOrdersPrintsTheChartOfThePageHeader) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    copyDemo("chart_print");
    MainForm& m = start();
    // The orders themselves show in Orders > Open.
    ASSERT_TRUE(openFolder("Orders"));
    for (int32_t i = 0; i < RootNow.subfolderCount; ++i) adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
    demoFolderNode("Open").EnsureVisible();
    QApplication::processEvents();
    ASSERT_TRUE(openFolder("Open"));
    for (int i = 0; i < 10; ++i) uiTimersAdvance(50);
    QApplication::processEvents();
    const QString plain = dir_.filePath("plain.pdf"), charted = dir_.filePath("chart.pdf");
    printFolder(m, plain);

    const int32_t order = elementNamed("Orders", "Order"), pages = elementNamed("Orders", "Pages");
    ASSERT_GT(order, 0);
    ASSERT_GT(pages, 0);
    int32_t style = -1;
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Orders") style = i;
    ASSERT_GE(style, 0);
    const auto areaAt = repAreaIndex(ReportTemplateList.items[static_cast<size_t>(style)].areaIds[kRepSlotPageHeader]);
    ASSERT_TRUE(areaAt.has_value());
    ReportArea& header = ReportAreaList.items[static_cast<size_t>(*areaAt)];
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
    printFolder(m, charted);

    const QString before = chartPdfText(plain), after = chartPdfText(charted);
    for (const char* label : {"2026-041", "2026-042"})
        EXPECT_GT(after.count(QString::fromLatin1(label)), before.count(QString::fromLatin1(label)))
            << label << "\n" << after.toStdString();
    EXPECT_TRUE(after.contains("Pages per order")) << after.toStdString();  // the legend
    EXPECT_FALSE(after.contains("2026-038")) << after.toStdString();       // a Done order
}

}  // namespace
}  // namespace kzmtest
