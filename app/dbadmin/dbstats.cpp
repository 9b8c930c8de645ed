// File statistics: see dbstats.h.
#include "dbadmin/dbstats.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "dbadmin/dbprops.h"
#include "persist/lookups.h"
#include "persist/storelib.h"
#include "records/modeltables.h"

namespace {

// Counted as records beside kTypeRecord in dpCollectStats. The type is looked at only for ids with
// parent 0.
constexpr int32_t kStatRecordType1 = 0x30000001;
constexpr int32_t kStatRecordType2 = 0x30000002;
constexpr int32_t kStatFolderType1 = 0x40000001;
constexpr const char* kStatCrLf = "\r\n";
// The caption and the window events are served once in this many ids.
constexpr int32_t kEventEvery = 250;
// Taken as a remainder, so the calls fall on ids 10, 260, 510 and so on; the first comes early and
// the caption does not stay empty for long.
constexpr int32_t kEventAt = 10;
// A strip is drawn once the position moved more than this many units.
constexpr int kStripMin = 20;
// The word after the percentage in the page's progress caption.
constexpr int16_t kScannedText = 6670;

std::string label(int16_t id, int16_t line) { return txtGet(id, line) + ": "; }

}  // namespace

// Works in two passes: the store's walk notes one kind per id, then a plain loop over the ids
// counts them and calls the sink. Also returns false, with zero counts, when there is no store
// interface. Every existing id lands in exactly one of first, last and middle; records, folders
// and files are parts of first, and a first part of another type raises first alone.
bool dpCollectStats(int width, const StatWalkSink& sink, StatCounts& counts) {
    counts = StatCounts{};
    const StrovaneApi* api = strovaneApi();
    if (!api) return false;
    api->ffProGetElN(&counts.n);
    const int32_t n = counts.n;
    // The layout facts of every id come from the store in one call, kept as
    // one byte each (what the counts and the strip need); the strip and the
    // window's events follow from them afterwards, outside the store (the
    // events may run code that calls it).
    enum Kind : uint8_t { kNone, kRecord, kFolder, kFile, kOtherFirst, kLast, kMiddle };
    // Indexed by id, so place 0 stays unused. The table keeps this size during the walk; a
    // negative n gives an empty one.
    std::vector<uint8_t> kinds(static_cast<size_t>(std::max(n, 0)), kNone);
    int32_t result = 1;
    api->ffProWalkLayout(
        [](void* ctx, int32_t id, int32_t exists, int32_t parent, int32_t next, int32_t type) -> int32_t {
            auto& k = *static_cast<std::vector<uint8_t>*>(ctx);
            // An id outside the table would write past its end, so it is dropped; an id that does
            // not exist keeps kNone.
            if (id < 0 || static_cast<size_t>(id) >= k.size() || exists == 0) return 0;
            uint8_t kind = kOtherFirst;
            // A parent other than 0 marks a continuation part, and its type is then ignored.
            // Without a next part it closes its chain.
            if (parent != 0) kind = static_cast<uint8_t>(next == 0 ? kLast : kMiddle);
            else if (type == kTypeRecord || type == kStatRecordType1 || type == kStatRecordType2) kind = kRecord;
            else if (type == kTypeFolder || type == kStatFolderType1) kind = kFolder;
            else if (type == kTypeFileRaw) kind = kFile;
            k[static_cast<size_t>(id)] = kind;
            return 0;
        },
        &kinds, &result);
    int x0 = 0;
    // The body runs only when n is 2 or more, so the division by n - 1 below never divides by
    // zero. The last id gives p = 1 and x = width.
    for (int32_t id = 1; id <= n - 1; ++id) {
        const uint8_t kind = static_cast<size_t>(id) < kinds.size() ? kinds[static_cast<size_t>(id)] : uint8_t{kNone};
        if (kind != kNone) {
            int32_t colour = kStatFirstColour;
            if (kind == kLast) {
                ++counts.last;
                colour = kStatLastColour;
            } else if (kind == kMiddle) {
                ++counts.middle;
                colour = kStatMiddleColour;
            } else {
                ++counts.first;
                if (kind == kRecord) ++counts.records;
                else if (kind == kFolder) ++counts.folders;
                else if (kind == kFile) ++counts.files;
            }
            const double p = static_cast<double>(id) / (n - 1);
            const int x = static_cast<int>(std::nearbyint(p * width));
            // With width 400 and n 1001, id 51 gives x = 20 and draws nothing; id 52 gives 21 and
            // fills 0 to 21 in its own colour. A rest of 20 units or less at the end is not drawn
            // and keeps the background.
            if (x - x0 > kStripMin) {
                if (sink.strip) sink.strip(x0, x, colour);
                x0 = x;
            }
            if (id % kEventEvery == kEventAt && sink.events) sink.events(static_cast<int>(p * 100));
        }
        // Asked after the events, which may have closed the page, and for missing ids too.
        if (sink.stillShown && !sink.stillShown()) return false;
    }
    return true;
}

std::string dpStatKbText(double bytes) {
    // 102.4 bytes are a tenth of a Kb: 1,600 bytes give 15.6, cut to 15 and written "1.5".
    const auto tenths = static_cast<int64_t>(std::floor(bytes / 102.4));
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text;
}

bool dpStatHeavilyChained(const StatCounts& c) {
    // Keeps the division below from a zero divisor, as in an empty store.
    if (c.first <= 0) return false;
    // With 100 first, 50 last and 70 middle parts this is (35 + 70) / 100 = 1.05, which counts as
    // heavy once n reaches 100.
    const double q = (c.last * 0.7 + c.middle) / c.first;
    return q >= 1 && c.n >= 100;
}

std::string dpStatReport(const StatCounts& c, double fileBytes) {
    std::string r;
    r += label(433, 0) + txtGet(432, dpStatHeavilyChained(c) ? 2 : 1) + kStatCrLf + kStatCrLf;
    r += label(430, 7) + dpStatKbText(fileBytes) + " Kb" + kStatCrLf + kStatCrLf;
    r += label(435, 0) + std::to_string(c.records) + kStatCrLf;
    r += label(435, 1) + std::to_string(c.folders) + kStatCrLf;
    r += label(435, 2) + std::to_string(c.files) + kStatCrLf + kStatCrLf;
    // The total of existing ids; n in the last line is larger, as it also covers ids that are not
    // in use.
    r += label(430, 6) + std::to_string(c.first + c.last + c.middle) + kStatCrLf;
    r += label(430, 4) + std::to_string(c.last) + kStatCrLf;
    r += label(430, 5) + std::to_string(c.middle) + kStatCrLf + kStatCrLf;
    r += label(427, 0) + std::to_string(c.n);
    return r;
}

void dpCollectStatsClick(DBProps& w) {
    const double bytes = frStoreFileSize();
    // The walk runs window events, so an enabled button could start a second walk inside the
    // first.
    w.StatButt1.SetEnabled(false);
    w.StatButt2.SetEnabled(false);
    w.StatInfo.Cls();
    const int width = static_cast<int>(std::nearbyint(w.StatInfo.ScaleWidth()));
    const int height = static_cast<int>(std::nearbyint(w.StatInfo.ScaleHeight()));
    // The background has the first-part colour; the strips are painted over it.
    w.StatInfo.Line(0, 0, width, height, kStatFirstColour, PicBox::LineKind::FilledBox);
    w.StatText.SetText(std::string());

    StatWalkSink sink;
    sink.strip = [&w, height](int x0, int x, int32_t colour) {
        w.StatInfo.Line(x0, 0, x, height, colour, PicBox::LineKind::FilledBox);
    };
    sink.events = [&w](int percent) {
        QApplication::processEvents();
        w.StatLab2.SetCaption(std::to_string(percent) + "% " + txtGet(kScannedText, 0));
    };
    sink.stillShown = [&w] { return w.isVisible() && w.StatFrame.isVisible(); };
    StatCounts counts;
    const bool done = dpCollectStats(width, sink, counts);
    w.StatLab2.SetCaption(std::string());
    w.StatButt1.SetEnabled(true);
    w.StatButt2.SetEnabled(true);
    // Partial counts are not reported: the map is cleared and the text box stays empty as set
    // above.
    if (!done) {
        suMsgBox(txtGet(431, 2), vbExclamation | vbOKOnly);
        w.StatInfo.Cls();
        return;
    }
    w.StatText.SetText(dpStatReport(counts, bytes));
    w.FitStatReport();
}
