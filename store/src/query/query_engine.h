// The record query engine: selects the records of a list of folders that
// belong to one form, that the user may see and that satisfy a compiled rule
// set of condition groups, optionally keeps only the first record of every
// value of a distinct field, and sorts the result.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "element_source.h"
#include "engine_options.h"

namespace strovane {

inline constexpr int kMaxQueryFolders = 1000;
inline constexpr int kMaxQueryGroups = 100;
inline constexpr int kMaxGroupConditions = 100;

struct QueryCondition {
    int32_t aField = 0;
    std::string_view aText;  // views into the query text
    int32_t aKind = 0;       // 4: the record's field aField; else aText
    int32_t bField = 0;
    std::string_view bText;
    int32_t bKind = 0;
    int32_t subGroup = 0;    // above 0: the condition is group subGroup
    int32_t op = 0;          // 1 >, 2 <, 3 =, 4 contains, 5 begins, 6 ends; negative: not
    int32_t numeric = 0;     // 1: operators 1..3 compare numbers
    // Set when subGroup names no group of the text or a group on a cycle of
    // sub-groups: the condition is false.
    bool subGroupCut = false;
    double aNumber = 0.0;    // the literal texts read as numbers
    double bNumber = 0.0;
};

struct QueryGroup {
    int32_t mode = 0;        // 1: any condition suffices; 0: all must hold
    int32_t count = 0;       // as read (0 makes the group true)
    std::vector<QueryCondition> conditions;
};

struct ParsedQuery {
    std::vector<int32_t> folders;
    int32_t formId = 0;
    int32_t groupCount = 0;  // groups the text gives (a negative count gives none)
    int32_t userId = 0;
    int32_t groupId = 0;
    std::vector<QueryGroup> groups;
    // Set when the text announces more than kMaxQueryGroups groups or a
    // group with more than kMaxGroupConditions conditions.
    bool refused = false;
};

// Reads a query text: values each followed by the separator 05 07 06. The
// folder list takes the ids that are followed by a blank, at most
// kMaxQueryFolders. Numbers are read as atoi does; a value the text does not
// hold reads as empty (0). Literal texts are views into queryText. The text
// is taken up to its first zero byte.
ParsedQuery flParseQuery(std::string_view queryText, const EngineOptions& options);

struct QueryRunResult {
    int32_t count = 0;       // ids (and order entries) written
    bool truncated = false;  // more records matched than capacity allowed
    bool refused = false;    // the text was refused (count 0)
};

// Runs a query: appends to ids the matching records, in folder-list order
// and within a folder in the folder's record order, at most capacity of
// them, then writes into order[0..count-1] the sort permutation of sortText
// over them (when the folder list is not empty). distinctFieldId 0 keeps
// every match; another field id keeps the first record of each value of
// that field. ids and order must each hold capacity entries.
QueryRunResult flRunQuery(ElementSource& source, std::string_view queryText,
                          int32_t distinctFieldId, std::string_view sortText, int32_t* ids,
                          int32_t* order, int32_t capacity, const EngineOptions& options);

}  // namespace strovane
