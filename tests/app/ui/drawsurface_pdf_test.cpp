// The text routines on the real surfaces: a small drawing with wrapped text
// printed into a PDF of two pages and read back with pdfinfo and pdftotext
// (skipped when poppler's tools are missing), measuring on the printer that
// writes no file, and the same layout on an image surface and a picture box.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "testtime.h"
#include "ui/drawsurface.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/picsurface.h"
#include "ui/reptext.h"

namespace {

constexpr int32_t kPdfBlack = 0;
constexpr int32_t kPdfRed = uiRGB(255, 0, 0);

// The output of a poppler tool on file; empty when the tool is missing.
QString poppler(const char* tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool popplerMissing() {
    return QStandardPaths::findExecutable("pdftotext").isEmpty() ||
           QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

void pdfPrinter(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

TEST(ReportTextOnSurfaces, APdfOfTwoPagesHoldsTheWrappedText) {
    if (popplerMissing()) GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, file);
    {
        PrinterSurface s(printer);
        s.SetFont(FontRec{"Arial", 12, false, false});
        // Measuring alone opens no job.
        const auto measured = repDrawWrappedText(s, "", 1440, 1440, 3000, 20000,
                                                 "Quarterly figures of the northern stores", 0, kPdfBlack, true);
        EXPECT_GT(measured.second, static_cast<int32_t>(s.TextHeight("x")));  // more than one line
        s.EndDoc();
        EXPECT_FALSE(QFile::exists(file));
    }
    {
        PrinterSurface s(printer);
        s.SetFont(FontRec{"Arial", 12, false, false});
        s.Line(1440, 1200, 9000, 1200, kPdfBlack);
        s.Line(1440, 1300, 9000, 2000, kPdfBlack, DrawSurface::LineKind::Box);
        s.FillEllipse(QRectF(9500, 1300, 600, 600), kPdfRed);
        repDrawText(s, 1440, 1400, "Sales report", "", -1, kRepAlignLeft);
        const auto used = repDrawWrappedText(s, "", 1440, 2400, 3000, 20000,
                                             "Quarterly figures of the northern stores", 0, kPdfBlack, false);
        EXPECT_GT(used.second, 0);
        // Right alignment lands on the page: the extent is the printer's own.
        repDrawText(s, 0, 6000, "Page 1", "", -1, kRepAlignRight);
        s.NewPage();
        repDrawWrappedText(s, "", 1440, 1440, 6000, 20000, "Second page total 1234", 3, kPdfBlack, false);
        s.EndDoc();
    }
    EXPECT_TRUE(poppler("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+2\\b")));
    const QString all = poppler("pdftotext", {"-layout", file, "-"});
    const QStringList pages = all.split(QChar('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Sales report"));
    EXPECT_TRUE(pages[0].contains("Quarterly"));
    EXPECT_TRUE(pages[0].contains("stores"));
    EXPECT_TRUE(pages[0].contains("Page 1"));
    // The wrapped text broke into lines: its first and last words are not on
    // one line.
    for (const QString& line : pages[0].split(QChar('\n')))
        EXPECT_FALSE(line.contains("Quarterly") && line.contains("stores")) << line.toStdString();
    EXPECT_TRUE(pages[1].contains("Second page total 1234"));
}

TEST(ReportTextOnSurfaces, PrinterExtentsAreTwipsOfThePaperNotOfTheScreen) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, dir.filePath("x.pdf"));
    PrinterSurface paper(printer);
    paper.SetFont(FontRec{"Arial", 10, false, false});
    ImageSurface screen(400, 100, 96);
    screen.SetFont(FontRec{"Arial", 10, false, false});
    int32_t pw = 0, ph = 0, sw = 0, sh = 0;
    repTextExtent(&paper, "A line of text", pw, ph);
    repTextExtent(&screen, "A line of text", sw, sh);
    // The same text in the same font is about as wide on both, in twips.
    EXPECT_NEAR(double(pw) / sw, 1.0, 0.15);
    EXPECT_NEAR(double(ph) / sh, 1.0, 0.2);
}

// The same wrapped text on an image surface and on a picture box: the ink
// stays inside the box and the lines fall at the same heights.
TEST(ReportTextOnSurfaces, ImageSurfaceAndPictureBoxDrawTheSameLayout) {
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta";
    ImageSurface image(300, 200, 96);
    image.SetFont(FontRec{"Arial", 9, false, false});
    const auto onImage = repDrawWrappedText(image, "", 150, 150, 2400, 2400, text, 0, kPdfBlack, false);
    PicBox box;
    box.SetBorderStyle(0);
    box.resize(300, 200);
    box.SetBackColor(uiRGB(255, 255, 255));
    box.Cls();
    box.setFont(uiFont(FontRec{"Arial", 9, false, false}));
    const auto onBox = repDrawWrappedText(box, "", 150, 150, 2400, 2400, text, 0, kPdfBlack, false);
    EXPECT_GT(onImage.second, 0);
    EXPECT_NEAR(onImage.second, onBox.second, onBox.second * 0.15);
    const QImage& img = image.Image();
    int inkRight = -1, inkBottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu) {
                inkRight = std::max(inkRight, x);
                inkBottom = std::max(inkBottom, y);
            }
    EXPECT_GT(inkRight, 10);
    EXPECT_LT(inkRight, 10 + 160 + 2);
    EXPECT_LT(inkBottom, 10 + onImage.second / 15 + 2);
}

// The picture box keeps its fore colour and position in step with the
// surface over it.
TEST(ReportTextOnSurfaces, APictureBoxSurfaceKeepsTheBoxInStep) {
    PicBox box;
    box.resize(200, 100);
    box.SetForeColor(kPdfRed);
    box.SetCurrentX(30);
    {
        PicBoxSurface s(box);
        EXPECT_EQ(s.ForeColor, kPdfRed);
        EXPECT_DOUBLE_EQ(s.CurrentX, 30);
        s.ForeColor = kPdfBlack;
        s.FillRectangle(QRectF(0, 0, 300, 300), kPdfRed);
        s.CurrentX = 45;
        s.CurrentY = 60;
        s.Print("x");
        EXPECT_DOUBLE_EQ(s.CurrentX, 0);
    }
    EXPECT_EQ(box.ForeColor(), kPdfBlack);
    EXPECT_DOUBLE_EQ(box.CurrentX(), 0);
    EXPECT_GT(box.CurrentY(), 60);
    EXPECT_EQ(box.Point(150, 150), kPdfRed);
    // A box in pixels: the surface still speaks twips.
    box.SetScaleMode(PicBox::Scale::Pixels);
    {
        PicBoxSurface s(box);
        s.Line(150, 900, 600, 900, kPdfBlack);
        EXPECT_DOUBLE_EQ(s.CurrentX, 600);
    }
    EXPECT_DOUBLE_EQ(box.CurrentX(), 40);
    EXPECT_EQ(box.Point(20, 60), kPdfBlack);
}

}  // namespace
