// The area editor's changes reach the printed report: on a copy of the demo
// database in the real main window, the Orders report is printed from
// File > Print into a PDF; the editor, opened from the Designer menu, gets
// a text item from its add bar and the order number's item dragged 600
// twips to the right with the mouse; the close box saves; printed again,
// the order numbers stand 30 points further right and the new text is
// printed where the editor placed it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>

#include "core/partext.h"
#include "demowin_fixture.h"
#include "dialogs/options.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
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

// The left edge, in points, of the leftmost word of the PDF that starts with
// prefix; none when no word does.
std::optional<double> wordLeft(const QString& file, const QString& prefix) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", file, "-"});
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return std::nullopt;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::optional<double> left;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        if (!w.captured(2).startsWith(prefix)) continue;
        const double x = w.captured(1).toDouble();
        if (!left || x < *left) left = x;
    }
    return left;
}

class AreaAddDemoTest : public DemoWindowTest {
protected:
    void SetUp() override { prnSetPrinterListSource([] { return QStringList{QStringLiteral("Test Printer")}; }); }
    void TearDown() override {
        printerFormUnload();
        prnCurrentPrinter().setOutputFileName(QString());
        prnSetPrinterListSource({});
        arResetPanelDialogs();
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

TEST_F(AreaAddDemoTest, AnItemAddedAndAnItemDraggedInTheEditorPrintWhereTheyWerePut) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    copyDemo("area_add_print");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Orders"));
    for (int32_t i = 0; i < RootNow.subfolderCount; ++i) adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
    demoFolderNode("Open").EnsureVisible();
    QApplication::processEvents();
    ASSERT_TRUE(openFolder("Open"));
    for (int i = 0; i < 10; ++i) uiTimersAdvance(50);
    QApplication::processEvents();
    const QString before = dir_.filePath("before.pdf"), after = dir_.filePath("after.pdf");
    printFolder(m, before);
    const std::optional<double> orderBefore = wordLeft(before, "2026-0");
    ASSERT_TRUE(orderBefore.has_value());

    // The item of the Order field (the first element of that name: its
    // caption is a label of the same name) in the record area.
    int32_t orderField = -1;
    for (const FormRec& form : FormsTable)
        if (form.name == "Orders")
            for (int16_t i = 0; i < form.elementCount && orderField < 0; ++i)
                if (form.elements[static_cast<size_t>(i)].name == "Order") orderField = form.elements[static_cast<size_t>(i)].id;
    ASSERT_GT(orderField, 0);

    ProgramOptions.isgrid = false;
    arPanelDialogs().inputBox = [](const std::string&, const std::string&, bool& cancelled) {
        cancelled = false;
        return std::string("Seen");
    };
    ScriptedModals modals;
    int32_t orderX = 0, addedX = 0, movedX = 0;
    modals.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        ASSERT_EQ(f.ArSlotNow, kRepSlotRecord);
        int32_t order = -1;
        for (int32_t i = 0; i < f.ArWork.itemCount; ++i)
            if (ParGet(f.ArWork.items[static_cast<size_t>(i)].props, "field") == std::to_string(orderField)) order = i;
        ASSERT_GE(order, 0);
        orderX = f.ArWork.items[static_cast<size_t>(order)].x;
        // A text from the add bar, placed by the editor.
        f.AddElBar[0].Press("0");
        addedX = f.ArWork.items[static_cast<size_t>(f.ArWork.itemCount - 1)].x;
        // The order item dragged 600 twips to the right at a point only it
        // covers.
        const ReportItem it = f.ArWork.items[static_cast<size_t>(order)];
        QPoint at((it.x + 100) / TwipsPerPixelX, (it.y - f.ViewTop + it.height / 2) / TwipsPerPixelY);
        ASSERT_EQ(f.ItemAt(at.x() * TwipsPerPixelX, at.y() * TwipsPerPixelY), order);
        QTest::mousePress(&f.ViewPic, Qt::LeftButton, {}, at);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(&f.ViewPic, at + QPoint(10 * step, 0));
        QTest::mouseRelease(&f.ViewPic, Qt::LeftButton, {}, at + QPoint(40, 0));
        movedX = f.ArWork.items[static_cast<size_t>(order)].x;
        f.close();
    });
    m.mnuDesigner.Item(4).trigger();
    modals.verifyAllConsumed();
    ASSERT_EQ(movedX, orderX + 600);

    printFolder(m, after);
    const std::optional<double> orderAfter = wordLeft(after, "2026-0");
    const std::optional<double> added = wordLeft(after, "Seen");
    ASSERT_TRUE(orderAfter.has_value());
    ASSERT_TRUE(added.has_value()) << "the new text is printed";
    EXPECT_NEAR(*orderAfter - *orderBefore, 30.0, 0.6);
    // Both items print from the same left edge of the record area; the
    // framed order's text sits 3 points inside its box (its border and
    // inner margin), the unframed new text at its box's edge.
    EXPECT_NEAR(*added - *orderAfter, (addedX - movedX) / 20.0 - 3.0, 1.0);
}

}  // namespace
}  // namespace kzmtest
