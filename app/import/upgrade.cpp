// The conversions of old databases on open (see upgrade.h).
#include "import/upgrade.h"

#include <algorithm>
#include <cctype>

#include "core/ccmath.h"
#include "core/datetext.h"
#include "core/dblog.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "import/walker.h"
#include "persist/dbopen.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/oldvalues.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/rellinks.h"
#include "persist/storelib.h"
#include "persist/userpass.h"
#include "records/bulkwrite.h"
#include "records/formlookups.h"

namespace {

// Rewrites the contents of an old database while it opens, in two conversions that persistence
// reaches through its open hooks. ieConvertTo6 runs the rule scripts, then walks the folders,
// rebuilding their records through convertRecord and convertField, and turns to element rules and
// passwords last. ieUpgradeRecordAccess walks the same folders and moves the access text and
// relation lists into fields of their own. Both collect the folder ids before writing, pass over
// hidden folders and write records in batches. The access text that convertRecord stores is in the
// form ieUpgradeRecordAccess reads.
constexpr int32_t kTypeFolderA = 0x40000001;
constexpr int32_t kTypeFolderB = 0x40000002;
constexpr int32_t kFieldOldAccess = -25;
constexpr int32_t kFieldAttachments = -10;
constexpr int32_t kFieldRecordLinks = -20;
constexpr int32_t kFieldOwner = -200;
constexpr int32_t kFieldCommonAccess = -201;
constexpr int32_t kFieldOldRelations = -30;
constexpr char kMark = '\x08';

// The block size of element id; 0 when it has no layout slot.
int32_t blockSize(int32_t id) {
    const StrovaneApi* a = strovaneApi();
    if (!a || id <= 0) return 0;
    int32_t eid = id, size = 0, freeBytes = 0, parent = 0, next = 0, exists = 0;
    // The call takes its arguments by pointer, so it gets a local copy of the id. The size counts
    // only when exists comes back nonzero.
    a->ffProGetLayoutEl(&eid, &size, &freeBytes, &parent, &next, &exists);
    return exists != 0 ? size : 0;
}

// Gives 0 when the storage library is not available, so a caller comparing the result with a type
// word sees no match.
int32_t elementType(int32_t id) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return 0;
    int32_t eid = id, type = 0;
    a->ffProGetElType(&eid, &type);
    return type;
}

// Called for each record index, but reports only when ieConvertProgressText returns a text, which
// keeps the progress display from being refreshed for each record.
void showProgress(const FolderRec& folder, int32_t i, int32_t count) {
    const std::string text = ieConvertProgressText(folder.name, i, count);
    if (!text.empty()) ieUpgradeProgress(text);
}

int32_t folderRecordCount(const FolderRec& folder) {
    // Keeps the loops inside recordIds when the stored count disagrees with the list: a count of 5
    // with 3 ids gives 3, a negative count gives 0.
    return std::clamp<int32_t>(folder.recordCount, 0, static_cast<int32_t>(folder.recordIds.size()));
}

// The current value of one old field of a record being rebuilt; false when
// the field is dropped.
bool convertField(const RecordRec& old, int32_t fieldId, const std::string& value, std::string& out) {
    if (fieldId == 0) return false;
    // Tested before the sign of the field id, so an old attachment text is turned into a file
    // value in a negative field as well. The second part and the rounded number from the third
    // part make up the new value.
    if (ieIsOldAttachmentText(value)) {
        const std::vector<std::string> parts = ieOldAttachmentParts(value);
        out = neMakeFileValue(parts[1], static_cast<int32_t>(ccSafeLong(vbRound(ccVal(parts[2])))));
        return true;
    }
    // Negative ids are system fields without an element on the form, so there is no kind to look
    // up and the text passes unchanged.
    if (fieldId < 0) {
        out = value;
        return true;
    }
    const int32_t pos = frFormIndex(old.formId);
    // Form positions start at 1. A value whose form or element can no longer be found is dropped
    // here, because its kind could not be determined.
    if (pos < 1 || pos >= static_cast<int32_t>(FormsTable.size())) return false;
    const FormRec& form = FormsTable[static_cast<size_t>(pos)];
    const int16_t at = frElIndex(fieldId, form);
    if (at < 0) return false;
    const ElementRec& el = form.elements[static_cast<size_t>(at)];
    const double ttype = ccVal(ParGet(el.props, "ttype"));
    const double doing = ccVal(ParGet(el.props, "doing"));
    // A link of this sort held its target inside a longer text. Only the record id is kept, as a
    // plain number, and a text that yields no positive id drops the field.
    if (el.kind == ekLink && doing == 3) {
        const int32_t id = ieOldLinkRecordId(value);
        if (id <= 0) return false;
        out = std::to_string(id);
        return true;
    }
    if (el.kind == ekText && ttype == 3) {
        const OldDateParts d = ieOldDateParts(value);
        // A day of 0 or less means that no date could be read. The field is then left out of the
        // new record instead of receiving a made-up date.
        if (d.day <= 0) return false;
        out = ieDateText(d.year, d.month, d.day);
        return true;
    }
    if (el.kind == ekText && ttype == 4) {
        // A time in the first hour (hour 0) is a time like any other.
        const OldTimeParts t = ieOldTimeParts(value);
        if (t.hour < 0) return false;
        out = ieTimeText(t.hour, t.minute, t.second);
        return true;
    }
    out = value;
    return true;
}

// Rebuilds record id of the old layout in the current one; an element that
// reads damaged is left as it is.
void convertRecord(int32_t id) {
    // A record already in the current layout has nothing to convert.
    if (elementType(id) == kTypeRecord) return;
    RecordRec old;
    // The old record is read completely before anything is written, so a failed read leaves the
    // element untouched and the conversion goes on with the next one.
    if (!ieReadOldRecord(id, old)) {
        txtDbLog("Record " + std::to_string(id) +
                     " could not be read whole in the old layout; it is left as it is.",
                 "error");
        return;
    }
    // The new record takes over the id, form and folder of the old one, so links and folder lists
    // that name it by id still apply. The field values are added one at a time below.
    RecordRec rec;
    rec.id = old.id;
    rec.formId = old.formId;
    rec.folderId = old.folderId;
    rec.changed = -1;
    std::string attachments;
    std::string links;
    for (size_t k = 0; k < old.fieldIds.size(); ++k) {
        const int32_t fieldId = old.fieldIds[k];
        const std::string& value = old.texts[k];
        if (fieldId == kFieldRecordLinks) {
            std::string t = ieReplaceNoCase(value, "\x08*recid:", "");
            t = ieReplaceNoCase(t, "*realid:", std::string(1, kMark));
            // Keeps the number before the mark. With M for the mark, "M*recid:12*realid:34"
            // becomes "12M34" after the two replacements, and 12 joins the list. Without a mark,
            // find gives npos and the whole text is read.
            if (!t.empty()) bbIdListAdd(links, vbCLng(ccVal(t.substr(0, t.find(kMark)))));
            continue;
        }
        if (fieldId == kFieldAttachments) {
            const std::vector<std::string> parts = ieOldAttachmentParts(value);
            // The size comes from the layout slot of the attachment's own element. An attachment
            // whose element has no slot gives 0 and is left out, so the new list does not point at
            // it.
            const int32_t size = blockSize(vbCLng(ccVal(parts[2])));
            if (size <= 0) continue;
            // "filen" is both the count so far and the number of the next entry. The first
            // attachment gets file0id, file0addedfrom and so on, then filen becomes 1 and the
            // second gets file1id. The count must therefore be raised after the keys are set.
            const std::string k = std::to_string(ParGetNum(attachments, "filen"));
            ParSet(attachments, "file" + k + "id", parts[2]);
            ParSet(attachments, "file" + k + "addedfrom", parts[1]);
            ParSet(attachments, "file" + k + "modified", parts[3]);
            ParSet(attachments, "file" + k + "size", std::to_string(size));
            ParSet(attachments, "filen", std::to_string(ParGetNum(attachments, "filen") + 1));
            continue;
        }
        std::string out;
        if (convertField(old, fieldId, value, out)) adStoreData(rec, fieldId, out, -2);
    }
    std::string access;
    ParSet(access, "!o", "1");
    adStoreData(rec, kFieldOldAccess, access, -2);
    // Attachments and links were gathered over the whole loop because several old fields can feed
    // one list. Each list is stored once, and only when something was found for it.
    if (!attachments.empty()) adStoreData(rec, kFieldAttachments, attachments, -2);
    if (!links.empty()) adStoreData(rec, kFieldRecordLinks, links, -2);
    int32_t user = -1;
    neWriteRecord(rec, user);
}

// Element rule keys of the version-6 layout.
void convertElementRules() {
    for (int32_t pos = 1; pos <= Head.formCount && pos < static_cast<int32_t>(FormsTable.size()); ++pos) {
        FormRec& form = FormsTable[static_cast<size_t>(pos)];
        // Bounded by both the element count and the actual vector size; a negative count is taken
        // as 0.
        const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
        for (size_t i = 0; i < n; ++i) {
            ElementRec& el = form.elements[i];
            const std::string visible = ParGet(el.props, "rule_visible");
            if (!visible.empty()) {
                ParSet(el.props, "visible_rule", visible);
                ParSet(el.props, "visible_i", "2");
            }
            const std::string edit = ParGet(el.props, "rule_edit");
            if (!edit.empty()) {
                ParSet(el.props, "edit_rule", edit);
                ParSet(el.props, "edit_i", "2");
            }
            // Comes after the edit rule on purpose: an element with both rule_edit and block_edit
            // 1 ends with edit_i "1", while its edit_rule text stays in place.
            if (ccVal(ParGet(el.props, "block_edit")) == 1) ParSet(el.props, "edit_i", "1");
        }
    }
}

// The database-wide password becomes every user's password, in its stored
// form; the database password is then switched off.
void movePasswordToUsers() {
    if (Head.passwordProtected == 0 || Head.enteredPassword.empty()) return;
    // Worked out before the clearing below, since it needs the entered password. A text that
    // already is a hash is taken over as it stands, because hashing it again would give a value
    // that no longer matches the password.
    const std::string stored = neIsPasswordHash(FormsPasswordText) ? FormsPasswordText
                                                                   : neHashPassword(Head.enteredPassword);
    for (int32_t i = 0; i < UserList.count && i < static_cast<int32_t>(UserList.items.size()); ++i)
        UserList.items[static_cast<size_t>(i)].password = stored;
    Head.passwordProtected = 0;
    Head.passwordCheck = 0;
    Head.enteredPassword.clear();
    FormsPasswordText.clear();
}

}  // namespace

OldUpgradeHooks& oldUpgradeHooks() {
    // Created at the first call, so a library can register its hook during start-up without
    // depending on the order in which static objects are built.
    static OldUpgradeHooks hooks;
    return hooks;
}

std::vector<int32_t> ieOldFolderElements() {
    std::vector<int32_t> ids;
    const StrovaneApi* a = strovaneApi();
    if (!a) return ids;
    int32_t next = 0;
    a->ffProGetElN(&next);
    // The next free id is itself not in use, so the loop stops before it. With 8 as the next id,
    // the ids 1 to 7 are examined.
    for (int32_t id = 1; id < next; ++id) {
        int32_t eid = id, size = 0, freeBytes = 0, parent = 0, after = 0, exists = 0;
        a->ffProGetLayoutEl(&eid, &size, &freeBytes, &parent, &after, &exists);
        if (exists == 0 || parent != 0) continue;
        int32_t tid = id, type = 0;
        a->ffProGetElType(&tid, &type);
        if (type == kTypeFolderA || type == kTypeFolderB) ids.push_back(id);
    }
    return ids;
}

std::string ieConvertProgressText(const std::string& name, int32_t i, int32_t count) {
    // Index 1 gives "2/120" for 120 records and index 51 gives "52/120". Index 0 gives no text, so
    // a folder with a single record shows no progress.
    if (i % 50 != 1) return {};
    return "Converting: " + name + " " + std::to_string(i + 1) + "/" + std::to_string(count) + ". Please wait...";
}

void ieConvertTo6() {
    std::string target;
    ieWalkScriptsAll("convert_rules_to_6", target);
    for (const int32_t folderId : ieOldFolderElements()) {
        FolderRec folder;
        neLoadFolder(folderId, folder, false, true);
        if (folder.hidden != 0) continue;
        // The first access key wins: access1 is looked at only when access0 is not positive. Both
        // cases set "!c", and they differ in the "!g2" level, 0 or 1. With neither key positive,
        // the folder's access stays as it is.
        if (ccVal(ParGet(folder.props, "access0")) > 0) {
            ParSet(folder.props, "!c", "1");
            ParSet(folder.props, "!g2", "0");
        } else if (ccVal(ParGet(folder.props, "access1")) > 0) {
            ParSet(folder.props, "!c", "1");
            ParSet(folder.props, "!g2", "1");
        }
        const int32_t count = folderRecordCount(folder);
        // The folder's converted records and the folder itself in batches.
        BulkWrite bulk;
        for (int32_t i = 0; i < count; ++i) {
            showProgress(folder, i, count);
            convertRecord(folder.recordIds[static_cast<size_t>(i)]);
            bulk.recordWritten();
        }
        neSaveFolder(folderId, folder, true);
    }
    convertElementRules();
    movePasswordToUsers();
    suMsgBox(txtGet(2610, 0), vbInformation, "");
}

void ieUpgradeRecordAccess() {
    // One list per form position, with slot 0 unused because positions start at 1. The lower bound
    // of 1 keeps the vector from being empty.
    const int32_t formSlots = std::max<int32_t>(Head.formCount + 1, 1);
    std::vector<std::vector<int32_t>> lists(static_cast<size_t>(formSlots));
    const int32_t firstUser = UserList.count > 0 && !UserList.items.empty() ? UserList.items[0].id : 0;
    for (const int32_t folderId : ieOldFolderElements()) {
        FolderRec folder;
        neLoadFolder(folderId, folder, false, true);
        if (folder.hidden != 0) continue;
        const int32_t count = folderRecordCount(folder);
        // The folder's rewritten records in batches (committed before the
        // optimisation below).
        BulkWrite bulk;
        for (int32_t i = 0; i < count; ++i) {
            showProgress(folder, i, count);
            RecordRec rec;
            neLoadAdRec(folder.recordIds[static_cast<size_t>(i)], rec, true, true);
            // A record that could not be loaded is skipped before any change, since writing it
            // back would replace its content with an incomplete one.
            if (RecordLoadFailed || rec.unavailable != 0) continue;
            // Access.
            const std::string t = adGetData(rec, kFieldOldAccess);
            adStoreData(rec, kFieldOwner, std::to_string(ParGetNum(t, "!o")), -2);
            if (ParGetNum(t, "!c") == 1) adStoreData(rec, kFieldCommonAccess, "1", -2);
            for (int32_t g = 0; g < GroupList.count && g < static_cast<int32_t>(GroupList.items.size()); ++g) {
                const int32_t groupId = GroupList.items[static_cast<size_t>(g)].id;
                // Each group's level moves into a field numbered after the group: "!g2" with level
                // 1 becomes field -100002 holding "1". Levels of 0 or less are not stored.
                const int32_t level = ParGetNum(t, "!g" + std::to_string(groupId));
                if (level > 0) adStoreData(rec, -(100000 + groupId), std::to_string(level), -2);
            }
            // An access text without an owner has just stored "0", so the first user of the list
            // becomes the owner.
            if (ccVal(adGetData(rec, kFieldOwner)) == 0) adStoreData(rec, kFieldOwner, std::to_string(firstUser), -2);
            adRemoveData(rec, kFieldOldAccess);
            // Relation lists.
            for (int32_t j = 0; j <= 9; ++j) {
                const std::string text = adGetData(rec, kFieldOldRelations - j);
                if (text.empty()) continue;
                // The lists are shared by all records and relations to save allocations, so they
                // must be emptied before each relation or ids of the previous one would be stored
                // again.
                for (auto& l : lists) l.clear();
                size_t from = 0;
                // Entries have the form record-form and end with a star. "12-3*15-3*" gives
                // records 12 and 15 of form 3; text after the last star is not read. Entries
                // without a dash, with nothing before it, with an unknown form or with a record id
                // below 1 are passed over.
                for (size_t star = text.find('*'); star != std::string::npos; star = text.find('*', from)) {
                    const std::string part = text.substr(from, star - from);
                    from = star + 1;
                    const size_t d = part.find('-');
                    if (d == std::string::npos || d == 0) continue;
                    const int32_t recordId = vbCLng(ccVal(part.substr(0, d)));
                    const int32_t pos = frFormIndex(vbCLng(ccVal(part.substr(d + 1))));
                    if (pos < 1 || pos >= formSlots || recordId < 1) continue;
                    lists[static_cast<size_t>(pos)].push_back(recordId);
                }
                for (int32_t pos = 1; pos < formSlots; ++pos) {
                    const auto& ids = lists[static_cast<size_t>(pos)];
                    if (ids.empty()) continue;
                    const int32_t formId = FormsTable[static_cast<size_t>(pos)].id;
                    // The new field number combines relation and form: relation 1 with form 3
                    // gives -(200000 + 100000 + 3) = -300003. Ids were sorted by form position, so
                    // the position is turned back into the form's id first.
                    adStoreData(rec, -(200000 + 100000 * j + formId),
                                neRelLinksToText(ids, static_cast<int32_t>(ids.size())), -2);
                }
                adRemoveData(rec, kFieldOldRelations - j);
            }
            rec.changed = -1;
            int32_t user = -1;
            neWriteRecord(rec, user);
            bulk.recordWritten();
        }
    }
    // Runs after the folder loop, when the last batch object is gone. An unset hook is skipped,
    // and the upgrade then ends without compacting.
    if (oldUpgradeHooks().optimize) oldUpgradeHooks().optimize();
}

void ieInstallUpgrades() {
    // Must have run before an old database is opened, as persistence reaches the conversions only
    // through these hooks.
    openHooks().convertTo6 = ieConvertTo6;
    openHooks().upgradeRecordAccess = ieUpgradeRecordAccess;
}
