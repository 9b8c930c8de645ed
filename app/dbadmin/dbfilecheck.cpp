// The check of a database file for damage (dpCheckFile, dpCheckSummary; see
// dbcheck.h): the store hands over every element whose parts are sound, and
// the folder and record elements among them are read here as strictly as
// their layout allows.
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/partext.h"
#include "core/textroutines.h"
#include "core/textable.h"
#include "dbadmin/dbcheck.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/recordelem.h"
#include "persist/storelib.h"
#include "records/attachments.h"

namespace {

constexpr int32_t kOldFolderType = 0x40000001;
constexpr int32_t kOldRecordType1 = 0x30000001;
constexpr int32_t kOldRecordType2 = 0x30000002;
// Field numbers of a record: the form's own fields count up from 1; the
// system fields and the link lists lie between this and -1.
constexpr int32_t kLowestFieldId = -1300000;
// Without the record's form, the highest field number taken as possible.
constexpr int32_t kHighestFieldIdWithoutForm = 1 << 20;
// The record header: type word, id, form, folder (int32 each), field count (int16).
constexpr size_t kRecordHeadSize = 18;
// Damaged elements named in the summary; the rest are counted.
constexpr size_t kNamedInSummary = 5;
// Longest record title shown.
constexpr size_t kTitleChars = 40;

// The check's texts: summary, names of elements, reasons.
constexpr int16_t kSummaryTexts = 7553;
constexpr int16_t kNameTexts = 7554;
constexpr int16_t kReasonTexts = 7555;

enum Reason : int16_t {
    kFieldTableDoesNotFit = 0,
    kOtherId = 1,
    kImpossibleField = 2,
    kFieldTwice = 3,
    kBytesAfterLastField = 4,
    kControlCodes = 5,
    kRecordListDoesNotFit = 6,
};

int32_t le32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

// Control codes that no stored text holds: the program keeps tab, line
// ends, form feeds and its own separators (1, 5 to 8, 30, 31) in texts,
// never the others.
bool strayControl(unsigned char c) {
    if (c >= 0x20) return false;
    switch (c) {
        case 1: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
        case 0x1e: case 0x1f:
            return false;
        default:
            return true;
    }
}

bool holdsStrayControl(std::string_view text) {
    // Eight bytes at a time while none is below 0x20 (almost every text);
    // only a word that holds one is looked at byte by byte.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if (((w - kOnes * 0x20) & ~w & kHighs) == 0) continue;
        for (size_t k = i; k < i + 8; ++k)
            if (strayControl(static_cast<unsigned char>(text[k]))) return true;
    }
    for (; i < text.size(); ++i)
        if (strayControl(static_cast<unsigned char>(text[i]))) return true;
    return false;
}

// Reads a folder element's fields in order; `bad` once something does not fit.
struct FolderReader {
    std::string_view b;
    size_t pos = 0;
    bool bad = false;
    int32_t i32() {
        if (bad || b.size() - pos < 4) {
            bad = true;
            return 0;
        }
        const int32_t v = le32(b.data() + pos);
        pos += 4;
        return v;
    }
    std::string_view text() {
        const int32_t n = i32();
        if (bad || n < 0 || static_cast<size_t>(n) > b.size() - pos) {
            bad = true;
            return {};
        }
        std::string_view t = b.substr(pos, static_cast<size_t>(n));
        pos += static_cast<size_t>(n);
        return t;
    }
};

struct FolderSeen {
    std::string name;
    std::vector<int32_t> records;
};

struct RecordSeen {
    int32_t folderId = 0;
    std::string title;
    bool listed = false;  // some folder's list names it
};

// What the walk learnt: damage by id (in id order), folders and records read.
struct Walk {
    std::map<int32_t, std::string> damage;
    std::vector<std::string> layout;
    std::map<int32_t, FolderSeen> folders;
    std::unordered_map<int32_t, RecordSeen> records;
    std::map<int32_t, const FormRec*> forms;
    // Something the repair passes change although it is not damage: an
    // element of an older kind (saved again in the current one), a record
    // whose attachment count is negative.
    bool mendable = false;
    std::set<int32_t> recordElements;  // the damaged elements whose type word is a record's
};

std::string reason(Reason r) { return txtGet(kReasonTexts, r); }

// A folder element: its record list must fit it and it must carry its own id.
void readFolder(Walk& w, int32_t id, int32_t type, std::string_view bytes) {
    if (type == kOldFolderType) w.mendable = true;
    FolderReader in{bytes};
    in.i32();
    if (type != kOldFolderType) in.text();  // property string
    in.i32();                                // back colour
    in.text();                               // icon
    const int32_t ownId = in.i32();
    const std::string_view name = in.text();
    in.i32();  // sequence number
    const int32_t records = in.i32();
    const int32_t subfolders = in.i32();
    in.i32();  // parent
    in.i32();  // table sheet
    if (!in.bad && ownId != id) {
        w.damage.emplace(id, reason(kOtherId));
        return;
    }
    FolderSeen seen;
    if (!in.bad && !holdsStrayControl(name)) seen.name.assign(name.substr(0, kTitleChars));
    if (in.bad || records < 0 || records > kMaxFolderRecords || subfolders < 0 ||
        subfolders > kMaxSubfolders ||
        (static_cast<size_t>(records) + static_cast<size_t>(subfolders)) * 4 > bytes.size() - in.pos) {
        w.damage.emplace(id, reason(kRecordListDoesNotFit));
    } else {
        in.pos += static_cast<size_t>(subfolders) * 4;
        seen.records.reserve(static_cast<size_t>(records));
        for (int32_t k = 0; k < records; ++k) seen.records.push_back(in.i32());
    }
    w.folders.emplace(id, std::move(seen));
}

// A record element: read as strictly as the record reader, and more.
void readRecord(Walk& w, int32_t id, std::string_view bytes) {
    RecordElementView view;
    if (!neParseRecordElement(bytes, id, view)) {
        const bool otherId = bytes.size() >= 8 && le32(bytes.data() + 4) != id;
        w.damage.emplace(id, reason(otherId ? kOtherId : kFieldTableDoesNotFit));
        return;
    }
    RecordSeen seen;
    seen.folderId = view.folderId;
    const auto form = w.forms.find(view.formId);
    const FormRec* f = form == w.forms.end() ? nullptr : form->second;
    const int32_t highest = f ? f->nextElementId - 1 : kHighestFieldIdWithoutForm;
    const auto n = static_cast<size_t>(view.fieldCount);
    // The field numbers, sorted below to find one given twice (a reused
    // table: one set of nodes per record costs more than the rest of the
    // record's reading).
    static thread_local std::vector<int32_t> ids;
    ids.clear();
    std::optional<Reason> bad;
    size_t badAt = n;  // the field where bad was found
    int32_t start = 0;
    for (size_t k = 0; k < n; ++k) {
        const int32_t field = le32(view.fieldIds + 4 * k);
        const int32_t end = le32(view.ends + 4 * k);
        const std::string_view text(view.texts + start, static_cast<size_t>(end - start));
        start = end;
        ids.push_back(field);
        std::optional<Reason> here;
        if (field == 0 || field < kLowestFieldId || field > highest) here = kImpossibleField;
        if (holdsStrayControl(text)) here = here.value_or(kControlCodes);
        else if (field == kAttachmentsField && ParGetNum(text, "filen") < 0) w.mendable = true;
        else if (f && field == f->titleElementId && !text.empty())
            seen.title.assign(text.substr(0, kTitleChars));
        if (here && !bad) {
            bad = here;
            badAt = k;
        }
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        // The first field that repeats an earlier one; the reason found
        // first, field by field, is the one given (a repeat is told before
        // control codes in the same field, after an impossible number).
        std::set<int32_t> earlier;
        size_t k = 0;
        while (earlier.insert(le32(view.fieldIds + 4 * k)).second) ++k;
        if (k < badAt || (k == badAt && bad == kControlCodes)) bad = kFieldTwice;
    }
    if (!bad && kRecordHeadSize + 8 * n + static_cast<size_t>(start) != bytes.size())
        bad = kBytesAfterLastField;
    if (bad) w.damage.emplace(id, reason(*bad));
    w.records.emplace(id, std::move(seen));
}

// The element as a user knows it: kind, number, title and folder.
std::string nameOf(const Walk& w, int32_t id) {
    if (id == 0) return txtGet(kNameTexts, 3);
    if (auto f = w.folders.find(id); f != w.folders.end()) {
        std::string s = glMsgArgs(txtGet(kNameTexts, 1), {std::to_string(id)});
        if (!f->second.name.empty()) s += " \"" + f->second.name + "\"";
        return s;
    }
    auto r = w.records.find(id);
    int32_t folderId = r != w.records.end() ? r->second.folderId : 0;
    // A record whose head is damaged: the folder that lists it.
    if (r == w.records.end() || !w.folders.count(folderId))
        for (const auto& [fid, folder] : w.folders)
            if (std::find(folder.records.begin(), folder.records.end(), id) != folder.records.end()) {
                folderId = fid;
                break;
            }
    const bool isRecord = r != w.records.end() || folderId != 0;
    if (!isRecord) return glMsgArgs(txtGet(kNameTexts, 2), {std::to_string(id)});
    std::string s = glMsgArgs(txtGet(kNameTexts, 0), {std::to_string(id)});
    if (r != w.records.end() && !r->second.title.empty()) s += " \"" + r->second.title + "\"";
    if (auto f = w.folders.find(folderId); f != w.folders.end() && !f->second.name.empty())
        s += " " + glMsgArgs(txtGet(kNameTexts, 4), {f->second.name});
    return s;
}

struct VisitContext {
    Walk* walk;
    int32_t visited = 0;
};

int32_t visitElement(void* ctx, int32_t id, const char* content, int32_t size, const char* problem) {
    auto& c = *static_cast<VisitContext*>(ctx);
    Walk& w = *c.walk;
    if (id == 0) {
        w.layout.emplace_back(problem ? problem : "");
        return 0;
    }
    ++c.visited;
    if (problem && *problem) {
        w.damage.emplace(id, problem);
        return 0;
    }
    const std::string_view bytes(content ? content : "", static_cast<size_t>(std::max(size, 0)));
    const int32_t type = bytes.size() >= 4 ? le32(bytes.data()) : 0;
    if (type == kTypeFolder || type == kOldFolderType) readFolder(w, id, type, bytes);
    else if (type == kTypeRecord) {
        readRecord(w, id, bytes);
        if (w.damage.count(id)) w.recordElements.insert(id);
    } else if (type == kOldRecordType1 || type == kOldRecordType2) {
        w.mendable = true;
    }
    return 0;
}

// Whether the repair passes would change anything: they would not when
// nothing is damaged, no element is of an older kind, every list entry
// names a record filed under that folder, and every record is listed.
bool repairsWanted(Walk& w, const DbCheckFindings& out) {
    if (!out.readable || out.stopped || !out.damaged.empty() || w.mendable) return true;
    size_t listed = 0;
    for (const auto& [folderId, folder] : w.folders)
        for (const int32_t id : folder.records) {
            const auto r = w.records.find(id);
            if (r == w.records.end() || r->second.folderId != folderId || r->second.listed) return true;
            r->second.listed = true;
            ++listed;
        }
    return listed != w.records.size();
}

void reportProgress(void* ctx, int32_t* answer, int32_t* percent) {
    const auto& progress = *static_cast<const DbCheckProgress*>(ctx);
    if (progress && !progress(*percent)) *answer = 1;
}

}  // namespace

DbCheckFindings dpCheckFile(const QString& path, const DbCheckProgress& progress) {
    DbCheckFindings out;
    const StrovaneApi* api = strovaneApi();
    if (!api) {
        out.damaged.push_back({0, txtGet(kNameTexts, 3), "the store library is not loaded"});
        return out;
    }
    Walk walk;
    // The open database's forms give record titles and field numbers.
    if (!DbPath.isEmpty() && path == DbPath) {
        for (const FormRec& f : FormsTable) walk.forms.emplace(f.id, &f);
        // Room for a record per id of the open file at once, instead of
        // the table growing step by step as the records come.
        int32_t ids = 0;
        api->ffProGetElN(&ids);
        walk.records.reserve(static_cast<size_t>(std::max(ids, 0)));
    }
    VisitContext ctx{&walk};
    const QByteArray file = path.toUtf8();
    int32_t elements = 0, result = 1;
    api->ffCheckFile(file.constData(), visitElement, &ctx, reportProgress,
                     const_cast<DbCheckProgress*>(&progress), &elements, &result);
    out.readable = result != 1;
    out.stopped = result == 2;
    out.elements = elements;
    for (const std::string& l : walk.layout) out.damaged.push_back({0, txtGet(kNameTexts, 3), l});
    for (const auto& [id, why] : walk.damage)
        out.damaged.push_back({id, nameOf(walk, id), why, walk.recordElements.count(id) != 0});
    out.repairsWanted = repairsWanted(walk, out);
    return out;
}

std::string dpCheckSummary(const DbCheckFindings& findings) {
    if (!findings.readable) {
        const std::string why = findings.damaged.empty() ? std::string() : findings.damaged.front().reason;
        return glMsgArgs(txtGet(kSummaryTexts, 4), {why});
    }
    const std::string count =
        QLocale().toString(static_cast<qlonglong>(findings.elements)).toStdString();
    // The layout's problems count once, as one damaged thing.
    size_t layout = 0;
    std::vector<std::string> named;
    for (const DbDamage& d : findings.damaged) {
        if (d.id == 0 && layout++ > 0) continue;
        named.push_back(d.what);
    }
    std::string s;
    if (named.empty()) {
        s = glMsgArgs(txtGet(kSummaryTexts, 0), {count});
    } else {
        std::string list;
        for (size_t k = 0; k < std::min(named.size(), kNamedInSummary); ++k)
            list += (k ? ", " : "") + named[k];
        if (named.size() > kNamedInSummary)
            list += " " + glMsgArgs(txtGet(kSummaryTexts, 3), {std::to_string(named.size() - kNamedInSummary)});
        s = named.size() == 1 ? glMsgArgs(txtGet(kSummaryTexts, 1), {list})
                              : glMsgArgs(txtGet(kSummaryTexts, 2), {std::to_string(named.size()), list});
    }
    if (findings.stopped) s += " " + txtGet(kSummaryTexts, 5);
    return s;
}
