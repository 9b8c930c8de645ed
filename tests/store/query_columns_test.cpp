// The columns the engine keeps between runs (built by the second run over a
// folder since the last change): runs served from them give the ids, order
// and truncation of runs that read every record; any change of the
// contents drops them; they stay within their byte bound, the folders used
// least recently going first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codepages.h"
#include "query/column_cache.h"
#include "query/query_engine.h"
#include "storefix.h"

using namespace storefix;
using strovane::EngineOptions;

namespace columns_test {

constexpr int32_t kForm = 7;

// The same contents twice: the engine keeps columns over `kept` only.
struct TwoSources {
    MemorySource kept, plain;
    TwoSources() { kept.keepColumns(); }
    void put(int32_t id, const std::string& content) {
        kept.put(id, content);
        plain.put(id, content);
    }
    void erase(int32_t id) {
        kept.erase(id);
        plain.erase(id);
    }
};

// Folder 10: the shared data set (300 records, ids 1000..1299). Folder 20:
// records of two forms with odd values, one that is not a record and one
// listed that does not exist.
void fill(TwoSources& s) {
    makeDataSet(s.kept, 300, 200, 5);
    makeDataSet(s.plain, 300, 200, 5);
    const std::vector<const char*> numbers = {nullptr, "", "0", "1,5", "99", "abc", "250,25", "7e1", "-3"};
    const std::vector<const char*> texts = {nullptr, "", "cat03", "Cat03", "\xC3\x84pfel", "city007", "c"};
    FolderSpec folder;
    folder.id = 20;
    for (int32_t i = 0; i < 80; ++i) {
        const int32_t id = 3000 + i;
        folder.recordIds.push_back(id);
        if (i == 10) {
            s.put(id, "not a record");
            continue;
        }
        std::vector<Field> fields;
        if (const char* v = numbers[static_cast<size_t>(i) % numbers.size()]) fields.emplace_back(11, v);
        if (const char* v = texts[static_cast<size_t>(i / 2) % texts.size()]) fields.emplace_back(12, v);
        fields.emplace_back(13, "city00" + std::to_string(i % 9));
        fields.emplace_back(15, std::to_string(i % 13));
        if (i % 4 == 0) fields.emplace_back(30, "another field table");
        if (i == 33) fields.emplace_back(14, std::string("40\0" "9", 4));
        s.put(id, recordContent(id, i % 3 == 0 ? 8 : kForm, 20, fields));
    }
    folder.recordIds.push_back(3999);  // never stored
    s.put(20, folderContent(folder));
}

// Folder 30: 4,200 records (ids 10000..14199) listed out of their ids'
// order, which runs read in id order (the file's) and put back in the
// list's order, columns built by such a run too.
void fillLong(TwoSources& s) {
    constexpr int32_t n = 4200;
    FolderSpec folder;
    folder.id = 30;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = 10000 + i;
        s.put(id, recordContent(id, kForm, 30,
                                {Field{11, std::to_string((i * 37) % 1000)}, Field{12, "cat" + std::to_string(i % 20)},
                                 Field{13, std::string(static_cast<size_t>(i % 50), 'x')}}));
        folder.recordIds.push_back(10000 + (i * 7919) % n);
    }
    s.put(30, folderContent(folder));
}

QuerySpec spec(std::vector<int32_t> folders, std::vector<Group> groups, int32_t user = 0, int32_t group = 0) {
    QuerySpec q;
    q.folders = std::move(folders);
    q.formId = kForm;
    q.userId = user;
    q.groupId = group;
    q.groups = std::move(groups);
    return q;
}

void expectSame(const QueryRun& got, const QueryRun& want, const std::string& what) {
    EXPECT_EQ(got.ids, want.ids) << what;
    EXPECT_EQ(got.order, want.order) << what;
    EXPECT_EQ(got.result.truncated, want.result.truncated) << what;
}

TEST(QueryColumns, RunsFromTheColumnsAgreeWithRunsOverTheRecords) {
    TwoSources s;
    fill(s);
    fillLong(s);
    Condition amountAboveSeq;  // field 11 > field 15, as numbers
    amountAboveSeq.aField = 11;
    amountAboveSeq.bField = 15;
    amountAboveSeq.bKind = 4;
    amountAboveSeq.op = 1;
    amountAboveSeq.numeric = 1;
    struct Case {
        const char* what;
        QuerySpec q;
        int32_t distinct;
        std::vector<SortKeySpec> keys;
        int32_t capacity;
    } cases[] = {
        {"a number condition and a sort", spec({10}, {Group{0, {fieldVsText(11, 1, "500", 1)}}}), 0,
         {{12, 2, 0}, {11, 1, 1}}, 1000},
        {"a text condition, a descending text key", spec({10}, {Group{0, {fieldVsText(10, 4, "alpha")}}}), 0,
         {{13, 2, 1}}, 1000},
        {"the access filter", spec({10}, {Group{}}, 9, 2), 0, {}, 1000},
        {"a distinct field", spec({10}, {Group{}}), 13, {{12, 2, 0}}, 1000},
        {"a sub-group",
         spec({10}, {Group{0, {subGroup(1), fieldVsText(12, -3, "cat03")}},
                     Group{1, {fieldVsText(11, 1, "900", 1), fieldVsText(13, 3, "city007")}}}),
         0, {{11, 1, 0}}, 1000},
        {"two folders, one listed twice, two forms and unreadable records",
         spec({20, 10, 20}, {Group{0, {fieldVsText(11, 2, "100", 1)}}}), 0, {{12, 2, 0}, {11, 1, 1}}, 1000},
        {"cut at the capacity", spec({10}, {Group{0, {fieldVsText(11, 1, "100", 1)}}}), 0, {{12, 2, 1}}, 50},
        {"a field never read before, beside kept ones", spec({20}, {Group{0, {fieldVsText(12, 5, "C")}}}), 0,
         {{14, 2, 0}, {11, 1, 1}}, 1000},
        {"two fields compared", spec({20, 10}, {Group{0, {amountAboveSeq}}}), 0, {{15, 1, 0}}, 1000},
        {"every record, equal keys", spec({20}, {Group{}}), 0, {{30, 2, 0}}, 1000},
        {"any of two number conditions, one negated",
         spec({10}, {Group{1, {fieldVsText(11, -1, "300", 1), fieldVsText(15, 3, "7", 1)}}}), 0, {{11, 1, 0}}, 1000},
        {"all of three number conditions",
         spec({20, 10}, {Group{0, {fieldVsText(11, 1, "-5", 1), fieldVsText(11, -3, "99", 1), fieldVsText(15, 2, "9", 1)}}}),
         0, {{13, 2, 0}}, 1000},
        {"a group of an unknown mode", spec({10}, {Group{2, {fieldVsText(11, 1, "300", 1)}}}), 0, {{11, 1, 0}}, 1000},
        {"a long folder listed out of file order", spec({30}, {Group{0, {fieldVsText(11, 1, "600", 1)}}}), 0,
         {{12, 2, 0}}, 5000},
        {"a long folder listed out of file order, no sort", spec({30}, {Group{0, {fieldVsText(13, 4, "xxxx")}}}), 0,
         {}, 5000},
    };
    // The second code page runs over columns kept under the first: they hold
    // bytes, not folded texts.
    for (int codePage : {cp::kDefaultCodePage, cp::kUtf8}) {
        EngineOptions options;
        options.codePage = codePage;
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + ", code page " + std::to_string(codePage);
            const std::string text = queryText(c.q);
            const std::string sort = sortText(kForm, c.keys);
            const QueryRun want = runQuery(s.plain, text, c.distinct, sort, c.capacity, options);
            // The second run builds the columns (when not kept yet), the
            // third reads them (a sort over one folder finds the ranks of
            // its keys), the fourth finds those ranks kept.
            for (const char* run : {", first run", ", second run"})
                expectSame(runQuery(s.kept, text, c.distinct, sort, c.capacity, options), want, what + run);
            const int64_t reads = s.kept.recordReads + s.kept.folderReads;
            for (const char* run : {", third run", ", fourth run"})
                expectSame(runQuery(s.kept, text, c.distinct, sort, c.capacity, options), want, what + run);
            if (!want.result.truncated) {
                EXPECT_EQ(s.kept.recordReads + s.kept.folderReads, reads) << what << ": read again";
            }
        }
    }
}

// Each change is made to both sources between two runs over the kept
// columns: the run after it must see it.
TEST(QueryColumns, AnyChangeOfTheContentsDropsThem) {
    TwoSources s;
    fill(s);
    const std::string text = queryText(spec({10, 20}, {Group{0, {fieldVsText(11, 1, "50", 1)}}}));
    const std::string sort = sortText(kForm, {{12, 2, 0}, {11, 1, 1}});
    auto record = [](int32_t id, int32_t form, const std::string& amount) {
        std::vector<Field> fields = dataSetFields(id - 1000, 200, 5);
        for (Field& f : fields)
            if (f.first == 11) f.second = amount;
        return recordContent(id, form, 10, fields);
    };
    auto shown = [&]() { return runQuery(s.kept, text, 0, sort).sorted(); };
    shown();  // the folders' columns are kept from the next run on
    struct Change {
        const char* what;
        std::function<void(const std::vector<int32_t>& shownNow)> make;
    } changes[] = {
        {"an amount rewritten", [&](const std::vector<int32_t>& now) { s.put(now.back(), record(now.back(), kForm, "1000")); }},
        {"a record erased", [&](const std::vector<int32_t>& now) { s.erase(now[3]); }},
        {"a record moved to another form",
         [&](const std::vector<int32_t>& now) { s.put(now[5], record(now[5], 8, "700")); }},
        {"a record added to the folder",
         [&](const std::vector<int32_t>&) {
             FolderSpec folder;
             folder.id = 10;
             for (int32_t id = 1000; id <= 1300; ++id) folder.recordIds.push_back(id);
             s.put(1300, record(1300, kForm, "999,5"));
             s.put(10, folderContent(folder));
         }},
        {"a folder's list rewritten", [&](const std::vector<int32_t>&) {
             FolderSpec folder;
             folder.id = 20;
             for (int32_t id = 3079; id >= 3040; --id) folder.recordIds.push_back(id);
             s.put(20, folderContent(folder));
         }},
    };
    for (const Change& c : changes) {
        const std::vector<int32_t> before = shown();
        ASSERT_EQ(shown(), before) << c.what << ": the kept columns answer as the records did";
        ASSERT_EQ(shown(), before) << c.what << ": the kept columns answer as the records did";
        c.make(before);
        const QueryRun want = runQuery(s.plain, text, 0, sort);
        expectSame(runQuery(s.kept, text, 0, sort), want, c.what);
        EXPECT_NE(want.sorted(), before) << c.what << " changes the answer";
    }
}

// Folders of 100 records whose columns of two short fields take a few KiB
// each, within a bound that holds two of them; a long field's columns alone
// pass it.
TEST(QueryColumns, TheyStayWithinTheirBoundTheLeastRecentlyUsedGoingFirst) {
    TwoSources s;
    for (int32_t folderId : {40, 50, 60}) {
        FolderSpec folder;
        folder.id = folderId;
        for (int32_t i = 0; i < 100; ++i) {
            const int32_t id = folderId * 1000 + i;
            folder.recordIds.push_back(id);
            s.put(id, recordContent(id, kForm, folderId,
                                    {{11, std::to_string(i * 7 % 100)}, {12, "k" + std::to_string(i % 10)},
                                     {16, std::string(400, static_cast<char>('a' + i % 26))}}));
        }
        s.put(folderId, folderContent(folder));
    }
    const std::string sort = sortText(kForm, {{12, 2, 0}, {11, 1, 1}});
    auto query = [&](int32_t folderId, int32_t field = 11) {
        return queryText(spec({folderId}, {Group{0, {fieldVsText(field, 1, "30", field == 11)}}}));
    };
    // The bound: what two folders' columns of fields 11 and 12 take, their
    // numbers read.
    for (int32_t folderId : {40, 50, 40, 50, 40, 50}) runQuery(s.kept, query(folderId), 0, sort);
    const size_t two = s.kept.columns()->bytes();
    ASSERT_GT(two, 0u);
    s.kept.keepColumns(two + two / 4);
    strovane::QueryColumns& columns = *s.kept.columns();

    // Runs one query over a folder; true when it read the records.
    auto readRecords = [&](int32_t folderId, int32_t field = 11) {
        const int64_t reads = s.kept.recordReads;
        const QueryRun got = runQuery(s.kept, query(folderId, field), 0, sort);
        expectSame(got, runQuery(s.plain, query(folderId, field), 0, sort),
                   "folder " + std::to_string(folderId) + ", field " + std::to_string(field));
        EXPECT_LE(columns.bytes(), columns.byteBound());
        return s.kept.recordReads != reads;
    };
    // A folder's second run keeps its columns.
    for (int32_t folderId : {40, 40, 50, 50}) EXPECT_TRUE(readRecords(folderId)) << folderId;
    EXPECT_FALSE(readRecords(40));
    EXPECT_TRUE(readRecords(60));
    EXPECT_TRUE(readRecords(60)) << "keeps folder 60, dropping folder 50, used least recently";
    EXPECT_FALSE(readRecords(40));
    EXPECT_FALSE(readRecords(60));
    EXPECT_TRUE(readRecords(50)) << "folder 50 read a second time: kept again, dropping folder 40";
    EXPECT_FALSE(readRecords(50));
    EXPECT_TRUE(readRecords(40));
    // The long field's columns alone pass the bound: never kept.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(readRecords(40, 16)) << k;
    EXPECT_EQ(columns.folderCount(), 2u);
}

}  // namespace columns_test
