// Record selection: the records of one form in a folder or folder subtree
// that satisfy a rule set, found by the store's query engine or by the
// program matching each record, and the StoreQueryText handed to the
// engine. Also the ids of a stored query without showing them, and the
// uniqueness test of a field value.
//
// StoreQueryText (SEP = the bytes 05 07 06 after every field, the last one
// included, then one blank byte):
//   folder ids each followed by a blank; form id; group count; user id;
//   group id (both "0" for full rights or nobody logged in: no access
//   filter); then per group: join mode, item count, and per item nine
//   fields: left field id, left text, left kind, right field id, right
//   text, right kind, subgroup, operator, compare mode.
// Texts go unchanged: an item whose literal holds SEP or NUL is never sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"
#include "records/ruleeval.h"

// The separator after every field of a StoreQueryText.
inline constexpr const char* kQuerySep = "\x05\x07\x06";
// The engine is asked only above this many records.
inline constexpr int32_t kEngineMinRecords = 10;
// What the engine can take: groups, items of a group, folders.
inline constexpr size_t kEngineMaxGroups = 100;
inline constexpr size_t kEngineMaxItems = 100;
inline constexpr size_t kEngineMaxFolders = 1000;
// The most records the program path selects.
inline constexpr int32_t kSelectionLimit = 200000;
// An answer given as this text counts as not given.
inline constexpr const char* kNoAnswer = "#818ogwncx_fzhgo#";

// The StoreQueryText of set (groups as they stand) for the folders and
// form, with the access filter of userId and groupId ("0" switches it off).
std::string adStoreQueryText(const CompiledRuleSet& set, const std::vector<int32_t>& folders,
                             int32_t formId, int32_t userId, int32_t groupId);

// The copy of full the engine is given: every item it cannot test becomes
// always true (postCheck set), then simplified. True when the copy still
// restricts the result (group 0 empty or its first item not always true)
// and fits the engine's limits.
bool adEngineRuleSet(const CompiledRuleSet& full, CompiledRuleSet& copy, bool& postCheck);

// Selects the records of set's form in folderId (and its readable subtree
// with includeSubfolders) that match set, compiled for context with
// answers / ask. distinctFieldId > 0 keeps the first record of each value.
// ids holds the result (count entries); unless quiet, the please-wait panel
// follows the program path. An edited context record in a searched folder
// counts as it now is (unless the database option v8mode is set). Over
// kLongWorkFrom records or more the selection is long work
// (core/longwork.h): the panel shows at once with Cancel. 0 when the rule
// set did not compile or the user cancelled (nothing selected), else -1.
int16_t adSelectRecordsEx(int32_t folderId, bool includeSubfolders, const RuleSet& set,
                          const RecordRec& context, const std::vector<std::string>& answers,
                          int32_t& count, std::vector<int32_t>& ids, const VarFrame& vars, bool quiet,
                          bool ask, int32_t distinctFieldId);
// adSelectRecordsEx with empty answers, no prompt boxes and the panel.
int16_t adSelectRecords(int32_t folderId, bool includeSubfolders, const RuleSet& set,
                        const RecordRec& context, int32_t& count, std::vector<int32_t>& ids,
                        const VarFrame& vars, int32_t distinctFieldId);
// adSelectRecordsEx with the rule set of that id, refused (text 600 line 1,
// "[*]" the rule set's name; 0) while the same rule set is being selected
// further up the call chain, or when no rule set has the id.
int16_t adSelectQueryRecords(int32_t folderId, bool includeSubfolders, int32_t ruleSetId,
                             const RecordRec& context, const std::vector<std::string>& answers,
                             int32_t& count, std::vector<int32_t>& ids, const VarFrame& vars, bool quiet,
                             bool ask, int32_t distinctFieldId);

// The records of query queryIndex (Head.queries) without showing them:
// answer1 / answer2 answer its first two distinct prompts (kNoAnswer: not
// given; with neither given the prompts are asked); ids in selection order,
// order the permutation by its "sort" key, count cut by "limitrec" /
// "limitrecn". count 0 when refused.
void adQueryRecordIds(int32_t queryIndex, int32_t& count, std::vector<int32_t>& ids,
                      std::vector<int32_t>& order, const VarFrame& vars, const RecordRec& context,
                      const std::string& answer1, const std::string& answer2);

// -1 when no other record of the record's form holds its value of fieldId
// (in its folder, or with wholeTree in the whole tree), else 0. The value
// is the one a rule compares (the stored text of a plain field), compared
// ignoring case; an empty value is unique. The stored copies are searched.
int16_t adIsValueUnique(const RecordRec& record, int32_t fieldId, bool wholeTree);
