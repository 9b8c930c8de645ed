// Measuring rich text by doubling and halving trial heights, and drawing it
// across pages.
#include <gtest/gtest.h>

#include "ui/picbox.h"
#include "ui/richtextbox.h"
#include "ui/rtfrender.h"

#include "ui/geometry.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace {

// A formatter whose text fits from a given height on; it records the trial
// heights.
class FakeFormatter : public RtfFormatter {
public:
    FakeFormatter(int64_t fitsFrom, int32_t length) : fitsFrom_(fitsFrom), length_(length) {}
    int32_t format(const RtfFormatRange& r, bool render) override {
        EXPECT_TRUE(render);
        EXPECT_EQ(r.first, 0);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        heights.push_back(r.bottom);
        return r.bottom >= fitsFrom_ ? length_ : length_ / 2;
    }
    void release() override { ++releases; }

    std::vector<int32_t> heights;
    int releases = 0;

private:
    int64_t fitsFrom_;
    int32_t length_;
};

TEST(RtfMeasureTest, EmptyBoxHalvesDownTo31) {
    RichTextBox box;
    PicBox pic;
    FontRec font;
    font.name = "Unchanged";
    pic.SetFont(font);
    FakeFormatter f(0, 0);
    EXPECT_EQ(rtfMeasureHeight(box, 3000, pic, f), 31);
    EXPECT_EQ(f.heights, (std::vector<int32_t>{4000, 2000, 1000, 500, 250, 125, 62, 31}));
    EXPECT_EQ(f.releases, 1);
    EXPECT_EQ(pic.Font().name, "Unchanged");  // no position to walk
}

TEST(RtfMeasureTest, DoublesThenHalvesAndAddsTwentyWhenTheLastTrialFailed) {
    RichTextBox box;
    box.SetText("Hello");
    PicBox pic;
    FakeFormatter f(4100, 5);
    EXPECT_EQ(rtfMeasureHeight(box, 3000, pic, f), 4114);
    EXPECT_EQ(f.heights, (std::vector<int32_t>{4000, 8000, 6000, 5000, 4500, 4250, 4125, 4062, 4094}));
    EXPECT_EQ(f.releases, 1);
}

TEST(RtfMeasureTest, TextFittingAtNoHeightEndsWithOverflow) {
    RichTextBox box;
    box.SetText("Hello");
    PicBox pic;
    FakeFormatter f(int64_t{1} << 40, 5);
    EXPECT_EQ(rtfMeasureHeight(box, 0, pic, f), std::nullopt);
    ASSERT_EQ(f.heights.size(), 20u);  // 4000 doubled while it stays 32-bit
    EXPECT_EQ(f.heights.back(), 2097152000);
    EXPECT_EQ(f.releases, 1);
}

// Under 50 twips the caret walks the text and the tallest font's line height
// wins.
TEST(RtfMeasureTest, TinyResultTakesTheTallestFontAlongTheText) {
    RichTextBox box;
    box.SetTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs20 a\\f1\\fs40 b\\f0\\fs20 c}");
    PicBox pic;
    FakeFormatter f(0, 3);
    const std::optional<int32_t> h = rtfMeasureHeight(box, 3000, pic, f);

    PicBox big;
    FontRec font;
    font.name = "Courier New";
    font.size = 20;
    big.SetFont(font);
    ASSERT_TRUE(h.has_value());
    EXPECT_GT(*h, 50);
    EXPECT_EQ(*h, std::lround(big.TextHeight("abc")));
    EXPECT_EQ(pic.Font().name, "Arial");  // the last change, at "c"
    EXPECT_EQ(pic.Font().size, 10);
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 0);
}

std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += "\r\n";
        text += "Line " + std::to_string(100 + i).substr(1);
    }
    return text;
}

RichTextBox* boxWith(RichTextBox& box, const std::string& text) {
    box.SetTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs24 x}");
    box.SetText(text);
    return &box;
}

// Rows of the image that hold a non-white pixel.
std::vector<int> inkRows(const QImage& image, int* minX, int* maxX) {
    std::vector<int> rows;
    *minX = image.width();
    *maxX = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ink = true;
                *minX = std::min(*minX, x);
                *maxX = std::max(*maxX, x);
            }
        }
        if (ink) rows.push_back(y);
    }
    return rows;
}

// Measures with the real layout on an image of scale times the screen's
// resolution.
int32_t measureAt(RichTextBox& box, int32_t width, int scale) {
    QImage device(16, 16, QImage::Format_ARGB32);
    device.setDotsPerMeterX(device.dotsPerMeterX() * scale);
    device.setDotsPerMeterY(device.dotsPerMeterY() * scale);
    RtfDocFormatter formatter(*box.document(), device);
    PicBox pic;
    return rtfMeasureHeight(box, width, pic, formatter).value_or(-1);
}

// With the real layout: more lines measure taller, the measured height holds
// the whole text, and the resolution of the measuring device does not change
// the height in twips much.
TEST(RtfMeasureTest, MeasuresLaidOutText) {
    RichTextBox one;
    RichTextBox five;
    boxWith(one, lines(1));
    boxWith(five, lines(5));
    PicBox pic;
    pic.SetBackColor(uiRGB(255, 255, 255));
    pic.resize(80, 40);
    pic.Cls();
    const int32_t h1 = rtfMeasureHeight(one, 2880, pic).value_or(-1);
    // Measuring renders into the picture box.
    int minX = 0, maxX = 0;
    EXPECT_FALSE(inkRows(pic.Image(), &minX, &maxX).empty());
    const int32_t h5 = rtfMeasureHeight(five, 2880, pic).value_or(-1);
    EXPECT_GT(h1, 200);
    EXPECT_LT(h1, 600);
    EXPECT_NEAR(h5, 5 * h1, h1);

    EXPECT_NEAR(measureAt(five, 2880, 3), h5, h5 / 8);

    QImage page(600, 600, QImage::Format_ARGB32);
    QPainter p(&page);
    const int32_t n = static_cast<int32_t>(five.Text().size());
    EXPECT_EQ(rtfDrawRange(five, p, 0, 0, 2880, h5, 0), n);
    EXPECT_LT(rtfDrawRange(five, p, 0, 0, 2880, h5 - h1, 0).value_or(n), n);
}

TEST(RtfDrawTest, DrawsAcrossTwoPagesContinuingAtTheReturnedCharacter) {
    RichTextBox box;
    boxWith(box, lines(12));
    const std::string text = box.Text();
    const int32_t n = static_cast<int32_t>(text.size());
    // Pages at 96 dpi: 15 twips to the pixel. The rectangle: 720 twips in
    // (48 px), 4320 wide (288 px), 2160 high (144 px, some 7 lines).
    const int32_t left = 720, top = 720, width = 4320, height = 2160;
    QImage page1(600, 400, QImage::Format_RGB32);
    QImage page2(600, 400, QImage::Format_RGB32);
    page1.fill(Qt::white);
    page2.fill(Qt::white);

    std::optional<int32_t> next;
    {
        QPainter p(&page1);
        next = rtfDrawRange(box, p, left, top, width, height, 0);
    }
    ASSERT_TRUE(next.has_value());
    ASSERT_GT(*next, 0);
    ASSERT_LT(*next, n);
    // It continues at the start of a line.
    EXPECT_EQ(text.substr(static_cast<size_t>(*next) - 2, 7), "\r\nLine ");
    const int onFirst = static_cast<int>(std::count(text.begin(), text.begin() + *next, '\n'));
    EXPECT_GE(onFirst, 3);

    std::optional<int32_t> end;
    {
        QPainter p(&page2);
        end = rtfDrawRange(box, p, left, top, width, height, *next);
    }
    EXPECT_EQ(end, n);

    // Ink only inside the rectangle on both pages; the first page full down
    // to its last whole line, the second holding the remaining lines.
    for (const QImage* page : {&page1, &page2}) {
        int minX = 0, maxX = 0;
        const std::vector<int> rows = inkRows(*page, &minX, &maxX);
        ASSERT_FALSE(rows.empty());
        EXPECT_GE(rows.front(), 48);
        EXPECT_LT(rows.back(), 48 + 144);
        EXPECT_GE(minX, 48);
        EXPECT_LT(maxX, 48 + 288);
    }
    // The second page holds fewer lines, so its ink ends higher.
    int a = 0, b = 0;
    EXPECT_LT(12 - onFirst, onFirst);
    EXPECT_LT(inkRows(page2, &a, &b).back(), inkRows(page1, &a, &b).back());
}

TEST(RtfDrawTest, NothingFitsKeepsTheFirstCharacterAndOverflowFails) {
    RichTextBox box;
    boxWith(box, lines(3));
    QImage page(200, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    EXPECT_EQ(rtfDrawRange(box, p, 0, 0, 3000, 30, 9), 9);
    EXPECT_EQ(rtfDrawRange(box, p, INT32_MAX - 10, 0, 100, 1000, 0), std::nullopt);
    EXPECT_EQ(rtfDrawRange(box, p, 0, INT32_MIN + 5, 100, -100, 0), std::nullopt);
    p.end();
    int minX = 0, maxX = 0;
    EXPECT_TRUE(inkRows(page, &minX, &maxX).empty());
}

}  // namespace

namespace {

// Indents are lengths on paper: a device of three times the resolution
// breaks an indented paragraph into as many lines.
TEST(RtfMeasureTest, IndentsKeepTheirSizeOnFinerDevices) {
    RichTextBox box;
    std::string words;
    for (int i = 0; i < 40; ++i) words += "word ";
    box.SetTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\li2000\\ri500\\f0\\fs20 " + words + "\\par}");
    const int32_t h1 = measureAt(box, 4000, 1);
    const int32_t h3 = measureAt(box, 4000, 3);
    RichTextBox flat;
    flat.SetTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 " + words + "\\par}");
    const int32_t hFlat = measureAt(flat, 4000, 1);
    EXPECT_GT(h1, hFlat * 3 / 2);
    EXPECT_NEAR(h3, h1, h1 / 8);
}

// A PNG picture is drawn at its stored size (450 x 300 twips: 30 x 20
// pixels at 96 dpi, 90 x 60 at 288 dpi).
TEST(RtfDrawTest, DrawsPicturesAtTheirSize) {
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    red.save(&buf, "PNG");
    RichTextBox box;
    box.SetTextRTF("{\\rtf1\\ansi{\\pict\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300 " +
                   png.toHex().toStdString() + "}\\par}");
    for (const int scale : {1, 3}) {
        QImage page(400, 400, QImage::Format_RGB32);
        page.setDotsPerMeterX(page.dotsPerMeterX() * scale);
        page.setDotsPerMeterY(page.dotsPerMeterY() * scale);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            EXPECT_EQ(rtfDrawRange(box, p, 150, 150, 3000, 3000, 0), 0);  // the picture is no text
        }
        int minX = page.width(), maxX = -1, minY = page.height(), maxY = -1;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (page.pixel(x, y) != qRgb(255, 0, 0)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        EXPECT_EQ(minX, 10 * scale) << scale;
        EXPECT_NEAR(maxX - minX + 1, 30 * scale, scale) << scale;
        EXPECT_NEAR(maxY - minY + 1, 20 * scale, scale) << scale;
    }
}

// Tab stops every 720 twips and indents are lengths on paper whatever the
// device's resolution.
TEST(RtfDrawTest, TabsAndIndentsAtTheirSize) {
    RichTextBox box;
    box.SetTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 \\tab I\\par\\pard\\li1440 I\\par}");
    for (const int scale : {1, 3}) {
        QImage page(500, 200, QImage::Format_RGB32);
        page.setDotsPerMeterX(page.dotsPerMeterX() * scale);
        page.setDotsPerMeterY(page.dotsPerMeterY() * scale);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            rtfDrawRange(box, p, 0, 0, 7000, 3000, 0);
        }
        // The leftmost ink of each line: 720 twips in, then 1440.
        int split = 0;
        bool seen = false;
        for (int y = 0; y < page.height() && !split; ++y) {
            bool ink = false;
            for (int x = 0; x < page.width(); ++x) ink = ink || page.pixel(x, y) != qRgb(255, 255, 255);
            if (ink) seen = true;
            if (seen && !ink) split = y;
        }
        ASSERT_GT(split, 0);
        int first = page.width(), second = page.width();
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (page.pixel(x, y) == qRgb(255, 255, 255)) continue;
                (y < split ? first : second) = std::min(y < split ? first : second, x);
            }
        }
        EXPECT_NEAR(first, 48 * scale, 2 * scale) << scale;
        EXPECT_NEAR(second, 96 * scale, 2 * scale) << scale;
    }
}

}  // namespace
