// Measuring and drawing rich text: see rtfrender.h.
#include "ui/rtfrender.h"

#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/richtextbox.h"
#include "ui/rtfdoc.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Divides every twip length after multiplying by the device's dots per inch, giving device pixels:
// 720 twips at 96 dpi is 720 * 96 / 1440 = 48.
constexpr double kTwipsPerInch = 1440.0;

// The whole number nearest to s / 2, a half going to the even neighbour.
int64_t halfToEven(int64_t s) {
    // Rounds towards minus infinity for both signs, so that q and q + 1 are the two neighbours of
    // an odd s: s = -3 gives -2, while plain division would give -1.
    const int64_t q = s >= 0 ? s / 2 : -((-s + 1) / 2);
    if (s % 2 == 0) return q;
    // Only odd sums get here: 3 has q = 1 and becomes 2, 5 has q = 2 and stays 2.
    return q % 2 == 0 ? q : q + 1;
}

// Takes 64 bits so that callers can test a sum or a doubling before narrowing it.
bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Rich text's default tab stops: every 720 twips.
constexpr double kTabDip = 720 / rtfdoc::kTwipsPerDip;

// Scales the layout lengths of a document (in device-independent pixels) to a
// device of other resolution: Qt scales font and picture sizes and tab stops
// by the device but takes margins, indents and line heights as device pixels.
void scaleToDevice(QTextDocument& d, double fx, double fy) {
    // Set before the early return, because the tab stops are needed at 96 dpi too. They get no
    // factor here, unlike the lengths below.
    QTextOption option = d.defaultTextOption();
    option.setTabStopDistance(kTabDip);
    d.setDefaultTextOption(option);
    if (fx == 1.0 && fy == 1.0) return;
    QTextCursor c(&d);
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        f.setLeftMargin(f.leftMargin() * fx);
        f.setRightMargin(f.rightMargin() * fx);
        f.setTextIndent(f.textIndent() * fx);
        f.setTopMargin(f.topMargin() * fy);
        f.setBottomMargin(f.bottomMargin() * fy);
        // A proportional height is a percentage and a single height holds no length, so scaling
        // either would change the spacing. The remaining kinds hold pixels: 20 becomes 40 at 192
        // dpi.
        if (f.hasProperty(QTextFormat::LineHeightType) && f.lineHeightType() != QTextBlockFormat::ProportionalHeight &&
            f.lineHeightType() != QTextBlockFormat::SingleHeight) {
            f.setLineHeight(f.lineHeight() * fy, f.lineHeightType());
        }
        // A cursor without a selection formats just the block it stands in. No text is added or
        // removed, so walking on from b stays valid.
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
}

}  // namespace

// Keeps references only, so document, device and painter must outlive the formatter. Nothing is
// copied or laid out before the first format().
RtfDocFormatter::RtfDocFormatter(const QTextDocument& doc, QPaintDevice& device, QPainter* painter)
    : doc_(doc), device_(device), painter_(painter) {}

// Defined here because destroying copy_ needs the complete QTextDocument, which the header only
// forward-declares.
RtfDocFormatter::~RtfDocFormatter() = default;

// Edits to the source document show up only after this, since format() works on the copy for as
// long as it exists.
void RtfDocFormatter::release() {
    copy_.reset();
    width_ = -1;
}

// Works in two cached stages: the scaled copy is made once, the line breaking is redone only when
// the width changes. Repeated trials at one width, as in rtfMeasureHeight, therefore reuse the
// layout.
void RtfDocFormatter::layOut(int32_t widthTwips) {
    if (!copy_) {
        copy_.reset(doc_.clone());
        // Pictures are resources of the document: the copy needs them too.
        for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat()) continue;
                const QUrl name(f.toImageFormat().name());
                copy_->addResource(QTextDocument::ImageResource, name,
                                   doc_.resource(QTextDocument::ImageResource, name));
            }
        }
        // Qt's default margin around the document would shift the text and narrow its lines.
        copy_->setDocumentMargin(0);
        scaleToDevice(*copy_, device_.logicalDpiX() / 96.0, device_.logicalDpiY() / 96.0);
        copy_->documentLayout()->setPaintDevice(&device_);
        // Widths from format() are never negative, so -1 differs from each of them and forces
        // setTextWidth on the new copy.
        width_ = -1;
    }
    if (width_ != widthTwips) {
        copy_->setTextWidth(widthTwips * device_.logicalDpiX() / kTwipsPerInch);
        width_ = widthTwips;
    }
    copy_->documentLayout()->documentSize();  // finishes the layout
}

int32_t RtfDocFormatter::format(const RtfFormatRange& range, bool render) {
    // Subtracts in 64 bits, as right - left can exceed 32 bits; a right edge left of the left edge
    // counts as width 0.
    const int64_t width = std::clamp<int64_t>(int64_t{range.right} - range.left, 0, INT32_MAX);
    layOut(static_cast<int32_t>(width));
    QTextDocument& d = *copy_;
    const double dpiX = device_.logicalDpiX();
    const double dpiY = device_.logicalDpiY();
    const double heightPx = (int64_t{range.bottom} - range.top) * dpiY / kTwipsPerInch;
    const int32_t length = rtfdoc::docToText(d, d.characterCount());

    // Positions in range and in the result count the plain text, while Qt's blocks and lines use
    // document positions, hence the conversion on the way in and out.
    const int start = rtfdoc::textToDoc(d, std::max(0, range.first));
    const QTextBlock startBlock = d.findBlock(start);
    // A start behind the last block means nothing is left, so the answer is the text's length and
    // nothing is drawn.
    if (!startBlock.isValid()) return length;
    int lineIndex = 0;
    if (QTextLayout* l = startBlock.layout(); l && l->lineCount() > 0) {
        // Starts with the whole line holding the first character, even when that character is in
        // the middle of it.
        const QTextLine line = l->lineForTextPosition(start - startBlock.position());
        lineIndex = line.isValid() ? line.lineNumber() : 0;
    }
    // For the very first line y0 stays 0, so space above it counts towards the height. A continued
    // page starts at the top of its first line instead.
    double y0 = 0;
    if (lineIndex > 0 || startBlock != d.begin()) {
        QTextLayout* l = startBlock.layout();
        y0 = l->position().y() + (l->lineCount() > 0 ? l->lineAt(lineIndex).y() : 0);
    }

    double fitBottom = y0;
    int32_t result = -1;
    // The start line applies to the first block only; the step resets it to 0 for the blocks after
    // it.
    for (QTextBlock b = startBlock; b.isValid() && result < 0; b = b.next(), lineIndex = 0) {
        QTextLayout* l = b.layout();
        const double top = l->position().y();
        for (int i = lineIndex; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const double bottom = top + line.y() + line.height();
            // The small slack keeps a line that ends exactly at the bottom from being refused
            // through floating-point rounding. With 40 pixels and lines of 16, the bottoms 16 and
            // 32 fit, 48 does not, and the third line's first character is the result.
            if (bottom - y0 > heightPx + 1e-6) {
                result = rtfdoc::docToText(d, b.position() + line.textStart());
                break;
            }
            fitBottom = bottom;
        }
    }
    if (result < 0) result = length;

    // fitBottom still equals y0 when not one line fitted, and then no painter is opened.
    if (render && fitBottom > y0) {
        std::unique_ptr<QPainter> own;
        QPainter* p = painter_;
        if (!p) {
            own = std::make_unique<QPainter>(&device_);
            p = own.get();
        }
        const double leftPx = range.left * dpiX / kTwipsPerInch;
        const double topPx = range.top * dpiY / kTwipsPerInch;
        // In document coordinates. It ends at the last line that fitted, so the next line is not
        // drawn in part.
        QRectF clip(0, y0, width * dpiX / kTwipsPerInch, fitBottom - y0);
        // The device rectangle is mapped back by subtracting offsets alone, which holds only while
        // the painter's transform is a pure translation.
        if (p->isActive() && !p->transform().isScaling() && !p->transform().isRotating()) {
            // Only what lands on the device is drawn.
            clip = clip.intersected(QRectF(-leftPx - p->transform().dx(), y0 - topPx - p->transform().dy(),
                                           device_.width(), device_.height()));
        }
        if (p->isActive() && !clip.isEmpty()) {
            p->save();
            p->setRenderHint(QPainter::TextAntialiasing);
            // Puts document height y0 on the rectangle's top edge.
            p->translate(leftPx, topPx - y0);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = clip;
            // Text without a colour of its own comes out black whatever the application's palette
            // is.
            ctx.palette.setColor(QPalette::Text, Qt::black);
            p->setClipRect(ctx.clip, Qt::IntersectClip);
            d.documentLayout()->draw(p, ctx);
            p->restore();
        }
    }
    return result;
}

std::optional<int32_t> rtfMeasureHeight(RichTextBox& box, int32_t width, PicBox& pic) {
    // The trials draw on a clear sheet of the picture's size and resolution,
    // laid over the picture at the end.
    const QImage& image = pic.Image();
    // Size and dots per metre are taken from the picture so that lines break as they would on the
    // picture itself.
    QImage sheet(image.size(), QImage::Format_ARGB32_Premultiplied);
    sheet.setDotsPerMeterX(image.dotsPerMeterX());
    sheet.setDotsPerMeterY(image.dotsPerMeterY());
    sheet.fill(Qt::transparent);
    std::optional<int32_t> height;
    {
        // The inner scope ends the formatter, which refers to the sheet, before the sheet is
        // painted into the picture.
        RtfDocFormatter formatter(*box.document(), sheet);
        height = rtfMeasureHeight(box, width, pic, formatter);
    }
    pic.PaintPicture(sheet, 0, 0);
    return height;
}

std::optional<int32_t> rtfMeasureHeight(RichTextBox& box, int32_t width, PicBox& pic, RtfFormatter& formatter) {
    const std::string text = box.Text();
    const int32_t n = static_cast<int32_t>(text.size());
    RtfFormatRange range;
    range.right = width;
    range.first = 0;

    // Grow: double the trial height until the whole text fits.
    int64_t lo = 0;
    int64_t h = 4000;
    for (;;) {
        range.bottom = static_cast<int32_t>(h);
        // format() answers the text's length once everything fits, so reaching n ends the search.
        if (formatter.format(range, true) >= n) break;
        lo = h;
        // Starting at 4000, the last height tried is 4000 * 2^19 = 2,097,152,000; the next
        // doubling would not fit the range's 32-bit bottom.
        if (!fitsInt32(h * 2)) {
            formatter.release();
            return std::nullopt;
        }
        h *= 2;
    }

    // Halve between the last height that did not fit and the first that did.
    int64_t hi = h;
    int64_t mid = 0;
    bool fits = true;
    do {
        // The sum needs 64 bits, as lo + hi can pass 3,000,000,000 after the last doubling.
        mid = halfToEven(lo + hi);
        range.bottom = static_cast<int32_t>(mid);
        fits = formatter.format(range, true) >= n;
        if (fits) {
            hi = mid;
        } else {
            lo = mid;
        }
    } while (std::abs(static_cast<double>(mid) - static_cast<double>(lo + hi) / 2.0) >= 20.0);
    if (!fits) mid += 20;

    // A tiny result: at least the height of the text in the fonts along it.
    if (mid < 50) {
        const double twipsPerUnit = pic.ScaleMode() == PicBox::Scale::Twips ? 1.0 : TwipsPerPixel;
        for (int32_t pos = 1; pos <= n; ++pos) {
            box.SetSelStart(pos);
            box.SetSelLength(0);
            const std::string name = box.SelFontName().value_or(std::string());
            const double size = box.SelFontSize().value_or(0.0);
            FontRec font = pic.Font();
            // The first position is measured even when pic already has that font; later ones only
            // when name or size differs from pic's current font.
            if (pos == 1 || name != font.name || size != font.size) {
                font.name = name;
                font.size = static_cast<int16_t>(std::clamp(std::lround(size), 1L, 32767L));
                pic.SetFont(font);
                // The height only ever grows, so the tallest font met decides.
                mid = std::max<int64_t>(mid, std::lround(pic.TextHeight(text) * twipsPerUnit));
            }
        }
    }

    formatter.release();
    return static_cast<int32_t>(mid);
}

std::optional<int32_t> rtfDrawRange(RichTextBox& box, QPainter& painter, int32_t left, int32_t top,
                                    int32_t width, int32_t height, int32_t first) {
    const int64_t right = int64_t{left} + width;
    const int64_t bottom = int64_t{top} + height;
    // Both edges are checked before they are narrowed for the range. A painter that is not active
    // has no device to lay out on.
    if (!fitsInt32(right) || !fitsInt32(bottom) || !painter.device()) return std::nullopt;
    RtfDocFormatter formatter(*box.document(), *painter.device(), &painter);
    RtfFormatRange range{left, top, static_cast<int32_t>(right), static_cast<int32_t>(bottom), first};
    const int32_t result = formatter.format(range, true);
    formatter.release();
    return result;
}
