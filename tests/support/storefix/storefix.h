// Test and benchmark fixtures for the query and sort engine: builders of
// record and folder element contents in their stored byte layouts, builders
// of query and sort texts, and an element source holding contents in memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "query/column_cache.h"
#include "query/element_source.h"
#include "query/engine_options.h"
#include "query/query_engine.h"

namespace storefix {

// One field of a record: id and stored text.
using Field = std::pair<int32_t, std::string>;

// Record element content: type word 0x30000003, id, form id, folder id
// (int32 each), the field count (16-bit), the field ids, the cumulative end
// offsets, then the texts back to back. Fields are written in ascending id
// order unless keepOrder is set.
std::string recordContent(int32_t id, int32_t formId, int32_t folderId, std::vector<Field> fields,
                          bool keepOrder = false);

// Folder element content: type word, property string (only for type
// 0x40000002), back colour, icon name, id, name, sequence number, record
// count, subfolder count, parent id, table sheet id, the subfolder ids, the
// record ids. Strings are an int32 length and the bytes.
struct FolderSpec {
    int32_t id = 0;
    std::vector<int32_t> recordIds;
    std::vector<int32_t> subfolderIds;
    int32_t typeWord = 0x40000002;
    std::string properties = "!o1";
    std::string icon = "<ico>root";
    std::string name = "Folder";
    int32_t backColour = 0xF0F0F0;
    int32_t sequence = 1;
    int32_t parentId = 3;
    int32_t tableSheetId = -2;
    // When set, these counts are written in place of the lists' sizes.
    int32_t recordCountOverride = -1;
    int32_t subfolderCountOverride = -1;
};
std::string folderContent(const FolderSpec& folder);

// Appends v little-endian.
void putInt32(std::string& out, int32_t v);
void putInt16(std::string& out, int16_t v);

// Query text builder: every value followed by 05 07 06.
struct Condition {
    int32_t aField = 0;
    std::string aText;
    int32_t aKind = 4;
    int32_t bField = 0;
    std::string bText;
    int32_t bKind = 0;
    int32_t subGroup = 0;
    int32_t op = 3;
    int32_t numeric = 0;
};
// A condition "field op literal".
Condition fieldVsText(int32_t field, int32_t op, std::string text, int32_t numeric = 0);
// A condition that is the value of group n.
Condition subGroup(int32_t n);

struct Group {
    int32_t mode = 0;
    std::vector<Condition> conditions;
};

struct QuerySpec {
    std::vector<int32_t> folders;
    int32_t formId = 0;
    int32_t userId = 0;
    int32_t groupId = 0;
    std::vector<Group> groups{Group{}};
    // When set, written in place of groups.size().
    int32_t groupCountOverride = -1;
};
std::string queryText(const QuerySpec& q);

// Sort text: form id, key count, then (field id, kind, descending) per key,
// every value followed by ";".
struct SortKeySpec {
    int32_t fieldId;
    int32_t kind;  // 1 numbers, 2 texts
    int32_t descending;
};
std::string sortText(int32_t formId, const std::vector<SortKeySpec>& keys);

// Element contents held in memory, already unscrambled, the way the element
// cache holds its copies: each in blocks of 64 bytes carved from huge-page
// regions, found by id in a table (ids far beyond the contents held in a
// hash table). Reads return views into the stored copies.
class MemorySource : public strovane::ElementSource {
public:
    MemorySource() = default;
    ~MemorySource() override;
    MemorySource(const MemorySource&) = delete;
    MemorySource& operator=(const MemorySource&) = delete;
    MemorySource(MemorySource&& other) noexcept { swap(other); }
    MemorySource& operator=(MemorySource&& other) noexcept {
        swap(other);
        return *this;
    }

    void put(int32_t id, std::string_view content);
    void erase(int32_t id);

    bool readFolderContent(int32_t id, std::string& scratch, std::string_view& out) override;
    bool readRecordContent(int32_t id, std::string& scratch, std::string_view& out) override;
    void prefetchRecord(int32_t id) override;
    // Null unless keepColumns was called: then the columns kept while
    // nothing is put or erased.
    strovane::QueryColumns* columns() override;
    // Lets the engine keep columns of these contents between runs, as it
    // does over the store, within byteBound bytes.
    void keepColumns(size_t byteBound = strovane::kQueryColumnBytes);

    int64_t folderReads = 0;
    int64_t recordReads = 0;

private:
    struct Slot {
        const char* data = nullptr;
        size_t size = 0;
        bool held = false;
    };
    // The content of id, or nullptr.
    const Slot* find(int32_t id) const;
    void swap(MemorySource& other) noexcept {
        std::swap(folderReads, other.folderReads);
        std::swap(recordReads, other.recordReads);
        byId_.swap(other.byId_);
        std::swap(held_, other.held_);
        others_.swap(other.others_);
        regions_.swap(other.regions_);
        std::swap(next_, other.next_);
        std::swap(left_, other.left_);
        std::swap(changes_, other.changes_);
        columns_.swap(other.columns_);
    }
    // A copy of content in the regions.
    const char* copyOf(std::string_view content);
    std::vector<Slot> byId_;
    size_t held_ = 0;  // contents in byId_
    std::unordered_map<int32_t, Slot> others_;
    std::vector<std::pair<void*, size_t>> regions_;  // mapped huge-page regions
    char* next_ = nullptr;                           // the free rest of the last region
    size_t left_ = 0;
    uint64_t changes_ = 0;  // moves on with every put and erase
    std::unique_ptr<strovane::QueryColumns> columns_;
};

// A deterministic data set shaped like a real folder: count records of form
// formId in folder folderId (record ids from firstId), about recordBytes
// bytes each. Field ids and their texts:
//   10 "Name nnnnnn" (a name, with about 5% of the records holding the word
//      "Alpha" in it), 11 an amount "ddd,dd" (decimal comma; half the
//      records above 500), 12 a category out of 20 ("Cat07"), 13 a city out
//      of 200, 14 a date "yyyy-mm-dd", 15 a sequence number, 16 a long note
//      filling the record up, -200 the owner (1..5), -201 restricted "1" on
//      every fourth record, -(100000 + 2) the level of group 2 ("1" on half
//      of the restricted records).
struct DataSet {
    int32_t folderId = 10;
    int32_t formId = 7;
    int32_t firstId = 1000;
    int32_t count = 0;
};
DataSet makeDataSet(MemorySource& source, int32_t count, int32_t recordBytes = 500,
                    uint32_t seed = 1);

// The field values of record index i of a data set (the same generator as
// makeDataSet), for loading the same data elsewhere.
std::vector<Field> dataSetFields(int32_t i, int32_t recordBytes, uint32_t seed);

// A query run into arrays of the given capacity, trimmed to the count.
struct QueryRun {
    std::vector<int32_t> ids;
    std::vector<int32_t> order;
    strovane::QueryRunResult result;
    // ids in sorted order (ids[order[k]]).
    std::vector<int32_t> sorted() const;
};
QueryRun runQuery(strovane::ElementSource& source, std::string_view text,
                  int32_t distinctFieldId = 0, std::string_view sort = "0;0;0;",
                  int32_t capacity = 1000, const strovane::EngineOptions& options = {});

}  // namespace storefix
