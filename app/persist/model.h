// The in-memory database model: the head record, the forms, folders and
// records, and the database-wide tables stored with the head.
//
// Texts are std::string holding the stored bytes (single-byte code page);
// nothing is converted on the way to or from the store. Member order follows
// the model, not the stored order: each serializer fixes its own field order.
// Flags are int16 (-1 true, 0 false) where the stored form is a flag.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/compiledformula.h"
#include "core/fontrec.h"
#include "core/intlist.h"
#include "core/toolbar.h"

// ---- Head versions -------------------------------------------------------

inline constexpr int32_t kHeadVersionFirst = 0x10000001;
inline constexpr int32_t kHeadVersionCurrent = 0x10000016;
inline constexpr int32_t kFormsTypeWord = 0x20000001;

// Capacities of the fixed tables of the head.
inline constexpr int kIconSlots = 257;       // icons and pictures, positions 0..256
inline constexpr int kPresetSlots = 257;     // import and export presets
inline constexpr int kExpandedSlots = 33;    // expanded folders, positions 0..32
inline constexpr int kQuerySlots = 1025;     // queries, positions 0..1024

// ---- Head tables ---------------------------------------------------------

// A stored query: the record type it selects, its rule set and its options
// (keys folder, sort, action, actionss, the result table-sheet keys, ...).
struct QueryRec {
    std::string name;
    int16_t includeSubfolders = 0;  // flag
    int32_t formId = 0;
    int32_t ruleSetId = 0;
    int32_t id = 0;
    std::string props;
    bool operator==(const QueryRec&) const = default;
};

struct Rule {
    int16_t op = 0;          // operator
    int32_t leftId = 0;      // left side id
    std::string leftText;
    std::string value;       // value text (first character: the value mode)
    std::string props;
    bool operator==(const Rule&) const = default;
};

struct RuleSet {
    int32_t id = 0;
    int32_t formId = 0;
    std::string name;
    int16_t flag = 0;
    int16_t ruleCount = 0;
    std::vector<Rule> rules;  // positions 0..ruleCount-1 used
    std::string props;
    bool operator==(const RuleSet&) const = default;
};

struct TimerDef {
    int32_t id = 0;
    std::string name;
    int16_t enabled = 0;      // flag
    std::string options;      // per, per_sec, per_day, per_week, per_time, group keys
    std::string action;
    std::string schedule;     // kept by the timer scheduler
    bool operator==(const TimerDef&) const = default;
};

struct UserFunctionRec {
    int32_t id = 0;
    std::string name;
    std::string action;       // an action line
    std::string props;        // retval, retdesc, parn, parname<i>, pardesc<i>
    bool operator==(const UserFunctionRec&) const = default;
};

struct ReportItem {
    int32_t id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;  // twips
    int16_t kind = 0;
    std::string props;
    std::string text2;
    bool operator==(const ReportItem&) const = default;
};

struct ReportArea {
    int32_t id = 0;
    std::string name;
    int32_t formId = 0;
    int32_t size = 0;
    int16_t itemCount = 0;
    int32_t nextItemId = 1;
    std::vector<ReportItem> items;  // positions 0..itemCount-1 used
    std::string props;
    bool operator==(const ReportArea&) const = default;
};

struct ReportTemplate {
    int32_t id = 0;
    std::string name;
    std::array<int32_t, 6> areaIds{-1, -1, -1, -1, -1, -1};
    std::string props;
    bool operator==(const ReportTemplate&) const = default;
};

// Access levels of groups and folders.
inline constexpr int16_t kAccessNone = 0;
inline constexpr int16_t kAccessRead = 1;
inline constexpr int16_t kAccessChange = 2;
inline constexpr int16_t kAccessFull = 3;

struct GroupRec {
    int32_t id = 0;
    std::string name;
    int16_t access = 0;        // AccessLevel of the members
    std::string description;
    std::string props;         // ability0..ability100, owner, group keys
    bool operator==(const GroupRec&) const = default;
};

struct UserRec {
    int32_t id = 0;
    int32_t active = 0;        // 1: may log in
    int32_t groupId = 0;
    std::string login;
    std::string password;      // argon2id hash text, a legacy plain text, or "" for none
    std::string comments;
    std::string further;
    int16_t loggedIn = 0;      // run time only
    int16_t groupIndex = -1;   // run time only: position of the group, -1 none
    bool operator==(const UserRec&) const = default;
};

// A growable table of the head: count used slots of items, and the table's
// next id (or its counter, for timers: the last id given).
template <typename T, typename Count>
struct HeadTable {
    Count count = 0;
    int32_t nextId = 1;
    std::vector<T> items;
    bool operator==(const HeadTable&) const = default;
};

// ---- The head ------------------------------------------------------------

struct DbHead {
    std::string props;            // HeadParSS: the database's options
    int16_t passwordProtected = 0;
    std::string enteredPassword;  // never stored in the head
    int32_t passwordCheck = 0;
    std::string dbPath;           // not stored; for messages (glPathText)
    int32_t treeWidth = 0;        // twips
    FontRec font;
    int32_t pane2Size = 0;        // twips
    int32_t formWidth = 0;        // twips; stored as the key view_formwidth
    FontRec font2;
    std::string vars;             // variable definitions
    std::string staticVars;       // stored as the key static_vars
    int32_t recycleBinId = -1;
    int32_t formCount = 0;
    int32_t nextFormId = 1;
    int32_t reservedCounter = 1;
    int32_t nextFolderNumber = 1;

    int32_t iconCount = 0;
    std::vector<int32_t> iconIds = std::vector<int32_t>(kIconSlots);
    std::vector<std::string> iconCodes = std::vector<std::string>(kIconSlots);

    int32_t pictureCount = 0;
    std::vector<int32_t> pictureIds = std::vector<int32_t>(kIconSlots);
    std::vector<std::string> pictureCodes = std::vector<std::string>(kIconSlots);
    std::vector<std::string> pictureCaptions = std::vector<std::string>(kIconSlots);

    std::vector<QueryRec> queries = std::vector<QueryRec>(kQuerySlots);
    int16_t queryCount = 0;
    int32_t nextQueryId = 1;

    int16_t backupOnOpen = 0;
    int16_t reservedShort = 0;
    ToolbarRec toolbar;

    int16_t expandedCount = 0;
    std::vector<int32_t> expanded = std::vector<int32_t>(kExpandedSlots);

    int16_t presetCount = 0;      // ImportPresetList
    int32_t presetCounter = 1;    // last id given
    std::vector<std::string> presets = std::vector<std::string>(kPresetSlots);

    // Main-window view flags (-1 shown), kept in props as view_* keys.
    int16_t viewFolders = -1;
    int16_t viewRecords = -1;
    int16_t viewQueryRes = -1;
    int16_t viewToolbar = -1;

    bool operator==(const DbHead&) const = default;
};

// ---- Forms ---------------------------------------------------------------

inline constexpr int kFormSlots = 257;       // FormsTable positions 1..256 used
inline constexpr int kLegacyColumnSlots = 129;
inline constexpr int kTableSheetSlots = 257;
inline constexpr int kParserSlots = 257;

// ElementKind values.
enum ElementKind : int16_t {
    ekImage = 0, ekLabel = 1, ekText = 2, ekLink = 3, ekCombo = 4, ekFlag = 5,
    ekMultiLine = 6, ekList = 7, ekButton = 8, ekRelGrid = 9, ekActionText = 10,
    ekShape = 11, ekStaticImage = 12, ekRichText = 13
};

struct SheetRec {
    int32_t id = 0;
    std::string name;
    std::string props;   // property text
    bool operator==(const SheetRec&) const = default;
};

struct ElementRec {
    int32_t id = 0;
    int32_t sheetId = 0;          // 0: every sheet
    int16_t kind = 0;             // ElementKind
    std::string name;
    int32_t left = 0, top = 0, width = 0, height = 0;  // twips
    FontRec font;
    int16_t borderStyle = 0;
    int32_t backColour = 0, foreColour = 0;
    int16_t transparent = 0;      // flag
    int16_t alignment = 0;
    int16_t option1 = 0;          // flag
    int16_t hScaling = 0, vScaling = 0;
    std::string props;
    int16_t option2 = 0;          // flag
    // Run time only (not stored).
    int16_t systemFlag = 0;       // NotDataField: -1 when the element holds no record value
    std::string compiled;         // compiled formula of a calculated element
    // Derived from the property string by ieBuildElementDeps (run time
    // only): the ttype, doing, tformat and mathstatic options, the static
    // formula compiled once (mathstatic 1), the elements of the form whose
    // edit or visibility rule reads this element, and the index of the
    // element's control in its host's array for its kind.
    int16_t tType = 0;
    int16_t doing = 0;
    std::string tFormat;
    int16_t mathStatic = 0;
    CompiledFormula staticFormula;
    int16_t hasRuleDependents = 0;
    IntList ruleDependents;
    int16_t ctlIndex = 0;
    bool operator==(const ElementRec&) const = default;
};

struct TextOutTemplate {
    std::string name;
    int32_t number = 0;
    int16_t kind = 0;
    std::array<std::string, 9> parts{};  // parts 0..4 stored
    std::string settings;
    bool operator==(const TextOutTemplate&) const = default;
};

struct FormRec {
    int32_t id = 0;
    int32_t nextElementId = 1;
    std::string name;
    std::string icon;
    int32_t designWidth = 0, designHeight = 0;  // twips
    int16_t positionMode = 1;
    int32_t backColour = 0;
    int16_t border = 0;
    int16_t pictureOff = 0;       // flag
    int32_t titleElementId = 0;
    std::string legacyTextA, legacyTextB;
    int32_t legacyNumA = 0, legacyNumB = 0;
    int16_t legacyFlagA = 0, legacyFlagB = 0, legacyFlagC = 0, legacyFlagD = 0;
    int32_t legacyNumC = 0, legacyNumD = 0;
    std::string legacyTextC;
    FontRec legacyFontA;
    int32_t legacyNumE = 0, legacyNumF = 0, legacyNumG = 0;
    FontRec legacyFontB;
    int32_t legacyColourA = 0, legacyColourB = 0;
    int32_t legacyNumH = 0;
    std::string legacyTextD;
    FontRec legacyFontC;
    int16_t legacyFlagE = 0, legacyFlagF = 0;
    int16_t frameStyle = 0;
    int16_t legacyShort = 0;
    std::string backPicture;      // background picture code
    std::vector<int32_t> legacyColWidths = std::vector<int32_t>(kLegacyColumnSlots);
    std::vector<std::string> legacyColTexts = std::vector<std::string>(kLegacyColumnSlots);
    int16_t legacyColCount = 0;
    int16_t chooserFlagA = 0, chooserFlagB = 0;
    int32_t oldDefaultListEl = 0;
    int16_t defaultCount = 0;
    std::vector<int32_t> defaultIds;
    std::vector<std::string> defaultTexts;
    int32_t hidden = 0;
    std::vector<SheetRec> sheets;
    int16_t sheetCount = 0;
    int32_t nextSheetId = 1;
    std::vector<ElementRec> elements;
    int16_t elementCount = 0;
    std::vector<TextOutTemplate> templates;
    int16_t templateCount = 0;
    int32_t nextTemplateNumber = 1;
    std::string props;
    // SheetBuffer: the table-sheet editor's copy of one of this form's
    // sheets (run time only, never stored; emptied whenever the forms are
    // read or written).
    std::string sheetBuffer;
    // The form's relation elements (run time only, built by
    // ieBuildElementDeps): their element positions and, parallel, their
    // relation field ids; entries 0 .. relationCount - 1 are valid.
    int32_t relationCount = 0;
    std::vector<int32_t> relationElements;
    std::vector<int32_t> relationFields;
    bool operator==(const FormRec&) const = default;
};

// The database's table sheets or parsers kept in the forms element: up to
// 257 texts (positions 0..256), the count and the counter (the last id
// given; a new entry takes the counter + 1).
struct TextList {
    std::vector<std::string> texts = std::vector<std::string>(kTableSheetSlots);
    int16_t count = 0;
    int32_t counter = 1;
    bool operator==(const TextList&) const = default;
};

// ---- Folders and records -------------------------------------------------

inline constexpr int kSubfolderSlots = 513;   // positions 0..512

struct FolderRec {
    int32_t id = 0;
    int32_t sequence = 0;
    int32_t backColour = 0;
    int32_t parentId = 3;
    int32_t subfolderCount = 0;   // 0..512
    int32_t recordCount = 0;      // 0..2,000,000
    int32_t tableSheetId = -2;
    std::string name;
    std::string icon;
    std::vector<int32_t> subfolderIds = std::vector<int32_t>(kSubfolderSlots);
    std::vector<int32_t> recordIds;
    int16_t hidden = 0;           // 0 visible, 1 no access, 2 element missing
    std::string props;
    // Run time only: -1 while the folder shows its content panel instead
    // of its record list (set each time the folder opens).
    int16_t viewFlag = 0;
    bool operator==(const FolderRec&) const = default;
};

struct RecordRec {
    int32_t id = 0;
    int32_t folderId = 3;
    int32_t formId = 0;
    int16_t fieldCount = 0;       // 0..10000
    std::vector<int32_t> fieldIds;
    std::vector<std::string> texts;
    int32_t editSlot = -1;
    int32_t ownSlot = -1;
    int16_t changed = 0;
    int16_t unavailable = 0;
    bool operator==(const RecordRec&) const = default;
};

// ---- Global model tables -------------------------------------------------

// Type word of the head as read (0x10000016 after a save).
extern int32_t HeadVersion;
// Type word of the element being read.
extern int32_t ReadTypeWord;

// The head of the open database.
extern DbHead Head;

// Tables stored with the head. Timers: nextId is the counter (last id given).
extern HeadTable<RuleSet, int16_t> RuleSetList;
extern HeadTable<TimerDef, int16_t> TimerList;
extern HeadTable<UserFunctionRec, int16_t> UserFunctionList;
extern HeadTable<ReportArea, int32_t> ReportAreaList;
extern HeadTable<ReportTemplate, int32_t> ReportTemplateList;
extern std::vector<int32_t> AreaWidthList;   // legacy widths read per area
extern HeadTable<GroupRec, int32_t> GroupList;   // nextId unused
extern HeadTable<UserRec, int32_t> UserList;     // nextId unused

// The forms of the open database, positions 1..256 (count in Head.formCount).
extern std::vector<FormRec> FormsTable;
// Table sheets (TableSheet texts) and parsers (parameter strings).
extern TextList TableSheetList;
extern TextList ParserList;
// Reserved values of the forms element, carried unchanged.
extern int16_t FormsReservedFlag;
extern int32_t FormsReservedA;
extern int32_t FormsReservedB;

// The logged-in user and group: positions in UserList and GroupList, -1
// while nobody is logged in.
extern int32_t CurrentUserIndex;
extern int32_t CurrentGroupIndex;
// The current user's operation rights, one byte per operation (0..99),
// filled at login from the group's "ability" keys.
inline constexpr int kOperationRightCount = 100;
extern std::array<uint8_t, kOperationRightCount> OperationRights;
