// Drawing surfaces: a small drawing on an image surface checked by pixels
// (boxes, lines with their end point left out, regions, frames inside the
// shape, text below its top), and the printer surface writing a PDF of two
// pages, where measuring alone writes no file.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ui/drawsurface.h"
#include "ui/geometry.h"

namespace {

constexpr int32_t kRed = uiRGB(255, 0, 0);
constexpr int32_t kBlue = uiRGB(0, 0, 255);
constexpr int32_t kBlack = 0;

// 96 dpi: 15 twips per pixel.
class ImageSurfaceTest : public ::testing::Test {
protected:
    ImageSurface s{200, 100, 96};
    static QRgb px(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(ImageSurfaceTest, MeasuresInItsOwnTwips) {
    EXPECT_DOUBLE_EQ(s.TwipsPerPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(s.TwipsPerPixelY(), 15.0);
    EXPECT_DOUBLE_EQ(s.Width(), 3000.0);
    EXPECT_DOUBLE_EQ(s.Height(), 1500.0);
    EXPECT_FALSE(s.IsPrinter());
    ImageSurface fine(200, 100, 192);
    EXPECT_DOUBLE_EQ(fine.TwipsPerPixelX(), 7.5);
    // The same text is about as wide in twips at both resolutions (hinting
    // differs by a few per cent).
    EXPECT_NEAR(fine.TextWidth("Hello world") / s.TextWidth("Hello world"), 1.0, 0.08);
    EXPECT_GT(s.TextHeight("x"), 0.0);
}

TEST_F(ImageSurfaceTest, LinesBoxesAndRegionsLandOnTheirPixels) {
    s.FillRectangle(QRectF(150, 150, 300, 300), kRed);        // pixels 10..29
    s.Line(0, 900, 300, 900, kBlack);                         // y 60, x 0..19
    s.Line(600, 150, 900, 450, kBlue, DrawSurface::LineKind::Box);
    s.FrameRectangle(QRectF(1500, 150, 600, 600), kBlue, 2, 3);  // pixels 100..139, 10..49
    s.FillEllipse(QRectF(2400, 150, 450, 450), kRed);         // 160..189
    QPolygonF star;
    star << QPointF(150, 1050) << QPointF(600, 1050) << QPointF(150, 1350) << QPointF(600, 1350);
    s.FillPolygon(star, kBlue);
    EXPECT_DOUBLE_EQ(s.CurrentX, 900);
    const QImage& img = s.Image();
    EXPECT_EQ(px(img, 10, 10), 0xFF0000u);
    EXPECT_EQ(px(img, 29, 29), 0xFF0000u);
    EXPECT_EQ(px(img, 30, 30), 0xFFFFFFu);
    EXPECT_EQ(px(img, 19, 60), 0x000000u);
    EXPECT_EQ(px(img, 20, 60), 0xFFFFFFu);  // the end point is not drawn
    EXPECT_EQ(px(img, 40, 10), 0x0000FFu);
    EXPECT_EQ(px(img, 50, 20), 0xFFFFFFu);  // the box is an outline
    // The frame lies inside: 2 pixels across, 3 down.
    EXPECT_EQ(px(img, 101, 30), 0x0000FFu);
    EXPECT_EQ(px(img, 102, 30), 0xFFFFFFu);
    EXPECT_EQ(px(img, 138, 30), 0x0000FFu);
    EXPECT_EQ(px(img, 137, 30), 0xFFFFFFu);
    EXPECT_EQ(px(img, 120, 12), 0x0000FFu);
    EXPECT_EQ(px(img, 120, 13), 0xFFFFFFu);
    EXPECT_EQ(px(img, 120, 47), 0x0000FFu);
    EXPECT_EQ(px(img, 120, 46), 0xFFFFFFu);
    EXPECT_EQ(px(img, 99, 30), 0xFFFFFFu);
    EXPECT_EQ(px(img, 175, 25), 0xFF0000u);
    EXPECT_EQ(px(img, 160, 10), 0xFFFFFFu);  // outside the ellipse's corner
    // Odd-even: the crossing middle of the bow tie is filled, its sides not.
    EXPECT_EQ(px(img, 25, 80), 0x0000FFu);
    EXPECT_EQ(px(img, 12, 80), 0xFFFFFFu);
    // No antialiasing: only the colours drawn appear.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = px(img, x, y);
            ASSERT_TRUE(c == 0xFFFFFFu || c == 0xFF0000u || c == 0x0000FFu || c == 0u) << x << "," << y;
        }
}

TEST_F(ImageSurfaceTest, PrintPutsTheTextBelowCurrentYAndMovesDown) {
    s.SetFont(FontRec{"Arial", 20, true, false});
    s.ForeColor = kBlack;
    s.CurrentX = 150;
    s.CurrentY = 300;
    const double height = s.TextHeight("W");
    s.Print("WWW");
    EXPECT_DOUBLE_EQ(s.CurrentX, 0);
    EXPECT_DOUBLE_EQ(s.CurrentY, 300 + height);
    const QImage& img = s.Image();
    int top = -1;
    for (int y = 0; y < img.height() && top < 0; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (px(img, x, y) != 0xFFFFFFu) {
                top = y;
                break;
            }
    EXPECT_GE(top, 20);  // nothing above CurrentY
    EXPECT_LT(top, 20 + static_cast<int>(height / 15));
}

TEST(PrinterSurface, APdfOfTwoPagesAndMeasuringWritesNoFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("two.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    {
        PrinterSurface s(printer);
        EXPECT_TRUE(s.IsPrinter());
        // The paper in twips (20 to the point).
        EXPECT_DOUBLE_EQ(s.Width(), 20.0 * QPageSize(QPageSize::A4).sizePoints().width());
        EXPECT_DOUBLE_EQ(s.Height(), 20.0 * QPageSize(QPageSize::A4).sizePoints().height());
        EXPECT_EQ(s.LeftOffset(), 0);
        EXPECT_GT(s.TextWidth("Hello"), 0);
        s.NewPage();  // before any drawing: nothing opens
        s.EndDoc();
        EXPECT_FALSE(QFile::exists(file));
    }
    {
        PrinterSurface s(printer);
        s.CurrentX = 1440;
        s.CurrentY = 1440;
        s.Print("First page");
        s.Line(1440, 3000, 5000, 3000, kBlack);
        s.NewPage();
        s.FillRectangle(QRectF(1440, 1440, 2000, 1000), kRed);
        s.CurrentY = 3000;
        s.Print("Second page");
        s.EndDoc();
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(pdf.readAll());
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
}

}  // namespace
