// Speed of the reports' wrapped text layout: one paragraph of 5 KB and of
// 20 KB, with blanks (words) and without (every line a cut word), laid out
// justified in a 10 cm box and measured on the PDF printer surface, against
// a baseline in the same run: measuring the whole text once on that
// surface. Prints the times, the ratio to the baseline and whether the
// 20 KB paragraph stays within 100 times the baseline. Every layout's lines
// are checked against the plain rule that measures every rest of the
// paragraph: the break positions must be the same.
// PB5, the print window's preview: one A4 page of wrapped paragraphs drawn
// into a page image at screen resolution (as PagePic is), then the five
// zoom levels made from it by the print window's stretch alone (as SetZoom
// does); prints each zoom step's time as a fraction of the page's drawing
// time (goal: at most 0.2 each).
// --small runs smaller paragraphs once and only checks the lines.
//
// Then the report area editor's full redraw: a record area of 1,000 items
// (texts, data fields, formulas, figures) with the five other areas filled,
// DrawEditArea plus DrawBands(true) on the offscreen window, against
// QPainter drawing 1,000 filled boxes with their texts on an image of the
// canvas's size. Goal: the full redraw under 100 ms. --small builds 100
// items, redraws once and checks that every band was drawn.
#include <QApplication>
#include <QPainter>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/prnstretch.h"
#include "reports/repdrawarea.h"
#include "reports/repdrawitem.h"
#include "reports/repmodel.h"
#include "testpaths.h"
#include "ui/drawsurface.h"
#include "ui/imagelist.h"
#include "ui/reptext.h"

namespace {

constexpr double kBoxWidth = 5670;  // 10 cm

// A target that draws nothing: it measures like the printer and keeps the
// texts printed at each line top.
class LineCapture final : public DrawSurface {
public:
    explicit LineCapture(DrawSurface& measure) : measure_(measure) {}
    bool IsPrinter() const override { return false; }
    double TextWidth(std::string_view text) const override { return measure_.TextWidth(text); }
    double TextHeight(std::string_view text) const override { return measure_.TextHeight(text); }
    void Print(std::string_view text) override {
        std::string& line = lines[CurrentY];
        if (!line.empty()) line += ' ';
        line += text;
    }
    std::map<double, std::string> lines;

protected:
    QPaintDevice& Device() const override { return image_; }

private:
    DrawSurface& measure_;
    mutable QImage image_{1, 1, QImage::Format_RGB32};
};

// The paragraph's lines by the plain rule, measuring every rest.
std::vector<std::string> plainLines(const DrawSurface& s, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const double tw = s.TextWidth(rest);
        if (tw <= width) {
            lines.emplace_back(rest);
            break;
        }
        const auto len = static_cast<int64_t>(rest.size());
        const auto prefix = [&](int64_t n) { return rest.substr(0, static_cast<size_t>(std::clamp<int64_t>(n, 0, len))); };
        int64_t k = static_cast<int64_t>(static_cast<double>(len) * width / tw) + 5;
        if (s.TextWidth(prefix(k)) >= width)
            while (k > 0 && s.TextWidth(prefix(k)) > width) --k;
        int64_t b = k - 1;
        if (!(b >= 1 && b <= len && rest[static_cast<size_t>(b - 1)] == ' '))
            for (int64_t j = std::min(b - 1, len); j >= 1; --j)
                if (rest[static_cast<size_t>(j - 1)] == ' ') {
                    b = j;
                    break;
                }
        const std::string_view head = prefix(b);
        if (std::all_of(head.begin(), head.end(), [](char c) { return c == ' '; })) b = k - 1;
        std::string_view line = prefix(b);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (line.empty()) break;
        lines.emplace_back(line);
        rest = rest.substr(prefix(b).size());
    }
    return lines;
}

std::string paragraph(size_t bytes, bool blanks) {
    std::string text;
    uint32_t seed = 12345;
    while (text.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        const size_t word = 2 + (seed >> 16) % 9;
        for (size_t i = 0; i < word && text.size() < bytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += static_cast<char>((seed >> 16) % 3 == 0 ? 'A' + (seed >> 8) % 26 : 'a' + (seed >> 8) % 26);
        }
        if (blanks && text.size() < bytes) text += ' ';
    }
    return text;
}

double msOf(const std::function<void()>& f, int rounds) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

// Fills an area with n items in rows: texts, data fields, formulas and
// figures in turn, each 1200 x 300 twips, ten to a row.
void fillArea(ReportArea& area, int n) {
    for (int i = 0; i < n; ++i) {
        repNewItem(area, area.itemCount);
        ReportItem& it = area.items[static_cast<size_t>(area.itemCount)];
        it.x = (i % 10) * 1300;
        it.y = (i / 10) * 350;
        it.width = 1200;
        it.height = 300;
        it.kind = static_cast<int16_t>(i % 4 == 3 ? kRepItemFigure : i % 4);
        ParSet(it.props, "text", "Item " + std::to_string(i));
        if (it.kind == kRepItemData) ParSet(it.props, "field", "10");
        if (it.kind == kRepItemFigure) ParSet(it.props, "fig_i", std::to_string(i % 5));
        ParSet(it.props, "bkcol", std::to_string(0xE0F0FF));
        ++area.itemCount;
    }
    area.size = std::max<int32_t>(area.size, (n / 10 + 1) * 350);
}

// The editor's redraw; false when a band was left undrawn.
bool editorRedraw(bool small) {
    const int items = small ? 100 : 1000;
    // The model stands for an open database (its forms exist).
    lookupHooks().databaseReady = [] { return true; };
    Head.formCount = 1;
    FormsTable[1].id = 7;
    FormsTable[1].name = "Bench";
    ElementRec field;
    field.id = 10;
    field.kind = ekText;
    field.name = "Name";
    FormsTable[1].elements = {field};
    FormsTable[1].elementCount = 1;
    repResetModel();
    const int32_t r = repNewFormReport(7, "Bench");
    ReportTemplate& rep = ReportTemplateList.items[static_cast<size_t>(r)];
    ParSet(rep.props, "width", "13000");
    for (int s = 0; s < kRepSlotCount; ++s)
        fillArea(ReportAreaList.items[static_cast<size_t>(*repAreaIndex(rep.areaIds[static_cast<size_t>(s)]))],
                 s == kRepSlotRecord ? items : items / 10);
    repDrawContext().DrawItem = DrawItem;
    ImageList icons;
    for (const char* key : {"arsel", "arnosel", "ar", "new", "copy", "delete", "up", "down", "prop"}) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        icons.Add(key, icon);
    }
    uiSetMenuImages(&icons);
    AreaForm editor;
    editor.resize(1300, 850);
    editor.ResizeTo(1300 * 15, 820 * 15);
    editor.Open(rep.areaIds[kRepSlotRecord]);
    const int rounds = small ? 1 : 5;
    const int drawnBefore = editor.BandDrawCount;
    const double t = msOf(
        [&] {
            editor.DrawEditArea();
            editor.DrawBands(true);
        },
        rounds);
    const bool allBands = editor.BandDrawCount - drawnBefore == 6 * rounds;
    // The baseline: the same number of filled boxes and text runs with
    // QPainter on an image of the canvas's size.
    QImage canvas(editor.ViewPic.Canvas().size(), QImage::Format_ARGB32);
    const double b = msOf(
        [&] {
            QPainter p(&canvas);
            for (int i = 0; i < items; ++i) {
                const QRect box((i % 10) * 87, (i / 10) * 23, 80, 20);
                p.fillRect(box, QColor(255, 240, 224));
                p.drawRect(box);
                p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Item %1").arg(i));
            }
        },
        rounds);
    uiSetMenuImages(nullptr);
    std::printf("area editor redraw, %d items and five bands: %8.2f ms  baseline %7.2f ms  ratio %6.1f  %s\n",
                items, t, b, b > 0 ? t / b : 0.0, allBands ? "six bands drawn" : "BANDS MISSING");
    if (!small) std::printf("full redraw under 100 ms: %s\n", t < 100 ? "yes" : "no");
    return allBands;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    const int rounds = small ? 1 : 5;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("bench.pdf"));
    PrinterSurface paper(printer);
    paper.SetFont(FontRec{"Arial", 10, false, false});
    // Laid out for the printer: widths come from the printer surface.
    repTextHooks().printer = [&] { return &paper; };
    repPrintRun().PrinterAvailable = true;
    repPrintRun().TargetIsPrinter = true;

    bool ok = true, fast = true;
    const std::vector<size_t> sizes = small ? std::vector<size_t>{2000, 5000} : std::vector<size_t>{5000, 20000};
    for (const size_t bytes : sizes) {
        for (const bool blanks : {true, false}) {
            const std::string text = paragraph(bytes, blanks);
            LineCapture target(paper);
            std::pair<int32_t, int32_t> used;
            const double t = msOf(
                [&] {
                    target.lines.clear();
                    used = repDrawWrappedText(target, "", 0, 0, kBoxWidth, 1e9, text, 3, 0, false);
                },
                rounds);
            const double b = msOf([&] { (void)paper.TextWidth(text); }, rounds);
            // The justified words of each line, joined by single blanks, are
            // the plain rule's lines with their blanks folded.
            const std::vector<std::string> plain = plainLines(paper, text, kBoxWidth);
            const auto fold = [](const std::string& line) {
                std::string folded;
                for (char c : line)
                    if (!(c == ' ' && !folded.empty() && folded.back() == ' ')) folded += c;
                return folded;
            };
            std::vector<std::string> got;
            for (const auto& [y, line] : target.lines) got.push_back(fold(line));
            std::vector<std::string> want;
            for (const std::string& line : plain) want.push_back(fold(line));
            const bool same = got == want && used.second > 0;
            ok = ok && same;
            const double ratio = b > 0 ? t / b : 0.0;
            std::printf("%6zu bytes %-14s  layout %8.2f ms  baseline %7.3f ms  ratio %6.1f  lines %zu %s\n", bytes,
                        blanks ? "with blanks" : "without blanks", t, b, ratio, got.size(),
                        same ? "same breaks" : "BREAKS DIFFER");
            if (bytes == 20000 && ratio > 100) fast = false;
        }
    }
    if (!small) std::printf("20 KB within 100 x the baseline: %s\n", fast ? "yes" : "no");

    // PB5: a page drawn once, then stretched to the five zoom levels; the
    // fastest of several rounds of each, as other work on the machine only
    // ever adds time.
    const auto fastest = [](const std::function<void()>& f, int n) {
        double best = 1e300;
        for (int i = 0; i < n; ++i) best = std::min(best, msOf(f, 1));
        return best;
    };
    const int pb5Rounds = small ? 1 : 9;
    const int pageW = 794, pageH = 1123;  // A4 at 96 dpi
    const std::string text = paragraph(small ? 1500 : 3000, true);
    // The page drawn is the page stretched.
    QImage drawn;
    const double draw = fastest(
        [&] {
            ImageSurface page(pageW, pageH, 96);
            page.SetFont(FontRec{"Arial", 10, false, false});
            for (int block = 0; block < 4; ++block)
                (void)repDrawWrappedText(page, "", 1000, 1000 + block * 3800, 9000, 3600, text, 3, 0, false);
            drawn = page.Image();
        },
        pb5Rounds);
    bool zoomFast = true;
    for (int zoom = 0; zoom <= 4; ++zoom) {
        QImage shown;
        const double z = fastest(
            [&] {
                shown = prnStretchPage(drawn, pageW * (zoom + 1) / 5, pageH * (zoom + 1) / 5);
            },
            pb5Rounds);
        const double ratio = draw > 0 ? z / draw : 0.0;
        std::printf("PB5 zoom %d (%3d %%)  stretch %7.3f ms  page drawing %8.2f ms  ratio %5.3f\n", zoom,
                    (zoom + 1) * 20, z, draw, ratio);
        ok = ok && shown.width() == pageW * (zoom + 1) / 5;
        if (ratio > 0.2) zoomFast = false;
    }
    if (!small) std::printf("PB5 every zoom step within a fifth of the page's drawing: %s\n", zoomFast ? "yes" : "no");
    ok = editorRedraw(small) && ok;
    return ok ? 0 : 1;
}
