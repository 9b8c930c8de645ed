// The find window's search, without widgets: the search text split into
// terms joined by AND and OR, one term found in a field text (match case,
// whole words), the terms matched against a field text from a start
// position (find: the hit in context; replace: the text changed), the hit
// text of a record, replacing in a record, and the walk over a folder tree
// that hands out every record with hits. The walk first asks record
// selection (the store's query engine where it can) for the records that
// may hold a term at all, so that the others are stepped over unread.
//
// Positions are 1-based, as the window and its texts count them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "persist/model.h"
#include "persist/walks.h"
#include "records/fieldplan.h"

// The most terms a search text gives (indexes 0 to 128); the text after
// the 129th term is not searched.
inline constexpr size_t kFindMaxTerms = 129;
// Characters of a context on each side of a hit, and the last position a
// context may start from.
inline constexpr int32_t kFindContextChars = 20;
inline constexpr int32_t kFindContextFromMax = 100000;
// The search results sheet (columns -3, -2, -5, -6).
inline constexpr int32_t kFindResultsSheetId = 1002;

// A split search text: the terms in the case typed, and for each term
// whether it is joined to the next by AND (true) or OR (false).
struct FindTerms {
    std::vector<std::string> terms;
    std::vector<bool> andNext;
};

// Splits a search text at " AND " and " OR " (recognised in any case, the
// earlier first), each term trimmed of blanks. An empty term (a text that
// starts or ends with a connector, two connectors in a row) is dropped with
// its connector. An empty text gives no terms.
FindTerms fdSplitTerms(const std::string& text, int codePage);

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
    int codePage = 1252;
};

// The position (1-based) of term in text at or after start, 0 when none:
// case-sensitive with matchCase, else through the code page's case table.
// With wholeWord an occurrence counts only when neither neighbour is a
// letter (a byte whose lower and upper case differ); else the search goes
// on from the previous start plus the term's length. An empty term is
// never found.
int32_t FindTermAt(std::string_view text, std::string_view term, int32_t start, const FindOptions& options);

// The context of a hit at p (1-based) of length bytes: up to 20 characters
// before it (from p - 20, not below 1 nor above 100000), "_", the match,
// "_", up to 20 characters after it. CR LF becomes one blank, Chr(7) a
// blank (a hit text is kept in a parameter string).
std::string fdHitContext(std::string_view text, int32_t p, size_t length);

// Matches the terms against text from start: every term searched from
// start, the results joined strictly left to right by the connectors; the
// first term found, in term order, gives the hit. False when the joined
// value is false (or text is empty). Find (replace false): result is the
// hit's context and start moves past the hit. Replace: the hit is replaced
// in text by replacement, result is "replaced" and start moves past the
// replacement.
bool MatchFieldText(std::string& text, const FindTerms& terms, const FindOptions& options, int32_t& start,
                    bool replace, const std::string& replacement, std::string& result);

// The settings of one search, taken from the window when it starts.
struct FindSettings {
    FindTerms terms;
    FindOptions options;
    int32_t folderId = 3;
    bool subfolders = false;
    int16_t formIndex = -1;  // -1: all forms
    int32_t fieldId = -1;    // -1: all fields
};

// A searched field of a form: the element and its shown value planned once.
struct FindField {
    int32_t id = 0;
    std::string name;
    FieldValuePlan plan;
};

// The searched fields of each form, planned on first use in one search.
class FindPlans {
public:
    explicit FindPlans(int32_t fieldId) : fieldId_(fieldId) {}
    // The fields of form (in element order) that are the chosen field (or
    // any) and carry no exclusion flag.
    const std::vector<FindField>& fieldsOf(const FormRec& form);

private:
    int32_t fieldId_;
    std::unordered_map<int32_t, std::vector<FindField>> byForm_;
};

// Whether a field's shown value is its stored text (no formula, link or
// format in between), so that the store's engine may test it.
bool fdPlainField(const FindField& field);

// Whether no stored text can make the field's shown value match the
// search's terms: a field shown through a yes-or-no format whose two texts
// hold no match. The candidate selection leaves such fields out.
bool fdFieldCannotMatch(const FindField& field, const FindSettings& settings);

// Find mode over one record: its hit text (lines "element name: context"
// with all fields searched, the context alone with one field, joined by
// CR LF; "" when none) with hits counting every line. A record of a form
// other than the chosen one gives "".
std::string SearchRecord(const RecordRec& record, const FindSettings& settings, FindPlans& plans, int32_t& hits);

// Replace mode over one record: every field's shown value matched from its
// start, each hit replaced; a changed field of value kind 1, 3, 7 or 8 is
// brought into stored form and written with adSetData (a date or time
// field whose new text is no date or time is left as it is). The number of
// fields written.
int32_t fdReplaceInRecord(RecordRec& record, const FindSettings& settings, const std::string& replacement,
                          FindPlans& plans);

// The records of ids, in their order, that the current user may change
// (access level 2, "Read and change", or more); the others are left out.
std::vector<int32_t> fdChangeableRecords(const std::vector<int32_t>& ids);

// Replace over the records of ids in that order: each read once
// (neLoadRecordOnce: a record the record cache does not hold stays out of
// it), passed over when the current user may not change it (access level
// below 2, adLoadedRecordAccess: also while another user holds its edit
// lock), replaced as fdReplaceInRecord does and, with a field written,
// saved and handed to saved. In a local session a record nobody holds for
// editing here takes its values straight and is saved with neSaveRunRecord
// (no edit gate, no compare with a cached copy); otherwise the values go
// through the edit gate and the save is neSaveRecord. The saves are
// committed to the store in batches (records/bulkwrite.h) and the progress
// panel follows the run. The number of records saved.
int32_t fdReplaceRecords(const std::vector<int32_t>& ids, const FindSettings& settings,
                         const std::string& replacement, const std::function<void(const RecordRec&)>& saved);

// Appends the pair (record id, text) to a parameter string in its current
// layout (the caller never appends the same id twice).
void fdAppendHitText(std::string& parSS, int32_t recordId, const std::string& text);

// The records that may hold a hit: per searched form whose searched fields
// are all plain or cannot match (fdFieldCannotMatch), the records selected by one "contains" rule per field and
// needed term joined by OR (quietly, through adSelectRecordsEx); every
// record of a form with a field that is neither is a candidate. The needed
// terms are those of which every matching text holds one: from the last
// term back to the first one joined to the term before it by AND (in
// "a AND b OR c" the terms b and c).
struct FindCandidates {
    bool restricts = false;                      // the walk visits only ids
    std::unordered_set<int32_t> ids;             // the candidates
    std::unordered_set<int32_t> narrowedForms;   // form ids narrowed
};
FindCandidates fdSelectCandidates(const FindSettings& settings, FindPlans& plans);

// Switches the narrowing off for the whole program (tests and benchmarks
// compare with it); on by default.
extern bool FindNarrowing;

// The walk of one search: depth first over the folder (and its subtree when
// asked), records in the walk's order, each searched in find mode.
class FindWalk {
public:
    explicit FindWalk(const FindSettings& settings);
    // The next record searched; false when the walk is over. hitText is its
    // hit text ("" when none); hits and records with hits are counted.
    bool next(RecordRec& record, std::string& hitText);

    int32_t visited = 0;        // records searched so far
    int32_t hits = 0;           // hits found
    int32_t hitRecords = 0;     // records with hits
    // The records the walk will hand out, as known at its start: the
    // candidates when they restrict it, else the records of its folders.
    int64_t total = 0;
    // visited over total in percent (0 to 100).
    double percentDone() const;
    // The folder the walk is in.
    const FolderRec& folder() const { return walker_.folder; }

private:
    const FindSettings& settings_;
    FindPlans plans_;
    FindCandidates candidates_;
    RecordWalker walker_;
};

// A search that runs in slices: a client's search on its server, which
// serves its other work between them. The settings are kept with the walk.
class FindSlices {
public:
    FindSlices(FindSettings settings, int32_t maxHitRecords)
        : settings_(std::move(settings)), walk_(settings_), maxHitRecords_(maxHitRecords) {}
    FindSlices(const FindSlices&) = delete;
    FindSlices& operator=(const FindSlices&) = delete;
    // Searches for about budgetMs: each record with hits appended to hits
    // with its hit text; false when the walk is over or maxHitRecords
    // records with hits were found.
    bool step(int budgetMs, std::vector<std::pair<RecordRec, std::string>>& hits);
    const FindWalk& walk() const { return walk_; }

private:
    FindSettings settings_;
    FindWalk walk_;
    int32_t maxHitRecords_;
};

// The counts of a search run elsewhere.
struct FindCounts {
    int64_t visited = 0;
    int64_t total = 0;
    int32_t hits = 0;
    int32_t hitRecords = 0;
};

// What a search run elsewhere hands back while it goes.
struct FindElsewhere {
    // A record with hits, as read where it was found (its id alone, record
    // null, when it did not come along: read it here); false asks to stop
    // (the list is full).
    std::function<bool(int32_t recordId, const std::string& hitText, const RecordRec* record)> hit;
    std::function<void(const FindCounts& counts)> progress;
    // True once the user asked to stop.
    std::function<bool()> stopAsked;
};

// Runs a search elsewhere: on a client, the server's own walk (registered
// by the program). False when it was not run there (no such place, or a
// server that does not run searches): the caller searches itself. counts
// ends as the search's.
using FindElsewhereRun =
    std::function<bool(const FindSettings& settings, int32_t maxHitRecords, const FindElsewhere& hooks, FindCounts& counts)>;
FindElsewhereRun& fdElsewhere();
