// Measuring, drawing and word-wrapping text on drawing surfaces.
#include "ui/reptext.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/codec.h"
#include "core/fonttext.h"
#include "core/textcharset.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/filevalue.h"
#include "ui/drawsurface.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/picsurface.h"
#include "ui/uitext.h"

// Measures text and draws it on drawing surfaces, as plain lines at a point or wrapped into a box.
// Wrapped text runs from repDrawWrappedText, which chooses the surface to measure on and breaks
// the paragraphs, to repDrawTextLine, which aligns and prints one line; text that opens with the
// picture prefix goes to repDrawWrappedPicture instead. The drawing overloads for PicBox put the
// box behind a PicBoxSurface and pass the call on. Calls share state: the remembered measuring
// surface, the print run, and the size of the latest layout in repWrapWidth and repWrapHeight,
// which the next layout overwrites.
bool repInEditorPaint = false;
// Widest measured line so far. repDrawWrappedText sets it to 0 before laying out text and
// repDrawTextLine only raises it, so lines drawn by direct calls add to the maximum already there.
// A picture leaves it unchanged.
int32_t repWrapWidth = 0;
int32_t repWrapHeight = 0;

// The one print run shared by all callers; it is returned by reference, so what a caller sets here
// steers the drawing functions below.
RepPrintRun& repPrintRun() {
    static RepPrintRun run;
    return run;
}

// A hook may stay unset: the code here tests each one before calling it.
RepTextHooks& repTextHooks() {
    static RepTextHooks hooks;
    return hooks;
}

namespace {

constexpr int32_t kRepBlack = uiRGB(0, 0, 0);
constexpr int32_t kRepEditorGrey = uiRGB(150, 150, 150);
constexpr int kRepFallbackPixels = 16;
// Compared byte for byte at the very start of the text, so a leading blank or other letter case
// makes it ordinary text.
constexpr std::string_view kRepImagePrefix = "{IMAGE}";
// Space kept free at a page's record zone's foot, twips.
constexpr double kRepZoneFoot = 300;

// The surface widths are measured on; kept between layouts while it lives.
DrawSurface* gRepMeasure = nullptr;
// Tells whether gRepMeasure still points to a living surface. The raw pointer is not cleared when
// the surface goes, so read it through repMeasureSurface.
std::weak_ptr<const void> gRepMeasureAlive;

DrawSurface* repMeasureSurface() { return gRepMeasureAlive.expired() ? nullptr : gRepMeasure; }

// Pointer and life token must change together, or the token would vouch for a different surface.
void repSetMeasureSurface(DrawSurface& surface) {
    gRepMeasure = &surface;
    gRepMeasureAlive = surface.Alive();
}

// An empty text counts as all blanks too. Tabs do not; repDrawWrappedText has turned them into
// blanks before it asks.
bool repAllBlanks(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// The result is a view into the caller's bytes and is valid only as long as they are.
std::string_view repTrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The width fallback sample, in the code page in use.
const std::string& repWidthSample() {
    static const std::string sample = uiFromWidget(QString::fromUtf8("йцскныРКВWonderfull World!!! 1-0234-7"));
    return sample;
}

// Prints one line with its top at (x, y); a lone CR or LF stays on the line.
void repPrintAt(DrawSurface& surface, double x, double y, std::string_view line) {
    // Text is split at CR LF pairs only, so a lone CR or LF can reach this point. Each becomes one
    // blank, and "a", CR, "b" prints as "a b" on one line.
    std::string flat(line);
    std::replace_if(flat.begin(), flat.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    surface.CurrentX = x;
    surface.CurrentY = y;
    surface.Print(flat);
}

// A measure that is a width at all.
bool repMeasured(double w) { return std::isfinite(w) && w >= 0; }

// Applies the font text of an item's parameter string; a string without a
// font (the boxes other windows lay out) keeps the surface's font. Errors
// leave the font as it was.
void repApplyFont(DrawSurface& surface, std::string_view params) {
    // ParFound belongs to the ParGet call just before it; another ParGet in between would change
    // what it tells.
    try {
        const std::string font = ParGet(params, "font");
        if (ParFound) surface.SetFont(suTextToFont(font));
    } catch (...) {
    }
}

// Widths of the rests of one paragraph, estimated from one shaping of the
// paragraph and measured only when the estimate cannot decide what the
// break needs (whether the rest is wider than the box, and the first guess
// of the break). The break positions stay those of measuring every rest.
class RepRestWidths {
public:
    // Keeps a reference and a view, so surface and paragraph must outlive the object, and the
    // surface's font must not change while it is in use: the ruler is made once and would go on
    // giving widths of the old font.
    RepRestWidths(const DrawSurface& surface, std::string_view paragraph)
        : surface_(surface), paragraph_(paragraph) {}

    // True when the rest from offset on is wider than width; then guess is
    // Int(length x width / rest width) + 5.
    bool Wider(size_t offset, double width, int64_t& guess) {
        const std::string_view rest = paragraph_.substr(offset);
        if (estimate(offset)) {
            // The true width is taken to lie between lo and hi. If both ends give the same answer,
            // that answer is used; otherwise the rest is measured.
            const double lo = est_ - slack_, hi = est_ + slack_;
            const auto guessAt = [&](double tw) {
                return static_cast<int64_t>(std::floor(static_cast<double>(rest.size()) * width / tw)) + 5;
            };
            if (lo > width && lo > 0) {
                // With 500 bytes left, a width of 1000 and a slack of 10, an estimate of 4930
                // gives 101 + 5 = 106 at both ends and is used. An estimate of 5000 gives 104 at
                // one end and 105 at the other, so the rest is measured.
                const int64_t a = guessAt(hi), b = guessAt(lo);
                if (a == b) {
                    guess = a;
                    return true;
                }
            } else if (hi <= width) {
                // Even the upper end fits, so no guess is needed and guess is left as it was.
                return false;
            }
        }
        const double tw = repTextWidth(surface_, rest);
        if (!(tw > width)) return false;
        // The same formula as guessAt; for positive values the cast cuts down just as floor does.
        guess = static_cast<int64_t>(static_cast<double>(rest.size()) * width / tw) + 5;
        return true;
    }

private:
    // Only long rests are worth a ruler: a short one is measured at once.
    bool estimate(size_t offset) {
        if (paragraph_.size() - offset < 400) return false;
        // Set before the ruler is asked for, so a surface that offers none is asked only once for
        // the paragraph.
        if (!tried_) {
            tried_ = true;
            ruler_ = surface_.MakeRuler(paragraph_);
            if (ruler_) {
                slack_ = surface_.RulerSlack();
                end_ = ruler_->X(paragraph_.size());
            }
        }
        if (!ruler_) return false;
        // The rest runs to the paragraph's end, so its width is the difference of two positions:
        // an end at 9000 and an offset at 2500 give 6500.
        est_ = end_ - ruler_->X(offset);
        return std::isfinite(est_);
    }

    const DrawSurface& surface_;
    std::string_view paragraph_;
    bool tried_ = false;
    std::unique_ptr<DrawSurface::Ruler> ruler_;
    double slack_ = 0;
    double end_ = 0;
    double est_ = 0;
};

std::pair<int32_t, int32_t> repDrawWrappedPicture(DrawSurface& target, std::string_view params, double x,
                                                  double y, double width, double height,
                                                  std::string_view text, bool measure) {
    const std::string value = txtDecode(text.substr(kRepImagePrefix.size()));
    if (!neIsFileValue(value)) {
        repWrapHeight = 0;
        return {0, 0};
    }
    const double drawnWidth = width;
    // With "vary" at 1 the given height is ignored and the picture gets a square as high as the
    // box is wide.
    double drawnHeight = ParGetNum(params, "vary") == 1 ? width : height;
    if (!measure) {
        const RepPrintRun& run = repPrintRun();
        if (run.DrawingRecords && drawnHeight > 0) {
            if (run.RecordSplit && y <= run.ZoneTop) {
                // The picture starts above this page's zone. With ZoneTop 1000 and y 400 the cut
                // is 601, so drawing starts at 1001. A height of 2000 keeps 1399, about 70
                // percent, and is drawn; a height of 1000 keeps 399, and the picture is left out
                // on this page.
                const double cut = glClamp(std::floor(run.ZoneTop - y + 1), 1, 100000);
                if ((drawnHeight - cut) / drawnHeight > 0.5) {
                    y += cut;
                    drawnHeight -= cut;
                } else {
                    return {0, 0};
                }
            } else if (run.RecordSplit && y + drawnHeight > run.ZoneTop + run.ZoneHeight - kRepZoneFoot) {
                // The same rule at the foot. With ZoneTop 1000 and ZoneHeight 5000 the limit is
                // 5700: a picture at 4700 has 1000 visible, enough for a height of 1500 but not
                // for 2500. Exactly half is not enough.
                const double visible = run.ZoneTop + run.ZoneHeight - kRepZoneFoot - y;
                if (visible / drawnHeight > 0.5)
                    drawnHeight = visible;
                else
                    return {0, 0};
            }
        }
        if (repTextHooks().drawFieldPicture)
            repTextHooks().drawFieldPicture(target, value, x, y, drawnWidth, drawnHeight);
    }
    // Measuring skips the zone rules, so it reports the full size, while drawing reports the
    // height left after a cut.
    const auto w = static_cast<int32_t>(vbRound(drawnWidth));
    const auto h = static_cast<int32_t>(vbRound(drawnHeight));
    repWrapHeight = h;
    return {w, h};
}

}  // namespace

void repTextExtent(const DrawSurface* surface, std::string_view text, int32_t& width, int32_t& height) {
    const auto fallback = [&] {
        // Counts bytes, not characters: three bytes are 48 pixels wide, which is 720 twips at 15
        // twips to a pixel.
        width = static_cast<int32_t>(text.size()) * kRepFallbackPixels * ::TwipsPerPixelX;
        height = kRepFallbackPixels * ::TwipsPerPixelY;
    };
    if (!surface) return fallback();
    const double w = surface->TextWidth(text);
    const double h = surface->TextHeight(text);
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // The range is tested before the casts because converting a double that does not fit into
    // int32_t is undefined.
    if (!repMeasured(w) || !repMeasured(h) || w > kMax || h > kMax) return fallback();
    width = static_cast<int32_t>(vbRound(w));
    height = static_cast<int32_t>(vbRound(h));
}

void repTextExtent(const PicBox* surface, std::string_view text, int32_t& width, int32_t& height) {
    // A null box must be caught here, since the wrapper below needs a reference.
    if (!surface) return repTextExtent(static_cast<const DrawSurface*>(nullptr), text, width, height);
    // Measuring only: the box is not drawn on or changed.
    PicBoxSurface s(const_cast<PicBox&>(*surface));
    repTextExtent(&s, text, width, height);
}

// A literal nullptr would fit both pointer overloads equally well and not compile without this
// one.
void repTextExtent(std::nullptr_t, std::string_view text, int32_t& width, int32_t& height) {
    repTextExtent(static_cast<const DrawSurface*>(nullptr), text, width, height);
}

void repCursorTwips(double& x, double& y) {
    // The position is in screen coordinates, not relative to a window.
    const QPoint at = QCursor::pos();
    x = static_cast<double>(at.x()) * ::TwipsPerPixelX;
    y = static_cast<double>(at.y()) * ::TwipsPerPixelY;
}

void repDrawText(DrawSurface& surface, double x, double y, std::string_view text, std::string_view style,
                 int32_t colour, int16_t alignment) {
    // Each line goes through this function again. The pieces hold no CR LF, so that call takes the
    // single-line path below.
    if (text.find("\r\n") != std::string_view::npos) {
        double lineY = y;
        for (std::string_view line : txtSplit(text, "\r\n")) {
            // A blank stands in for an empty line, so that there is a character to measure and the
            // next line moves down by its height.
            if (line.empty()) line = " ";
            int32_t w = 0, h = 0;
            repTextExtent(&surface, line, w, h);
            repDrawText(surface, x, lineY, line, style, colour, alignment);
            lineY += h;
        }
        return;
    }
    int32_t w = 0, h = 0;
    repTextExtent(&surface, text, w, h);
    // The box is filled before the text is printed, or it would cover it. ForeColor set here shows
    // only when colour is -1; otherwise colour replaces it for the text.
    if (style == "comm") {
        surface.ForeColor = repInEditorPaint ? kRepEditorGrey : kRepBlack;
        const int32_t box = repInEditorPaint ? uiRGB(230, 230, 230) : uiRGB(255, 200, 200);
        surface.Line(x, y, x + w, y + h, box, DrawSurface::LineKind::FilledBox);
    }
    // Alignment goes by the whole surface, with x as a shift. On a surface 6000 wide, at x 0, a
    // text of 1000 starts at 2500 when centred and at 4925 when set right, taking 15 twips to a
    // pixel.
    const double surfaceWidth = surface.Width();
    double left = x;
    if (alignment == kRepAlignCentre || alignment == kRepAlignCentre2)
        left = x + (surfaceWidth - w) / 2;
    else if (alignment == kRepAlignRight)
        left = x + surfaceWidth - w - 5 * ::TwipsPerPixelX;
    const int32_t saved = surface.ForeColor;
    if (colour != -1) surface.ForeColor = colour;
    repPrintAt(surface, left, y, text);
    if (colour != -1) surface.ForeColor = saved;
}

void repDrawText(PicBox& surface, double x, double y, std::string_view text, std::string_view style,
                 int32_t colour, int16_t alignment) {
    PicBoxSurface s(surface);
    repDrawText(static_cast<DrawSurface&>(s), x, y, text, style, colour, alignment);
}

// When the surface gives no usable width, the text is rated by its share of the sample's bytes:
// half as many bytes, half the sample's width. If the sample cannot be measured either, the answer
// is 0.
double repTextWidth(const DrawSurface& surface, std::string_view text) {
    const double w = surface.TextWidth(text);
    if (repMeasured(w)) return w;
    const std::string& sample = repWidthSample();
    const double sw = surface.TextWidth(sample);
    if (!repMeasured(sw)) return 0;
    return sw * (static_cast<double>(text.size()) / static_cast<double>(sample.size()));
}

double repTextWidth(const PicBox& surface, std::string_view text) { return surface.TextWidth(text); }

// One blank for each tab keeps the byte count, so the text's length does not change.
std::string repTabsToBlanks(std::string text) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

void repDrawTextLine(DrawSurface& target, std::string_view line, int16_t alignment, double x, double y,
                     double boxWidth, bool lastLine, bool measure) {
    // A blank line touches neither repWrapWidth nor the print run; the wrapping caller still
    // counts it as a line.
    if (repAllBlanks(line)) return;
    if (!repMeasureSurface()) repSetMeasureSurface(target);
    RepPrintRun& run = repPrintRun();
    // A record split over pages: only the lines inside this page's zone.
    if (run.DrawingRecords && run.RecordSplit &&
        (y <= run.ZoneTop || y > run.ZoneTop + run.ZoneHeight - kRepZoneFoot))
        return;
    const DrawSurface& measureOn = *repMeasureSurface();
    // mw is the width on the measuring surface, which decided the line breaks; dw is the width on
    // the target, where the line is drawn.
    const double mw = vbRound(repTextWidth(measureOn, line));
    // One measure when the line is measured where it is drawn.
    const double dw = &measureOn == &target ? mw : vbRound(repTextWidth(target, line));
    // A line measured narrower elsewhere than it draws here is shrunk to the
    // measured width and spread over the box.
    const QFont savedFont = target.QtFont();
    bool shrunk = false;
    // Happens only when two surfaces are involved. With mw 900, dw 1000 and a box of 950 the line
    // would overrun, so a 10 point font becomes 9 point. In a box of 1200 it fits and keeps its
    // size.
    if (mw < dw && boxWidth < dw && mw != 0 && dw != 0) {
        QFont smaller = savedFont;
        // Qt gives a point size of -1 for a font set in pixels; such a font is scaled by its pixel
        // size, never below 1.
        if (savedFont.pointSizeF() > 0)
            smaller.setPointSizeF(savedFont.pointSizeF() * mw / dw);
        else
            smaller.setPixelSize(std::max(1, static_cast<int>(savedFont.pixelSize() * mw / dw)));
        target.SetQtFont(smaller);
        shrunk = true;
        alignment = 3;
        lastLine = false;
    }
    // Raised before the test of measure, so a layout that only measures reports its width too.
    repWrapWidth = std::max(repWrapWidth, static_cast<int32_t>(mw));
    if (!measure) {
        run.PageTouched = true;
        // 0 sets the line left, 1 right, 2 centred and 3 spread over the box; another value prints
        // nothing.
        switch (alignment) {
        case 0: repPrintAt(target, x, y, line); break;
        case 1: repPrintAt(target, x + boxWidth - dw, y, line); break;
        case 2: repPrintAt(target, x + boxWidth / 2 - mw / 2, y, line); break;
        case 3: {
            if (lastLine) {
                repPrintAt(target, x, y, line);
                break;
            }
            // Words between single blanks (two blanks give an empty word);
            // the blanks that led the line stay in front of the first word.
            size_t lead = line.find_first_not_of(' ');
            // lead is a real position here, because lines of nothing but blanks returned at the
            // top. Trailing blanks are cut, or they would become empty words at the end and take a
            // share of the space.
            std::string_view trimmed = repTrimRight(line.substr(lead));
            std::vector<std::string> words = txtSplit(trimmed, " ");
            words.front().insert(0, lead, ' ');
            std::vector<float> widths;
            float sum = 0;
            for (const std::string& w : words) {
                widths.push_back(static_cast<float>(repTextWidth(target, w)));
                sum += widths.back();
            }
            // The gap replaces the blanks between words. Words of 1000, 1500 and 500 in a box of
            // 5000 leave 2000 for two gaps, 1000 each. A single word has no gap and stays at the
            // left.
            const double gap = words.size() > 1 ? (boxWidth - sum) / static_cast<double>(words.size() - 1) : 0;
            double wx = x;
            for (size_t i = 0; i < words.size(); ++i) {
                repPrintAt(target, wx, y, words[i]);
                wx = vbRound(wx + widths[i] + gap);
            }
            break;
        }
        default: break;
        }
    }
    // The next line must be measured and shrunk from the original font, not from this one.
    if (shrunk) target.SetQtFont(savedFont);
}

void repDrawTextLine(PicBox& target, std::string_view line, int16_t alignment, double x, double y,
                     double boxWidth, bool lastLine, bool measure) {
    PicBoxSurface s(target);
    repDrawTextLine(static_cast<DrawSurface&>(s), line, alignment, x, y, boxWidth, lastLine, measure);
}

namespace {

// text cut to fit width on measureOn with "..." after it (stored bytes: a
// character of UTF-8 text is cut whole); the dots alone when nothing fits.
std::string repElided(const DrawSurface& measureOn, std::string_view text, double width) {
    const bool utf8 = codecCodePage() == kCharsetUtf8;
    std::string cut(repTrimRight(text));
    // The dots are measured along with the text, so the two together fit; the loop also ends when
    // no text is left.
    while (!cut.empty() && repTextWidth(measureOn, cut + "...") > width) {
        cut.pop_back();
        while (utf8 && !cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        // Removes the lead byte whose following bytes are already gone: of the pair D1 86,
        // pop_back takes 86 and this takes D1, so no broken character stands before the dots.
        if (utf8 && !cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
    }
    return std::string(repTrimRight(cut)) + "...";
}

}  // namespace

// Returns the widest line and the height used. With measure set, the same layout runs without
// printing, yet the font and ForeColor of the target are still set and stay so after the call.
std::pair<int32_t, int32_t> repDrawWrappedText(DrawSurface& target, std::string_view params, double x,
                                               double y, double width, double height,
                                               std::string_view text, int16_t alignment,
                                               int32_t colour, bool measure) {
    if (text.substr(0, kRepImagePrefix.size()) == kRepImagePrefix)
        return repDrawWrappedPicture(target, params, x, y, width, height, text, measure);
    const float linespace = params.empty() ? 1.0f : static_cast<float>(ccVal(ParGet(params, "linespace")));
    repWrapWidth = 0;
    repWrapHeight = 0;
    // varx turns off breaking at the width; vary turns off the limit by height.
    const bool varx = ParGet(params, "varx") == "1";
    const bool vary = ParGet(params, "vary") == "1";
    const double m0 = ccVal(ParGet(params, "margin0")), m1 = ccVal(ParGet(params, "margin1"));
    const double m2 = ccVal(ParGet(params, "margin2")), m3 = ccVal(ParGet(params, "margin3"));
    // Margins 0 to 3 are left, right, top and bottom. With 100 left and 200 right, a box 5000 wide
    // starts 100 further in and is 4700 wide.
    x += m0;
    y += m2;
    width -= m0 + m1;
    height -= m2 + m3;
    if (text.empty()) return {0, 0};
    if (!params.empty()) repApplyFont(target, params);
    // Measured on the printer while the layout is made for it, so that a
    // screen picture breaks its lines where the printout will.
    repSetMeasureSurface(target);
    const RepPrintRun& run = repPrintRun();
    if (run.PrinterAvailable && run.TargetIsPrinter && repTextHooks().printer) {
        // If the hook throws or gives null, the target set above remains the measuring surface.
        // The printer needs the same font as the target, or its widths would belong to another
        // font.
        try {
            if (DrawSurface* printer = repTextHooks().printer()) {
                repSetMeasureSurface(*printer);
                if (!params.empty()) repApplyFont(*printer, params);
            }
        } catch (...) {
        }
    }
    const DrawSurface& measureOn = *repMeasureSurface();
    const std::string all = repTabsToBlanks(std::string(text));
    x = vbRound(x);
    y = vbRound(y);
    target.ForeColor = repInEditorPaint ? kRepEditorGrey : colour;
    // One height serves every line, whatever letters it holds, so lines stay evenly spaced.
    const double h = vbRound(measureOn.TextHeight("aAbBwWjH12{}"));
    // Also catches a width that the margins have brought to zero or below, before the breaking
    // code divides by proportion.
    if (!varx && width < repTextWidth(measureOn, "aaa")) return {0, 0};
    int32_t n = 0;
    const auto finish = [&] {
        // Three lines of 240 at a line spacing of 1.5 use 1080.
        const int32_t used = static_cast<int32_t>(vbRound(linespace * (h * n)));
        repWrapHeight = used;
        return std::pair<int32_t, int32_t>{repWrapWidth, used};
    };
    const std::vector<std::string> paragraphs = txtSplit(all, "\r\n");
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const std::string_view paragraph = paragraphs[p];
        RepRestWidths rests(measureOn, paragraph);
        std::string_view rest = paragraph;
        for (;;) {
            // Kept because rest is shortened below, while a cut line needs the text from the start
            // of this line.
            const std::string_view fromHere = rest;
            std::string_view line;
            int64_t k = 0;
            // rest is always the tail of the paragraph, so the difference in length is its offset:
            // 50 bytes left of 120 start at 70.
            if (!varx && rests.Wider(paragraph.size() - rest.size(), width, k)) {
                // Break: a first guess by proportion, shortened until it
                // fits; then back to the last blank before it.
                const size_t len = rest.size();
                const auto prefix = [&](int64_t count) {
                    return rest.substr(0, static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(len))));
                };
                // The guess is only ever shortened, one byte at a time, never lengthened.
                if (repTextWidth(measureOn, prefix(k)) >= width)
                    while (k > 0 && repTextWidth(measureOn, prefix(k)) > width) --k;
                int64_t b = k - 1;
                // For "one two three" with k 11, b is 10 and falls inside "three"; the search goes
                // back to the blank at 8, giving "one two" and leaving "three".
                if (!(b >= 1 && b <= static_cast<int64_t>(len) && rest[static_cast<size_t>(b - 1)] == ' ')) {
                    for (int64_t j = std::min<int64_t>(b - 1, static_cast<int64_t>(len)); j >= 1; --j)
                        if (rest[static_cast<size_t>(j - 1)] == ' ') {
                            b = j;
                            break;
                        }
                }
                // Breaking after nothing but leading blanks would give an empty line, so the word
                // itself is broken at k - 1 instead.
                if (repAllBlanks(prefix(b))) b = k - 1;
                line = repTrimRight(prefix(b));
                rest = rest.substr(prefix(b).size());
                // Not one character could be placed. Going on might never shorten rest, so the
                // layout is given up.
                if (line.empty()) {
                    repWrapHeight = 0;
                    return {0, 0};
                }
            } else {
                line = rest;
                rest = {};
            }
            // Worked out from the line count and not added up, so rounding errors do not pile up
            // down the page.
            const double top = vbRound(y + linespace * (h * n));
            // The last line the height holds, with text after it: what is
            // left ends in "..." where it is cut, so that a cut value shows
            // as cut.
            const bool lastRoom = !vary && linespace * (h * (n + 1)) + h > height;
            // With h 240, spacing 1 and a height of 600, the second line is the last: a third
            // would need 720.
            if (lastRoom && (!rest.empty() || p + 1 < paragraphs.size())) {
                // If this paragraph goes on, the cut is made in its unbroken text, so the dots may
                // follow part of a word. If only later paragraphs remain, the dots go after this
                // line.
                const std::string cut = repElided(measureOn, rest.empty() ? line : fromHere, width);
                repDrawTextLine(target, cut, alignment, x, top, width, true, measure);
                ++n;
                return finish();
            }
            // An empty rest marks the paragraph's last line, which alignment 3 sets left instead
            // of spreading.
            repDrawTextLine(target, line, alignment, x, top, width, rest.empty(), measure);
            ++n;
            if (!vary && linespace * (h * n) + h > height) return finish();
            if (rest.empty()) break;
        }
    }
    return finish();
}

std::pair<int32_t, int32_t> repDrawWrappedText(PicBox& target, std::string_view params, double x,
                                               double y, double width, double height,
                                               std::string_view text, int16_t alignment,
                                               int32_t colour, bool measure) {
    PicBoxSurface s(target);
    return repDrawWrappedText(static_cast<DrawSurface&>(s), params, x, y, width, height, text, alignment,
                              colour, measure);
}
