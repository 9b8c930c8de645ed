// Text on picture boxes: the one-line measure and its fallback, drawing
// with alignments, colours and the comment style, and the word-wrapped
// layout (breaks, empty paragraphs, heights, variable items, justified
// lines), probed on the drawn pixels.
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/partext.h"
#include "core/vbnum.h"
#include "ui/picbox.h"
#include "ui/reptext.h"

namespace {

constexpr int32_t kRepBack = uiRGB(255, 255, 255);
constexpr int32_t kRepInk = uiRGB(0, 0, 0);

// The pixel rectangle holding every pixel that is not the back colour.
QRect repInked(const QImage& image, QRect within = {}) {
    if (within.isNull()) within = image.rect();
    QRect found;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (uiVbColor(image.pixelColor(x, y)) != kRepBack) found |= QRect(x, y, 1, 1);
    return found;
}

// A borderless 300 x 200 pixel box in twips, white with black text.
struct RepTextFixture : ::testing::Test {
    void SetUp() override {
        box.SetBorderStyle(0);
        box.resize(300, 200);
        box.SetBackColor(kRepBack);
        box.SetForeColor(kRepInk);
        box.Cls();
        repInEditorPaint = false;
    }
    void TearDown() override { repInEditorPaint = false; }
    int lineHeightPx() {
        int32_t w = 0, h = 0;
        repTextExtent(&box, "X", w, h);
        return h / TwipsPerPixelY;
    }
    PicBox box;
};

TEST_F(RepTextFixture, ExtentIsTheFontsMeasureInTwipsAndFallsBackWithoutASurface) {
    int32_t w = 0, h = 0;
    repTextExtent(&box, "Hello", w, h);
    EXPECT_EQ(w, static_cast<int32_t>(box.TextWidth("Hello")));
    EXPECT_EQ(h, static_cast<int32_t>(box.TextHeight("Hello")));
    EXPECT_EQ(w % TwipsPerPixelX, 0);
    // No surface to measure on: 16 pixels a character, 16 pixels high.
    repTextExtent(nullptr, "0123456789", w, h);
    EXPECT_EQ(w, 160 * TwipsPerPixelX);
    EXPECT_EQ(h, 16 * TwipsPerPixelY);
}

TEST_F(RepTextFixture, CrLfTextsDrawLineUnderLineAndEmptyLinesStillAdvance) {
    const int h = lineHeightPx();
    repDrawText(box, 0, 0, "W\r\n\r\nW", "", -1, kRepAlignLeft);
    const QImage& img = box.Image();
    EXPECT_FALSE(repInked(img, QRect(0, 0, 300, h)).isNull());
    EXPECT_TRUE(repInked(img, QRect(0, h, 300, h)).isNull());
    EXPECT_FALSE(repInked(img, QRect(0, 2 * h, 300, h)).isNull());
    EXPECT_TRUE(repInked(img, QRect(0, 3 * h, 300, 200 - 3 * h)).isNull());
    // A lone line feed does not split the text.
    box.Cls();
    repDrawText(box, 0, 0, "W\nW", "", -1, kRepAlignLeft);
    EXPECT_TRUE(repInked(box.Image(), QRect(0, h, 300, 200 - h)).isNull());
    EXPECT_FALSE(repInked(box.Image(), QRect(0, 0, 300, h)).isNull());
}

TEST_F(RepTextFixture, AlignmentsPlaceTheTextAgainstTheWholeSurface) {
    int32_t w = 0, h = 0;
    repTextExtent(&box, "WWW", w, h);
    // Right: the text's box ends 5 pixels inside the right border.
    repDrawText(box, 0, 0, "WWW", "", -1, kRepAlignRight);
    const QRect right = repInked(box.Image());
    EXPECT_LE(right.right(), 300 - 5 - 1);
    EXPECT_GE(right.right(), 300 - 5 - 1 - 3);
    EXPECT_GE(right.left(), 300 - 5 - w / TwipsPerPixelX - 1);
    // Centre: codes 1 and 200 draw the same pixels; x offsets the centre.
    box.Cls();
    repDrawText(box, 150, 0, "WWW", "", -1, kRepAlignCentre);
    const QImage one = box.Image().copy();
    box.Cls();
    repDrawText(box, 150, 0, "WWW", "", -1, kRepAlignCentre2);
    EXPECT_EQ(one, box.Image());
    const QRect centred = repInked(one);
    EXPECT_NEAR(centred.left(), 10 + (300 - w / TwipsPerPixelX) / 2, 2);
}

TEST_F(RepTextFixture, AColourHoldsForOneCallAndTheCommentStyleLeavesBlack) {
    constexpr int32_t kRed = uiRGB(255, 0, 0);
    box.SetForeColor(uiRGB(0, 0, 255));
    repDrawText(box, 0, 0, "WWW", "", kRed, kRepAlignLeft);
    EXPECT_EQ(box.ForeColor(), uiRGB(0, 0, 255));
    bool red = false;
    const QImage& img = box.Image();
    for (int x = 0; x < 60 && !red; ++x)
        for (int y = 0; y < 20 && !red; ++y) red = uiVbColor(img.pixelColor(x, y)) == kRed;
    EXPECT_TRUE(red);
    // Comment style: a pink box of the text's extent at (x, y), black text.
    box.Cls();
    int32_t w = 0, h = 0;
    repTextExtent(&box, "ab", w, h);
    repDrawText(box, 150, 150, "ab", "comm", -1, kRepAlignLeft);
    EXPECT_EQ(box.ForeColor(), kRepInk);
    EXPECT_EQ(uiVbColor(box.Image().pixelColor(10, 10)), uiRGB(255, 200, 200));
    EXPECT_EQ(uiVbColor(box.Image().pixelColor(10 + w / 15 + 1, 10)), kRepBack);
    // In the area editor's grey painting the box and the text turn grey.
    box.Cls();
    repInEditorPaint = true;
    repDrawText(box, 150, 150, "ab", "comm", -1, kRepAlignLeft);
    EXPECT_EQ(box.ForeColor(), uiRGB(150, 150, 150));
    EXPECT_EQ(uiVbColor(box.Image().pixelColor(10, 10)), uiRGB(230, 230, 230));
}

// The wrapped layout, measured (nothing drawn) unless the case says so.
TEST_F(RepTextFixture, WrappedLayoutCountsLinesAndStopsAtTheBoxHeight) {
    const double h = vbRound(box.TextHeight("aAbBwWjH12{}"));
    struct Case {
        const char* name;
        std::string params;
        const char* text;
        double width, height;
        double lines;  // expected height used, in lines
    };
    // A parameter string that is not empty carries its line spacing.
    std::string vary;
    ParSet(vary, "linespace", "1");
    ParSet(vary, "vary", "1");
    const Case cases[] = {
        {"one short line", "", "abc", 3000, 3000, 1},
        {"empty paragraph keeps its line", "", "abc\r\n\r\nabc", 3000, 3000, 3},
        {"first line even in a low box", "", "abc\r\nabc\r\nabc", 3000, 10, 1},
        {"stops when the next line does not fit", "", "a\r\nb\r\nc\r\nd", 3000, 2.5 * h, 2},
        {"variable height prints all", vary, "a\r\nb\r\nc\r\nd", 3000, 2.5 * h, 4},
        {"breaks words at blanks", "", "aaaa bbbb cccc dddd", 0, 3000, 4},
    };
    for (const Case& c : cases) {
        double width = c.width;
        if (width == 0) width = box.TextWidth("aaaa bbb");  // one word a line
        const auto [w, used] = repDrawWrappedText(box, c.params, 0, 0, width, c.height, c.text, 0, kRepInk, true);
        EXPECT_EQ(used, static_cast<int32_t>(vbRound(c.lines * h))) << c.name;
        EXPECT_EQ(repWrapHeight, used) << c.name;
        EXPECT_GT(w, 0) << c.name;
    }
    // Empty text, and a box narrower than "aaa": nothing at all.
    EXPECT_EQ(repDrawWrappedText(box, "", 0, 0, 3000, 3000, "", 0, kRepInk, true), std::make_pair(0, 0));
    EXPECT_EQ(repDrawWrappedText(box, "", 0, 0, box.TextWidth("aaa") - 15, 3000, "abc", 0, kRepInk, true),
              std::make_pair(0, 0));
}

// A text the box's height cuts ends in "..." on the last line it shows,
// so that a cut value shows as cut; one that fits whole, or a variable
// height, gets no dots.
TEST_F(RepTextFixture, ATextCutByTheBoxHeightEndsInDots) {
    const double h = vbRound(box.TextHeight("aAbBwWjH12{}"));
    const std::string value = "Ubersetzungsburo Ozturk & Partner";
    const double width = box.TextWidth("Ubersetzungsburo Ozturk &") + 15;
    // The longest start of the value that fits with the dots after it.
    std::string cut = value;
    while (!cut.empty() && box.TextWidth(cut + "...") > width) cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    ASSERT_LT(cut.size(), value.size());
    auto [w, used] = repDrawWrappedText(box, "", 0, 0, width, h, value, 0, kRepInk, true);
    EXPECT_EQ(w, static_cast<int32_t>(vbRound(box.TextWidth(cut + "..."))));
    EXPECT_EQ(used, static_cast<int32_t>(h));
    // Paragraphs below the last line that fits: its line ends in dots.
    std::tie(w, used) = repDrawWrappedText(box, "", 0, 0, 3000, 2.5 * h, "a\r\nb\r\nc", 0, kRepInk, true);
    EXPECT_EQ(w, static_cast<int32_t>(vbRound(box.TextWidth("b..."))));
    // Room for all of it: two lines, no dots.
    std::tie(w, used) = repDrawWrappedText(box, "", 0, 0, width, 3 * h, value, 0, kRepInk, true);
    EXPECT_EQ(used, static_cast<int32_t>(vbRound(2 * h)));
    EXPECT_LE(w, width);
}

TEST_F(RepTextFixture, ALongWordIsCutOneCharacterBeforeTheLongestPrefixThatFits) {
    const std::string word(26, 'a');
    const double width = box.TextWidth("aaaaaaaaaa") + 1;
    size_t fits = 0;
    while (fits < word.size() && box.TextWidth(word.substr(0, fits + 1)) <= width) ++fits;
    repDrawWrappedText(box, "", 0, 0, width, 100000, word, 0, kRepInk, true);
    // The widest line is the first one: one character shorter than fits.
    EXPECT_EQ(repWrapWidth, static_cast<int32_t>(vbRound(box.TextWidth(word.substr(0, fits - 1)))));
    // With a variable width nothing breaks: the widest paragraph counts.
    std::string varx;
    ParSet(varx, "linespace", "1");
    ParSet(varx, "varx", "1");
    const auto [w, used] = repDrawWrappedText(box, varx, 0, 0, width, 100000, word + "\r\nab", 0, kRepInk, true);
    EXPECT_EQ(w, static_cast<int32_t>(vbRound(box.TextWidth(word))));
    EXPECT_EQ(used, static_cast<int32_t>(vbRound(2 * vbRound(box.TextHeight("aAbBwWjH12{}")))));
}

TEST_F(RepTextFixture, MarginsMoveTheTextAndJustifiedLinesSpreadButTheLastStaysLeft) {
    std::string params;
    ParSet(params, "margin0", "300");
    ParSet(params, "margin2", "150");
    repDrawWrappedText(box, params, 0, 0, 4000, 3000, "ab", 0, kRepInk, false);
    const QRect at = repInked(box.Image());
    EXPECT_GE(at.left(), 20);
    EXPECT_LE(at.left(), 22);
    EXPECT_GE(at.top(), 10);
    // Justified: the first line of a two-line paragraph reaches the box's
    // right edge; its last line does not.
    box.Cls();
    const double width = box.TextWidth("ab cd ef") + 15;
    repDrawWrappedText(box, "", 0, 0, width, 3000, "ab cd ef gh", 3, kRepInk, false);
    const int h = lineHeightPx();
    const QRect first = repInked(box.Image(), QRect(0, 0, 300, h));
    const QRect last = repInked(box.Image(), QRect(0, h, 300, h));
    EXPECT_NEAR(first.right(), width / 15, 3);
    EXPECT_LT(last.right(), first.right() - 10);
    EXPECT_LE(last.left(), 1);
}

}  // namespace
