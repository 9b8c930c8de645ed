// Acceptance check of the print and preview window as a user reaches it:
// on the Clients folder File > Print opens the window; the records list's
// "all records of the folder" shows the form Clients and its report style,
// the preview shows the page, and Print writes the three clients' names
// into a PDF (the program's printer writes into a file, as the print
// dialog's "print to file" leaves it). Reports > Print query results, with
// no printer installed, first offers a PDF file and then prints the records
// the query found, without a print dialog first. See docs/acceptance.md.
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/printauto.h"
#include "reports/printerform.h"
#include "reports/repprint.h"
#include "responder.h"
#include "testtime.h"
#include "ui/picklists.h"
#include "ui/printer.h"

namespace {

using acc::idle;
using acc::shot;

bool inkOn(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

// The three clients' names are in the PDF file (skipped without pdftotext).
void expectClientsIn(const QString& pdf) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(kzmtest::scaledMs(20000)));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* name : {"Nordlicht GmbH", "Atelier Lumière", "Sol y Mar S.L."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << " is not in the printout:\n"
                                                             << text.toStdString();
}

TEST(Accept, PrintWindowPrintsTheClients) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("clients.pdf");
    prnCurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    prnCurrentPrinter().setOutputFileName(pdf);

    std::string failures, form, style, page;
    bool drawn = false, maximised = false;
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        maximised = f.isMaximized();
        // The records list: all records of the folder.
        ASSERT_TRUE(glSelectByItemData(f.WhereCombo, kSetCurrentFolder));
        idle();
        shot("print-window");
        for (const std::string& fault : acc::layoutFaults(f)) failures += "\n" + fault;
        form = f.FormCombo.Text();
        style = f.TmpCombo.Text();
        page = f.PageLab.Caption();
        drawn = inkOn(f.PageImage.Picture());
        QTest::mouseClick(&f.ScPlusButt, Qt::LeftButton);
        idle();
        shot("print-window-zoomed");
        QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_TRUE(maximised) << "the first opening is not maximised";
    EXPECT_EQ(form, "Clients");
    EXPECT_EQ(style, "Clients");
    EXPECT_EQ(page, "1/1");
    EXPECT_TRUE(drawn) << "the preview shows an empty page";
    prnCurrentPrinter().setOutputFileName(QString());

    expectClientsIn(pdf);
}

// Reports > All records lists the clients in the results pane; Reports >
// Print query results without a printer opens the print window at once (it
// said "No printer is installed." and stopped), which shows the records the query found (it found none: "There are no
// records of this kind to print") and Print writes them.
TEST(Accept, PrintQueryResultsPrintsTheFoundRecords) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    prnCurrentPrinter().setOutputFileName(QString());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("found.pdf");

    acc::menuItem({QStringLiteral("Reports"), QStringLiteral("All records")})->trigger();
    idle();
    ASSERT_EQ(mwMainForm().ReportList.Model().DataRows(), 3) << "the query found no clients";

    std::string failures, form, page;
    int32_t kind = 0;
    bool drawn = false;
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        shot("print-query-results");
        for (const std::string& fault : acc::layoutFaults(f)) failures += "\n" + fault;
        kind = f.WhereCombo.ListIndex() < 0 ? 0 : f.WhereCombo.ItemData(f.WhereCombo.ListIndex());
        form = f.FormCombo.Text();
        page = f.PageLab.Caption();
        drawn = inkOn(f.PageImage.Picture());
        QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    // The print window opens at once; the printout goes to the file named.
    prnCurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    prnCurrentPrinter().setOutputFileName(pdf);
    acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Print query results")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(kind, kSetQueryResults);
    EXPECT_EQ(form, "Clients");
    EXPECT_NE(page, "-") << "no page to show";
    EXPECT_TRUE(drawn) << "the preview shows an empty page";
    prnCurrentPrinter().setOutputFileName(QString());
    expectClientsIn(pdf);
}

}  // namespace
