// Item drawing (see repdrawitem.h).
#include "repdrawitem.h"

#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "formula/formatstring.h"
#include "forms/paintback.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "repchart.h"
#include "repdatakind.h"
#include "repfigure.h"
#include "repmodel.h"
#include "repoverlay.h"
#include "repprint.h"
#include "reprichtext.h"
#include "reptable.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"

namespace {

constexpr int32_t kItemWhite = 0xFFFFFF;
constexpr int32_t kEditorBack = 230 + 230 * 256 + 230 * 65536;
constexpr int32_t kEditorBorder = 150 + 150 * 256 + 150 * 65536;
const std::string kColourTag = std::string("\x07") + "col" + "\x07";

int32_t diRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The library picture of a name (a name not in the library: the first).
QImage libraryPicture(const std::string& name) {
    return frStoredPicture(nePictureIdByName(name, 0));
}

std::string localDate() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(); }
std::string localTime() { return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat).toStdString(); }

// The inner margin of a framed item's text (twips): three screen pixels.
constexpr double kBoxPadding = 45;

// The box of a printed check box and the room between it and its caption
// (twips).
constexpr double kCheckBoxSide = 180;
constexpr double kCheckBoxGap = 90;

// A check box's square at (x, y), with a tick when ticked.
void drawCheckBox(DrawSurface& surface, double x, double y, int32_t colour, bool ticked) {
    const double s = kCheckBoxSide;
    surface.Line(x, y, x + s, y, colour);
    surface.Line(x + s, y, x + s, y + s, colour);
    surface.Line(x + s, y + s, x, y + s, colour);
    surface.Line(x, y + s, x, y, colour);
    if (!ticked) return;
    const int32_t width = surface.DrawWidth;
    surface.DrawWidth = std::max(2, diRound(30 / surface.TwipsPerPixelX()));
    surface.Line(x + s * 0.2, y + s * 0.5, x + s * 0.42, y + s * 0.75, colour);
    surface.Line(x + s * 0.42, y + s * 0.75, x + s * 0.8, y + s * 0.25, colour);
    surface.DrawWidth = width;
}

}  // namespace

double repScreenTwipsPerPixel() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const double dpi = screen->logicalDotsPerInchX();
            if (dpi > 0) return 1440.0 / dpi;
        }
    }
    return 15.0;
}

std::string repSpecialValue(int kind, const ReportItem& item, const std::string& value) {
    const PrintState& s = repPrintState();
    // The page table is read at the page's first column page.
    const int32_t front = ParGet(s.PrintReport.props, "title_as_front") == "1" ? 1 : 0;
    const int32_t columns = diRound(ccVal(ParGet(s.PrintReport.props, "col_n"))) + 1;
    const int32_t columnPage = s.CurrentPage < front ? 0 : (s.CurrentPage - front) * columns + front;
    const auto at = [columnPage](const std::vector<int32_t>& v) {
        return columnPage >= 0 && static_cast<size_t>(columnPage) < v.size() ? v[static_cast<size_t>(columnPage)] : 0;
    };
    const int32_t first = at(s.PageFirstRecord), count = at(s.PageRecordCount);
    switch (kind) {
    case 0: return ParGet(item.props, "spectext");
    case 1: return std::to_string(s.CurrentPage + 1) + " " + txtGet(1507) + " " + std::to_string(s.PageCount);
    case 2: return std::to_string(s.CurrentPage + 1);
    case 3: return std::to_string(s.PageCount);
    case 4: return localDate() + " " + localTime();
    case 5: return localDate();
    case 6: return localTime();
    case 7: return std::to_string(s.SelectedCount);
    case 8: return {};  // the edition hook answers nothing
    case 9: return std::to_string(s.CurrentRecordNumber);
    case 10: return std::to_string(s.CurrentRecordNumber - first);
    case 11: return std::to_string(count);
    case 12: return std::to_string(first + 1);
    case 13: return std::to_string(first + count);
    case 14: return value;
    default: return {};
    }
}

ItemSize DrawItem(DrawSurface& surface, ReportArea& area, int32_t index, int32_t x, int32_t y, int32_t width,
                  int32_t height, std::string value, bool design, bool measure) {
    if (index < 0 || static_cast<size_t>(index) >= area.items.size()) return {};
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    const std::string& props = item.props;

    // 1. The part of the span inside the record zone.
    double top = 0, visible = 0;
    repClipToZone(top, visible, y, height, true);
    if (!repClipToZone(top, visible, y, height, false)) return {};
    // 2. The editor skips items outside its canvas (still measured).
    bool skip = measure;
    if (design && !measure && (top + visible < 0 || top > surface.Height())) skip = true;

    // 3. Colours; a colour tag of the print run is taken off in every pass,
    //    so an item is measured as it is drawn.
    int32_t back = diRound(ccVal(ParGet(props, "bkcol")));
    int32_t fore = diRound(ccVal(ParGet(props, "col")));
    const size_t tag = value.find(kColourTag);
    if (tag != std::string::npos) {
        const size_t blank = value.find(' ', tag);
        if (blank != std::string::npos) {
            back = diRound(ccVal(value.substr(tag + 5, blank - tag - 5)));
            const int32_t tagFore = diRound(ccVal(value.substr(blank + 1)));
            if (tagFore != -1) fore = tagFore;  // -1: the rule sets no text colour
            value.resize(tag);
        }
    }
    const int16_t kind = item.kind;
    // 4. Background colour (not for figures, which fill themselves).
    if (!skip && back >= 0 && kind != kRepItemFigure) {
        const int32_t colour = repInEditorPaint && back != kItemWhite ? kEditorBack : back;
        surface.Line(x, repClampToZone(top), x + width, repClampToZone(top + visible), colour,
                     DrawSurface::LineKind::FilledBox);
    }
    // 5. Background picture over the visible span.
    const std::string pic = ParGet(props, "pic");
    if (!skip && !pic.empty()) {
        const QImage picture = libraryPicture(pic);
        if (!picture.isNull()) {
            const QRectF box(x, top, width, visible);
            if (ParGet(props, "picsize") == "1") {
                // One tile: the picture's pixels at screen size, scaled.
                const double screen = repScreenTwipsPerPixel();
                const double tileW = picture.width() * screen * diRound(ccVal(ParGet(props, "picscx"))) / 100.0;
                const double tileH = picture.height() * screen * diRound(ccVal(ParGet(props, "picscy"))) / 100.0;
                if (tileW > 0 && tileH > 0) surface.TilePicture(picture, box, tileW, tileH);
            } else {
                surface.DrawPicture(picture, box);
            }
        }
    }
    // 6. Border width and the inset it makes.
    const auto border = static_cast<int16_t>(ccVal(ParGet(props, "linew")));
    const RepPrintRun& run = repPrintRun();
    const RepDrawContext& context = repDrawContext();
    const double pixel = run.PrinterAvailable && run.TargetIsPrinter && repTextHooks().printer &&
                                 repTextHooks().printer() != nullptr
                             ? context.PrinterTppX
                             : repScreenTwipsPerPixel();
    // A framed box keeps its text off its border by an inner margin.
    const double inset = border * pixel + (border > 0 ? kBoxPadding : 0);

    // 7. Content.
    const int16_t dataKind = repItemDataKind(area, index);
    std::string text;
    std::optional<ItemSize> special;  // tables and rich text size themselves
    std::string checkCaption;
    bool checkBox = false;
    switch (kind) {
    case kRepItemText:
        text = repItemCaption(index, area, "");
        break;
    case kRepItemData:
        if (dataKind == kRepDataTable) {
            special = repDrawTableItem(surface, area, index, x, y, width, value, design, skip, pixel);
            if (special->width == 0 && special->height == 0 && ParGetNum(props, "ts_header_hide") == 1) return {};
        } else if (dataKind == kRepDataRichText) {
            special = repDrawRichTextItem(surface, area, index, x, y, width, height, value, design, skip, inset);
        } else if (repItemIsCheckBox(area, index, checkCaption)) {
            // A check box prints its box, ticked or not, and its caption.
            checkBox = true;
            text = checkCaption;
        } else if (design) {
            text = repItemCaption(index, area, "");
            if (dataKind == 1 && !skip) repDrawImageSymbol(surface, x, y, width, height);
        } else if (neIsFileValue(value)) {
            if (!skip && !value.empty()) repDrawFieldPicture(surface, x, y, width, height, value);
        } else {
            text = value;
        }
        break;
    case kRepItemFormula:
        text = design ? repItemCaption(index, area, "") : value;
        break;
    case kRepItemSpecial:
        text = design ? repItemCaption(index, area, "") : repSpecialValue(diRound(ccVal(ParGet(props, "spec"))), item, value);
        break;
    case kRepItemImage:
        // An image item without a picture name shows nothing.
        if (!skip && !ParGet(props, "static_image").empty()) {
            const QImage picture = libraryPicture(ParGet(props, "static_image"));
            if (!picture.isNull()) surface.DrawPicture(picture, QRectF(x, top, width, visible));
        }
        break;
    case kRepItemFigure:
        if (!skip) repDrawFigure(surface, x, y, width, height, props);
        break;
    case kRepItemChart:
        if (!skip) repDrawChartItem(surface, area, index, x, y, width, height, design);
        break;
    default:
        break;
    }

    // 9. Text of the text-like items.
    ItemSize size = special.value_or(ItemSize{width, height});
    if (dataKind == 0) {
        std::string shown = tfApplyFormat(text, ParGet(props, "txtformat"));
        if (design && shown.empty()) shown = text;
        const auto alignment = static_cast<int16_t>(ccVal(ParGet(props, "talign")));
        const double box = checkBox ? kCheckBoxSide + kCheckBoxGap : 0;
        const double right = border > 0 ? kBoxPadding : 0;
        const auto used = repDrawWrappedText(surface, props, x + inset + box, y + inset,
                                             width - inset - right - box, height - inset, shown, alignment, fore,
                                             skip);
        size = ItemSize{diRound(used.first + inset + right + box), diRound(used.second + inset + right)};
        if (checkBox && !skip) {
            const double line = used.second > 0 ? std::min<double>(used.second, height - inset) : height - inset;
            drawCheckBox(surface, x + inset, y + inset + std::max(0.0, (line - kCheckBoxSide) / 2), fore,
                         !design && value == "1");
        }
    }

    // 10. The name of an image field over its symbol.
    if (design && !skip && kind == kRepItemData && dataKind == 1)
        repDrawImageFieldName(surface, x, y, width, height, text);

    // 11. Border (tables draw their own; figures frame themselves).
    if (dataKind != 3 && border > 0 && !skip) {
        surface.DrawWidth = surface.IsPrinter() ? diRound(border * surface.TwipsPerPixelX()) : border;
        const int32_t colour =
            repInEditorPaint ? kEditorBorder : static_cast<int32_t>(vbVal(ParGet(props, "bordercol")));
        if (kind != kRepItemFigure) {
            const double t = repClampToZone(y), b = repClampToZone(static_cast<double>(y) + height);
            const auto drawn = [&props](int part) {
                return ccVal(ParGet(props, "border_skip_part" + std::to_string(part))) == 0;
            };
            if (drawn(0)) surface.Line(x, t, x + width, t, colour);
            if (drawn(1)) surface.Line(x + width, t, x + width, b, colour);
            if (drawn(2)) surface.Line(x, b, x + width, b, colour);
            if (drawn(3)) surface.Line(x, t, x, b, colour);
        }
        surface.DrawWidth = 1;
    }
    // 12. What the editor shows over the item.
    if (design && !skip) repDrawDesignOverlays(surface, area, index, x, y, width, height);
    return size;
}
