// Putting records into folders, cloning them, and taking their stored files
// out before they are deleted.
#include "records/recadd.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <limits>
#include <unordered_set>

#include "core/coarseclock.h"
#include "core/datetext.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/sysservices.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/editedrecs.h"
#include "persist/f2dll.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recwrite.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "persist/storelib.h"
#include "records/attachments.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/onechange.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "records/services.h"

// Outcome of the latest adAddRecord: 0 from its first line on, -1 once the record is made. The
// function hands back an empty record on refusal, so this flag tells the two cases apart without
// looking at the id.
int16_t RecordAdded = 0;
// Becomes -1 when adAddRecord or adCloneRecords turns the user away because the folder level is
// below kAccessChange. Neither function sets it back to 0, so the value outlasts the call that set
// it.
int16_t AccessRefused = 0;
// The last clone of the latest run that made one; a run that copies nothing, or that a network
// client hands on, leaves it as it was.
int32_t LastClonedRecordId = 0;
// Holds the answer to a network client's new_record request. adAddRecord sets id -1 before it asks
// and reads the record right after requestDbAction returns, so the answer must be in here by then;
// an id still below 1 counts as no record.
RecordRec ServerNewRecord;

namespace {

// Stands between the parts of the texts sent over the network. The free text of explicitValues is
// sent as the last part, behind the numbers.
constexpr char kRecAddSep = '\x08';
// Holds the id of the user who made the record, set by adAddRecord on a record opened for typing.
// At -300000 it lies below kFirstUnclonedField, so a clone does not pass for a record just being
// made.
constexpr int32_t kNewRecordFlagField = -300000;
// Fields at or below this id (the new-record flag, relation link lists)
// belong to the record they were made for and are never cloned.
constexpr int32_t kFirstUnclonedField = -200000;

std::string nowStamp() { return neNowStampText(); }

// Appends ids to the folder's record list (the list grown once).
// Appends ids to the list of the folder whose head is head (loaded without
// its list) and saves it; head's count follows. A first record (formId not
// 0) may choose the folder's table sheet, a change of the head: that folder
// is empty, so it is loaded whole and saved as a whole.
void appendToFolder(FolderRec& head, const std::vector<int32_t>& ids, int32_t formId) {
    // Clones come with formId 0 and so take the short way even into an empty folder, which keeps
    // the sheet it has.
    if (head.recordCount == 0 && formId != 0) {
        FolderRec folder;
        neLoadFolderRaw(head.id, folder);
        adChooseFolderSheet(folder, formId);
        // The list is cut or filled to recordCount first, so the new ids land right behind the
        // counted ones and entries past the count do not come back to life.
        folder.recordIds.resize(static_cast<size_t>(std::max(folder.recordCount, 0)));
        folder.recordIds.insert(folder.recordIds.end(), ids.begin(), ids.end());
        folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
        neSaveFolder(folder.id, folder, false);
        // The caller goes on with head in afterAppend and must see the new sheet and count, not
        // the state from before the save.
        head = std::move(folder);
        return;
    }
    neAppendFolderRecords(head.id, ids, false);
    // The append works by folder id and does not touch this copy, so the count is moved on by
    // hand; ids must therefore hold just the records really added.
    head.recordCount += static_cast<int32_t>(ids.size());
}

// Tells the views the folder changed, with its list as held in memory (the
// head alone when the folder is not held).
void afterAppend(const FolderRec& head) {
    const FolderRec* held = neFolderHeld(head.id);
    adAfterFolderChange(held ? *held : head);
}

}  // namespace

// Keeps the folder's sheet when it already belongs to formId, else takes the first sheet that
// does; with no such sheet the folder stays unchanged. With sheet 4 made for form 7 and formId 9,
// a sheet with ts_form_id 9 and ts_id 6 makes tableSheetId 6. The change is in memory alone, and
// the caller saves the folder.
void adChooseFolderSheet(FolderRec& folder, int32_t formId) {
    const int32_t at = grSheetIndexById(TableSheetList, folder.tableSheetId);
    if (at >= 0 && ParGetNum(TableSheetList.texts[static_cast<size_t>(at)], "ts_form_id") == formId) return;
    const int32_t n = std::min<int32_t>(TableSheetList.count, static_cast<int32_t>(TableSheetList.texts.size()));
    for (int32_t i = 0; i < n; ++i) {
        const std::string& sheet = TableSheetList.texts[static_cast<size_t>(i)];
        // An empty text ends the search, even when the count promises more sheets.
        if (sheet.empty()) break;
        if (ParGetNum(sheet, "ts_form_id") == formId) {
            folder.tableSheetId = ParGetNum(sheet, "ts_id");
            return;
        }
    }
}

namespace {

// A copy of stored element id (0 when it cannot be made).
int32_t cloneElement(int32_t id) {
    const StrovaneApi* api = strovaneApi();
    if (!api || id <= 0) return 0;
    // made starts at 0, so a call that fills in nothing reads as no copy.
    int32_t source = id, made = 0;
    api->ffCloneEl(&source, &made);
    return made;
}

// A field value of a clone: stored files and attachments point at copies.
std::string clonedValue(int32_t fieldId, std::string text) {
    if (neIsFileValue(text)) ParSet(text, "file_id", std::to_string(cloneElement(ParGetNum(text, "file_id"))));
    if (fieldId == kAttachmentsField) {
        const int32_t n = ParGetNum(text, "filen");
        for (int32_t k = 0; k < n; ++k) {
            const std::string key = "file" + std::to_string(k) + "id";
            ParSet(text, key, std::to_string(cloneElement(ParGetNum(text, key))));
        }
    }
    return text;
}

}  // namespace

// Returns -1 when n more records fit and 0 when not. The tests run from the disk over the folder's
// own limit and kind to the general maximum, and the first that fails decides the message. The
// folder's own limit and the main folder are reported even when quiet is set; the later two
// refusals keep silent then.
int16_t adCheckFolderRecordLimit(const FolderRec& folder, int32_t n, int16_t quiet,
                                 int16_t skipDiskCheck) {
    if (skipDiskCheck == 0 && !recordSlots().checkDiskSpace(quiet != 0)) return 0;
    const std::string& p = folder.props;
    // The limit itself may be reached: with max_rec_limit_n 100 and 98 records, n 2 gives 100 and
    // passes, n 3 gives 101 and is refused. The sum is made in 64 bits so that large counts cannot
    // overflow.
    if (ParGetNum(p, "max_rec_limit") == 1 &&
        int64_t{folder.recordCount} + n > int64_t{ParGetNum(p, "max_rec_limit_n")}) {
        suMsgBox(glReplaceAll(ParGet(p, "max_rec_limit_text"), "{rec_limit}", ParGet(p, "max_rec_limit_n")),
                 vbInformation);
        return 0;
    }
    if (folder.id == kMainFolderId) {
        suMsgBox(txtGet(557, 0), vbExclamation);
        return 0;
    }
    if (ccVal(ParGet(p, "root_content_type")) != 0) {
        if (quiet == 0) suMsgBox(txtGet(2397, 0), vbExclamation);
        return 0;
    }
    if (int64_t{kMaxFolderRecords} - folder.recordCount < n) {
        if (quiet == 0) suMsgBox(glMsgArg(txtGet(800, 0), kMaxFolderRecords), vbExclamation);
        return 0;
    }
    return -1;
}

// Answers how many records still fit, by the same folder rules as adCheckFolderRecordLimit but
// without messages or the disk test. A change to one of the two must be made in the other.
int32_t adFolderRecordRoom(const FolderRec& folder) {
    const std::string& p = folder.props;
    if (folder.id == kMainFolderId || ccVal(ParGet(p, "root_content_type")) != 0) return 0;
    int64_t room = int64_t{kMaxFolderRecords} - folder.recordCount;
    if (ParGetNum(p, "max_rec_limit") == 1)
        room = std::min(room, int64_t{ParGetNum(p, "max_rec_limit_n")} - folder.recordCount);
    // A limit may be set below what the folder already holds: limit 50 with 60 records gives -10,
    // which becomes 0.
    return static_cast<int32_t>(std::clamp<int64_t>(room, 0, kMaxFolderRecords));
}

// Returns -1 when n more subfolders fit, reaching kMaxSubfolders exactly included, and 0 after the
// user was told. There is no quiet way here, so the disk test may show its message too.
int16_t adCheckFolderSubfolderLimit(const FolderRec& folder, int16_t n, int16_t skipDiskCheck) {
    if (skipDiskCheck == 0 && !recordSlots().checkDiskSpace(false)) return 0;
    if (kMaxSubfolders - folder.subfolderCount < n) {
        suMsgBox(glMsgArg(txtGet(800, 1), kMaxSubfolders), vbExclamation);
        return 0;
    }
    return -1;
}

// Makes no element in the store; adCreateRecordElement adds that and the id. The record counts as
// changed from the start.
RecordRec adNewRecordInMemory(int32_t formId) {
    RecordRec record;
    neInitRecord(record);
    record.formId = formId;
    record.changed = -1;
    return record;
}

// The element is empty until neWriteRecord fills it. Callers must test for an id above 0, since
// that is how they learn that the store gave no element.
RecordRec adCreateRecordElement(int32_t formId) {
    RecordRec record = adNewRecordInMemory(formId);
    int32_t id = 0;
    neCreateEmptyEl(id, kTypeRecord);
    record.id = id;
    return record;
}

namespace {

// Where a starting value comes from: the form or the user, the same for every
// record of a run, or the clock when the record is made.
enum StartClock : uint8_t { kStartFixed = 0, kStartStamp = 1, kStartDay = 2, kStartTime = 3 };

// The day and the time of day, as a date or time text field's "now" shows
// them, worked out once a second (the local time asks for the time zone).
struct DayAndTime {
    std::string day;
    std::string time;
};
// Hands out a reference to texts that are rewritten in place, so a caller who keeps it sees them
// change after a later call in another second. The starting value of second matches no real time,
// which makes the first call fill the texts.
const DayAndTime& dayAndTimeNow() {
    static int64_t second = std::numeric_limits<int64_t>::min();
    static DayAndTime texts;
    const int64_t now = coarseUnixSeconds();
    if (now != second) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(now);
        texts.day = ieDateText(local.date().year(), local.date().month(), local.date().day());
        texts.time = ieTimeText(local.time().hour(), local.time().minute(), local.time().second());
        second = now;
    }
    return texts;
}

// Stores the starting values of a new record of form (none: the stamps
// only) for the user at userIndex, in order: the form's defaults, owner
// (-200), created (-250, -251), modified (-252, -253), per element a
// combo's first list line, a date or time text element's "now" and the
// explicit value "el<id>". note(fieldId, clock) hears every value stored
// and where it came from.
template <class Note>
void storeStartValues(RecordRec& record, const FormRec* form, const std::string& explicitValues, int32_t userIndex,
                      Note&& note) {
    // Storing and noting go together, so a listener hears the fields in the order they were
    // stored. A field put twice keeps the later value: the explicit "el12" replaces a form default
    // of field 12.
    const auto put = [&](int32_t fieldId, const std::string& value, StartClock clock) {
        adStoreData(record, fieldId, value, -2);
        note(fieldId, clock);
    };
    if (form) {
        const size_t n = std::min({static_cast<size_t>(std::max<int16_t>(form->defaultCount, 0)),
                                   form->defaultIds.size(), form->defaultTexts.size()});
        for (size_t i = 0; i < n; ++i) put(form->defaultIds[i], form->defaultTexts[i], kStartFixed);
    }

    const int32_t user = adResolvedUser(userIndex);
    // An unknown user gives 0, which then stands in the created-by and modified-by fields.
    const int32_t userId = adUserExists(user) ? UserList.items[static_cast<size_t>(user)].id : 0;
    bool owns = false;
    if (adUserExists(user)) {
        const int32_t gi = UserList.items[static_cast<size_t>(user)].groupIndex;
        owns = gi >= 0 && static_cast<size_t>(gi) < GroupList.items.size() && gi < GroupList.count &&
               ParGetNum(GroupList.items[static_cast<size_t>(gi)].props, "owner") == 1;
    }
    // Users own their new records only when their group has owner=1; otherwise the first user in
    // UserList becomes the owner. With an empty user list no owner field is stored.
    if (owns)
        put(-200, std::to_string(userId), kStartFixed);
    else if (UserList.count > 0 && !UserList.items.empty())
        put(-200, std::to_string(UserList.items[0].id), kStartFixed);
    // One stamp serves both created and modified. adIsOwnNewRecord knows an untouched record by
    // these being equal, and two readings of the clock could fall into different seconds.
    const std::string stamp = nowStamp();
    put(-250, stamp, kStartStamp);
    put(-251, std::to_string(userId), kStartFixed);
    put(-252, stamp, kStartStamp);
    put(-253, std::to_string(userId), kStartFixed);
    if (!form) return;

    // Combos with a form default are looked up here so that their first list line does not replace
    // it. The count is held between 0 and the size of the list, so the end iterator stays inside
    // it.
    std::unordered_set<int32_t> defaults(form->defaultIds.begin(),
                                         form->defaultIds.begin() +
                                             std::min<std::ptrdiff_t>(std::max<int16_t>(form->defaultCount, 0),
                                                                      static_cast<std::ptrdiff_t>(form->defaultIds.size())));
    const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)), form->elements.size());
    for (size_t i = 0; i < count; ++i) {
        const ElementRec& e = form->elements[i];
        if (e.kind == ekCombo && ParGetNum(e.props, "combo_type") == 0 && defaults.count(e.id) == 0) {
            const std::string list = ParGet(e.props, "liststr");
            // The list "Red\r\nBlue" gives "Red". A list without a line break, or one whose first
            // line is empty, gives no starting value.
            const size_t at = list.find("\r\n");
            if (at != std::string::npos && at > 0) put(e.id, list.substr(0, at), kStartFixed);
        }
        if (e.kind == ekText && ParGetNum(e.props, "initdatetime") == 1) {
            const int32_t type = ParGetNum(e.props, "ttype");
            if (type == 3)
                put(e.id, dayAndTimeNow().day, kStartDay);
            else if (type == 4)
                put(e.id, dayAndTimeNow().time, kStartTime);
        }
        if (!explicitValues.empty()) {
            std::string value = ParGet(explicitValues, "el" + std::to_string(e.id));
            // The test is for the key being present, not for text in it: an "el12" given empty
            // still replaces the default of field 12 by an empty value.
            if (ParFound) {
                value = txtDecode(value);
                adNormalizeFieldValue(*form, e.id, value);
                put(e.id, value, kStartFixed);
            }
        }
    }
}

// Forms are counted from 1 in FormsTable, so an index below 1 means the form was not found.
const FormRec* formAtIndex(int32_t fi) { return fi >= 1 ? &FormsTable[static_cast<size_t>(fi)] : nullptr; }

}  // namespace

// Drops whatever fields the record had before storing the starting values, so it must come before
// the caller's own values are added.
void adInitNewRecord(RecordRec& record, int32_t formId, const std::string& explicitValues,
                     int32_t userIndex) {
    record.formId = formId;
    record.fieldCount = 0;
    record.fieldIds.clear();
    record.texts.clear();
    const int32_t fi = frFormIndex(formId);
    const FormRec* form = formAtIndex(fi);
    // Room for the stamps and a value per element: the fields then go in
    // without the arrays growing step by step.
    const size_t room = 6 + (form ? form->elements.size() : 0);
    record.fieldIds.reserve(room);
    record.texts.reserve(room);
    storeStartValues(record, form, explicitValues, userIndex, [](int32_t, StartClock) {});
    // Numbers are drawn only when the caller gave no explicit values. The counters sit in the
    // form's elements, so the forms must be saved once one has moved.
    if (form && explicitValues.empty() && adAssignUniqueIds(record, static_cast<int16_t>(fi))) neSaveForms();
}

// Runs the normal routine once on a scratch record and keeps the result, so that apply can fill
// many records without going through the form each time. Values that depend on the clock are
// marked by their source and worked out anew in apply.
NewRecordStart::NewRecordStart(int32_t formId, int32_t userIndex) : formId_(formId), userIndex_(userIndex) {
    const int32_t fi = frFormIndex(formId);
    const FormRec* form = formAtIndex(fi);
    if (form) formIndex_ = static_cast<int16_t>(fi);
    // The values stored on a record of no fields, and per field the source
    // of the value stored last.
    RecordRec made;
    std::vector<std::pair<int32_t, StartClock>> sources;
    storeStartValues(made, form, "", userIndex,
                     [&sources](int32_t fieldId, StartClock clock) { sources.emplace_back(fieldId, clock); });
    const auto n = static_cast<size_t>(std::max<int16_t>(made.fieldCount, 0));
    ids_.assign(made.fieldIds.begin(), made.fieldIds.begin() + static_cast<std::ptrdiff_t>(n));
    texts_.assign(made.texts.begin(), made.texts.begin() + static_cast<std::ptrdiff_t>(n));
    clocks_.assign(n, kStartFixed);
    for (size_t k = 0; k < n; ++k) {
        // Searched from the back because the last value stored is the one that stays. A date
        // element with both a form default and initdatetime is noted as fixed and then as day; the
        // day must win, or apply would repeat an old text.
        for (auto it = sources.rbegin(); it != sources.rend(); ++it)
            if (it->first == ids_[k]) {
                clocks_[k] = it->second;
                break;
            }
        timed_ = timed_ || clocks_[k] == kStartDay || clocks_[k] == kStartTime;
    }
    if (form) {
        const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)), form->elements.size());
        // Looks for the same elements that adAssignUniqueIds numbers; a change to the test there
        // must be made here and in NewRecordNumbers too.
        for (size_t i = 0; i < count && !numbered_; ++i)
            numbered_ = form->elements[i].kind == ekLink && ParGetNum(form->elements[i].props, "doing") == 5;
    }
}

// Gives the record the prepared fields in place of its own, then draws its numbers. The form's
// defaults are those from the time this object was made, while stamps and times are read per
// record.
void NewRecordStart::apply(RecordRec& record) const {
    // A record held for editing takes its values in its held copy: the
    // routine that knows that case.
    if (adLiveCopy(record)) {
        adInitNewRecord(record, formId_, "", userIndex_);
        return;
    }
    record.formId = formId_;
    const size_t n = ids_.size();
    record.fieldCount = static_cast<int16_t>(n);
    record.fieldIds.assign(ids_.begin(), ids_.end());
    record.texts.resize(n);
    const std::string stamp = nowStamp();
    // clock may be null, but the day and time cases below cannot meet that: the constructor sets
    // timed_ as soon as one field has either source.
    const DayAndTime* clock = timed_ ? &dayAndTimeNow() : nullptr;
    for (size_t k = 0; k < n; ++k) {
        switch (clocks_[k]) {
            case kStartStamp: record.texts[k] = stamp; break;
            case kStartDay: record.texts[k] = clock->day; break;
            case kStartTime: record.texts[k] = clock->time; break;
            default: record.texts[k] = texts_[k]; break;
        }
    }
    if (numbered_ && adAssignUniqueIds(record, formIndex_)) neSaveForms();
}

// Moves each counter on by one and stores the new number in the record: rec_uid 41 becomes 42 in
// the form and in the field. True means the forms in memory differ from the saved ones and the
// caller must call neSaveForms, or the same numbers would be given out again later.
bool adAssignUniqueIds(RecordRec& record, int16_t formIndex) {
    if (formIndex < 1 || formIndex > Head.formCount || static_cast<size_t>(formIndex) >= FormsTable.size())
        return false;
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    bool grew = false;
    const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
    for (size_t i = 0; i < count; ++i) {
        ElementRec& e = form.elements[i];
        if (e.kind != ekLink || ParGetNum(e.props, "doing") != 5) continue;
        // The sum is made in 64 bits, so a counter at the top of the 32-bit range does not
        // overflow here.
        const std::string next = std::to_string(int64_t{ParGetNum(e.props, "rec_uid")} + 1);
        ParSet(e.props, "rec_uid", next);
        adStoreData(record, e.id, next, -2);
        grew = true;
    }
    return grew;
}

NewRecordNumbers::NewRecordNumbers(int32_t formId) {
    const int32_t fi = frFormIndex(formId);
    if (fi < 1 || fi > Head.formCount || static_cast<size_t>(fi) >= FormsTable.size()) return;
    formIndex_ = static_cast<int16_t>(fi);
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
    for (size_t i = 0; i < count && !numbered_; ++i)
        numbered_ = form.elements[i].kind == ekLink && ParGetNum(form.elements[i].props, "doing") == 5;
}

// Draws the numbers into a scratch record that is thrown away, so only the form's counters move.
// They reach the store with save, which lets a run of many records write the forms once.
void NewRecordNumbers::count() {
    if (!numbered_) return;
    RecordRec numbers;
    if (adAssignUniqueIds(numbers, formIndex_)) grew_ = true;
}

void NewRecordNumbers::save() {
    if (grew_) neSaveForms();
    // Cleared so that a second save without a count in between writes nothing.
    grew_ = false;
}

// Checks everything that can refuse (open record, form, folder, rights, limits) before it touches
// the store, then goes one of three ways: through the new record window, over the network, or
// straight into the store. Views and other users hear of the record after it is stored. Each
// refusal returns an empty record with RecordAdded at 0.
RecordRec adAddRecord(int32_t folderId, int32_t formId, int32_t userIndex, int16_t quiet,
                      int16_t keepView, const std::string& explicitValues, int16_t throughWindow) {
    RecordAdded = 0;
    const RecordRec none;
    RecordViewsService* views = recordViewsService();
    if (quiet == 0 && !frLeaveRecord(0)) return none;

    if (!neFormExists(formId)) {
        // An unknown form falls back to the one shown, then to the first form there is; without
        // forms nothing can be added.
        formId = views ? views->shownFormId() : -1;
        if (!neFormExists(formId)) formId = Head.formCount >= 1 ? FormsTable[1].id : -1;
    }
    const int32_t fi = frFormIndex(formId);
    if (fi < 1) return none;

    FolderRec folder;
    const bool inFolder = folderId != kNoFolderId;
    if (inFolder) {
        // An id that is no folder falls back to the open folder. kNoFolderId skips this whole
        // block, and the record is made outside the folders.
        if (!neIsFolderId(folderId)) folderId = RootNow.id;
        if (!neIsFolderId(folderId)) return none;
        // The head only: the list (400 KB at 100,000 records) grows in place.
        neLoadFolderHeadRaw(folderId, folder);
        if (adFolderAccessLevel(folder, userIndex, kAccessChange) < kAccessChange) {
            AccessRefused = -1;
            return none;
        }
        if (adCheckFolderRecordLimit(folder, 1, 0, 0) == 0) return none;
        // A folder with root_rectype takes records of that form alone. The test uses the form
        // after the fallback above, so a replaced form can be refused here as well.
        const int32_t only = ParGetNum(folder.props, "root_rectype");
        if (only > 0 && only != formId) {
            const int32_t oi = frFormIndex(only);
            suMsgBox(glMsgArg(txtGet(3065, 1), oi >= 1 ? FormsTable[static_cast<size_t>(oi)].name : std::string{}),
                     vbExclamation);
            return none;
        }
    }

    if (throughWindow != 0) {
        // The inner call makes the record quietly and with throughWindow 0, which keeps it from
        // coming back here. The record therefore exists before the window opens, and a true answer
        // from newRecordWindow has to drop it again.
        RecordRec made = adAddRecord(folderId, formId, userIndex, -1, keepView, explicitValues, 0);
        if (made.id <= 0) return none;
        if (views && views->newRecordWindow(fi, made.id)) {
            views->dropNewRecord(made.id);
            RecordAdded = 0;
            return none;
        }
        // Read again, since the copy in made dates from before the window was shown.
        neLoadAdRec(made.id, made, false, false);
        RecordAdded = -1;
        return made;
    }

    // A client writes nothing itself but asks for the record. The checks above have already run,
    // so a refusal for rights or limits costs no request.
    if (neNetMode() == kNetClient) {
        ServerNewRecord = RecordRec{};
        ServerNewRecord.id = -1;
        const std::string text = std::string("new_record") + kRecAddSep + std::to_string(folderId) + kRecAddSep +
                                 std::to_string(formId) + kRecAddSep + sysBoolToText(quiet) + kRecAddSep + explicitValues;
        if (!netHooks().requestDbAction(text)) ServerNewRecord.id = -1;
        if (ServerNewRecord.id > 0) RecordAdded = -1;
        return ServerNewRecord;
    }

    // The record's element, its content and the folder's list: one change.
    // One the disk refused (full, failing) is told in one plain sentence
    // and adds nothing.
    OneStoreChange change(StoreChangeKind::NewRecord);
    RecordRec record = adCreateRecordElement(formId);
    if (record.id > 0) {
        if (inFolder) adSetRecordFolderId(record, folderId);
        adInitNewRecord(record, formId, explicitValues, userIndex);
        int32_t writer = -1;
        neWriteRecord(record, writer);
        if (inFolder) appendToFolder(folder, {record.id}, formId);
        // A folder kept sorted takes it to its place by the sort; the shown
        // folder places it once it is saved with what the user types.
        if (inFolder && folder.id != RootNow.id) adKeepFolderSorted(folder.id, {record.id});
    }
    // From here on rows, windows and the network are told, so this test must stay ahead of them: a
    // refused change would otherwise show a record that does not exist.
    if (!change.stored() || record.id <= 0) return none;

    // viewsSetRoot is given the record along with the folder, so showRecord is left out after it.
    bool reopened = false;
    if (inFolder) {
        if (keepView == 0 && folder.id == RootNow.id && views) {
            if (!views->rootShownWithoutList()) {
                views->addRecordRows({record.id}, false);
            } else if (quiet == 0) {
                viewsSetRoot(folder.id, record.id);
                reopened = true;
            }
        }
    }
    if (quiet == 0 && keepView == 0 && !reopened && views) views->showRecord(record.id);
    if (inFolder) afterAppend(folder);
    if (quiet == 0 && keepView == 0) {
        recValueHooks().beginRecordChange(std::to_string(record.id));
        RecordRec live;
        neLoadAdRec(record.id, live, false, false);
        const int32_t user = adResolvedUser(userIndex);
        // The mark is set after beginRecordChange and on a freshly read record, not on the copy
        // that was written above. Quiet and keepView runs, which open no record for typing, do not
        // get it.
        adSetData(live, kNewRecordFlagField,
                  std::to_string(adUserExists(user) ? UserList.items[static_cast<size_t>(user)].id : 0));
        if (views) views->newRecordShown(record.id);
    }
    netHooks().netToOther(0, "DONE",
                          std::string("new_record") + kRecAddSep + std::to_string(adRecordFolderId(record)) + kRecAddSep +
                              std::to_string(record.id));
    RecordAdded = -1;
    return record;
}

// Has each open record among ids validated and stops at the first refusal with 0; those before it
// have been dealt with by then. With ids 5 and 9 and open records 5 and 7, just 5 is asked about.
// Ids that are not open are passed over, so -1 also comes when there was nothing to do.
int16_t adCloseRecordEditors(const std::vector<int32_t>& ids) {
    const std::unordered_set<int32_t> wanted(ids.begin(), ids.end());
    const int32_t n = std::min<int32_t>(EditedRecords.count, static_cast<int32_t>(EditedRecords.entries.size()));
    for (int32_t i = 0; i < n; ++i) {
        const EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(i)];
        if (slot.inUse == 0 || wanted.count(slot.record.id) == 0) continue;
        RecordViewsService* views = recordViewsService();
        if (frValidateRecord(views ? views->mainHost() : nullptr, EditedRecords.entries[static_cast<size_t>(i)].record) == 0)
            return 0;
    }
    return -1;
}

int16_t adCloseRecordEditor(int32_t id) { return adCloseRecordEditors({id}); }

// Returns -1 when the run went through and 0 otherwise. A network client gets 0 as well after
// sending its request, so 0 there does not mean a refusal. Records that cannot be read are skipped
// without turning the result to 0.
int16_t adCloneRecords(const std::vector<int32_t>& ids, int32_t targetId, int32_t userIndex,
                       int16_t quiet) {
    if (adCloseRecordEditors(ids) == 0) return 0;
    if (!neIsFolderId(targetId)) return 0;
    FolderRec folder;
    neLoadFolderHeadRaw(targetId, folder);
    if (adFolderAccessLevel(folder, userIndex, kAccessChange) < kAccessChange) {
        AccessRefused = -1;
        return 0;
    }
    const int32_t n = static_cast<int32_t>(ids.size());
    if (neNetMode() == kNetClient) {
        std::string text = std::string("clone_recs") + kRecAddSep + std::to_string(n) + kRecAddSep + std::to_string(targetId) +
                           kRecAddSep + sysBoolToText(quiet);
        for (int32_t id : ids) text += kRecAddSep + std::to_string(id);
        netHooks().requestDbAction(text);
        return 0;
    }
    if (adCheckFolderRecordLimit(folder, n, 0, 0) == 0) {
        mwProgress(200, "");
        return 0;
    }

    // The clones, the counters and the folder's list: one change (one the
    // disk refused is told and copies nothing).
    OneStoreChange change(StoreChangeKind::CopyRecords);
    std::vector<int32_t> made;
    made.reserve(ids.size());
    bool countersGrew = false, failed = false;
    for (int32_t i = 0; i < n; ++i) {
        RecordRec source;
        neLoadAdRec(ids[static_cast<size_t>(i)], source, false, true);
        // A missing record, or one the user may not read, gives no clone.
        if (source.formId == 0 || source.unavailable != 0) continue;
        RecordRec clone = adCreateRecordElement(source.formId);
        // Stops the run but does not undo it: the clones made so far are still put into the folder
        // and stored, and the result is 0.
        if (clone.id <= 0) {
            failed = true;
            break;
        }
        const size_t fields = std::min({static_cast<size_t>(std::max<int16_t>(source.fieldCount, 0)),
                                        source.fieldIds.size(), source.texts.size()});
        for (size_t j = 0; j < fields; ++j) {
            const int32_t fid = source.fieldIds[j];
            if (fid <= kFirstUnclonedField) continue;
            adStoreData(clone, fid, clonedValue(fid, source.texts[j]), -2);
        }
        adSetRecordFolderId(clone, targetId);
        // Must follow the copying of the fields, which brought over the source's number; the
        // clone's own number replaces it here. The counters are saved once after the loop.
        if (adAssignUniqueIds(clone, static_cast<int16_t>(frFormIndex(clone.formId)))) countersGrew = true;
        int32_t writer = -1;
        neWriteRecord(clone, writer);
        made.push_back(clone.id);
        // The copying fills the first half of the scale: with four records the steps are 0, 12.5,
        // 25 and 37.5.
        mwProgress(static_cast<double>(i) / n * 50, txtGet(2700, 0));
    }
    if (countersGrew) neSaveForms();
    appendToFolder(folder, made, 0);
    const bool reordered = adKeepFolderSorted(targetId, made);
    if (!change.stored()) {
        mwProgress(200, "");
        return 0;
    }
    if (failed) {
        mwProgress(200, "");
        afterAppend(folder);
        return 0;
    }
    RecordViewsService* views = recordViewsService();
    if (targetId == RootNow.id && views) {
        // When sorting moved the clones, adding rows at the end would show them in the wrong
        // place, so the whole list is filled again.
        if (reordered) {
            views->fillRecords(RootNow);
            views->refreshRowsKeepCurrent();
        } else {
            views->addRecordRows(made, true);
        }
    }
    afterAppend(folder);
    netHooks().netToOther(0, "DONE",
                              std::string("clone_recs") + kRecAddSep + std::to_string(targetId) + kRecAddSep +
                                  std::to_string(made.size()) + kRecAddSep +
                                  bbJoinIds(made, static_cast<int32_t>(made.size()), " "));
    if (!made.empty()) {
        LastClonedRecordId = made.back();
        if (quiet == 0 && views) {
            views->showRecord(made.back());
            views->selectRecordRows(made.front(), made.back());
        }
    }
    mwProgress(200, "");
    return -1;
}

// Takes out one entry, the last one with this id, and leaves the folder alone when there is none.
// The change is in memory, and saving is up to the caller. The new count starts from the smaller
// of count and list: count 5 with 4 ids becomes 3.
void adRemoveRecordFromFolder(FolderRec& folder, const RecordRec& record) {
    const int32_t count = std::min<int32_t>(folder.recordCount, static_cast<int32_t>(folder.recordIds.size()));
    for (int32_t i = count - 1; i >= 0; --i) {
        if (folder.recordIds[static_cast<size_t>(i)] != record.id) continue;
        folder.recordIds.erase(folder.recordIds.begin() + i);
        folder.recordCount = count - 1;
        return;
    }
}

void adDeleteRecordFiles(RecordRec& record) {
    // A record held for editing is represented by its held copy, so the files are looked up in the
    // fields in use now.
    RecordRec* live = &adResolve(record);
    const size_t fields = std::min({static_cast<size_t>(std::max<int16_t>(live->fieldCount, 0)),
                                    live->fieldIds.size(), live->texts.size()});
    for (size_t j = 0; j < fields; ++j)
        if (neIsFileValue(live->texts[j])) f2DeleteEl(ParGetNum(live->texts[j], "file_id"));
    std::string attachments = adGetData(*live, kAttachmentsField);
    // Runs from the last attachment to the first, so no entry has to move down and k stays right.
    // The shortened text is not written back, because all fields are dropped just below.
    for (int32_t k = ParGetNum(attachments, "filen") - 1; k >= 0; --k)
        adDeleteAttachment(attachments, static_cast<int16_t>(k));
    // The fields named files that are gone now, so they are emptied in memory. This suits a record
    // about to be deleted, not one that is to be kept.
    live->fieldCount = 0;
    live->fieldIds.clear();
    live->texts.clear();
}

// Removes the stored file of entry k and closes the gap in the text. The caller owns the text and
// must store it in the record. An empty list is reported as a fault, while a k outside 0 to n - 1
// is passed over silently.
void adDeleteAttachment(std::string& attachments, int16_t k) {
    const int32_t n = ParGetNum(attachments, "filen");
    if (n == 0) {
        suReportFault("adDeleteAttachment", "the record's attachment list holds no files");
        return;
    }
    if (k < 0 || k >= n) return;
    const auto key = [](int32_t j, const char* what) { return "file" + std::to_string(j) + what; };
    // Read before the entries move, since afterwards this key holds the id of the next file.
    int32_t id = ParGetNum(attachments, key(k, "id"));
    neStoreFile(3, QString(), id, false);
    // With three files and k 0, entry 1 moves to 0 and entry 2 to 1, then filen becomes 2. The old
    // keys of entry 2 stay in the text, but readers stop at filen. A new property per attachment
    // must be added to this list, or it would stay behind with the wrong file.
    for (int32_t j = k; j <= n - 2; ++j)
        for (const char* what : {"id", "addedfrom", "size", "modified"})
            ParSet(attachments, key(j, what), ParGet(attachments, key(j + 1, what)));
    ParSet(attachments, "filen", std::to_string(n - 1));
}
