// The check of a database file for damage (see dbfilecheck.h): the store
// hands over every element whose parts are sound, and the folder and record
// elements among them are read here as strictly as their layout allows.
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/counted.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "core/textable.h"
#include "persist/damagedtext.h"
#include "persist/dbdamage.h"
#include "persist/dbfilecheck.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/recordelem.h"
#include "persist/storelib.h"

namespace {

constexpr int32_t kOldFolderType = 0x40000001;
constexpr int32_t kOldRecordType1 = 0x30000001;
constexpr int32_t kOldRecordType2 = 0x30000002;
// The record header: type word, id, form, folder (int32 each), field count (int16).
constexpr size_t kRecordHeadSize = 18;
// Damaged elements named in the summary; the rest are counted.
constexpr size_t kNamedInSummary = 5;
// Longest record title shown.
constexpr size_t kTitleChars = 40;

// The check's texts: summary, names of elements, reasons.
constexpr int16_t kSummaryTexts = 7553;
constexpr int16_t kNameTexts = 7554;
// Its lines naming a picture of the picture library and an icon, and a
// stored file no sound record names.
constexpr int16_t kPictureLine = 5, kIconLine = 6, kStoredFileLine = 7;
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
// A reason this check gives in plain words of its own.
constexpr int16_t kMissing = -1;
constexpr int32_t kHeadElementId = 1;
constexpr int32_t kFormsElementId = 2;

int32_t le32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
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

// A folder read: its name (empty when unreadable) and its record list.
struct FolderSeen {
    int32_t id = 0;
    std::string name;
    std::vector<int32_t> records;
};

// One damaged element: its reason and, for a record whose head could be
// read, its title (kept only for damaged records: naming is all it is for).
struct Found {
    int32_t id = 0;
    std::string why;
    std::string title;
    bool recordElement = false;  // its type word is a record's
    bool listsSound = false;     // the damage leaves the folders' lists sound
    bool storedFile = false;     // its type word is a stored file's
    bool folderElement = false;  // its type word is a folder's
};

// What the walk knows of one id: nothing, a record read (its value: the
// folder its head names) or a folder read (its value: its place in
// Walk::folders); and for a record whether some folder's list names it.
constexpr uint8_t kNothingSeen = 0;
constexpr uint8_t kRecordSeen = 1;
constexpr uint8_t kFolderSeen = 2;
constexpr uint8_t kListed = 4;

// The kind and value of every id: ids from 0 up in two flat arrays (the
// library hands ids out in order and the walk comes in id order; five bytes
// an id), any other id a damaged layout table may hold in an ordered map.
class IdTable {
public:
    // Room for ids below `ids` at once.
    void reserve(int32_t ids) {
        values_.reserve(static_cast<size_t>(std::max(ids, 0)));
        flags_.reserve(static_cast<size_t>(std::max(ids, 0)));
    }
    void mark(int32_t id, uint8_t kind, int32_t value) {
        if (id >= 0 && static_cast<size_t>(id) < denseBound()) {
            const auto k = static_cast<size_t>(id);
            if (k >= flags_.size()) {
                values_.resize(k + 1);
                flags_.resize(k + 1);
            }
            values_[k] = value;
            flags_[k] = kind;
        } else {
            other_[id] = {value, kind};
        }
    }
    // The kind of id (kNothingSeen when not seen), value set when seen.
    uint8_t kind(int32_t id, int32_t& value) const {
        if (id >= 0 && static_cast<size_t>(id) < flags_.size()) {
            value = values_[static_cast<size_t>(id)];
            return flags_[static_cast<size_t>(id)] & 3;
        }
        const auto it = other_.find(id);
        if (it == other_.end()) return kNothingSeen;
        value = it->second.first;
        return it->second.second & 3;
    }
    // Marks a record listed; false when it was before (or is unknown).
    bool list(int32_t id) {
        uint8_t* f = nullptr;
        if (id >= 0 && static_cast<size_t>(id) < flags_.size()) f = &flags_[static_cast<size_t>(id)];
        else if (const auto it = other_.find(id); it != other_.end()) f = &it->second.second;
        if (!f || (*f & kListed)) return false;
        *f |= kListed;
        return true;
    }

private:
    // Ids below this grow the arrays; a far larger one (only damage makes
    // one) goes to the map instead.
    size_t denseBound() const { return std::max<size_t>(size_t(1) << 20, 2 * flags_.capacity()); }
    std::vector<int32_t> values_;
    std::vector<uint8_t> flags_;
    std::map<int32_t, std::pair<int32_t, uint8_t>> other_;
};

// What the walk learnt: damage (in id order), folders (in id order) and
// records read.
struct Walk {
    std::vector<Found> damage;
    std::vector<std::string> layout;
    std::vector<FolderSeen> folders;
    IdTable seen;
    size_t records = 0;  // records whose head was read
    // The open database's forms by id (the first of an id), and the last found.
    std::vector<std::pair<int32_t, const FormRec*>> forms;
    int32_t lastFormId = 0;
    const FormRec* lastForm = nullptr;
    bool lastFormKnown = false;
    // Something the repair passes change although it is not damage: an
    // element of an older kind (saved again in the current one), a record
    // whose attachment count is negative.
    bool mendable = false;
    std::vector<int32_t> fieldIds;  // a record's field numbers, sorted to find one given twice
    // The record that keeps each stored file (in its attachment list or a
    // file or picture field), with its title: a damaged stored file is
    // named by it.
    struct FileOwner {
        int32_t record = 0;
        std::string title;
        bool attachment = false;
    };
    std::unordered_map<int32_t, FileOwner> fileOwners;
    // The open database's pictures of its picture library and its icons,
    // by element id, named as a user knows them: a damaged one is named so
    // (no record or folder lists it).
    std::unordered_map<int32_t, std::string> libraryItems;
    // The elements every database opens with, heard (sound or not).
    bool headHeard = false, formsHeard = false, mainHeard = false;

    void damaged(int32_t id, std::string why, bool recordElement = false, std::string_view title = {}) {
        damage.push_back({id, std::move(why), std::string(title), recordElement});
    }
    const FormRec* form(int32_t id) {
        if (lastFormKnown && id == lastFormId) return lastForm;
        const auto it = std::lower_bound(forms.begin(), forms.end(), id,
                                         [](const auto& f, int32_t v) { return f.first < v; });
        lastForm = it != forms.end() && it->first == id ? it->second : nullptr;
        lastFormId = id;
        lastFormKnown = true;
        return lastForm;
    }
    const FolderSeen* folder(int32_t id) const {
        int32_t at = 0;
        return seen.kind(id, at) == kFolderSeen ? &folders[static_cast<size_t>(at)] : nullptr;
    }
};

std::string reason(int16_t r) {
    if (r == kMissing) return "it is missing from the file's layout";
    return txtGet(kReasonTexts, r);
}

// The store's words for a part of an element that is not sound ("part 25 of
// the element is not at its address"), said as a user understands them.
std::string partReason(std::string_view problem) {
    struct Said {
        const char* store;
        int16_t line;
    };
    // Lines of kReasonTexts from 7 on.
    static constexpr Said kSaid[] = {
        {"is not at its address", 7},  {"lies outside the file's blocks", 8}, {"has no place in the layout table", 9},
        {"is reached twice", 10},      {"before it, not", 10},                {"cannot be read", 11},
        {"compressed bytes are damaged", 12},
    };
    for (const Said& s : kSaid)
        if (problem.find(s.store) != std::string_view::npos) return txtGet(kReasonTexts, s.line);
    return std::string(problem);
}

// A folder element: its record list must fit it and it must carry its own id.
void readFolder(Walk& w, int32_t id, int32_t type, std::string_view bytes) {
    if (type == kOldFolderType) w.mendable = true;
    const DbFolderHead head = dpReadFolderHead(bytes);
    if (!head.bad && head.ownId != id) {
        w.damaged(id, reason(kOtherId));
        w.damage.back().folderElement = true;
        return;
    }
    FolderSeen seen;
    seen.id = id;
    if (!head.bad && !neHoldsStrayControl(head.name)) seen.name.assign(std::string_view(head.name).substr(0, kTitleChars));
    if (!head.listFits) {
        w.damaged(id, reason(kRecordListDoesNotFit));
    } else {
        const char* list = bytes.data() + head.listAt + static_cast<size_t>(head.subfolders) * 4;
        seen.records.resize(static_cast<size_t>(head.records));
        if (head.records > 0) std::memcpy(seen.records.data(), list, static_cast<size_t>(head.records) * 4);
    }
    w.seen.mark(id, kFolderSeen, static_cast<int32_t>(w.folders.size()));
    w.folders.push_back(std::move(seen));
}

// Notes the stored files a sound record keeps: its attachment list's
// entries (file<k>id) and its file values (file_id). Only records whose
// texts name a file are looked at field by field.
void noteStoredFiles(Walk& w, int32_t id, const RecordElementView& view, std::string_view title) {
    const auto n = static_cast<size_t>(view.fieldCount);
    if (n == 0) return;
    const std::string_view texts(view.texts, static_cast<size_t>(le32(view.ends + 4 * (n - 1))));
    if (texts.find("file") == std::string_view::npos) return;
    const auto own = [&](int32_t fileId, bool attachment) {
        if (fileId > 0) w.fileOwners.try_emplace(fileId, Walk::FileOwner{id, std::string(title), attachment});
    };
    int32_t start = 0;
    for (size_t k = 0; k < n; ++k) {
        const int32_t end = le32(view.ends + 4 * k);
        const std::string_view text(view.texts + start, static_cast<size_t>(end - start));
        start = end;
        if (text.find("file") == std::string_view::npos) continue;
        if (le32(view.fieldIds + 4 * k) == kFieldAttachmentList) {
            const int32_t count = std::clamp(ParGetNum(text, "filen"), 0, 100000);
            for (int32_t e = 1; e <= count; ++e) own(ParGetNum(text, "file" + std::to_string(e) + "id"), true);
        } else {
            own(ParGetNum(text, "file_id"), false);
        }
    }
}

// A record element: read as strictly as the record reader, and more. Sound
// records cost no allocation: only a damaged one keeps its reason and title.
void readRecord(Walk& w, int32_t id, std::string_view bytes) {
    RecordElementView view;
    if (!neParseRecordElement(bytes, id, view)) {
        const bool otherId = bytes.size() >= 8 && le32(bytes.data() + 4) != id;
        w.damaged(id, reason(otherId ? kOtherId : kFieldTableDoesNotFit), true);
        return;
    }
    const FormRec* f = w.form(view.formId);
    const auto n = static_cast<size_t>(view.fieldCount);
    std::string_view title;
    std::optional<Reason> bad;
    size_t badAt = n;  // the field where bad was found
    int32_t start = 0;
    // All the texts lie one after the other: looked at in one pass, and
    // text by text only when that pass finds a code no text holds.
    const size_t textBytes = n == 0 ? 0 : static_cast<size_t>(le32(view.ends + 4 * (n - 1)));
    const bool anyCodes = neHoldsStrayControl(std::string_view(view.texts, textBytes));
    // Field numbers in increasing order cannot repeat one; only a table
    // out of order is sorted to look.
    bool increasing = true;
    int32_t previous = 0;
    for (size_t k = 0; k < n; ++k) {
        const int32_t field = le32(view.fieldIds + 4 * k);
        const int32_t end = le32(view.ends + 4 * k);
        const std::string_view text(view.texts + start, static_cast<size_t>(end - start));
        start = end;
        if (k > 0 && field <= previous) increasing = false;
        previous = field;
        std::optional<Reason> here;
        if (!neFieldIdPossible(field)) here = kImpossibleField;
        if (anyCodes && neFieldValueDamaged(field, text)) here = here.value_or(kControlCodes);
        else if (field == kFieldAttachmentList && ParGetNum(text, "filen") < 0) w.mendable = true;
        else if (f && field == f->titleElementId && !text.empty())
            title = text.substr(0, kTitleChars);
        if (here && !bad) {
            bad = here;
            badAt = k;
        }
    }
    if (!increasing) {
        w.fieldIds.resize(n);
        for (size_t k = 0; k < n; ++k) w.fieldIds[k] = le32(view.fieldIds + 4 * k);
        std::sort(w.fieldIds.begin(), w.fieldIds.end());
        if (std::adjacent_find(w.fieldIds.begin(), w.fieldIds.end()) != w.fieldIds.end()) {
            // The first field that repeats an earlier one; the reason found
            // first, field by field, is the one given (a repeat is told
            // before control codes in the same field, after an impossible
            // number).
            size_t k = 1;
            for (;; ++k) {
                const int32_t field = le32(view.fieldIds + 4 * k);
                bool earlier = false;
                for (size_t j = 0; j < k && !earlier; ++j) earlier = le32(view.fieldIds + 4 * j) == field;
                if (earlier) break;
            }
            if (k < badAt || (k == badAt && bad == kControlCodes)) bad = kFieldTwice;
        }
    }
    if (!bad && kRecordHeadSize + 8 * n + static_cast<size_t>(start) != bytes.size())
        bad = kBytesAfterLastField;
    if (!bad) noteStoredFiles(w, id, view, title);
    if (bad) w.damaged(id, reason(*bad), true, title);
    w.seen.mark(id, kRecordSeen, view.folderId);
    ++w.records;
}

// The element as a user knows it: kind, number, title and folder.
// firstListing gives the folder whose list names a record first, 0 when none.
std::string nameOf(const Walk& w, const Found& d, const std::function<int32_t(int32_t)>& firstListing) {
    const int32_t id = d.id;
    if (id == 0) return txtGet(kNameTexts, 3);
    if (id == kHeadElementId) return "the database's head";
    if (id == kFormsElementId) return "the forms";
    if (id == kMainFolderId && !w.folder(id)) return "the main folder";
    if (const FolderSeen* f = w.folder(id)) {
        std::string s = glMsgArgs(txtGet(kNameTexts, 1), {std::to_string(id)});
        if (!f->name.empty()) s += " \"" + f->name + "\"";
        return s;
    }
    int32_t folderId = 0;
    const bool read = w.seen.kind(id, folderId) == kRecordSeen;
    if (!read) folderId = 0;
    // A record whose head is damaged: the folder that lists it.
    if (!read || !w.folder(folderId))
        if (const int32_t listing = firstListing(id)) folderId = listing;
    const bool isRecord = read || folderId != 0;
    if (!isRecord) {
        if (const auto item = w.libraryItems.find(id); item != w.libraryItems.end()) return item->second;
        // A stored file: named by the record that keeps it.
        const auto owner = w.fileOwners.find(id);
        if (owner == w.fileOwners.end())
            return glMsgArgs(txtGet(kNameTexts, d.folderElement ? 1 : d.storedFile ? kStoredFileLine : 2),
                             {std::to_string(id)});
        Found of{owner->second.record, {}, owner->second.title, true};
        return std::string(owner->second.attachment ? "an attached file of " : "a stored file or picture of ") +
               nameOf(w, of, firstListing);
    }
    std::string s = glMsgArgs(txtGet(kNameTexts, 0), {std::to_string(id)});
    if (read && !d.title.empty()) s += " \"" + d.title + "\"";
    if (const FolderSeen* f = w.folder(folderId); f && !f->name.empty())
        s += " " + glMsgArgs(txtGet(kNameTexts, 4), {f->name});
    return s;
}

struct VisitContext {
    Walk* walk;
};

int32_t visitElement(void* ctx, int32_t id, const char* content, int32_t size, const char* problem) {
    Walk& w = *static_cast<VisitContext*>(ctx)->walk;
    if (id == 0) {
        w.layout.emplace_back(problem ? problem : "");
        return 0;
    }
    if (id == kHeadElementId) w.headHeard = true;
    if (id == kFormsElementId) w.formsHeard = true;
    if (id == kMainFolderId) w.mainHeard = true;
    if (problem && *problem) {
        // The sound parts before the damage (when there are any) still tell
        // what the element was: a record's form and folder, a folder's name.
        const std::string_view before(content ? content : "", static_cast<size_t>(std::max(size, 0)));
        const int32_t type = before.size() >= 4 ? le32(before.data()) : 0;
        if (type == kTypeRecord && before.size() >= kRecordHeadSize && le32(before.data() + 4) == id) {
            w.damaged(id, partReason(problem), true);
            w.seen.mark(id, kRecordSeen, le32(before.data() + 12));
        } else if (type == kTypeFolder || type == kOldFolderType) {
            const DbFolderHead head = dpReadFolderHead(before);
            w.damaged(id, partReason(problem));
            w.damage.back().folderElement = true;
            if (!head.bad && head.ownId == id) {
                FolderSeen seen;
                seen.id = id;
                if (!neHoldsStrayControl(head.name)) seen.name.assign(std::string_view(head.name).substr(0, kTitleChars));
                // The part of its record list that lies in the sound parts.
                const size_t fit = before.size() > head.listAt ? (before.size() - head.listAt) / 4 : 0;
                for (size_t k = static_cast<size_t>(std::max(head.subfolders, 0));
                     k < fit && k < static_cast<size_t>(std::max(head.subfolders, 0)) + static_cast<size_t>(std::max(head.records, 0)); ++k)
                    seen.records.push_back(le32(before.data() + head.listAt + 4 * k));
                w.seen.mark(id, kFolderSeen, static_cast<int32_t>(w.folders.size()));
                w.folders.push_back(std::move(seen));
            }
        } else {
            w.damaged(id, partReason(problem));
            if (type == kTypeFileRaw || type == kTypeFileCompressed) w.damage.back().storedFile = true;
        }
        return 0;
    }
    const std::string_view bytes(content ? content : "", static_cast<size_t>(std::max(size, 0)));
    const int32_t type = bytes.size() >= 4 ? le32(bytes.data()) : 0;
    if (type == kTypeRecord) readRecord(w, id, bytes);
    else if (type == kTypeFolder || type == kOldFolderType) readFolder(w, id, type, bytes);
    else if (type == kOldRecordType1 || type == kOldRecordType2) w.mendable = true;
    return 0;
}

// Whether the repair passes would change anything: they would not when
// nothing is damaged, no element is of an older kind, every list entry
// names a record filed under that folder, and every record is listed.
bool repairsWanted(Walk& w, const DbCheckFindings& out) {
    if (!out.readable || out.stopped || !out.damaged.empty() || w.mendable) return true;
    size_t listed = 0;
    for (const FolderSeen& folder : w.folders)
        for (const int32_t id : folder.records) {
            int32_t filedUnder = 0;
            if (w.seen.kind(id, filedUnder) != kRecordSeen || filedUnder != folder.id || !w.seen.list(id))
                return true;
            ++listed;
        }
    return listed != w.records;
}

void reportProgress(void* ctx, int32_t* answer, int32_t* percent) {
    const auto& progress = *static_cast<const DbCheckProgress*>(ctx);
    if (progress && !progress(*percent)) *answer = 1;
}

}  // namespace

DbFolderHead dpReadFolderHead(std::string_view bytes) {
    DbFolderHead h;
    FolderReader in{bytes};
    const int32_t type = in.i32();
    if (type != kOldFolderType) h.props = std::string(in.text());
    h.backColour = in.i32();
    h.icon = std::string(in.text());
    h.ownId = in.i32();
    h.name = std::string(in.text());
    h.sequence = in.i32();
    h.records = in.i32();
    h.subfolders = in.i32();
    h.parent = in.i32();
    h.sheet = in.i32();
    h.bad = in.bad;
    h.listAt = in.pos;
    h.listFits = !in.bad && h.records >= 0 && h.records <= kMaxFolderRecords && h.subfolders >= 0 &&
                 h.subfolders <= kMaxSubfolders &&
                 (static_cast<size_t>(h.records) + static_cast<size_t>(h.subfolders)) * 4 <= bytes.size() - in.pos;
    return h;
}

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
        for (const FormRec& f : FormsTable) walk.forms.emplace_back(f.id, &f);
        std::stable_sort(walk.forms.begin(), walk.forms.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        walk.forms.erase(std::unique(walk.forms.begin(), walk.forms.end(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; }),
                         walk.forms.end());
        // Its pictures and icons, which the head names.
        const auto library = [&walk](const std::vector<int32_t>& ids, int32_t count, int16_t line,
                                     const std::vector<std::string>& names) {
            for (int32_t i = 0; i < std::min<int32_t>(count, static_cast<int32_t>(ids.size())); ++i)
                if (ids[static_cast<size_t>(i)] > 0 && static_cast<size_t>(i) < names.size())
                    walk.libraryItems.try_emplace(ids[static_cast<size_t>(i)],
                                                  glMsgArgs(txtGet(kNameTexts, line), {names[static_cast<size_t>(i)]}));
        };
        std::vector<std::string> pictureNames = Head.pictureCaptions;
        for (size_t i = 0; i < pictureNames.size() && i < Head.pictureCodes.size(); ++i)
            if (pictureNames[i].empty()) pictureNames[i] = Head.pictureCodes[i];
        library(Head.pictureIds, Head.pictureCount, kPictureLine, pictureNames);
        library(Head.iconIds, Head.iconCount, kIconLine, Head.iconCodes);
        // Room for every id of the open file at once, instead of the table
        // growing step by step as the elements come.
        int32_t ids = 0;
        api->ffProGetElN(&ids);
        walk.seen.reserve(ids);
    }
    VisitContext ctx{&walk};
    const QByteArray file = path.toUtf8();
    int32_t elements = 0, result = 1;
    api->ffCheckFile(file.constData(), visitElement, &ctx, reportProgress,
                     const_cast<DbCheckProgress*>(&progress), &elements, &result);
    out.readable = result != 1;
    out.stopped = result == 2;
    out.elements = elements;
    if (out.readable && !out.stopped) {
        // The open database's head as loaded: bytes written over its users'
        // and groups' texts leave codes no typed text holds.
        if (walk.headHeard && !DbPath.isEmpty() && path == DbPath && neDamagedUsersAndGroups() > 0) {
            walk.damaged(kHeadElementId, "its users and groups hold codes that no typed text holds");
            walk.damage.back().listsSound = true;
        }
        if (!walk.headHeard) walk.damaged(kHeadElementId, reason(kMissing));
        if (!walk.formsHeard) walk.damaged(kFormsElementId, reason(kMissing));
        if (!walk.mainHeard) walk.damaged(kMainFolderId, reason(kMissing));
    }
    for (const std::string& l : walk.layout) out.damaged.push_back({0, txtGet(kNameTexts, 3), l});
    // The store hands elements over in id order, once each; kept so should
    // it ever not.
    std::stable_sort(walk.damage.begin(), walk.damage.end(),
                     [](const Found& a, const Found& b) { return a.id < b.id; });
    walk.damage.erase(std::unique(walk.damage.begin(), walk.damage.end(),
                                  [](const Found& a, const Found& b) { return a.id == b.id; }),
                      walk.damage.end());
    // The first folder (in id order) whose list names an id, looked up in
    // a table made the first time a damaged record's head cannot say.
    std::unordered_map<int32_t, int32_t> listing;
    bool listingMade = false;
    const auto firstListing = [&](int32_t id) -> int32_t {
        if (!listingMade) {
            listingMade = true;
            for (const FolderSeen& f : walk.folders)
                for (const int32_t r : f.records) listing.try_emplace(r, f.id);
        }
        const auto it = listing.find(id);
        return it == listing.end() ? 0 : it->second;
    };
    for (const Found& d : walk.damage) {
        // A stored file named by its record, a picture of the library or an
        // icon: its damage touches no folder's list.
        int32_t value = 0;
        const bool storedFile = !d.recordElement && walk.seen.kind(d.id, value) == kNothingSeen &&
                                (d.storedFile || walk.fileOwners.count(d.id) != 0 || walk.libraryItems.count(d.id) != 0);
        out.damaged.push_back({d.id, nameOf(walk, d, firstListing), d.why, d.recordElement, d.listsSound || storedFile});
    }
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
        s = glMsgArgs(glCountForm(txtGet(kSummaryTexts, 0), findings.elements), {count});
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

std::vector<std::string> dpDamageLines(const DbCheckFindings& findings) {
    constexpr size_t kLayoutNamed = 3;
    std::vector<std::string> lines;
    size_t layout = 0;
    for (const DbDamage& d : findings.damaged)
        if (d.id != 0 || ++layout <= kLayoutNamed) lines.push_back(d.what + ": " + d.reason);
    if (layout > kLayoutNamed) {
        const auto more = static_cast<int64_t>(layout - kLayoutNamed);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(kLayoutNamed),
                     txtGet(kNameTexts, 3) + ": " +
                         glMsgCount("[*] more place where it does not hold together|[*] more places where it does not "
                                    "hold together",
                                    more));
    }
    return lines;
}

std::string dpOpenedStructureDamage() {
    // A damaged element's read says so only to this walk.
    DamageQuiet quiet;
    std::vector<std::string> damaged;
    std::vector<int32_t> queue{kMainFolderId};
    std::unordered_map<int32_t, bool> seen{{kMainFolderId, true}};
    std::string bytes;
    // The head's users and groups, read already: their texts decide which
    // menus the user gets.
    if (neDamagedUsersAndGroups() > 0) damaged.emplace_back("the users and groups");
    for (size_t k = 0; k < queue.size(); ++k) {
        const int32_t id = queue[k];
        bytes.clear();
        const bool began = f2ReadElBegin(id) != 0;
        const bool read = began && f2ReadWhole(bytes);
        f2ReadElEnd();
        if (began && !read) continue;  // its size is not known here: not judged
        const int32_t type = bytes.size() >= 4 ? le32(bytes.data()) : 0;
        const DbFolderHead head = read ? dpReadFolderHead(bytes) : DbFolderHead{};
        const bool sound = read && (type == kTypeFolder || type == kOldFolderType) && !head.bad &&
                           head.ownId == id && head.listFits;
        if (!sound) {
            std::string name = id == kMainFolderId ? std::string("the main folder")
                                                   : glMsgArgs(txtGet(kNameTexts, 1), {std::to_string(id)});
            if (id != kMainFolderId && !head.bad && head.ownId == id && !head.name.empty() &&
                !neHoldsStrayControl(head.name))
                name += " \"" + head.name.substr(0, kTitleChars) + "\"";
            damaged.push_back(std::move(name));
            continue;
        }
        for (int32_t s = 0; s < head.subfolders; ++s) {
            const int32_t sub = le32(bytes.data() + head.listAt + 4 * static_cast<size_t>(s));
            if (sub > kMainFolderId && seen.emplace(sub, true).second) queue.push_back(sub);
        }
    }
    if (damaged.empty()) return {};
    constexpr size_t kNamed = 3;
    std::string what;
    for (size_t i = 0; i < damaged.size() && i < kNamed; ++i) {
        if (i > 0) what += (i + 1 == damaged.size()) ? " and " : ", ";
        what += damaged[i];
    }
    if (damaged.size() > kNamed) what += " and " + std::to_string(damaged.size() - kNamed) + " other folders";
    return what + " cannot be read";
}
