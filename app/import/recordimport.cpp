// Importing records from a source database (see recordimport.h).
#include "import/recordimport.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/joboutcome.h"
#include "core/counted.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/hugebuffer.h"
#include "core/idmap.h"
#include "core/lebytes.h"
#include "core/longwork.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/choosers.h"
#include "dialogs/dlgutil.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"
#include "import/folderimport.h"
#include "import/source.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/recwrite.h"
#include "persist/recordelem.h"
#include "records/richvalue.h"
#include "persist/storedfiles.h"
#include "persist/textstore.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/outsidevalue.h"
#include "records/typedvalues.h"
#include "records/bulkwrite.h"
#include "records/onechange.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "views/foldercmds.h"
#include "views/rootopen.h"
#include "core/storedtext.h"
#include "import/storemove.h"

namespace {

constexpr int16_t kRecordFormTexts = 348;        // 0 the form pick, 1 no such form
constexpr int16_t kRecordSourceCaption = 2875;   // line 1
constexpr int16_t kRecordTargetCaptions = 2880;  // 0 recs, 1 root, 2 sync
constexpr int16_t kRecordSummary = 2885;         // 0 added, 1 overwritten, 2 none
constexpr int32_t kRecordAttachments = -10;
constexpr int16_t kValuesNotStoredText = 8110;   // line 1 "Values not stored: [*]."

// The temporary file of a stored file, or of attachment m (m >= 0).
QString recordCarryPath(int32_t fileId, int m) {
    QString name = "imdata" + QString::number(fileId);
    if (m >= 0) name += "_" + QString::number(m);
    return QDir(suSessionTempFolder()).filePath(name + ".dat");
}

// While the source is open: writes the record's stored files and
// attachments to their temporary files. True when it holds any (its values
// then name files to store again).
bool carryRecordFiles(const RecordRec& record) {
    bool any = false;
    const auto n = std::min({static_cast<size_t>(std::max<int16_t>(record.fieldCount, 0)), record.fieldIds.size(),
                             record.texts.size()});
    for (size_t k = 0; k < n; ++k) {
        const std::string& value = record.texts[k];
        if (neIsFileValue(value)) {
            const int32_t id = ParGetNum(value, "file_id");
            fileValueHooks().writeStoredFile(id, recordCarryPath(id, -1));
            any = true;
        }
        if (record.fieldIds[k] == kRecordAttachments) {
            const int32_t count = ParGetNum(value, "filen");
            for (int32_t m = 0; m < count; ++m) {
                const int32_t id = ParGetNum(value, "file" + std::to_string(m) + "id");
                if (id > 0) fileValueHooks().writeStoredFile(id, recordCarryPath(id, m));
            }
            any = true;
        }
    }
    return any;
}

// Stores a carried file again in the open database: its new element id, 0
// (logged) when it cannot be stored, so that the value never names an
// element that in this database may be another file.
int32_t storeCarriedFile(int32_t oldId, int m, int32_t recordId) {
    int32_t id = 0;
    if (oldId > 0 && neStoreFile(1, recordCarryPath(oldId, m), id, false) && id > 0) return id;
    txtDbLog("Import: a stored file of record " + std::to_string(recordId) + " could not be stored again",
             "warning", true);
    return 0;
}

// The record's carried stored files and attachments stored anew: its file
// values name the new elements.
void storeRecordFilesAgain(RecordRec& record) {
    const auto n = std::min({static_cast<size_t>(std::max<int16_t>(record.fieldCount, 0)), record.fieldIds.size(),
                             record.texts.size()});
    for (size_t i = 0; i < n; ++i) {
        std::string& value = record.texts[i];
        if (neIsFileValue(value))
            ParSet(value, "file_id", std::to_string(storeCarriedFile(ParGetNum(value, "file_id"), -1, record.id)));
        if (record.fieldIds[i] == kRecordAttachments) {
            const int32_t count = ParGetNum(value, "filen");
            for (int32_t m = 0; m < count; ++m) {
                const std::string key = "file" + std::to_string(m) + "id";
                const int32_t old = ParGetNum(value, key);
                if (old > 0) ParSet(value, key, std::to_string(storeCarriedFile(old, m, record.id)));
            }
        }
    }
}

// Gives target the kept record's values, its stored files stored anew.
void copyRecordValues(const RecordRec& kept, RecordRec& target, bool files) {
    const auto n = static_cast<int32_t>(std::min({static_cast<size_t>(std::max<int16_t>(kept.fieldCount, 0)),
                                                  kept.fieldIds.size(), kept.texts.size()}));
    suSetRecordListSize(target, n);
    for (int32_t k = 0; k < n; ++k) {
        const auto i = static_cast<size_t>(k);
        target.fieldIds[i] = kept.fieldIds[i];
        target.texts[i] = kept.texts[i];
    }
    target.fieldCount = static_cast<int16_t>(n);
    if (files) storeRecordFilesAgain(target);
    target.changed = 1;
}

// A folder from the chooser; -1 when it was cancelled or gave none.
int32_t pickRecordFolder(int32_t start, int16_t text, int16_t line, bool allowMain) {
    const int32_t id = suSelectFolder(start, txtGet(text, line), allowMain, false, {});
    return SelectRootCancelTag == "1" ? -1 : id;
}

// The records kept from the source while it is open, one place per source
// record in the folder's order: either its element as the source holds it
// (a record without stored files, copied element to element) or its packed
// form (recordpack.h: a sync, or a record with files to carry, read as a
// record), the bytes one after another in one buffer, with the record's
// form.
class KeptRecords {
public:
    enum Kind : char { kToRead, kElement, kPacked, kPackedWithFiles };
    // Places for this many records, none kept yet.
    explicit KeptRecords(int32_t records) : entries_(static_cast<size_t>(std::max(records, 0))) {}
    // Record i kept as its element (one neParseRecordElement accepted).
    void putElement(int32_t i, std::string_view element) { put(i, element, kElement, leGet4(element.data() + 8)); }
    void putPacked(int32_t i, std::string_view packed, bool files, int32_t formId) {
        put(i, packed, files ? kPackedWithFiles : kPacked, formId);
    }
    // Only the kept records of this form stay, in order.
    void keepForm(int32_t formId) {
        std::erase_if(entries_, [formId](const Entry& e) { return e.kind == kToRead || e.formId != formId; });
    }
    int32_t size() const { return static_cast<int32_t>(entries_.size()); }
    Kind kind(int32_t i) const { return entries_[static_cast<size_t>(i)].kind; }
    int32_t formId(int32_t i) const { return entries_[static_cast<size_t>(i)].formId; }
    std::string_view at(int32_t i) const {
        const Entry& e = entries_[static_cast<size_t>(i)];
        return bytes_.view(e.offset, e.size);
    }

private:
    struct Entry {
        size_t offset = 0;
        uint32_t size = 0;
        int32_t formId = 0;
        Kind kind = kToRead;
    };
    void put(int32_t i, std::string_view bytes, Kind kind, int32_t formId) {
        entries_[static_cast<size_t>(i)] = {bytes_.size(), static_cast<uint32_t>(bytes.size()), formId, kind};
        bytes_.append(bytes);
    }
    HugeBuffer bytes_;
    std::vector<Entry> entries_;
};

// Whether a record element holds a stored file or attachments (which the
// import carries through temporary files).
// The texts are searched as one run: a match across two texts only sends
// the record the longer way.
bool elementHoldsFiles(const RecordElementView& view) {
    for (int32_t k = 0; k < view.fieldCount; ++k)
        if (leGet4(view.fieldIds + 4 * k) == kRecordAttachments) return true;
    const size_t textBytes = view.fieldCount > 0 ? static_cast<uint32_t>(leGet4(view.ends + 4 * (view.fieldCount - 1))) : 0;
    static constexpr std::string_view kFileMark = "file_addedfrom";
    static const std::boyer_moore_horspool_searcher mark(kFileMark.begin(), kFileMark.end());
    const char* end = view.texts + textBytes;
    return std::search(view.texts, end, mark) != end;
}

struct RecordCounts {
    int32_t added = 0;
    int32_t synced = 0;
    int32_t notStored = 0;  // values refused on the way in (ValueChecks)
    QString unfitLetters;   // the letters of those refused as the database lacks them
    bool cancelled = false;    // Cancel ended the run at a commit
    bool storeFailed = false;  // the disk refused a commit (the run told it)
    // Why the run was refused before it wrote anything ("" when it was
    // not); UTF-8, as it may name letters this database lacks.
    QString notRunWhy;
};

// The values of a record from another database checked on their way into
// the target form, as every import checks values from outside: a plain
// value (text, date, time, number, yes/no) holding NUL or Chr(5)..Chr(8)
// (adOutsideValueFits) is refused whole, and a combo with its own list
// takes an item in the list's spelling or, where it takes nothing else,
// refuses a value its list lacks (adOutsideComboValue). A value brought
// into this database's text storage with letters it lacks marked
// (codecFromQStringMarked) is refused naming them. Files, links, formulas
// and the program's own fields keep their structure and pass; a rich text
// keeps the Chr(8) between its text and its RTF (each part is checked).
class ValueChecks {
public:
    explicit ValueChecks(int32_t formId) {
        const int32_t at = frFormIndex(formId);
        if (at < 1) return;
        const FormRec& form = FormsTable[static_cast<size_t>(at)];
        const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
        for (size_t i = 0; i < n; ++i) {
            const ElementRec& e = form.elements[i];
            if (e.id <= 0) continue;
            const int16_t kind = adFieldValueKind(form, e.id, 0);
            if (kind != kValueText && kind != kValueDate && kind != kValueTime && kind != kValueNumber &&
                kind != kValueFlag)
                continue;
            Field f;
            f.rich = e.kind == ekRichText;
            if (adOwnListCombo(e)) {
                f.combo = e;
                f.items = adFixedListItems(e);
            }
            fields_.emplace(e.id, std::move(f));
        }
    }

    // What field fieldId takes for value: nullopt when refused (reason set),
    // else the value to store (for a combo perhaps the list's spelling).
    // unfit, when given, gathers the letters of a value refused for them.
    std::optional<std::string> take(int32_t fieldId, std::string_view value, std::string& reason,
                                    QString* unfit = nullptr) const {
        const auto it = fields_.find(fieldId);
        if (it == fields_.end() || value.empty() || ownStructuredValue(value)) return std::string(value);
        if (const QString letters = codecMarkedLetters(value); !letters.isEmpty()) {
            reason = "the character set of this database lacks " + codecUnfitCodes(letters);
            if (unfit) codecAddUnfit(*unfit, letters);
            return std::nullopt;
        }
        const Field& f = it->second;
        // A rich text's own Chr(8) parts its text from its RTF: each part is
        // checked on its own.
        const size_t cut = f.rich && adIsRichTextStored(value) ? value.find('\x08') : std::string_view::npos;
        if (cut == std::string_view::npos ? !adOutsideValueFits(value)
                                           : !adOutsideValueFits(value.substr(0, cut)) ||
                                                 !adOutsideValueFits(value.substr(cut + 1))) {
            reason = "it holds NUL or Chr(5) to Chr(8)";
            return std::nullopt;
        }
        if (!f.combo) return std::string(value);
        std::optional<std::string> item = adOutsideComboValue(*f.combo, f.items, std::string(value));
        if (!item) reason = "it is not an item of the list of the field \"" + f.combo->name + "\"";
        return item;
    }

    // True when the form has no field to check.
    bool empty() const { return fields_.empty(); }

    // Whether a record element holds a value take() refuses or changes.
    bool changes(const RecordElementView& view) const {
        if (fields_.empty()) return false;
        std::string reason;
        for (int32_t k = 0; k < view.fieldCount; ++k) {
            const int32_t id = leGet4(view.fieldIds + 4 * k);
            if (!fields_.contains(id)) continue;
            const std::string_view text = neRecordElementText(view, k);
            const std::optional<std::string> taken = take(id, text, reason);
            if (!taken || *taken != text) return true;
        }
        return false;
    }

    // Gives each field of record what take() gives it; a refused value is
    // removed, logged with the source record's id and counted.
    void apply(RecordRec& record, int32_t sourceRecordId, RecordCounts& counts) const {
        int32_t& notStored = counts.notStored;
        if (fields_.empty()) return;
        std::vector<std::pair<int32_t, std::optional<std::string>>> changed;
        const auto n = std::min({static_cast<size_t>(std::max<int16_t>(record.fieldCount, 0)), record.fieldIds.size(),
                                 record.texts.size()});
        std::string reason;
        for (size_t i = 0; i < n; ++i) {
            const int32_t id = record.fieldIds[i];
            if (!fields_.contains(id)) continue;
            std::optional<std::string> taken = take(id, record.texts[i], reason, &counts.unfitLetters);
            if (!taken) {
                txtDbLog("Record import: a value of source record " + std::to_string(sourceRecordId) +
                             " was not stored: " + reason + ": " +
                             adShownOutsideValue(codecMarkedPlain(record.texts[i], true)),
                         "warning", notStored > 0);
                ++notStored;
            }
            if (!taken || *taken != record.texts[i]) changed.emplace_back(id, std::move(taken));
        }
        for (auto& [id, value] : changed) {
            if (value) adStoreData(record, id, *value, -2);
            else adRemoveData(record, id);
        }
    }

private:
    // A value the program itself keeps in a field with its own separator
    // bytes: a stored file's value (stored anew by the import), a formula's
    // value, an action text. These come over as they are.
    static bool ownStructuredValue(std::string_view value) {
        return neIsMathValue(value) || neIsActionText(value) || neIsFileValue(std::string(value));
    }

    struct Field {
        std::optional<ElementRec> combo;
        std::vector<std::string> items;
        bool rich = false;  // a rich text: its text, Chr(8) and its RTF
    };
    std::unordered_map<int32_t, Field> fields_;
};

// The move of records' texts from the source's text store to this
// database's (UTF-8 or a code page): the values of a record are written
// anew in this database's letters; one with letters it lacks is emptied,
// logged with the source record's id and counted with its letters named.
struct TextStoreMove {
    int fromPage = 0, toPage = 0;

    bool converts() const { return fromPage != toPage; }

    void apply(RecordRec& record, int32_t formId, int32_t sourceRecordId, RecordCounts& counts) const {
        if (!converts()) return;
        const int32_t at = frFormIndex(formId);
        if (at < 1) return;
        const RecordStoreMove moved =
            neRecordBetweenStores(record, FormsTable[static_cast<size_t>(at)], fromPage, toPage);
        if (moved.refusedFields.empty()) return;
        codecAddUnfit(counts.unfitLetters, moved.unfit);
        for (const int32_t field : moved.refusedFields) {
            txtDbLog("Record import: a value of source record " + std::to_string(sourceRecordId) + " (field " +
                         std::to_string(field) + ") was not stored: the character set of this database lacks " +
                         codecUnfitCodes(moved.unfit),
                     "warning", counts.notStored > 0);
            ++counts.notStored;
        }
    }
};

// Steps 2 to 10; the caller shows the summary. True when the folder that
// took the records is shown; false when the run ended before (the caller
// shows the open folder again, its model having been emptied).
bool runRecordImport(const std::string& mode, RecordCounts& counts) {
    // The source folder and its records of one form.
    const int32_t sourceId = pickRecordFolder(-1, kRecordSourceCaption, 1, false);
    if (sourceId == -1) {
        ieCloseSource();
        counts.cancelled = true;
        return false;
    }
    FolderRec source;
    neLoadFolder(sourceId, source, false, true);
    // The source's text store (UTF-8 or a code page), read while it is open.
    const int sourcePage = neTextStorePage();
    ieCarryFolderIcons(source);
    const auto recordCount = static_cast<int32_t>(
        std::min(static_cast<size_t>(std::max(source.recordCount, 0)), source.recordIds.size()));
    // The kept records; those read as records go through one record whose
    // room every read reuses.
    KeptRecords kept(recordCount);
    const bool copyElements = mode != kImportModeSync;
    RecordRec slot;
    int32_t chosenId = -1;
    FormRec chosen;
    bool asked = false;
    auto choose = [&](int32_t formId) {
        chosenId = formId;
        const int32_t at = frFormIndex(formId);
        chosen = at >= 1 ? FormsTable[static_cast<size_t>(at)] : FormRec{};
    };
    // Long work from here: the panel shows at once with its Cancel, the
    // windows go on painting, and Cancel is heard between the records read
    // and written (core/longwork.h).
    LongWork work{std::string()};
    work.step(10);
    // The reads share one batch of the store (it writes nothing): inside
    // one, the store reads the file through its mapping instead of copying
    // each element into its cache.
    std::optional<OneStoreChange> reading;
    reading.emplace();
    // Records without stored files are kept as their elements, read in runs
    // of the store; every other record, and any the element read does not
    // give, is read as a record below.
    if (copyElements) {
        constexpr int32_t kRun = 8192;
        for (int32_t from = 0; from < recordCount; from += kRun) {
            const int32_t n = std::min(kRun, recordCount - from);
            neReadRecordElements(std::span<const int32_t>(source.recordIds.data() + from, static_cast<size_t>(n)),
                                 [&kept, from](int32_t k, std::string_view element, const RecordElementView& view) {
                                     if (!elementHoldsFiles(view)) kept.putElement(from + k, element);
                                 });
            if (!work.step(10.0 + 30.0 * (from + n) / recordCount)) break;
        }
    }
    // In the folder's order: the records' form (a second one is asked about
    // once) and the records read as records.
    for (int32_t n = 0; n < recordCount && !work.stopAsked(); ++n) {
        const bool toRead = kept.kind(n) == KeptRecords::kToRead;
        int32_t formId = kept.formId(n);
        if (toRead) {
            neLoadAdRec(source.recordIds[static_cast<size_t>(n)], slot, false, true);
            // A record the source does not give (missing, damaged, hidden
            // from the user) is left out: its empty form is no second form
            // to ask about.
            if (RecordLoadFailed || slot.unavailable != 0) continue;
            formId = slot.formId;
        }
        if (chosenId == -1) choose(formId);
        if (formId != chosenId && !asked) {
            const int32_t picked = suPickForm(chosenId, txtGet(kRecordFormTexts, 0), "");
            if (suSelectFieldForm().CancelButt.Tag == "1") {
                reading.reset();
                ieCloseSource();
                counts.cancelled = true;
                return false;
            }
            if (picked != chosenId) choose(picked);
            asked = true;
        }
        if (toRead && formId == chosenId) kept.putPacked(n, netRecordToData(slot), carryRecordFiles(slot), formId);
        work.step(40.0 + 10.0 * n / std::max(recordCount, 1));
    }
    // The records of the chosen form (before a pick, every record was of the
    // form first chosen: none of them is of another picked one).
    kept.keepForm(chosenId);
    const int32_t keptCount = kept.size();
    reading.reset();
    ieCloseSource();
    // Cancelled while the source was read: nothing is written.
    if (work.stopAsked()) {
        counts.cancelled = true;
        return false;
    }
    // Texts stored in another text store than this database's are written
    // anew letter by letter; a value with letters this one lacks is refused.
    const TextStoreMove storeMove{sourcePage, neTextStorePage()};

    // The target form: the first of the same signature.
    int32_t targetForm = -1;
    if (keptCount == 0) {
        if (Head.formCount >= 1) targetForm = FormsTable[1].id;
    } else {
        const std::string signature = frFormSignature(chosen);
        for (int32_t f = 1; f <= Head.formCount && targetForm == -1; ++f)
            if (frFormSignature(FormsTable[static_cast<size_t>(f)]) == signature)
                targetForm = FormsTable[static_cast<size_t>(f)].id;
    }
    if (targetForm == -1) {
        // The form's name is the source's text, read in its letters.
        counts.notRunWhy = codecToQString(txtGet(kRecordFormTexts, 1))
                               .replace(QStringLiteral("[*]"), codecToQString(chosen.name, sourcePage));
        return false;
    }

    // The target folder.
    if (mode == kImportModeAdd || mode == kImportModeSync) {
        const bool sync = mode == kImportModeSync;
        const int32_t id = pickRecordFolder(sync ? sourceId : -1, kRecordTargetCaptions, sync ? 2 : 0, false);
        if (id == -1) {
            counts.cancelled = true;
            return false;
        }
        neLoadFolder(id, RootNow, false, true);
    } else if (mode == kImportModeNewFolder) {
        const int32_t parent = pickRecordFolder(kMainFolderId, kRecordTargetCaptions, 1, true);
        if (parent == -1) {
            counts.cancelled = true;
            return false;
        }
        // The source folder's name and settings in this database's letters;
        // a name with letters it lacks refuses the run.
        if (QString unfit; !ieBetweenStores(source, storeMove.fromPage, storeMove.toPage, unfit)) {
            counts.notRunWhy = QString::fromStdString(codecUnfitMessage(unfit));
            return false;
        }
        std::string name = source.name;
        const int32_t made = adNewFolder(parent, CurrentUserIndex, 0, name, -1, "<ico>root");
        if (made < 1) return false;
        neLoadFolder(made, RootNow, false, true);
        RootNow.props = source.props;
        RootNow.viewFlag = source.viewFlag;
        RootNow.backColour = source.backColour;
        RootNow.icon = source.icon;
        neSaveFolder(made, RootNow, false);
        cmdUpdateFolderNode(RootNow);
        txtIdMapSet(ImportIdMaps.FolderIdMap, sourceId, made);
    } else {
        return false;
    }
    const int32_t folderId = RootNow.id;
    if (folderId < 1) return false;

    // The records, committed in batches of the store: each batch writes its
    // records and the folder's grown list in one durable change, and the
    // views hear of the folder once per batch.
    const bool sync = mode == kImportModeSync;
    std::vector<int32_t> syncIds;
    if (sync)
        syncIds.assign(RootNow.recordIds.begin(),
                       RootNow.recordIds.begin() + std::min(static_cast<std::ptrdiff_t>(std::max(RootNow.recordCount, 0)),
                                                            static_cast<std::ptrdiff_t>(RootNow.recordIds.size())));
    std::sort(syncIds.begin(), syncIds.end());
    // The folder's head once: its access and limits are asked for the run.
    FolderRec head;
    neLoadFolderHeadRaw(folderId, head);
    if (!sync) {
        if (adFolderAccessLevel(head, CurrentUserIndex, kAccessChange) < kAccessChange) return false;
        const int32_t only = ParGetNum(head.props, "root_rectype");
        if (only > 0 && only != targetForm) return false;
    }
    const int32_t before = head.recordCount;
    // The folder takes this many records before its limits may refuse one:
    // up to there the full check runs only for the free disk space, at the
    // first record of every batch.
    const int32_t room = sync ? 0 : adFolderRecordRoom(head);
    // A form whose link elements number its records: each added record
    // takes the next numbers, as a new record of the form does, and the
    // counters are saved with the batch that holds the records.
    NewRecordNumbers numbers(targetForm);
    const ValueChecks checks(targetForm);
    // The run holds every kept record in memory until it ends, so a batch
    // may be as large: up to 100,000 records (or a second) a commit, which
    // makes the commits' fixed cost small against the records' own writes
    // while the store's held pages stay about the size of the kept records.
    BulkWrite bulk(BulkWrite::Limits{100000, BulkWrite::Limits{}.millis});
    bulk.stopRequested = [&work] { return work.stopAsked(); };
    bulk.beforeCommit = [&numbers] { numbers.save(); };
    IdMapCursor mapCursor;
    // The new record, its room reused from one record to the next; the kept
    // record of a sync.
    RecordRec target;
    RecordRec record;
    int32_t user = -1;
    for (int32_t l = 0; l < keptCount; ++l) {
        const std::string_view packed = kept.at(l);
        const KeptRecords::Kind kind = kept.kind(l);
        const bool files = kind == KeptRecords::kPackedWithFiles;
        int32_t sourceRecordId = 0;
        if (!sync) {
            // The folder limit as an add of one record asks it (the free
            // disk space again at the first record of every batch).
            const bool batchStart = bulk.written() == bulk.committed();
            if (batchStart || counts.added >= room) {
                head.recordCount = before + counts.added;
                if (adCheckFolderRecordLimit(head, 1, 0, batchStart ? 0 : -1) == 0) break;
            }
            // The new record is the kept one: every value a new record of
            // the form starts with would be replaced by the kept values, so
            // none is worked out.
            // A record whose values the target's checks would change is
            // written as a record, with those values cleaned.
            RecordElementView view;
            const bool cleanElement = kind == KeptRecords::kElement &&
                                      (storeMove.converts() || !checks.empty()) &&
                                      neParseRecordElement(packed, 0, view) &&
                                      (storeMove.converts() || checks.changes(view));
            if (kind == KeptRecords::kElement && !cleanElement) {
                // Copied element to element.
                sourceRecordId = leGet4(packed.data() + 4);
                const int32_t id = neCreateRecordFromElement(packed, targetForm, folderId, user);
                if (id <= 0) break;
                numbers.count();
                ++counts.added;
                txtIdMapSetNear(ImportIdMaps.RecordIdMap, sourceRecordId, id, mapCursor);
                bulk.addToFolder(folderId, id, targetForm);
                if (!bulk.recordWritten()) break;
                work.step(50.0 + 45.0 * l / keptCount);
                continue;
            }
            if (cleanElement) {
                neRecordElementToRecord(view, target);
            } else if (!netDataToRecord(packed, target)) {
                continue;
            }
            sourceRecordId = target.id;
            storeMove.apply(target, targetForm, sourceRecordId, counts);
            checks.apply(target, sourceRecordId, counts);
            // (A file that cannot be stored again is logged with the source
            // record's id.)
            if (files) storeRecordFilesAgain(target);
            // The new record takes its id as it is stored.
            target.id = 0;
            target.formId = targetForm;
            target.folderId = folderId;
            target.changed = 1;
            if (!BulkWrite::createRecord(target)) break;
            numbers.count();
            ++counts.added;
            txtIdMapSetNear(ImportIdMaps.RecordIdMap, sourceRecordId, target.id, mapCursor);
            bulk.addToFolder(folderId, target.id, targetForm);
        } else {
            if (!netDataToRecord(packed, record)) continue;
            sourceRecordId = record.id;
            if (!std::binary_search(syncIds.begin(), syncIds.end(), sourceRecordId)) continue;
            target = RecordRec{};
            neLoadAdRec(sourceRecordId, target, false, true);
            adDeleteRecordFiles(target);
            ++counts.synced;
            txtIdMapSet(ImportIdMaps.RecordIdMap, sourceRecordId, target.id);
            storeMove.apply(record, target.formId, sourceRecordId, counts);
            checks.apply(record, sourceRecordId, counts);
            copyRecordValues(record, target, files);
            int32_t writer = -1;
            neWriteRecord(target, writer);
        }
        // Cancel ends the run at a commit: the counts are then the records
        // committed, which the end message tells.
        if (!bulk.recordWritten()) break;
        work.step(50.0 + 45.0 * l / keptCount);
    }
    bulk.commit();
    counts.storeFailed = bulk.failed();
    counts.cancelled = bulk.stopped() && !bulk.failed();
    // The folder that took the records (every record of a run goes there),
    // read again from the store.
    neClearRecordCache();
    neClearFolderCache();
    frSetRoot(folderId, 0, 0);
    return true;
}

}  // namespace

void ieImportRecords(const std::string& sourcePath, const std::string& mode) {
    const int32_t shownFolder = RootNow.id;
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return;
    neClearModel();
    RecordCounts counts;
    // A run that ends early (refused, cancelled) leaves the folder and the
    // record shown as they were, read again into the emptied model.
    if (!runRecordImport(mode, counts) && !NoDatabaseOpen && shownFolder > 0) frSetRoot(shownFolder, 0, 0);
    // A run the disk stopped said how many records it stored; no count of
    // records it did not store follows.
    // (The run's long work took its panel down as it ended.)
    if (counts.storeFailed) return;
    // The end through the one routine for a job's last message: the
    // records added (or overwritten, or none), then the values refused on
    // the way in, counted as every import counts them (each is in the
    // database log).
    JobOutcome outcome;
    outcome.name = jobName(JobName::Import);
    outcome.end = counts.cancelled ? JobEnd::Cancelled : JobEnd::Done;
    if (!counts.notRunWhy.isEmpty()) {
        // Refused before a record was written: not run, and why (which may
        // name letters this database lacks, so it joins the words as UTF-8).
        outcome.end = JobEnd::NotRun;
        const JobMessage message = jobOutcomeMessage(outcome);
        suMsgBoxText(codecToQString(message.text) + QStringLiteral("\r\n") + counts.notRunWhy, vbOKOnly | message.icon);
        return;
    }
    if (counts.added >= 1)
        outcome.counts.push_back({txtGet(kRecordSummary, 0), counts.added});
    else if (counts.synced < 1)
        outcome.counts.push_back({txtGet(kRecordSummary, 2), 0});
    else
        outcome.counts.push_back({txtGet(kRecordSummary, 1), counts.synced});
    if (counts.notStored > 0) outcome.counts.push_back({txtGet(kValuesNotStoredText, 1), counts.notStored, true});
    const JobMessage message = jobOutcomeMessage(outcome);
    // The letters this database lacks are named (UTF-8: it cannot hold them).
    if (!counts.unfitLetters.isEmpty())
        suMsgBoxText(codecToQString(message.text) + QStringLiteral("\r\n") +
                         QString::fromStdString(codecUnfitMessage(counts.unfitLetters)),
                     vbOKOnly | message.icon);
    else
        suMsgBox(message.text, vbOKOnly | message.icon);
}
