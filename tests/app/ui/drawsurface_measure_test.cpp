// Kept measures of the drawing surfaces: a width, the line height and a
// ruler given again for a text already measured are those of measuring
// afresh, across font changes and surfaces of other resolutions, and the
// wrapped layout breaks and places every line as it does when each piece
// is shaped anew.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <cmath>

#include <sstream>
#include <string>
#include <vector>

#include "core/partext.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"
#include "ui/uitext.h"

namespace {

// A surface over an image that writes down every line printed and keeps
// the surface's own measuring.
class PrintLogSurface : public DrawSurface {
public:
    explicit PrintLogSurface(int dpi) : image_(400, 400, QImage::Format_RGB32) {
        const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
        image_.setDotsPerMeterX(dotsPerMetre);
        image_.setDotsPerMeterY(dotsPerMetre);
    }
    bool IsPrinter() const override { return false; }
    double Width() const override { return 20000; }
    double Height() const override { return 20000; }
    void Print(std::string_view text) override {
        std::ostringstream line;
        line << CurrentX << " " << CurrentY << " \"" << text << "\"\n";
        log += line.str();
        CurrentX = 0;
        CurrentY += TextHeight(text);
    }
    std::string log;

protected:
    QPaintDevice& Device() const override { return image_; }

private:
    mutable QImage image_;
};

// The same surface measuring every text anew, with no kept values.
class FreshMeasureSurface final : public PrintLogSurface {
public:
    using PrintLogSurface::PrintLogSurface;
    double TextWidth(std::string_view text) const override {
        return QFontMetricsF(QtFont(), MeasureDevice()).horizontalAdvance(uiToWidget(text)) * TwipsPerPixelX();
    }
    double TextHeight(std::string_view) const override {
        return QFontMetricsF(QtFont(), MeasureDevice()).height() * TwipsPerPixelY();
    }
    double RulerSlack() const override {
        return (4 * QFontMetricsF(QtFont(), MeasureDevice()).maxWidth() + 4) * TwipsPerPixelX();
    }
};

std::string mtWords(size_t length) {
    std::string text;
    while (text.size() < length) text += "Wide words and thin ones, iiii WWWW, fill a line ";
    text.resize(length);
    return text;
}

FontRec mtFont(const char* name, int16_t size, bool bold = false) { return FontRec{name, size, bold, false}; }

struct RepMeasureTest : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        repInEditorPaint = false;
        repPrintRun() = RepPrintRun{};
        repTextHooks() = RepTextHooks{};
        repWrapWidth = repWrapHeight = 0;
    }
};

TEST_F(RepMeasureTest, KeptWidthsAreThoseOfMeasuringAfresh) {
    PrintLogSurface kept(96), fine(192);
    FreshMeasureSurface fresh(96), freshFine(192);
    const std::vector<std::string> texts = {"", " ", "Hello world", "Hello world ", "WWWW", "iiii",
                                            mtWords(700), mtWords(5000)};
    const std::vector<FontRec> fonts = {mtFont("Arial", 8), mtFont("Arial", 8, true), mtFont("Arial", 14),
                                        mtFont("Courier New", 8)};
    // Twice over, so that the second round reads what the first kept; each
    // text right after a font change must not read the other font's width.
    for (int round = 0; round < 2; ++round)
        for (const FontRec& font : fonts)
            for (const std::string& text : texts) {
                for (DrawSurface* s : {static_cast<DrawSurface*>(&kept), static_cast<DrawSurface*>(&fine),
                                       static_cast<DrawSurface*>(&fresh), static_cast<DrawSurface*>(&freshFine)})
                    s->SetFont(font);
                SCOPED_TRACE(font.name + " " + std::to_string(font.size) + " \"" + text.substr(0, 20) + "\"");
                EXPECT_EQ(kept.TextWidth(text), fresh.TextWidth(text));
                EXPECT_EQ(fine.TextWidth(text), freshFine.TextWidth(text));
                EXPECT_EQ(kept.TextHeight(text), fresh.TextHeight(text));
                EXPECT_EQ(fine.TextHeight(text), freshFine.TextHeight(text));
                EXPECT_EQ(kept.RulerSlack(), fresh.RulerSlack());
            }
}

TEST_F(RepMeasureTest, AKeptRulerGivesThePlacesOfANewShaping) {
    PrintLogSurface s(96);
    const std::string text = mtWords(600);
    s.SetFont(mtFont("Arial", 10));
    const auto first = s.MakeRuler(text);
    s.SetFont(mtFont("Arial", 20));
    const auto big = s.MakeRuler(text);
    s.SetFont(mtFont("Arial", 10));
    const auto again = s.MakeRuler(text);
    ASSERT_TRUE(first && big && again);
    for (size_t pos : {size_t{0}, size_t{1}, size_t{57}, size_t{300}, text.size()}) {
        EXPECT_EQ(first->X(pos), again->X(pos)) << pos;
        if (pos > 0) EXPECT_GT(big->X(pos), first->X(pos) * 1.5) << pos;
    }
}

struct MtLayoutCase {
    const char* name;
    std::string text;
    FontRec font;
    double width;
    int16_t alignment;
    bool varx;
};

// The layout on the kept measures prints the same lines at the same places
// as on measures taken afresh, the first time and again.
TEST_F(RepMeasureTest, WrappedLayoutBreaksAsWhenEveryPieceIsMeasuredAnew) {
    const std::vector<MtLayoutCase> cases = {
        {"long paragraph, left", mtWords(500), mtFont("Arial", 8), 9000, 0, false},
        {"long paragraph, justified", mtWords(900), mtFont("Arial", 8), 4000, 3, false},
        {"short paragraphs, right", "one two three four five six\r\nseven eight\r\n\r\nnine ten eleven twelve",
         mtFont("Arial", 12), 2500, 1, false},
        {"a word longer than the box", "Supercalifragilisticexpialidocious and more words", mtFont("Arial", 10),
         1200, 0, false},
        {"centred, bold", mtWords(450), mtFont("Arial", 9, true), 5000, 2, false},
        {"blanks in a row", "a  b   c    d     e      f       g        h         i          j" + mtWords(420),
         mtFont("Courier New", 8), 3000, 0, false},
        {"variable width", mtWords(300), mtFont("Arial", 8), 2000, 0, true},
    };
    for (const MtLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string params;
        ParSet(params, "vary", "1");
        if (c.varx) ParSet(params, "varx", "1");
        FreshMeasureSurface fresh(96);
        fresh.SetFont(c.font);
        const auto want = repDrawWrappedText(fresh, params, 100, 200, c.width, 500, c.text, c.alignment, 0, false);
        ASSERT_FALSE(fresh.log.empty());
        for (int round = 0; round < 2; ++round) {
            PrintLogSurface kept(96);
            kept.SetFont(c.font);
            const auto got = repDrawWrappedText(kept, params, 100, 200, c.width, 500, c.text, c.alignment, 0, false);
            EXPECT_EQ(got, want) << "round " << round;
            EXPECT_EQ(kept.log, fresh.log) << "round " << round;
        }
    }
}

}  // namespace
