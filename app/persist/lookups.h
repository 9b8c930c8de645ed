// Small questions about the open database (element types, readable records,
// forms and their elements, export-template keys, pictures by name),
// answered from the model where it can and from the store library
// otherwise. Element types and record readability are cached in
// ElementTypeCache and RecordReadableCache (f2dll.h).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "model.h"

inline constexpr int32_t kTypeRecord = 0x30000003;
inline constexpr int32_t kTypeFolder = 0x40000002;
inline constexpr int32_t kTypeFolderOld = 0x40000001;
inline constexpr int32_t kTypeFileRaw = 0x50000001;
inline constexpr int32_t kTypeFileCompressed = 0x50000002;

// What the lookups need of the session, the access rules and imports. Each
// is replaceable; the defaults describe a local, single-user session.
struct LookupHooks {
    // True when a database is open (or the main window is being prepared
    // for one just opened). Default: the database file is open (DbFile), or
    // the session is a connected client.
    std::function<bool()> databaseReady;
    // True while an import has switched the store to a source database: the
    // caches are then neither read nor written. Default: ImportSourceOpen
    // (folders.h).
    std::function<bool()> importSwitched;
    // The current user's group access level, group id and user id.
    // Defaults: those of the logged-in user (CurrentUserIndex, access.h);
    // full rights, 0, 0 while nobody is logged in.
    std::function<int16_t()> userGroupAccess;
    std::function<int32_t()> userGroupId;
    std::function<int32_t()> userId;
    // The current user's access level on a folder. Default: full.
    std::function<int16_t(int32_t folderId)> folderAccess;
};

LookupHooks& lookupHooks();
void lookupHooksReset();

// The type word of element id: 0 for ids below 1, a missing element, a
// continuation part or no open database. Cached.
int32_t neGetElType(int32_t id);
// Record type: exactly 0x30000003; folder type 0x40000002: either folder
// type word; any other type: equality.
bool neIsElOfType(int32_t id, int32_t type);
bool neIsFolderId(int32_t id);
bool neIsFileElement(int32_t id);
// Whether the current user may read record id (store's record filter, then
// the user's access level on its folder of at least read). Cached.
bool neIsRecordReadable(int32_t id);
// A stored query with this id is in the queries table.
bool neQueryExists(int32_t id);
// A form with this id is in the forms table.
bool neFormExists(int32_t id);
// The form exists and lists an element with this id.
bool neFormHasElement(int32_t formId, int32_t elementId);
// The position of form id in FormsTable (1..formCount), -1 when absent.
int32_t frFormIndex(int32_t formId);
// Whether an element stores a value in records, by its kind (see source).
bool neElementHoldsData(const ElementRec& element, bool strict);
// The form's elements: positions 0 .. elementCount - 1 of form.elements
// (never past its end). The slots past the count are spare, not elements:
// a form read from a file has one (an empty Image element, id 0, no name),
// so loops over a form's elements go through this and never list it.
std::span<const ElementRec> neFormElements(const FormRec& form);
std::span<ElementRec> neFormElements(FormRec& form);
// The picture whose code equals name exactly; when none: -1 when missing is
// -1, else the library's first picture (-1 when the library is empty).
int32_t nePictureIdByName(const std::string& name, int32_t missing);
// Export-template key: form id, "*", template id in decimal.
std::string neTextOutKey(int32_t formId, int32_t templateId);
// Splits a key into the form id and the template's position in that form
// (both -1 when not found; "*" must not be the first character).
void neParseTextOutKey(const std::string& key, int32_t& formId, int32_t& templateIndex);
int32_t neTextOutIndex(const std::string& key);
int32_t neTextOutFormIndex(const std::string& key);
bool neTextOutExists(const std::string& key);
// False for "0", "-", blank text and "false" in any case; true otherwise.
bool neIsTrueText(const std::string& text);

// Pseudo-field ids of a record's own values.
inline constexpr int32_t kFieldRecordId = -7;   // "_id"
inline constexpr int32_t kFieldFolderId = -8;   // "_root id"
inline constexpr int32_t kFieldFolderName = -5; // "_root"

// The element id of the data field named by reference in the form at
// position formIndex of FormsTable. A reference that begins with "[" or "|"
// loses its first and last characters ("[Price]", "|Price|" -> "Price").
// Names are compared without regard to letter case: "_id", "_root id" and
// "_root" give the pseudo-field ids above; otherwise the first element in
// form order that holds data in records (non-strict) with that name. -1
// when none matches or the position holds no form.
int32_t suFieldIdByName(int32_t formIndex, std::string_view reference);

// Positions of objects of the head tables by id (linear searches in table
// order; the first match counts).
// The import or export preset whose "id" (read as a number) equals id: its
// position 0..presetCount-1 in Head.presets; -1 when none.
int32_t iePresetById(int32_t id);
// The report of that id in ReportTemplateList: its position; when none, -1
// with missingAsMinusOne, else 0.
int32_t repReportIndex(int32_t id, bool missingAsMinusOne);
// The user function of that id: its position in UserFunctionList; -1 when
// none.
int16_t suUserFunctionIndex(int32_t id);
// The parser whose "id" (read as a number) equals id: its position in
// ParserList; -1 when none.
int32_t psIndexById(int32_t id);
// The table sheet whose "ts_id" equals id: its position in sheets (the
// first count texts); the search stops at an empty text; -1 when none.
int32_t grSheetIndexById(const TextList& sheets, int32_t id);
