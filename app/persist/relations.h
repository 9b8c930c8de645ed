// Relations between records of two forms. A relation set n links records of
// form A with records of form B many-to-many; each record keeps the ids of
// its linked records of the other form in its hidden link field for (n,
// other form) (rellinks.h). Linking keeps both sides in step unless the
// relation is one-way. Also: reading the related ids, sorting record ids by
// a sort text, and the names of relation sets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model.h"

// What relations need of the higher layers. The defaults describe a session
// without open windows, scripts or value formatting.
struct RelationHooks {
    // The value of a field as shown (rawValue 0) or for calculation
    // (rawValue -1), with the output settings of a report item or sheet.
    // Default: the stored text (adGetData).
    std::function<std::string(const RecordRec& record, int32_t fieldId, int16_t rawValue,
                              int16_t noFormat, const std::string& outputParSS)>
        fieldValue;
    // 1 when a field of the form at formIndex compares as numbers, 2 as
    // texts. Default: from the registered field-kind service (number and
    // formula fields 1), else 2.
    std::function<int16_t(int16_t formIndex, int32_t fieldId)> fieldCompareMode;
    // True for files or pictures, record links, multi-relational fields and
    // formulas, whose values the store library cannot compare. Default:
    // from the registered field-kind service, else false.
    std::function<bool(int16_t formIndex, int32_t fieldId)> isDerivedField;
    // Open and close one level of the form runtime's batch of field
    // changes. Default: nothing.
    std::function<void()> updateBegin;
    std::function<void()> updateEnd;
    // Runs the change action of a relation set on the related record, with
    // the variables "SYS:rel_is_add" ("1" or "0") and "SYS:rel_op_cancel"
    // ("0"). Default: nothing.
    std::function<void(const std::string& actionLine, RecordRec& related, bool added)>
        runChangeScript;
};

RelationHooks& relationHooks();
void relationHooksReset();

// A record not yet stored; it cannot take part in a link.
inline constexpr int32_t kUnsavedRecordId = -88;
// Most ids neSortRecordIds sorts in the program (a key the store library
// cannot compare: a calculated, picture, link or system field), where every
// record is loaded and its shown value worked out; longer lists stay in
// their order and the caller says so (neSortBoundText). The store
// library's sort of plain stored fields takes lists of any length. A
// variable so that tests can lower it.
inline constexpr int32_t kMaxProgramSortIds = 200000;
extern int32_t ProgramSortMaxIds;

// What neSortRecordIds made of a list.
enum class SortOutcome {
    Sorted,     // order sorts the ids (a list of 0 or 1 ids counts as sorted)
    NoSort,     // the sort text names no form of the database or no key: identity
    TooMany,    // a key needs the program's sort and the list is longer than
                // ProgramSortMaxIds: identity
    Cancelled,  // the user pressed Cancel of the long work the sort ran in:
                // identity, nothing to tell
};

// rel_rectype / link_id of the element at elementIndex (0-based) of the form
// at formIndex (1-based, as frFormIndex gives); 0 when either is absent.
int32_t neElRelRecType(int32_t formIndex, int32_t elementIndex);
int32_t neElLinkId(int32_t formIndex, int32_t elementIndex);

// Links (add true) or unlinks the record with the count first ids through
// the relation of element elementId of the record's form (its link_id and
// rel_oneway). False when the record's form or the element is unknown.
bool neRelLinkRecords(bool add, RecordRec& record, int32_t count,
                      const std::vector<int32_t>& ids, int32_t elementId);

// Links or unlinks through relation set n. Refuses (text 2595, answer
// false) when an id is -88 or, unless one-way, the record is -88. Asks for
// the change right (the record alone when one-way, else the record and the
// ids). For each readable id: changes the record's list and, unless
// one-way, the related record's list; when the record's list changed the
// related form's "mmr_relset_onchange<n>" action runs, the related record
// is saved and counted; otherwise a network client releases the related
// record ("rec_free"). When any link changed the record is saved. True when
// at least one link changed.
bool neRelSetLinks(bool add, RecordRec& record, int32_t count, const std::vector<int32_t>& ids,
                   int32_t n, bool oneWay);

// The ids linked to record through set n: with otherFormId above 0 from
// that form's field, otherwise from every form's field in forms-table order.
// ids gets count + 1 places. Unless keepMissing, ids of records the current
// user may not read are dropped (the last id takes the place).
void neGetRelatedIds(const RecordRec& record, int32_t otherFormId, int32_t& count,
                     std::vector<int32_t>& ids, int32_t n, bool keepMissing);

// neGetRelatedIds (dropping unreadable ids), then the ids stay in stored
// order and order lists their positions in sortText's order (a list too
// long for the program's sort stays unsorted, with a warning of the
// database log).
void neGetRelatedIdsSorted(const RecordRec& record, int32_t otherFormId, int32_t& count,
                           std::vector<int32_t>& ids, const std::string& sortText,
                           std::vector<int32_t>& order, int32_t n);

// order becomes a permutation of 0..count-1 that sorts ids by sortText (a
// sort text, sortkeys.h). Unsorted (identity) when the form is unknown or
// there is no key (NoSort), or when the program's sort is needed for more
// than ProgramSortMaxIds ids (TooMany). Above 10 ids whose keys are all
// plain stored fields the store library sorts, however many; otherwise the
// records are loaded and sorted by their shown values (records of another
// form sort as "-"), ties by the id's decimal text. With progress the
// please-wait panel follows the loading. Inside a long work
// (core/longwork.h) the sort heeds its Cancel (Cancelled, identity) and a
// long store sort runs beside the window. The outcome must be looked at:
// a list left unsorted is told to the user (neSortTold).
[[nodiscard]] SortOutcome neSortRecordIds(const std::vector<int32_t>& ids, int32_t count,
                                          const std::string& sortText, std::vector<int32_t>& order,
                                          bool progress);

// The sentence that says a list of count records was left unsorted
// (SortOutcome::TooMany): which keys take the program's sort and its bound.
std::string neSortBoundText(int32_t count);
// Tells the user of a list of count records left unsorted (TooMany): in a
// message box, or with quiet (a run without a window of its own: actions,
// printing, record sets) as a warning of the database log, which the
// notifications show. True when outcome is Sorted.
bool neSortTold(SortOutcome outcome, int32_t count, bool quiet);

// The name of relation set n between forms a and b: property
// "relset_name<max>-<n>" of the form with the smaller id; when empty after
// trimming, line n of text 1453.
std::string neRelSetName(int32_t a, int32_t b, int32_t n);
// Sets that property (nothing when the form does not exist).
void neSetRelSetName(int32_t a, int32_t b, int32_t n, const std::string& name);
