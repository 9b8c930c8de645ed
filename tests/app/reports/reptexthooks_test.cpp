// What the reports give the text layout: the printer flags reach the
// layout's print-run struct, the installed printer hook measures on the
// program's printer without opening a job, a layout made for the printer
// measures there, and "{IMAGE}" texts draw the stored picture fitted through
// the installed drawer.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "core/partext.h"
#include "core/txtutil.h"
#include "persist/filevalue.h"
#include "reports/install.h"
#include "reports/repprinter.h"
#include "reports/reptexthooks.h"
#include "ui/drawsurface.h"
#include "ui/printer.h"
#include "ui/reptext.h"

namespace {

class RepTextHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        prnSetPrinterListSource([] { return QStringList(); });
        prnCurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        prnCurrentPrinter().setOutputFileName(dir.filePath("measure.pdf"));
        repTextHooks() = RepTextHooks{};
        repPrintRun() = RepPrintRun{};
    }
    void TearDown() override {
        repSetPrintTarget(false);
        repTextHooks() = RepTextHooks{};
        repPrintRun() = RepPrintRun{};
        prnCurrentPrinter().setOutputFileName(QString());
        prnSetPrinterListSource({});
    }
    QTemporaryDir dir;
};

TEST_F(RepTextHooksTest, ThePrinterFlagsReachTheLayout) {
    EXPECT_TRUE(repCheckPrinter());  // a named PDF file is a printer
    EXPECT_TRUE(repPrintRun().PrinterAvailable);
    repSetPrintTarget(true);
    EXPECT_TRUE(repPrintRun().TargetIsPrinter);
    repSetPrintTarget(false);
    EXPECT_FALSE(repPrintRun().TargetIsPrinter);
    // No file named and no printer installed: the printer still writes a
    // PDF file (named when a job starts).
    prnCurrentPrinter().setOutputFileName(QString());
    EXPECT_TRUE(repCheckPrinter());
    EXPECT_TRUE(repPrintRun().PrinterAvailable);
}

TEST_F(RepTextHooksTest, ALayoutForThePrinterMeasuresThereAndWritesNoFile) {
    repInstallHooks();
    ASSERT_TRUE(repTextHooks().printer);
    DrawSurface* printer = repTextHooks().printer();
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(printer->IsPrinter());
    ASSERT_TRUE(repCheckPrinter());
    repSetPrintTarget(true);
    // A screen picture in a font four times the printer's: measured on the
    // printer, the lines break where the printout's do.
    ImageSurface screen(400, 400, 96);
    const std::string item = [] {
        std::string s;
        ParSet(s, "font", "False\rFalse\rArial\r10");
        ParSet(s, "linespace", "1");
        return s;
    }();
    const std::string text = "one two three four five six seven eight nine ten";
    const auto onScreen = repDrawWrappedText(screen, item, 0, 0, 2000, 100000, text, 0, 0, true);
    const auto onPaper = repDrawWrappedText(*printer, item, 0, 0, 2000, 100000, text, 0, 0, true);
    EXPECT_EQ(onScreen, onPaper);
    EXPECT_FALSE(QFile::exists(dir.filePath("measure.pdf")));
}

// The picture is fitted as a picture field's is: a picture twice as wide as
// high fills the square's width and is centred in its height, not
// stretched over the whole box.
TEST_F(RepTextHooksTest, AnImageTextDrawsTheStoredPictureFittedAndCentred) {
    repInstallHooks();
    fileValueHooks().writeStoredFile = [&](int32_t, const QString& path) {
        QFile::remove(path);
        QImage red(16, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(path, "PNG");
    };
    std::string value;
    ParSet(value, "file_id", "3");
    ParSet(value, "file_addedfrom", "/pictures/a.png");
    const std::string text = "{IMAGE}" + txtEncode(value);
    ImageSurface screen(100, 100, 96);
    // vary 1: a square of the width (40 pixels from pixel 10); the picture
    // takes its middle 20 pixels of height.
    std::string item;
    ParSet(item, "vary", "1");
    EXPECT_EQ(repDrawWrappedText(screen, item, 150, 150, 600, 150, text, 0, 0, false), std::make_pair(600, 600));
    const QImage& img = screen.Image();
    EXPECT_EQ(img.pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(12, 30) & 0xFFFFFF, 0xFF0000u);  // the whole width
    EXPECT_EQ(img.pixel(30, 14) & 0xFFFFFF, 0xFFFFFFu);  // above it: the box, not the picture
    EXPECT_EQ(img.pixel(30, 46) & 0xFFFFFF, 0xFFFFFFu);  // below it
    EXPECT_EQ(img.pixel(55, 30) & 0xFFFFFF, 0xFFFFFFu);  // outside the box
    fileValueHooksReset();
}

}  // namespace
