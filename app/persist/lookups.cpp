// Element lookups and the two caches kept for them.
#include "lookups.h"

#include <algorithm>
#include <utility>

#include "codepages.h"
#include "core/codec.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "f2dll.h"
#include "folders.h"
#include "nethooks.h"
#include "storelib.h"

namespace {

// Answers questions about elements, records, forms and the head tables. Type and readability
// checks go first to their caches and then to the store library, keeping what the store said; the
// rest search the in-memory model in table order and return the first match. What depends on the
// session, such as the open database, the current user and a running import, is asked through
// replaceable hooks. During an import the caches are bypassed, since the same ids then belong to
// another database.
LookupHooks defaultLookupHooks() {
    LookupHooks h;
    // A client opens no file of its own: its server's database is the
    // open one while it is connected.
    h.databaseReady = [] { return DbFile.open != 0 || neNetMode() == kNetClient; };
    h.importSwitched = [] { return ImportSourceOpen; };
    // The logged-in user and group (access.h); full rights, group 0 and
    // user 0 while nobody is logged in. A user whose group is missing has
    // no access.
    h.userGroupAccess = [] {
        // This test comes first because both indexes are -1 while nobody is logged in, and the
        // group test below would turn that into no access.
        if (CurrentUserIndex < 0) return kAccessFull;
        // The index is checked against the count and the vector's size, as the two are kept
        // separately and may differ.
        if (CurrentGroupIndex < 0 || CurrentGroupIndex >= GroupList.count ||
            static_cast<size_t>(CurrentGroupIndex) >= GroupList.items.size())
            return kAccessNone;
        return GroupList.items[static_cast<size_t>(CurrentGroupIndex)].access;
    };
    h.userGroupId = [] {
        if (CurrentUserIndex < 0 || CurrentGroupIndex < 0 || CurrentGroupIndex >= GroupList.count ||
            static_cast<size_t>(CurrentGroupIndex) >= GroupList.items.size())
            return int32_t{0};
        return GroupList.items[static_cast<size_t>(CurrentGroupIndex)].id;
    };
    h.userId = [] {
        if (CurrentUserIndex < 0 || CurrentUserIndex >= UserList.count ||
            static_cast<size_t>(CurrentUserIndex) >= UserList.items.size())
            return int32_t{0};
        return UserList.items[static_cast<size_t>(CurrentUserIndex)].id;
    };
    h.folderAccess = [](int32_t) { return kAccessFull; };
    return h;
}

// The hooks are built on the first call, so code that runs during static initialisation can
// already use them.
LookupHooks& lookupHooksStore() {
    static LookupHooks hooks = defaultLookupHooks();
    return hooks;
}

bool ready() { return lookupHooks().databaseReady(); }
bool cachesUsable() { return !lookupHooks().importSwitched(); }

}  // namespace

LookupHooks& lookupHooks() { return lookupHooksStore(); }
// Assigns into the same object, so references handed out by lookupHooks stay valid; every replaced
// hook is lost.
void lookupHooksReset() { lookupHooksStore() = defaultLookupHooks(); }

int32_t neGetElType(int32_t id) {
    if (id < 1 || !ready()) return 0;
    const bool cache = cachesUsable();
    if (cache) {
        // -1 means not cached yet. A cached 0 is a real answer (missing element or continuation
        // part) and is returned as such.
        const int32_t known = txtIdMapGet(ElementTypeCache, id);
        if (known != -1) return known;
    }
    const StrovaneApi* api = strovaneApi();
    if (!api) return 0;
    int32_t q = id, blockSize = 0, freeBytes = 0, parent = 0, next = 0, exists = 0;
    api->ffProGetLayoutEl(&q, &blockSize, &freeBytes, &parent, &next, &exists);
    int32_t type = 0;
    // A nonzero parent marks a continuation part, which has no type of its own, so type stays 0
    // for it as for a missing element.
    if (exists != 0 && parent == 0) {
        // The first call received q by pointer, so it is set again before being reused.
        q = id;
        api->ffProGetElType(&q, &type);
    }
    // -1 reads as absent in an IdMap; no stored type word is -1.
    if (cache && type != -1) txtIdMapSet(ElementTypeCache, id, type);
    return type;
}

bool neIsElOfType(int32_t id, int32_t type) {
    const int32_t t = neGetElType(id);
    // Asking for kTypeFolder accepts both folder words, while asking for kTypeFolderOld falls
    // through to plain equality and matches only the old one.
    if (type == kTypeFolder) return t == kTypeFolder || t == kTypeFolderOld;
    return t == type;
}

bool neIsFolderId(int32_t id) { return neIsElOfType(id, kTypeFolder); }

bool neIsFileElement(int32_t id) {
    const int32_t t = neGetElType(id);
    return t == kTypeFileRaw || t == kTypeFileCompressed;
}

bool neIsRecordReadable(int32_t id) {
    if (id < 1 || !ready()) return false;
    const bool cache = cachesUsable();
    if (cache) {
        const int32_t known = txtIdMapGet(RecordReadableCache, id);
        if (known != -1) return known == 1;
    }
    const StrovaneApi* api = strovaneApi();
    if (!api) return false;
    LookupHooks& h = lookupHooks();
    // Group 0 and user 0 go to the store for a user with full access; the real ids are fetched
    // only below that level.
    int32_t group = 0, user = 0;
    if (h.userGroupAccess() < kAccessFull) {
        group = h.userGroupId();
        user = h.userId();
    }
    int32_t q = id, folder = 0;
    api->ffProGetRecInfo(&q, &group, &user, &folder);
    // Without a folder the record counts as unreadable and the folder hook is not asked.
    const bool readable = folder > 0 && h.folderAccess(folder) >= kAccessRead;
    // The answer depends on the current user and on folder rights but is stored by record id
    // alone, so the cache must not outlive a change of either.
    if (cache) txtIdMapSet(RecordReadableCache, id, readable ? 1 : 0);
    return readable;
}

bool neQueryExists(int32_t id) {
    if (!ready()) return false;
    const int32_t n = std::min<int32_t>(Head.queryCount, kQuerySlots);
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < Head.queries.size(); ++i)
        if (Head.queries[static_cast<size_t>(i)].id == id) return true;
    return false;
}

int32_t frFormIndex(int32_t formId) {
    // Position 0 is unused, hence the size less one and the loop from 1. With an empty table the
    // limit is -1 and the loop does not run.
    const int32_t n = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t i = 1; i <= n; ++i)
        if (FormsTable[static_cast<size_t>(i)].id == formId) return i;
    return -1;
}

bool neFormExists(int32_t id) { return ready() && frFormIndex(id) > 0; }

bool neFormHasElement(int32_t formId, int32_t elementId) {
    if (!ready()) return false;
    const int32_t fi = frFormIndex(formId);
    if (fi < 1) return false;
    for (const ElementRec& e : neFormElements(FormsTable[static_cast<size_t>(fi)]))
        if (e.id == elementId) return true;
    return false;
}

std::span<const ElementRec> neFormElements(const FormRec& form) {
    // A negative count is raised to 0 before the cast; otherwise it would become a huge size and
    // select the whole vector, spare slots included.
    const size_t used = std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
    return {form.elements.data(), used};
}

std::span<ElementRec> neFormElements(FormRec& form) {
    // std::as_const selects the const overload, which holds the counting rule; without it this
    // function would call itself without end.
    return {form.elements.data(), neFormElements(std::as_const(form)).size()};
}

bool neElementHoldsData(const ElementRec& element, bool strict) {
    switch (element.kind) {
    case ekLabel: case ekButton: case ekActionText: case ekShape: case ekStaticImage:
        return false;
    case ekLink:
        // A link whose "doing" option is 4 is left out only in strict mode; a relation grid,
        // below, is likewise counted only when not strict.
        return !(strict && ParGetNum(element.props, "doing") == 4);
    case ekRelGrid:
        return !strict;
    default:
        return true;
    }
}

int32_t nePictureIdByName(const std::string& name, int32_t missing) {
    const int32_t n = std::min<int32_t>(Head.pictureCount, kIconSlots);
    for (int32_t i = 0; i < n; ++i)
        if (Head.pictureCodes[static_cast<size_t>(i)] == name) return Head.pictureIds[static_cast<size_t>(i)];
    // With any missing value other than -1, an unknown name gives the first picture, so the caller
    // cannot tell it from a real match.
    if (missing == -1 || n < 1) return -1;
    return Head.pictureIds[0];
}

std::string neTextOutKey(int32_t formId, int32_t templateId) {
    return std::to_string(formId) + "*" + std::to_string(templateId);
}

void neParseTextOutKey(const std::string& key, int32_t& formId, int32_t& templateIndex) {
    formId = -1;
    templateIndex = -1;
    const size_t star = key.find('*');
    if (star == std::string::npos || star == 0) return;
    // For "12*7" formId becomes 12 and the template number 7. formId keeps 12 even when no such
    // form or template exists, and neTextOutFormIndex relies on that to find the form of a key
    // whose template is gone.
    formId = static_cast<int32_t>(ccVal(std::string_view(key).substr(0, star)));
    const int32_t templateId = static_cast<int32_t>(ccVal(std::string_view(key).substr(star + 1)));
    const int32_t fi = frFormIndex(formId);
    if (fi < 1) return;
    const FormRec& f = FormsTable[static_cast<size_t>(fi)];
    const int32_t n = std::min<int32_t>(f.templateCount, static_cast<int32_t>(f.templates.size()));
    for (int32_t i = 0; i < n; ++i)
        if (f.templates[static_cast<size_t>(i)].number == templateId) {
            // The result is the position, not the number in the key: if template 7 is third in the
            // form, this gives 2.
            templateIndex = i;
            return;
        }
}

int32_t neTextOutIndex(const std::string& key) {
    int32_t form = -1, index = -1;
    neParseTextOutKey(key, form, index);
    return index;
}

int32_t neTextOutFormIndex(const std::string& key) {
    int32_t form = -1, index = -1;
    neParseTextOutKey(key, form, index);
    return frFormIndex(form);
}

bool neTextOutExists(const std::string& key) { return neTextOutIndex(key) >= 0; }

bool neIsTrueText(const std::string& text) {
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    // Blank text has already returned, so both searches find a character. "  FALSE " is cut to
    // "FALSE" and then compared without regard to case.
    const std::string t = text.substr(a, text.find_last_not_of(' ') - a + 1);
    if (text == "0" || text == "-") return false;
    return !(t.size() == 5 && cp::compareNoCase(1252, t, "false") == 0);
}

int32_t suFieldIdByName(int32_t formIndex, std::string_view reference) {
    std::string_view name = reference;
    if (!name.empty() && (name.front() == '[' || name.front() == '|')) {
        name.remove_prefix(1);
        // The last character is dropped without checking that it matches the first. The empty test
        // protects a reference of one character, where nothing is left to remove.
        if (!name.empty()) name.remove_suffix(1);
    }
    const int page = codecCodePage();
    // The pseudo-fields are tested before the form index, so they resolve even without a valid
    // form, and an element with the same name cannot hide them.
    if (cp::equalNoCase(page, name, "_id")) return kFieldRecordId;
    if (cp::equalNoCase(page, name, "_root id")) return kFieldFolderId;
    if (cp::equalNoCase(page, name, "_root")) return kFieldFolderName;
    if (formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return -1;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (const ElementRec& e : neFormElements(form)) {
        if (neElementHoldsData(e, false) && cp::equalNoCase(page, e.name, name)) return e.id;
    }
    return -1;
}

namespace {

// The position of the first of count parameter texts whose key reads as id.
int32_t indexByNumberKey(const std::vector<std::string>& texts, int32_t count, std::string_view key,
                         int32_t id, bool stopAtEmpty) {
    const int32_t n = std::min<int32_t>(std::max(count, 0), static_cast<int32_t>(texts.size()));
    for (int32_t i = 0; i < n; ++i) {
        const std::string& text = texts[static_cast<size_t>(i)];
        // With stopAtEmpty an empty text ends the list: in "ts_id" 3, empty, "ts_id" 5, a search
        // for 5 gives -1.
        if (stopAtEmpty && text.empty()) break;
        // Compared as doubles, which hold every int32 exactly, so a key reading 12.5 does not
        // match id 12.
        if (ccVal(ParGet(text, key), 0) == static_cast<double>(id)) return i;
    }
    return -1;
}

}  // namespace

int32_t iePresetById(int32_t id) {
    return indexByNumberKey(Head.presets, Head.presetCount, "id", id, false);
}

int32_t repReportIndex(int32_t id, bool missingAsMinusOne) {
    const int32_t n = std::min<int32_t>(std::max<int32_t>(ReportTemplateList.count, 0),
                                        static_cast<int32_t>(ReportTemplateList.items.size()));
    for (int32_t i = 0; i < n; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].id == id) return i;
    // Without missingAsMinusOne a missing report gives 0, also the position of the first report;
    // pass true where the difference matters.
    return missingAsMinusOne ? -1 : 0;
}

int16_t suUserFunctionIndex(int32_t id) {
    const int32_t n = std::min<int32_t>(std::max<int32_t>(UserFunctionList.count, 0),
                                        static_cast<int32_t>(UserFunctionList.items.size()));
    for (int32_t i = 0; i < n; ++i)
        if (UserFunctionList.items[static_cast<size_t>(i)].id == id) return static_cast<int16_t>(i);
    return -1;
}

int32_t psIndexById(int32_t id) {
    return indexByNumberKey(ParserList.texts, ParserList.count, "id", id, false);
}

int32_t grSheetIndexById(const TextList& sheets, int32_t id) {
    return indexByNumberKey(sheets.texts, sheets.count, "ts_id", id, true);
}
