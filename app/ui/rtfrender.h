// Measuring and drawing rich text for printed and previewed reports: how tall
// a rich-text box's text is at a width, and drawing it into a device across
// pages, each page continuing at the first character that did not fit.
//
// Lengths are twips; character positions are those of the box's plain Text.
// Layout happens on the target device (its resolution decides line breaks),
// through a formatter that tests can replace.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

class PicBox;
class QPaintDevice;
class QPainter;
class QTextDocument;
class RichTextBox;

// One formatting call: the rectangle (twips, on the device) and the first
// character to lay out.
struct RtfFormatRange {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t first = 0;
};

// Lays text out in ranges.
class RtfFormatter {
public:
    virtual ~RtfFormatter() = default;
    // Lays the text out from range.first in range's rectangle, whole lines
    // only, and answers the first character that did not fit (the text's
    // length when all of it fits). Draws the lines that fit when render is set.
    virtual int32_t format(const RtfFormatRange& range, bool render) = 0;
    // Drops the layout kept between calls.
    virtual void release() = 0;
};

// The formatter over a document on a paint device: it lays out a copy of the
// document at the range's width in the device's resolution and keeps that
// layout until release() or a call with another width. It draws with painter
// when one is given (it must be active on device), else with a painter of its
// own for the call.
class RtfDocFormatter : public RtfFormatter {
public:
    RtfDocFormatter(const QTextDocument& doc, QPaintDevice& device, QPainter* painter = nullptr);
    ~RtfDocFormatter() override;
    int32_t format(const RtfFormatRange& range, bool render) override;
    void release() override;

private:
    void layOut(int32_t widthTwips);

    const QTextDocument& doc_;
    QPaintDevice& device_;
    QPainter* painter_;
    std::unique_ptr<QTextDocument> copy_;
    int32_t width_ = -1;
};

// The height in twips that the box's whole text needs at width twips:
// doubling a trial height from 4000 twips until the text fits, then halving
// between the last height that did not fit and the first that did down to a
// step under 20 twips, plus 20 when the last trial did not fit; a result under
// 50 twips is raised to the height of the whole text in each font met along
// it (walking the box's caret through the text and giving pic each new font
// name and size). Empty when doubling would pass the 32-bit range (a text
// that fits at no height). Layout is at the resolution of pic's image, and
// the trials are drawn into pic at its top left.
std::optional<int32_t> rtfMeasureHeight(RichTextBox& box, int32_t width, PicBox& pic);
// The same with a given formatter (which does the layout and drawing).
std::optional<int32_t> rtfMeasureHeight(RichTextBox& box, int32_t width, PicBox& pic, RtfFormatter& formatter);

// Draws the box's text from character first with painter (on its device, in
// the device's resolution) in the rectangle at left, top of width and height
// (twips), whole lines only, and answers the first character that did not
// fit (the text's length when all did; first itself when not even one line
// fits, so a caller paging through a text must stop when no progress is
// made). Empty when left + width or top + height passes the 32-bit range.
std::optional<int32_t> rtfDrawRange(RichTextBox& box, QPainter& painter, int32_t left, int32_t top,
                                    int32_t width, int32_t height, int32_t first);
