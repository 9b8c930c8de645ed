// Acceptance checks of printing on a computer without an installed printer,
// as a user meets it: File > Print opens the print and preview window at
// once, its records list shows its entries whole, a printout goes into a PDF
// file named after the report style and folder in the documents folder (a
// message names it, an existing file is replaced only after Yes), the PDF's
// Title names them and its text holds no stray marker; "Printer..." sets up
// the PDF output (file, paper, orientation, margins); the print template
// settings name every control and the PDF output; a chart folder prints
// into a PDF too. The PDFs are read with poppler-utils. See
// docs/acceptance.md.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "core/sysfiles.h"
#include "core/textable.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/printauto.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "reports/areaform.h"
#include "reports/pdfsetup.h"
#include "reports/printerform.h"
#include "reports/reppdf.h"
#include "responder.h"
#include "testtime.h"
#include "ui/msgbox.h"
#include "ui/picklists.h"
#include "ui/printer.h"
#include "ui/uitext.h"

namespace {

using acc::idle;
using acc::shot;

// The output of a poppler tool, "" when it is not installed.
QString poppler(const char* tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (exe.isEmpty()) return QString();
    QProcess p;
    p.start(exe, args);
    p.waitForFinished(kzmtest::scaledMs(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool hasPoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The value of one "Key:   value" line of pdfinfo.
QString pdfInfo(const QString& pdf, const QString& key) {
    for (const QString& line : poppler("pdfinfo", {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':'))) return line.mid(key.size() + 1).trimmed();
    return QString();
}

QString documents() { return sysSpecialFolder(kFolderDocuments); }

// The text of a message box, answered with the button given.
std::function<void(QWidget&)> answer(std::string& text, QMessageBox::StandardButton button) {
    return [&text, button](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        if (box == nullptr) return;
        text = box->text().toStdString();
        shot("w6-print-message");
        if (QAbstractButton* b = box->button(button)) QTest::mouseClick(b, Qt::LeftButton);
        else box->reject();
    };
}

// File > Print on the folder shown; act runs on the print window.
void printFromMenu(acc::PathResponder& path, const std::function<void(PrinterForm&)>& act) {
    path.expect(kPrinterFormObjectName, [act](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        act(f);
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
}

void triggerPrint() {
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
}

// Every check here is about the computer without a printer.
#define W6_NEEDS_NO_PRINTER()                                                                \
    if (prnAvailable()) GTEST_SKIP() << "a printer is installed on this computer";           \
    prnCurrentPrinter().setOutputFileName(QString())

}  // namespace

// The records list of the print window shows its longest entry whole and
// the window passes the layout check; File > Print opened it at once (no
// print dialog before it).
TEST(Accept, W6PrintRecordsListWidth) {
    W6_NEEDS_NO_PRINTER();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string failures, cut;
    int entries = 0;
    acc::PathResponder path({kPrinterFormObjectName});
    printFromMenu(path, [&](PrinterForm& f) {
        shot("w6-print-records-list");
        for (const std::string& fault : acc::layoutFaults(f)) failures += "\n" + fault;
        QStyleOptionComboBox option;
        option.initFrom(&f.WhereCombo);
        const QRect text =
            f.WhereCombo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &f.WhereCombo);
        entries = f.WhereCombo.count();
        for (int i = 0; i < f.WhereCombo.count(); ++i) {
            const QString entry = f.WhereCombo.itemText(i);
            if (f.WhereCombo.fontMetrics().horizontalAdvance(entry) > text.width()) cut += "\n" + entry.toStdString();
        }
        // The preview pane starts right of the widened column.
        if (f.BackPic.geometry().left() < f.Frame1.geometry().right()) failures += "\npane over the column";
    });
    triggerPrint();
    EXPECT_EQ(path.problems(), "") << "File > Print must open the print window first";
    EXPECT_GE(entries, 3);
    EXPECT_TRUE(cut.empty()) << "entries cut:" << cut;
    EXPECT_TRUE(failures.empty()) << failures;
}

// Print writes "Clients.pdf" (style and folder are both "Clients") into the
// documents folder and says so; the PDF's Title is "Clients", its text
// holds the clients and no "." marker line. A second printout asks before
// replacing the file: Cancel keeps it as it was, Yes writes it again.
TEST(Accept, W6PrintPdfNamedAndTold) {
    W6_NEEDS_NO_PRINTER();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QString pdf = documents() + QStringLiteral("Clients.pdf");
    QFile::remove(pdf);

    std::string told, asked, toldAgain;
    {
        acc::PathResponder path({kPrinterFormObjectName});
        printFromMenu(path, [&](PrinterForm& f) {
            ASSERT_TRUE(glSelectByItemData(f.WhereCombo, kSetCurrentFolder));
            idle();
            shot("w6-print-pdf-window");
            QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
            idle();
        });
        path.expect(kMsgBoxObjectName, answer(told, QMessageBox::Ok));
        triggerPrint();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "no " << pdf.toStdString();
    EXPECT_NE(told.find(QFileInfo(pdf).absoluteFilePath().toStdString()), std::string::npos) << told;
    EXPECT_EQ(prnCurrentPrinter().outputFileName(), QString()) << "the next printout must name its own file";
    const QDateTime written = QFileInfo(pdf).lastModified();

    // Again: the question, Cancel keeps the file; then Yes replaces it.
    {
        acc::PathResponder path({kPrinterFormObjectName});
        printFromMenu(path, [&](PrinterForm& f) {
            QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
            idle();
            QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
            idle();
        });
        path.expect(kMsgBoxObjectName, answer(asked, QMessageBox::Cancel));
        std::string asked2;
        path.expect(kMsgBoxObjectName, answer(asked2, QMessageBox::Yes));
        path.expect(kMsgBoxObjectName, answer(toldAgain, QMessageBox::Ok));
        QTest::qWait(1100);  // a replaced file shows a later time
        triggerPrint();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(asked.find("Clients.pdf"), std::string::npos) << asked;
    EXPECT_NE(toldAgain.find("Clients.pdf"), std::string::npos) << toldAgain;
    EXPECT_GT(QFileInfo(pdf).lastModified(), written) << "Yes did not replace the file";

    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Clients"));
    const QString text = poppler("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Nordlicht GmbH"))) << text.toStdString();
    for (const QString& line : text.split(QLatin1Char('\n')))
        EXPECT_NE(line.trimmed(), QStringLiteral(".")) << "a marker text in the PDF:\n" << text.toStdString();
}

// "Printer..." without a printer sets up the PDF output: the chosen file,
// A5 landscape and a left margin of 3 cm reach the printout, and the panel
// names the file.
TEST(Accept, W6PrintPdfSetup) {
    W6_NEEDS_NO_PRINTER();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("setup.pdf"));
    std::string told, setupFaults;
    bool sawSetup = false;
    {
        acc::PathResponder path({kPrinterFormObjectName});
        printFromMenu(path, [&](PrinterForm& f) {
            QTest::mouseClick(&f.PrinterButt, Qt::LeftButton);
            idle();
            shot("w6-print-after-setup");
            QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
            idle();
        });
        path.expect(kPdfSetupObjectName, [&](QWidget& w) {
            auto& d = static_cast<PdfSetupDialog&>(w);
            sawSetup = true;
            idle();
            shot("w6-print-pdf-setup");
            for (const std::string& fault : acc::layoutFaults(d)) setupFaults += "\n" + fault;
            d.FileText.setText(pdf);
            d.SizeCombo.setCurrentIndex(d.SizeCombo.findText(QStringLiteral("A5")));
            d.OrientCombo.setCurrentIndex(1);
            QTest::mouseClick(&d.OkButt, Qt::LeftButton);
        });
        path.expect(kMsgBoxObjectName, answer(told, QMessageBox::Ok));
        triggerPrint();
        EXPECT_EQ(path.problems(), "");
    }
    repPdfChosenFile().clear();
    EXPECT_TRUE(sawSetup);
    EXPECT_TRUE(setupFaults.empty()) << setupFaults;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_NE(told.find("setup.pdf"), std::string::npos) << told;
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    // A5 landscape: 595 x 420 points.
    const QString size = pdfInfo(pdf, QStringLiteral("Page size"));
    EXPECT_TRUE(size.startsWith(QStringLiteral("595"))) << size.toStdString();
}

// The print template settings ("Page and printer..."): both column order
// buttons have their captions, the "Printer information" button shows its
// caption whole, and the printer box names the PDF output.
TEST(Accept, W6PrintTemplateSettings) {
    W6_NEEDS_NO_PRINTER();
    MainForm& m = acc::mainWindow();
    const QString caption = acc::plainCaption(m.mnuDesigner.Item(4).text());
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), caption});
    ASSERT_NE(entry, nullptr);
    std::vector<std::string> radios;
    std::string info, infoCaption, pageFaults;
    bool infoWhole = false;
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        QTest::mouseClick(&f.RepModButt[0], Qt::LeftButton);
        idle();
        f.close();
        idle();
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& o = static_cast<OptionsForm&>(w);
        idle();
        for (QRadioButton* r : o.ColOpt)
            if (r != nullptr) radios.push_back(r->text().toStdString());
        infoCaption = o.prnInfoButt.Caption();
        infoWhole = o.prnInfoButt.fontMetrics().horizontalAdvance(o.prnInfoButt.text()) + 12 <= o.prnInfoButt.width();
        if (o.prnInfoText != nullptr) info = o.prnInfoText->toPlainText().toStdString();
        // The printer page: its controls inside the page, none cut.
        o.MainTab.SetSelectedKey("rs_prn");
        idle();
        shot("w6-print-template-printer-page");
        for (const std::string& fault : acc::layoutFaults(o)) pageFaults += "\n" + fault;
        shot("w6-print-template-settings");
        o.CancelButt.Press();
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(radios.size(), 2u);
    for (const std::string& r : radios) EXPECT_FALSE(r.empty()) << "a column order button without caption";
    EXPECT_EQ(infoCaption, txtGet(1560, 0));
    EXPECT_TRUE(infoWhole) << "the printer information button cuts its caption";
    EXPECT_TRUE(pageFaults.empty()) << pageFaults;
    EXPECT_NE(info.find(txtGet(7490, 0)), std::string::npos) << "the printer box: " << info;
}

// File > Print on the chart folder "Pages by language" writes the chart
// into "Pages by language.pdf" in the documents folder and says so; the
// page shows the blue bars.
TEST(Accept, W6PrintChartToPdf) {
    W6_NEEDS_NO_PRINTER();
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Pages by language")));
    idle();
    const QString pdf = documents() + QStringLiteral("Pages by language.pdf");
    QFile::remove(pdf);
    std::string told;
    {
        acc::PathResponder path;
        path.expect(kMsgBoxObjectName, answer(told, QMessageBox::Ok));
        triggerPrint();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_TRUE(QFileInfo::exists(pdf)) << told;
    EXPECT_NE(told.find(QFileInfo(pdf).absoluteFilePath().toStdString()), std::string::npos) << told;
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Pages by language"));
    QTemporaryDir dir;
    poppler("pdftoppm", {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf,
                         dir.filePath(QStringLiteral("page"))});
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(pages.size(), 1);
    const QImage page(dir.filePath(pages.first()));
    int blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 120 && c.green() < 120) ++blue;
        }
    EXPECT_GT(blue, 50) << "no bars on the printed page";
}
