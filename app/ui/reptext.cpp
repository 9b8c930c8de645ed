// Measuring, drawing and word-wrapping text on picture boxes.
#include "ui/reptext.h"

#include <QFontMetrics>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/partext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "ui/picbox.h"
#include "ui/uitext.h"

bool repInEditorPaint = false;
int32_t repWrapWidth = 0;
int32_t repWrapHeight = 0;

namespace {

constexpr int32_t kRepBlack = uiRGB(0, 0, 0);
constexpr int32_t kRepEditorGrey = uiRGB(150, 150, 150);
constexpr int kRepFallbackPixels = 16;

// The surface widths are measured on; kept between layouts (a box that goes
// away is forgotten).
QPointer<PicBox> gRepMeasure;

bool repAllBlanks(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

std::string_view repTrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Prints one line with its top at (x, y); a lone CR or LF stays on the line.
void repPrintAt(PicBox& surface, double x, double y, std::string_view line) {
    std::string flat(line);
    std::replace_if(flat.begin(), flat.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    surface.SetCurrentX(x);
    surface.SetCurrentY(y);
    surface.Print(flat, true);
}

}  // namespace

void repTextExtent(const PicBox* surface, std::string_view text, int32_t& width, int32_t& height) {
    const auto fallback = [&] {
        width = static_cast<int32_t>(text.size()) * kRepFallbackPixels * TwipsPerPixelX;
        height = kRepFallbackPixels * TwipsPerPixelY;
    };
    if (!surface) return fallback();
    const QFontMetrics fm(surface->font());
    const int64_t w = int64_t{fm.horizontalAdvance(uiToWidget(text))} * TwipsPerPixelX;
    const int64_t h = int64_t{fm.height()} * TwipsPerPixelY;
    if (w > std::numeric_limits<int32_t>::max() || h > std::numeric_limits<int32_t>::max())
        return fallback();
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
}

void repDrawText(PicBox& surface, double x, double y, std::string_view text, std::string_view style,
                 int32_t colour, int16_t alignment) {
    if (text.find("\r\n") != std::string_view::npos) {
        double lineY = y;
        for (std::string_view line : txtSplit(text, "\r\n")) {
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
    if (style == "comm") {
        surface.SetForeColor(repInEditorPaint ? kRepEditorGrey : kRepBlack);
        const int32_t box = repInEditorPaint ? uiRGB(230, 230, 230) : uiRGB(255, 200, 200);
        surface.Line(x, y, x + w, y + h, box, PicBox::LineKind::FilledBox);
    }
    const double surfaceWidth = surface.Width();
    double left = x;
    if (alignment == kRepAlignCentre || alignment == kRepAlignCentre2)
        left = x + (surfaceWidth - w) / 2;
    else if (alignment == kRepAlignRight)
        left = x + surfaceWidth - w - 5 * TwipsPerPixelX;
    const int32_t saved = surface.ForeColor();
    if (colour != -1) surface.SetForeColor(colour);
    repPrintAt(surface, left, y, text);
    if (colour != -1) surface.SetForeColor(saved);
}

double repTextWidth(const PicBox& surface, std::string_view text) { return surface.TextWidth(text); }

std::string repTabsToBlanks(std::string text) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

void repDrawTextLine(PicBox& target, std::string_view line, int16_t alignment, double x, double y,
                     double boxWidth, bool lastLine, bool measure) {
    if (repAllBlanks(line)) return;
    if (!gRepMeasure) gRepMeasure = &target;
    PicBox& measureOn = *gRepMeasure;
    const double mw = vbRound(repTextWidth(measureOn, line));
    const double dw = vbRound(repTextWidth(target, line));
    // A line measured narrower elsewhere than it draws here is shrunk to the
    // measured width and spread over the box.
    const QFont savedFont = target.font();
    if (mw < dw && boxWidth < dw && mw != 0 && dw != 0) {
        QFont smaller = savedFont;
        smaller.setPointSizeF(savedFont.pointSizeF() * mw / dw);
        target.setFont(smaller);
        alignment = 3;
        lastLine = false;
    }
    repWrapWidth = std::max(repWrapWidth, static_cast<int32_t>(mw));
    if (!measure) {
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
            std::string_view trimmed = repTrimRight(line.substr(lead));
            std::vector<std::string> words = txtSplit(trimmed, " ");
            words.front().insert(0, lead, ' ');
            std::vector<float> widths;
            float sum = 0;
            for (const std::string& w : words) {
                widths.push_back(static_cast<float>(target.TextWidth(w)));
                sum += widths.back();
            }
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
    if (target.font() != savedFont) target.setFont(savedFont);
}

std::pair<int32_t, int32_t> repDrawWrappedText(PicBox& target, std::string_view params, double x,
                                               double y, double width, double height,
                                               std::string_view text, int16_t alignment,
                                               int32_t colour, bool measure) {
    const float linespace = params.empty() ? 1.0f : static_cast<float>(ccVal(ParGet(params, "linespace")));
    repWrapWidth = 0;
    repWrapHeight = 0;
    const bool varx = ParGet(params, "varx") == "1";
    const bool vary = ParGet(params, "vary") == "1";
    const double m0 = ccVal(ParGet(params, "margin0")), m1 = ccVal(ParGet(params, "margin1"));
    const double m2 = ccVal(ParGet(params, "margin2")), m3 = ccVal(ParGet(params, "margin3"));
    x += m0;
    y += m2;
    width -= m0 + m1;
    height -= m2 + m3;
    if (text.empty()) return {0, 0};
    gRepMeasure = &target;
    PicBox& measureOn = target;
    const std::string all = repTabsToBlanks(std::string(text));
    x = vbRound(x);
    y = vbRound(y);
    target.SetForeColor(repInEditorPaint ? kRepEditorGrey : colour);
    const double h = vbRound(measureOn.TextHeight("aAbBwWjH12{}"));
    if (!varx && width < repTextWidth(measureOn, "aaa")) return {0, 0};
    int32_t n = 0;
    const auto finish = [&] {
        const int32_t used = static_cast<int32_t>(vbRound(linespace * (h * n)));
        repWrapHeight = used;
        return std::pair<int32_t, int32_t>{repWrapWidth, used};
    };
    for (std::string_view rest : txtSplit(all, "\r\n")) {
        for (;;) {
            const double tw = repTextWidth(measureOn, rest);
            std::string_view line;
            if (!varx && tw > width) {
                // Break: a first guess by proportion, shortened until it
                // fits; then back to the last blank before it.
                const size_t len = rest.size();
                auto k = static_cast<int64_t>(static_cast<double>(len) * width / tw) + 5;
                const auto prefix = [&](int64_t count) {
                    return rest.substr(0, static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(len))));
                };
                if (repTextWidth(measureOn, prefix(k)) >= width)
                    while (k > 0 && repTextWidth(measureOn, prefix(k)) > width) --k;
                int64_t b = k - 1;
                if (!(b >= 1 && b <= static_cast<int64_t>(len) && rest[static_cast<size_t>(b - 1)] == ' ')) {
                    for (int64_t j = std::min<int64_t>(b - 1, static_cast<int64_t>(len)); j >= 1; --j)
                        if (rest[static_cast<size_t>(j - 1)] == ' ') {
                            b = j;
                            break;
                        }
                }
                if (repAllBlanks(prefix(b))) b = k - 1;
                line = repTrimRight(prefix(b));
                rest = rest.substr(prefix(b).size());
                if (line.empty()) {
                    repWrapHeight = 0;
                    return {0, 0};
                }
            } else {
                line = rest;
                rest = {};
            }
            const double top = vbRound(y + linespace * (h * n));
            repDrawTextLine(target, line, alignment, x, top, width, rest.empty(), measure);
            ++n;
            if (!vary && linespace * (h * n) + h > height) return finish();
            if (rest.empty()) break;
        }
    }
    return finish();
}
