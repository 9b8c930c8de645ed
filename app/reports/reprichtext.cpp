// Rich-text fields (see reprichtext.h).
#include "reprichtext.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>
#include <memory>

#include "core/partext.h"
#include "core/vbnum.h"
#include "repmodel.h"
#include "repprint.h"
#include "ui/drawsurface.h"
#include "ui/picbox.h"
#include "ui/reptext.h"
#include "ui/richtextbox.h"
#include "ui/rtfrender.h"

namespace {

constexpr int32_t kRichPieceGap = 300;     // left free at the zone's bottom, and added per page's worth
// Height in twips that a field with vary "1" reports in design mode, where no RTF is measured.
constexpr int32_t kDesignHeight = 300;

struct RichTextTools {
    std::unique_ptr<RichTextBox> box;
    std::unique_ptr<PicBox> pic;
};

RichTextTools rtToolsStore;

// Box and picture are made and dropped as a pair, so testing the box alone is enough.
RichTextTools& rtTools() {
    if (!rtToolsStore.box) {
        rtToolsStore.box = std::make_unique<RichTextBox>();
        rtToolsStore.pic = std::make_unique<PicBox>();
        rtToolsStore.pic->resize(400, 400);
        // Widgets go before the application does.
        qAddPostRoutine([] {
            rtToolsStore.box.reset();
            rtToolsStore.pic.reset();
        });
    }
    return rtToolsStore;
}

}  // namespace

RichTextBox& repRichTextBox() { return *rtTools().box; }
PicBox& repRichTextPic() { return *rtTools().pic; }

// Column page 2 and item 5 give "lastpos2_5"; the underscore keeps page 1, item 12 apart from page
// 11, item 2.
std::string repRichTextStopKey(int32_t columnPage, int32_t index) {
    return "lastpos" + std::to_string(columnPage) + "_" + std::to_string(index);
}

ItemSize repDrawRichTextItem(DrawSurface& surface, const ReportArea& area, int32_t index, int32_t x, int32_t y,
                             int32_t width, int32_t height, const std::string& value, bool design, bool skip,
                             double inset) {
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    const bool vary = ParGet(item.props, "vary") == "1";
    if (design) {
        if (!skip)
            repDrawWrappedText(surface, "", x + inset, y + inset, width - inset, height - inset,
                               repItemCaption(index, area, ""), 0, 0, false);
        return ItemSize{width, vary ? kDesignHeight : height};
    }

    RichTextBox& box = repRichTextBox();
    // The box is shared by all fields, so the text is set on each call, before measuring and
    // drawing read it.
    box.SetTextRTF(value);
    PrintState& s = repPrintState();
    int32_t measured = height;
    if (vary) {
        measured = rtfMeasureHeight(box, width, repRichTextPic()).value_or(height);
        const int32_t page = s.FreeHeight;
        // With FreeHeight 10000, a text of 25000 gains floor(2.5 * 300) = 750 and reports 25750.
        // The page > 0 test keeps the division from zero.
        if (measured > page && page > 0)
            measured += static_cast<int32_t>(std::floor(static_cast<double>(measured) / page * kRichPieceGap));
    }
    // Measuring ends here, so it leaves RichTextStops as it was.
    if (skip) return ItemSize{width, measured};

    // The piece of the text this page shows.
    const RepPrintRun& run = repPrintRun();
    double top = y;
    double boxHeight = measured;
    int32_t first = 0;
    if (run.DrawingRecords) {
        if (top < run.ZoneTop && !s.DrawingHeader) {
            // Began on an earlier page piece: go on where that one stopped.
            top = run.ZoneTop;
            // The stop was saved when the column page before was drawn, so pages must be drawn in
            // ascending order for the text to continue correctly.
            first = static_cast<int32_t>(
                vbVal(ParGet(s.RichTextStops, repRichTextStopKey(s.CurrentColumnPage - 1, index))));
        }
        const double limit = run.ZoneTop + run.ZoneHeight - kRichPieceGap;
        // Zone top 1000 and height 10000 put the limit at 10700; a field of 5000 starting at 8000
        // gets a box of 2700 here.
        if (top + boxHeight > limit) boxHeight = limit - top;
    }
    // No room is left on this page; the full size is still reported.
    if (boxHeight <= 0) return ItemSize{width, measured};
    const auto stop = rtfDrawRange(box, surface.Painter(), x, static_cast<int32_t>(std::lround(top)), width,
                                   static_cast<int32_t>(std::lround(boxHeight)), first);
    if (stop) ParSet(s.RichTextStops, repRichTextStopKey(s.CurrentColumnPage, index), std::to_string(*stop));
    return ItemSize{width, measured};
}
