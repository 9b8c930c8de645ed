// Printing the main window's current view: the query results first, the
// records' print window, the HTML page and the calendar printing
// themselves to PDF, the hidden calendar's fallback, and the chart printed
// after the printer-setup dialog (drawn at 1600 x 1200 and painted 0.9 of
// the page wide, 3 : 4 high) or, cancelled, nothing at all.
#include <QFileInfo>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>

#include "actions/variables.h"
#include "core/partext.h"
#include "dialogs/launchers.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "mainwin/printauto.h"
#include "persist/folders.h"
#include "print49_fixture.h"
#include "ui/calendar.h"
#include "ui/htmlview.h"
#include "ui/printer.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class PrintAutoTest : public Print49Test {
protected:
    void SetUp() override {
        Print49Test::SetUp();
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("print.pdf"));
        QPrinter& printer = prnCurrentPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        prnSetPrinterListSource([] { return QStringList{QStringLiteral("Office Laser")}; });
        prnCurrentPrinter().setOutputFileName(pdf);
        MainForm& m = window();
        m.MReportList.hide();
        m.xCal.hide();
    }
    // The current folder shows content of this type.
    static void showContent(int type) {
        RootNow.props.clear();
        ParSet(RootNow.props, "root_content_type", std::to_string(type));
    }
    bool printedPdf() const { return QFileInfo(pdf).size() > 0; }

    QTemporaryDir dir;
    QString pdf;
};

// Which views go to the print window: the results list wins over every
// content type; records always; nothing for results with the list hidden
// and for unknown types.
TEST_F(PrintAutoTest, ResultsListAndRecordsGoToThePrintWindow) {
    struct Case {
        const char* name;
        int contentType;
        bool resultsShown;
        bool toWindow;
    };
    const Case cases[] = {
        {"results list in an HTML folder", 1, true, true},
        {"results list in a chart folder", 4, true, true},
        {"records", 0, false, true},
        {"results type with the list hidden", 2, false, false},
        {"unknown content type", 7, false, false},
    };
    MainForm& m = window();
    RecordNow = load(15);
    for (const Case& c : cases) {
        printed.clear();
        showContent(c.contentType);
        m.MReportList.setVisible(c.resultsShown);
        kzmtest::ScriptedModals modals;  // any other dialog fails the case
        PrintAuto();
        modals.verifyAllConsumed();
        if (!c.toWindow) {
            EXPECT_TRUE(printed.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(printed.size(), 1u) << c.name;
        EXPECT_TRUE(printed[0].second) << c.name;  // shown, not printed at once
        EXPECT_EQ(printed[0].first.templateId, -1) << c.name;
        EXPECT_EQ(printed[0].first.autoPrint, 0) << c.name;
        EXPECT_EQ(printed[0].first.recordSet, "") << c.name;
        EXPECT_EQ(PrintJobRecord.id, 15) << c.name;
    }
    EXPECT_FALSE(printedPdf());
}

TEST_F(PrintAutoTest, HtmlPagePrintsItselfAfterItsDialog) {
    MainForm& m = window();
    showContent(1);
    m.RootWB.SetBodyHtml("<h1>Report</h1>");
    kzmtest::ScriptedModals modals;
    modals.expect(kHtmlPrintDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    PrintAuto();
    modals.verifyAllConsumed();
    EXPECT_TRUE(printedPdf());
    EXPECT_TRUE(printed.empty());
}

TEST_F(PrintAutoTest, CalendarPrintsWithTheScriptHeaderOrFallsBackWhenHidden) {
    MainForm& m = window();
    showContent(3);
    CalendarHeaderText = "Team rota";
    // Hidden: the print window, and the calendar's options stay untouched.
    PrintAuto();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(m.xCal.PrintOptions().HeaderText, "");
    EXPECT_FALSE(printedPdf());

    printed.clear();
    m.RootsPic.show();
    m.xCal.show();
    ASSERT_TRUE(m.xCal.isVisibleTo(&m));
    kzmtest::ScriptedModals modals;
    modals.expect(kCalendarPrintDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    PrintAuto();
    modals.verifyAllConsumed();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(m.xCal.PrintOptions().HeaderText, "Team rota");
    EXPECT_EQ(m.xCal.PrintOptions().HeaderFontSize, 16);
    EXPECT_TRUE(printedPdf());
    CalendarHeaderText.clear();
}

TEST_F(PrintAutoTest, CancelledChartDialogPrintsNothingAndKeepsTheBuffer) {
    MainForm& m = window();
    showContent(4);
    const int width = m.BuffPic.Width(), height = m.BuffPic.Height();
    const QImage before = m.BuffPic.Image().copy();
    kzmtest::ScriptedModals modals;
    modals.expect(kPrintSetupDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).reject(); });
    PrintAuto();
    modals.verifyAllConsumed();
    EXPECT_TRUE(charts.drawn.empty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(m.BuffPic.Width(), width);
    EXPECT_EQ(m.BuffPic.Height(), height);
    EXPECT_EQ(m.BuffPic.Image(), before);
}

TEST_F(PrintAutoTest, ConfirmedChartIsDrawnAt1600By1200AndPrinted) {
    MainForm& m = window();
    showContent(4);
    const int width = m.BuffPic.Width(), height = m.BuffPic.Height();
    kzmtest::ScriptedModals modals;
    modals.expect(kPrintSetupDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    PrintAuto();
    modals.verifyAllConsumed();
    ASSERT_EQ(charts.drawn.size(), 1u);
    EXPECT_EQ(charts.drawn[0].width, 1600);
    EXPECT_EQ(charts.drawn[0].height, 1200);
    EXPECT_TRUE(printedPdf());
    // The off-screen picture is cleared and the box keeps its size.
    EXPECT_TRUE(m.BuffPic.Picture().isNull());
    EXPECT_EQ(m.BuffPic.Width(), width);
    EXPECT_EQ(m.BuffPic.Height(), height);
}

TEST(ChartPrintRect, NinetyPercentOfThePageWideAndThreeQuartersOfThatHigh) {
    EXPECT_EQ(mwChartPrintRect(1000), QRect(0, 0, 900, 675));
    EXPECT_EQ(mwChartPrintRect(4961), QRect(0, 0, 4465, 3349));
    const QRect r = mwChartPrintRect(794);
    EXPECT_EQ(r.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(static_cast<double>(r.height()) / r.width(), 0.75, 0.002);
}

}  // namespace
}  // namespace kzmtest
