// The rescue of a damaged database into a new file (see dbrescue.h).
//
// The work goes in four steps. The damage check names what is damaged; a
// second walk of the store's file check hands over the content of every
// element whose parts are sound. From those contents the new tree is
// planned in memory: which folder each record belongs to, which folder each
// folder hangs under, which lost folders are rebuilt. The new file then
// is written whole by the store with every element under its old id (the
// head, the forms and the folders made anew hold a placeholder for the
// moment), records already filed under the folder they now belong to.
// Last, with the new file open, the head and forms are read (or made
// anew), the folders are written with their new lists and "Rescued
// records" is added when needed.
#include "dbadmin/dbrescue.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "core/codec.h"
#include "core/counted.h"
#include "core/dblog.h"
#include "core/lebytes.h"
#include "core/paths.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin/dbcheckwin.h"
#include "persist/damagedtext.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/dbdamage.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/defaults.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/recordelem.h"
#include "persist/records.h"
#include "persist/storedfiles.h"
#include "persist/storelib.h"
#include "persist/storewatch.h"
#include "persist/textstore.h"
#include "ui/modal.h"

namespace {

constexpr int32_t kHeadId = 1;
constexpr int32_t kFormsId = 2;
// Head words of a file whose own head is gone: format 200 and 101, edition
// 100, engine 123 (those of a new database).
constexpr int32_t kNewHeadWords[4] = {200, 101, 100, 123};
// The folder that takes the records whose folder is lost.
const char* const kRescuedFolderName = "Rescued records";
// The icon of the Recycle Bin, by which it is known when the head is lost.
constexpr const char* kRecycleIcon = "<ico>recycle";
// The parent a new database writes for its main folder, for a main folder
// whose head is lost.
constexpr int32_t kMainFolderParent = -2;
// The names of elements ("record [*]", "of [*]").
constexpr int16_t kElementNames = 7554;
// Where the record element keeps its folder id (type, id, form, folder).
constexpr size_t kRecordFolderAt = 12;

// One element as the file check handed it over.
struct Kept {
    std::string bytes;
    int32_t type = 0;
};

// A record of the plan: its form, the folder its head names and the folder
// it goes into.
struct PlannedRecord {
    int32_t form = 0;
    int32_t named = 0;
    int32_t home = 0;
};

// A folder of the plan: what its element said (when it could be read) and
// where it goes.
struct PlannedFolder {
    bool sound = false;        // its element is written as it was
    bool rebuilt = false;      // made anew at its id
    DbFolderHead head;         // of a sound element, or what is left of a damaged one
    std::vector<int32_t> listedSubfolders, listedRecords;  // as its element lists them
    int32_t parent = 0;        // the folder it goes under (0 for the main folder)
    std::vector<int32_t> subfolders, records;  // its lists in the new file
    // A damaged folder whose head survived: how many records it counted
    // (its listedRecords hold those its sound parts still list); -1 when
    // its list was read whole or not at all.
    int32_t countedRecords = -1;
};

struct Plan {
    std::map<int32_t, Kept> kept;  // sound elements, by id
    // Damaged elements whose leading parts are sound: those parts' bytes.
    std::map<int32_t, std::string> partial;
    std::set<int32_t> damaged;     // ids the check found damaged
    int32_t maxId = 0;
    std::map<int32_t, PlannedRecord> records;
    std::map<int32_t, PlannedFolder> folders;
    // Records without a folder, by form, and the ids "Rescued records"
    // and its subfolder for each form get (the next ids after the last).
    std::map<int32_t, std::vector<int32_t>> homeless;
    int32_t rescuedId = 0;
    std::map<int32_t, int32_t> rescuedByForm;
    // Positive field ids each form's records use (for forms made anew).
    std::map<int32_t, std::set<int32_t>> formFields;
};

std::vector<int32_t> idList(const std::string& bytes, size_t at, int32_t count) {
    std::vector<int32_t> ids(static_cast<size_t>(std::max(count, 0)));
    if (!ids.empty()) std::memcpy(ids.data(), bytes.data() + at, ids.size() * 4);
    return ids;
}

struct Collector {
    Plan* plan;
};

int32_t collect(void* ctx, int32_t id, const char* content, int32_t size, const char* problem) {
    Plan& p = *static_cast<Collector*>(ctx)->plan;
    if (id <= 0) return 0;
    p.maxId = std::max(p.maxId, id);
    if (problem && *problem) {
        if (content && size > 0) p.partial.emplace(id, std::string(content, static_cast<size_t>(size)));
        return 0;
    }
    if (!content) return 0;
    Kept k;
    k.bytes.assign(content, static_cast<size_t>(std::max(size, 0)));
    k.type = k.bytes.size() >= 4 ? leGet4(k.bytes.data()) : 0;
    p.kept.emplace(id, std::move(k));
    return 0;
}

// Reads the records and folders among the kept elements.
void readElements(Plan& p) {
    for (auto it = p.kept.begin(); it != p.kept.end();) {
        const int32_t id = it->first;
        Kept& k = it->second;
        const bool damaged = p.damaged.count(id) != 0;
        if (k.type == kTypeRecord) {
            RecordElementView view;
            if (damaged || !neParseRecordElement(k.bytes, id, view)) {
                it = p.kept.erase(it);
                continue;
            }
            p.records[id] = {view.formId, view.folderId, 0};
            auto& fields = p.formFields[view.formId];
            for (int32_t f = 0; f < view.fieldCount; ++f)
                if (const int32_t field = leGet4(view.fieldIds + 4 * f); field > 0) fields.insert(field);
        } else if (k.type == kTypeFolder || k.type == kTypeFolderOld) {
            PlannedFolder f;
            f.head = dpReadFolderHead(k.bytes);
            const bool ownId = !f.head.bad && f.head.ownId == id;
            f.sound = !damaged && ownId && f.head.listFits;
            if (f.sound) {
                f.listedSubfolders = idList(k.bytes, f.head.listAt, f.head.subfolders);
                f.listedRecords = idList(k.bytes, f.head.listAt + 4 * size_t(f.head.subfolders), f.head.records);
            } else if (!ownId) {
                f.head = DbFolderHead{};
            }
            // A damaged folder whose head can still be read is rebuilt from it.
            f.rebuilt = !f.sound && !f.head.bad;
            if (f.sound || f.rebuilt) p.folders[id] = std::move(f);
            if (!f.sound) {
                it = p.kept.erase(it);
                continue;
            }
        } else if (damaged) {
            it = p.kept.erase(it);
            continue;
        }
        ++it;
    }
}

// Damaged folders whose head lies in their sound leading parts are rebuilt
// from it: their name and place, the subfolders and records the sound
// parts still list, and how many records they counted.
void readPartialFolders(Plan& p) {
    for (const auto& [id, bytes] : p.partial) {
        const int32_t type = bytes.size() >= 4 ? leGet4(bytes.data()) : 0;
        if ((type != kTypeFolder && type != kTypeFolderOld) || p.folders.count(id)) continue;
        const DbFolderHead head = dpReadFolderHead(bytes);
        if (head.bad || head.ownId != id || head.records < 0 || head.subfolders < 0) continue;
        PlannedFolder f;
        f.head = head;
        f.rebuilt = true;
        const size_t fit = bytes.size() > head.listAt ? (bytes.size() - head.listAt) / 4 : 0;
        const size_t subs = std::min(fit, static_cast<size_t>(head.subfolders));
        f.listedSubfolders = idList(bytes, head.listAt, static_cast<int32_t>(subs));
        const size_t recs = std::min(fit - subs, static_cast<size_t>(head.records));
        f.listedRecords = idList(bytes, head.listAt + 4 * subs, static_cast<int32_t>(recs));
        f.countedRecords = head.records;
        p.folders[id] = std::move(f);
    }
}

// Lost folders that the sound folders still name (as a subfolder or as
// their parent), and the main folder, are rebuilt at their ids.
void rebuildNamedFolders(Plan& p) {
    std::set<int32_t> named{kMainFolderId};
    for (const auto& [id, f] : p.folders) {
        for (const int32_t s : f.listedSubfolders) named.insert(s);
        named.insert(f.head.parent);
    }
    for (const int32_t id : named) {
        if (id < kMainFolderId || id > p.maxId || p.folders.count(id) || p.kept.count(id)) continue;
        PlannedFolder f;
        f.rebuilt = true;
        p.folders[id] = std::move(f);
    }
}

// Whether folder id of the plan is the Recycle Bin: the one the head names
// (with the new file open), else (a head made anew names none) the folder
// that shows the bin's icon.
bool isRecycleBin(const Plan& p, int32_t id) {
    if (Head.recycleBinId > 0) return id == Head.recycleBinId;
    const auto f = p.folders.find(id);
    return f != p.folders.end() && !f->second.head.bad && f->second.head.icon == kRecycleIcon;
}

// Whether folder id hangs under the main folder by its parent chain.
bool reachesMain(const Plan& p, int32_t id) {
    std::set<int32_t> seen;
    while (id != kMainFolderId) {
        if (!seen.insert(id).second) return false;
        const auto it = p.folders.find(id);
        if (it == p.folders.end()) return false;
        id = it->second.parent;
    }
    return true;
}

// Where every folder goes: under the folder its head names when that one
// is in the new file, else under the first folder listing it, else under
// the main folder; a folder whose chain of parents loops goes under the
// main folder.
void placeFolders(Plan& p) {
    std::map<int32_t, int32_t> firstLister;
    for (const auto& [id, f] : p.folders)
        for (const int32_t s : f.listedSubfolders) firstLister.try_emplace(s, id);
    for (auto& [id, f] : p.folders) {
        if (id == kMainFolderId) continue;
        const int32_t named = f.head.bad ? 0 : f.head.parent;
        if (named != id && p.folders.count(named)) f.parent = named;
        else if (const auto l = firstLister.find(id); l != firstLister.end() && l->second != id) f.parent = l->second;
        else f.parent = kMainFolderId;
    }
    for (auto& [id, f] : p.folders)
        if (id != kMainFolderId && !reachesMain(p, id)) f.parent = kMainFolderId;
    // Each folder's subfolders: those it lists that go under it, in its
    // order, then the others that go under it.
    for (auto& [id, f] : p.folders) {
        std::set<int32_t> taken;
        for (const int32_t s : f.listedSubfolders)
            if (const auto c = p.folders.find(s); c != p.folders.end() && c->first != id &&
                                                  c->second.parent == id && taken.insert(s).second)
                f.subfolders.push_back(s);
        for (const auto& [cid, c] : p.folders)
            if (cid != kMainFolderId && c.parent == id && !taken.count(cid)) f.subfolders.push_back(cid);
    }
}

// Where every record goes: the folder its head names when that one is in
// the new file, else the first folder listing it, else "Rescued records".
void placeRecords(Plan& p) {
    std::map<int32_t, int32_t> firstLister;
    for (const auto& [id, f] : p.folders)
        for (const int32_t r : f.listedRecords) firstLister.try_emplace(r, id);
    for (auto& [id, r] : p.records) {
        r.home = 0;
        if (p.folders.count(r.named)) r.home = r.named;
        else if (const auto l = firstLister.find(id); l != firstLister.end()) r.home = l->second;
        else p.homeless[r.form].push_back(id);
    }
    if (!p.homeless.empty()) {
        int32_t next = p.maxId + 1;
        p.rescuedId = next++;
        for (const auto& [form, ids] : p.homeless) {
            p.rescuedByForm[form] = next++;
            for (const int32_t r : ids) p.records[r].home = p.rescuedByForm[form];
        }
    }
    for (auto& [id, f] : p.folders) {
        std::set<int32_t> taken;
        for (const int32_t r : f.listedRecords)
            if (const auto rec = p.records.find(r); rec != p.records.end() && rec->second.home == id &&
                                                    taken.insert(r).second)
                f.records.push_back(r);
        for (const auto& [rid, r] : p.records)
            if (r.home == id && !taken.count(rid)) f.records.push_back(rid);
    }
}

// A record lost to the damage as a user knows it: as the check named it,
// else by its number and the folder that listed it.
std::string lostRecordName(const Plan& p, const std::map<int32_t, std::string>& named, int32_t id, int32_t folder) {
    if (const auto d = named.find(id); d != named.end() && !d->second.empty()) return d->second;
    std::string name = glMsgArgs(txtGet(kElementNames, 0), {std::to_string(id)});
    if (const auto f = p.folders.find(folder); f != p.folders.end() && !f->second.head.bad && !f->second.head.name.empty())
        name += " " + glMsgArgs(txtGet(kElementNames, 4), {f->second.head.name});
    return name;
}

void countLosses(const Plan& p, const DbCheckFindings& findings, DbRescueResult& out) {
    std::map<int32_t, std::string> named;
    for (const DbDamage& d : findings.damaged)
        if (d.id > 0) named.emplace(d.id, d.what);
    // The records lost, by id, named: the damaged ones, then those a folder
    // lists that are not in the new file.
    std::map<int32_t, std::string> lostRecords;
    for (const DbDamage& d : findings.damaged)
        if (d.id > 0 && d.record && !p.records.count(d.id)) lostRecords.emplace(d.id, d.what);
    for (const auto& [id, f] : p.folders)
        for (const int32_t r : f.listedRecords)
            if (r > 0 && !p.records.count(r) && !lostRecords.count(r)) lostRecords.emplace(r, lostRecordName(p, named, r, id));
    // Records a damaged folder counted but whose numbers lay in its lost
    // parts: those the new file does not hold in that folder are lost too.
    int64_t unnamed = 0;
    for (const auto& [id, f] : p.folders) {
        if (f.countedRecords < 0) continue;
        int64_t kept = 0;
        for (const auto& [rid, r] : p.records)
            if (r.named == id && std::find(f.listedRecords.begin(), f.listedRecords.end(), rid) == f.listedRecords.end())
                ++kept;
        const int64_t here = std::max<int64_t>(0, f.countedRecords - static_cast<int64_t>(f.listedRecords.size()) - kept);
        if (here == 0) continue;
        unnamed += here;
        std::string of = glMsgCount("[*] record|[*] records", here);
        if (!f.head.name.empty()) of += " " + glMsgArgs(txtGet(kElementNames, 4), {f.head.name});
        out.lostCounted.push_back(of);
    }
    std::set<int32_t> lostFolders;
    for (const auto& [id, r] : p.records)
        if (r.named > 0 && !p.folders.count(r.named)) lostFolders.insert(r.named);
    // Subfolders a readable folder lists that are not in the new file.
    for (const auto& [id, f] : p.folders)
        for (const int32_t s : f.listedSubfolders)
            if (s > kMainFolderId && !p.folders.count(s)) lostFolders.insert(s);
    // Damaged elements nothing tells the kind of (their parts lie past the
    // end of a cut file, say): lost too, whatever they were.
    std::set<int32_t> lostOther;
    for (const DbDamage& d : findings.damaged)
        if (d.id > kFormsId && !p.records.count(d.id) && !p.folders.count(d.id) && !lostRecords.count(d.id) &&
            !lostFolders.count(d.id))
            lostOther.insert(d.id);
    out.recordsLost = static_cast<int32_t>(lostRecords.size() + static_cast<size_t>(unnamed));
    out.lostCountedRecords = static_cast<int32_t>(unnamed);
    for (const auto& [id, name] : lostRecords) out.lostRecordNames.push_back(name);
    out.foldersLost = static_cast<int32_t>(lostFolders.size());
    // The records counted but not named lie among the parts whose kind
    // the damage hides: those are not counted twice.
    out.elementsLost = static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(lostOther.size()) - unnamed));
    const std::vector<std::string> damage = dpDamageLines(findings);
    out.details.insert(out.details.end(), damage.begin(), damage.end());
}

// The head words of the damaged file, or those of a new file when its own
// do not name this format.
void headWords(const QString& source, int32_t (&w)[4]) {
    std::copy(std::begin(kNewHeadWords), std::end(kNewHeadWords), w);
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray b = f.read(16);
    if (b.size() < 16) return;
    int32_t read[4];
    for (int k = 0; k < 4; ++k) read[k] = leGet4(b.constData() + 4 * k);
    if (read[0] == 200 && (read[1] == 101 || read[1] == 110)) std::copy(read, read + 4, w);
}

// Writes the new file: every kept element under its id (records carrying
// the folder they now belong to), a placeholder at the ids of the head, the
// forms and the folders made anew. False when it could not be written.
bool writeElements(const StrovaneApi& api, const QString& target, const int32_t (&words)[4], const Plan& p) {
    std::vector<int32_t> ids, sizes;
    std::string contents;
    const std::string placeholder(4, '\0');
    for (int32_t id = 1; id <= p.maxId; ++id) {
        const auto it = p.kept.find(id);
        const bool needed = id == kHeadId || id == kFormsId || p.folders.count(id) != 0;
        if (it == p.kept.end() && !needed) continue;
        std::string bytes = it == p.kept.end() ? placeholder : it->second.bytes;
        if (const auto r = p.records.find(id); r != p.records.end()) {
            char* at = bytes.data() + kRecordFolderAt;
            lePutAt4(at, r->second.home);
        }
        ids.push_back(id);
        sizes.push_back(static_cast<int32_t>(bytes.size()));
        contents += bytes;
    }
    const QByteArray file = target.toUtf8();
    int32_t count = static_cast<int32_t>(ids.size()), next = p.maxId + 1, result = 1;
    api.ffWriteNewFile(file.constData(), words, ids.data(), sizes.data(), contents.data(), &count, &next, &result);
    return result == 0;
}

// Places in a rebuilt form (twips): the first row's top, the step from row
// to row, the room between a label and its field, and the fields' left edge.
constexpr int32_t kRebuiltTop = 120;
constexpr int32_t kRebuiltRow = 420;
constexpr int32_t kRebuiltGap = 60;
constexpr int32_t kRebuiltFieldLeft = 1500;

// Forms made anew from what the records hold: one form per form id the
// records name, with a text field for every field number its records use,
// each under its name in a label, in one column.
// Whether the texts of a database whose head (which names its text store)
// is lost were stored as UTF-8: some folder name or record value holds
// letters beyond ASCII, and every such text is whole UTF-8. A single-byte
// text beyond ASCII is almost never valid UTF-8 ("caf\xE9" is not), and a
// binary value (ids, a compiled formula) holds control bytes and is passed
// over. With the new file open.
bool textsAreUnicode(const Plan& p) {
    // Enough texts beyond ASCII, all whole UTF-8, decide it: a large file's
    // every record need not be read.
    constexpr int kEnough = 200;
    int beyondAscii = 0;
    // False for a text beyond ASCII that is not whole UTF-8.
    const auto fitsUtf8 = [&beyondAscii](std::string_view text) {
        if (codecIsAscii(text)) return true;
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\t') return true;
        ++beyondAscii;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString letters = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        return !utf8.hasError() && !letters.isEmpty();
    };
    for (const auto& [id, folder] : p.folders)
        if (!folder.head.bad && !fitsUtf8(folder.head.name)) return false;
    // The records as the new file holds them, none kept from another file.
    neClearRecordCache();
    for (const auto& [id, planned] : p.records) {
        if (beyondAscii >= kEnough) break;
        RecordRec record;
        neLoadAdRec(id, record, true, false);
        for (const std::string& value : record.texts)
            if (!fitsUtf8(value)) return false;
    }
    return beyondAscii > 0;
}

void rebuildForms(const Plan& p) {
    neClearFormsModel();
    FormsDamaged = false;
    int16_t index = 0;
    for (const auto& [formId, fields] : p.formFields) {
        if (formId <= 0) continue;
        neInitNewForm(index);
        FormRec& form = FormsTable[static_cast<size_t>(index) + 1];
        form.id = formId;
        form.name = "Rescued form " + std::to_string(formId);
        int16_t k = 0;
        for (const int32_t field : fields) {
            if (k > 0) neInitNewElement(index, k, ekText);
            ElementRec& e = form.elements[static_cast<size_t>(k)];
            e.id = field;
            e.name = "Field " + std::to_string(field);
            e.left = kRebuiltFieldLeft;
            e.top = kRebuiltTop + kRebuiltRow * k;
            ++k;
        }
        form.elementCount = std::max<int16_t>(k, 1);
        if (!fields.empty()) {
            form.nextElementId = *fields.rbegin() + 1;
            form.titleElementId = *fields.begin();
            // Each field's name in a label beside it: the labels take the
            // ids after the fields', so no record value is taken for one.
            const int16_t count = k;
            for (int16_t f = 0; f < count; ++f, ++k) {
                neInitNewElement(index, k, ekLabel);
                const ElementRec& field = form.elements[static_cast<size_t>(f)];
                ElementRec& label = form.elements[static_cast<size_t>(k)];
                label.name = field.name + ":";
                label.top = field.top;
                label.width = field.left - label.left - kRebuiltGap;
            }
            form.elementCount = k;
            form.designHeight = std::max(form.designHeight, kRebuiltTop + kRebuiltRow * count + kRebuiltTop);
        }
        Head.nextFormId = std::max(Head.nextFormId, formId + 1);
        ++index;
    }
    if (index == 0) neInitNewForm(index), ++index;
    Head.formCount = index;
}

// The name of form id for "Rescued records" (its number when it has none).
std::string formName(int32_t id) {
    for (const FormRec& f : FormsTable)
        if (f.id == id && id != 0 && !f.name.empty()) return f.name;
    return "Form " + std::to_string(id);
}

int32_t newFolderElement(const StrovaneApi& api) {
    api.ffCreateElBegin();
    int32_t zero = 0;
    api.ffOut4(&zero);
    int32_t id = 0;
    f2CreateElEnd(id);
    return id;
}

void setLists(FolderRec& f, const std::vector<int32_t>& subfolders, const std::vector<int32_t>& records) {
    const size_t n = std::min<size_t>(subfolders.size(), kMaxSubfolders);
    if (f.subfolderIds.size() < std::max<size_t>(n, kSubfolderSlots)) f.subfolderIds.resize(std::max<size_t>(n, kSubfolderSlots));
    std::fill(f.subfolderIds.begin(), f.subfolderIds.end(), 0);
    std::copy(subfolders.begin(), subfolders.begin() + static_cast<std::ptrdiff_t>(n), f.subfolderIds.begin());
    f.subfolderCount = static_cast<int32_t>(n);
    f.recordIds = records;
    f.recordCount = static_cast<int32_t>(records.size());
}

// Writes the folders of the plan, adds "Rescued records" for the records
// without a folder, and refiles those records there.
bool writeFolders(const StrovaneApi& api, Plan& p, DbRescueResult& out) {
    if (p.rescuedId) {
        if (newFolderElement(api) != p.rescuedId) return false;
        for (const auto& [form, id] : p.rescuedByForm)
            if (newFolderElement(api) != id) return false;
    }
    for (auto& [id, planned] : p.folders) {
        FolderRec f;
        // The main folder keeps the place (parent) its head gives, as
        // stored (the reading of a folder gives the main folder -1); one
        // whose head is lost gets a new database's, and no name.
        const int32_t mainParent = planned.head.bad ? kMainFolderParent : planned.head.parent;
        if (planned.sound) {
            neLoadFolderRaw(id, f);
        } else {
            neInitNewFolder(f, "0");
            f.id = id;
            const DbFolderHead& h = planned.head;
            if (!h.bad) {
                f.name = h.name;
                f.icon = h.icon;
                f.props = h.props;
                f.backColour = h.backColour;
                f.sequence = h.sequence;
                f.tableSheetId = h.sheet;
            } else {
                f.name = id == kMainFolderId ? std::string() : "Folder " + std::to_string(id);
            }
            ++out.foldersRebuilt;
            out.details.push_back("folder " + std::to_string(id) + (f.name.empty() ? "" : " \"" + f.name + "\"") +
                                  ": rebuilt from the folders and records that name it");
        }
        f.hidden = 0;
        f.parentId = id == kMainFolderId ? mainParent : planned.parent;
        std::vector<int32_t> subfolders = planned.subfolders;
        // A main folder made anew has no order of its own to keep: the
        // Recycle Bin goes below the other folders, where a database keeps
        // it.
        if (id == kMainFolderId && !planned.sound)
            std::stable_partition(subfolders.begin(), subfolders.end(),
                                  [&p](int32_t folder) { return !isRecycleBin(p, folder); });
        // "Rescued records" goes last, above a Recycle Bin kept there.
        if (id == kMainFolderId && p.rescuedId)
            subfolders.insert(!subfolders.empty() && isRecycleBin(p, subfolders.back()) ? subfolders.end() - 1
                                                                                        : subfolders.end(),
                              p.rescuedId);
        setLists(f, subfolders, planned.records);
        neSaveFolder(id, f, true);
        ++out.folders;
    }
    if (!p.rescuedId) return true;
    std::vector<int32_t> children;
    for (const auto& [form, ids] : p.homeless) {
        FolderRec f;
        neInitNewFolder(f, "0");
        f.id = p.rescuedByForm[form];
        f.name = formName(form);
        f.parentId = p.rescuedId;
        setLists(f, {}, ids);
        neSaveFolder(f.id, f, true);
        children.push_back(f.id);
        out.recordsRefiled += static_cast<int32_t>(ids.size());
        ++out.folders;
    }
    FolderRec top;
    neInitNewFolder(top, "0");
    top.id = p.rescuedId;
    top.name = kRescuedFolderName;
    top.parentId = kMainFolderId;
    setLists(top, children, {});
    neSaveFolder(top.id, top, true);
    ++out.folders;
    return true;
}

}  // namespace

QString dpRescueName(const QString& path) {
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QStringLiteral("-rescued") : QStringLiteral("-rescued%1").arg(n);
        const QString candidate = glInsertBeforeExt(path, suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + "-journal")) return candidate;
    }
}

DbRescueResult dpRescueFile(const QString& source, const QString& target, const DbCheckProgress& progress) {
    DbRescueResult out;
    const auto say = [&progress](int percent) {
        if (progress) progress(percent);
    };
    const StrovaneApi* api = strovaneApi();
    if (!api) {
        out.failure = "the store library is not loaded";
        return out;
    }
    if (QFileInfo::exists(target)) {
        out.failure = "the file " + glPathText(target) + " already exists";
        return out;
    }
    // What is damaged, then the content of everything sound.
    const DbCheckFindings findings =
        dpCheckFile(source, [&say](int percent) { return say(percent * 4 / 10), true; });
    if (!findings.readable) {
        out.failure = findings.damaged.empty() ? "the file cannot be read" : findings.damaged.front().reason;
        return out;
    }
    Plan p;
    for (const DbDamage& d : findings.damaged)
        if (d.id > 0) p.damaged.insert(d.id);
    {
        Collector c{&p};
        const QByteArray file = source.toUtf8();
        int32_t elements = 0, result = 1;
        api->ffCheckFile(file.constData(), collect, &c, nullptr, nullptr, &elements, &result);
        if (result != 0) {
            out.failure = "the file cannot be read";
            return out;
        }
    }
    say(50);
    p.maxId = std::max(p.maxId, kMainFolderId);
    readElements(p);
    readPartialFolders(p);
    rebuildNamedFolders(p);
    placeFolders(p);
    placeRecords(p);
    countLosses(p, findings, out);

    // The new file, every element under its old id.
    int32_t w[4];
    headWords(source, w);
    // The system error of the first write that failed (the reason told).
    int writeError = 0;
    bool ok = false;
    {
        StoreWriteWatch watch;
        ok = writeElements(*api, target, w, p);
        if (!ok) writeError = watch.error();
    }
    say(75);

    // The head, the forms and the folders, with the new file open.
    if (ok) {
        f2OpenDB(target);
        ok = DbFile.mode == 1 || DbFile.mode == 5;
    }
    bool passwordRefused = false, passwordLost = false, headMended = false, newHeadIcons = false;
    // The new file's head and forms are read as the opening reads them,
    // their damage messages held back (the summary tells it).
    DamageQuiet quiet;
    if (ok) {
        neClearModel();
        Head = DbHead{};
        out.headRebuilt = !p.kept.count(kHeadId) || neLoadHead(Head) == 0;
        if (out.headRebuilt) {
            Head = DbHead{};
            neInitNewHead(Head);
            // The rescued file keeps the text store of the one it came
            // from: with the head that named it lost, the texts tell it.
            if (textsAreUnicode(p)) neMarkUnicode(Head);
            neApplyTextStorage(Head);
            neDefaultUsersAndGroups(Head);
            neSetUserGroupIndexes();
            // The Recycle Bin is the folder that shows its icon.
            for (const auto& [id, f] : p.folders)
                if (isRecycleBin(p, id)) {
                    Head.recycleBinId = id;
                    break;
                }
            newHeadIcons = true;
            out.details.push_back("the database's head: made anew (its users, groups and settings are lost)");
        } else if (const int mended = neMendUsersAndGroups(); mended > 0) {
            // Texts of users and groups that bytes were written over: put
            // back as a new database has them, so the new file is sound.
            headMended = true;
            out.details.push_back("the users and groups: " + std::to_string(mended) +
                                  " with damaged texts put back to their defaults (every ability)");
        }
        int16_t quietForms = 1, keepDependencies = -1;
        FormsPasswordFailed = false;
        out.formsRebuilt = !p.kept.count(kFormsId) || neLoadAllFR(quietForms, keepDependencies) == 0;
        // A database password not given is no damage: forms made anew would
        // hand out the records without it. Nothing is rescued.
        passwordRefused = out.formsRebuilt && FormsPasswordFailed;
        // The forms hold the password's hash: a protected database whose
        // forms are lost cannot prove its password, and forms made anew
        // would hand its records out without one.
        passwordLost = out.formsRebuilt && !passwordRefused && Head.passwordProtected != 0;
        passwordRefused = passwordRefused || passwordLost;
    }
    if (ok && !passwordRefused) {
        StoreWriteWatch watch;
        if (out.formsRebuilt) {
            rebuildForms(p);
            out.details.push_back("the forms: rebuilt from the fields the records hold");
        }
        out.forms = 0;
        for (int32_t i = 1; i <= Head.formCount && static_cast<size_t>(i) < FormsTable.size(); ++i) ++out.forms;
        api->ffBatchBegin();
        const bool foldersOk = writeFolders(*api, p, out);
        if (out.headRebuilt || out.formsRebuilt || headMended) neSaveHead(Head);
        if (out.formsRebuilt) neSaveForms();
        // A head made anew lists no icons: the folders, records and the
        // Recycle Bin get the default ones a new database has (each stored
        // with the head).
        if (newHeadIcons) {
            const QString program = suProgramFolder();
            for (size_t i = 0; i < std::size(kDefaultIconFiles); ++i)
                neAddIcon(program + kDefaultIconFiles[i], kDefaultIconCodes[i]);
        }
        api->ffBatchEnd();
        out.records = static_cast<int32_t>(p.records.size());
        for (const std::string& note : neDamageNotes()) txtDebugLog("Rescue: " + note);
        ok = foldersOk && !watch.failed();
        if (!ok) writeError = watch.error();
    }
    f2CloseDB();
    ok = ok && !passwordRefused;
    neClearModel();
    Head = DbHead{};
    neClearFormsModel();
    say(100);
    out.written = ok;
    if (!ok) {
        QFile::remove(target);
        QFile::remove(target + "-journal");
        out.failure = passwordLost ? std::string("the database is protected by a password, and its forms, which "
                                                 "hold it, cannot be read")
                      : passwordRefused ? std::string("the database password was not given")
                                      : "the new file " + glPathText(target) + " could not be written" +
                                            (writeError != 0 ? ": " + suFileFailureReason(target, writeError)
                                                             : std::string());
    }
    return out;
}

std::string dpRescueSummary(const DbRescueResult& r, const QString& target) {
    const std::string name = glPathText(QFileInfo(target).fileName());
    if (!r.written) return "Nothing could be rescued: " + r.failure + ". The damaged file has not been changed.";
    std::string s = "The rescue wrote " + name + ": " + glMsgCount("[*] record|[*] records", r.records) + ", " +
                    glMsgCount("[*] folder|[*] folders", r.folders) + " and " +
                    glMsgCount("[*] form|[*] forms", r.forms) + ".";
    // What the damage took is told above the summary (dpRescueOutcome).
    if (r.recordsLost == 0 && r.foldersLost == 0 && r.elementsLost == 0) s += " No record was lost.";
    if (r.foldersRebuilt)
        s += " " + std::to_string(r.foldersRebuilt) + (r.foldersRebuilt == 1 ? " folder was" : " folders were") +
             " rebuilt from what the other folders and the records say.";
    if (r.recordsRefiled)
        s += " " + std::to_string(r.recordsRefiled) + (r.recordsRefiled == 1 ? " record whose folder is" : " records whose folder is") +
             " lost " + (r.recordsRefiled == 1 ? "is" : "are") + " in the folder \"" + kRescuedFolderName + "\".";
    if (r.headRebuilt) s += " The database's head could not be read: users, groups and settings are new.";
    if (r.formsRebuilt) s += " The forms could not be read: plain forms were made from the records' fields.";
    s += " The damaged file has not been changed.";
    return s;
}

JobOutcome dpRescueOutcome(const DbRescueResult& r, const QString& target) {
    JobOutcome o;
    o.name = jobName(JobName::Rescue);
    o.wrote = glPathText(QFileInfo(target).absoluteFilePath());
    if (!r.written) {
        o.end = JobEnd::Failed;
        o.error = r.failure;
        o.kept = JobKept::Nothing;
        o.lines.push_back("The damaged file has not been changed.");
        return o;
    }
    o.lost.records = r.recordsLost;
    o.lost.named = r.lostRecordNames;
    o.lost.counted = r.lostCounted;
    o.lost.countedRecords = r.lostCountedRecords;
    if (r.foldersLost) o.lost.other.push_back(glMsgCount("[*] folder|[*] folders", r.foldersLost));
    if (r.elementsLost)
        o.lost.other.push_back(glMsgCount("[*] part whose kind the damage hides (a record, a folder or a stored file)|"
                                          "[*] parts whose kind the damage hides (records, folders or stored files)",
                                          r.elementsLost));
    o.lines.push_back(dpRescueSummary(r, target));
    return o;
}

void dpRescueOpenDatabase(const std::function<void()>& beforeClose) {
    if (NoDatabaseOpen || DbPath.isEmpty() || (DbFile.mode != 1 && DbFile.mode != 5)) return;
    const QString source = DbPath;
    const QString target = dpRescueName(source);
    const std::string name = glPathText(QFileInfo(target).fileName());
    if (suMsgBox("The rescue closes the database and writes everything that can still be read from it into "
                 "the new file " + name + " beside it; the database file itself is not changed. Rescue it now?",
                 vbYesNo | vbQuestion) != vbYes)
        return;
    if (beforeClose) beforeClose();
    if (!neCloseDB()) return;
    // The main window shows the closed database no more while the rescue
    // runs: its lists and form go, as after File > Close.
    dbSessionHooks().setNoDatabaseState();
    DbCheckForm form;
    form.setWindowModality(Qt::ApplicationModal);
    form.SetCaptions("Rescue of a damaged database", "The rescue has ended.");
    form.show();
    form.SetStage("Rescuing the database...", 0);
    const DbRescueResult r =
        dpRescueFile(source, target, [&form](int percent) { return form.SetStage("Rescuing the database...", percent), true; });
    // The end through the one routine for a job's last words.
    form.Finish(jobOutcomeMessage(dpRescueOutcome(r, target)), r.details);
    uiShowModal(form);
    const bool openNew = r.written && suMsgBox("Open the new file " + name + " now?", vbYesNo | vbQuestion) == vbYes;
    neLoadDB(openNew ? target : source, 0, "", "");
}
