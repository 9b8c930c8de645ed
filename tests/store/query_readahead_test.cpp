// The read-ahead hint of the query and sort engine: given only for records of
// the list being read, before their read, never past the list's end, and
// without changing an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "query/query_engine.h"
#include "query/record_sort.h"
#include "storefix.h"

using namespace storefix;
using strovane::EngineOptions;

// Named, as the test sources of one executable compile together.
namespace readahead {

constexpr int32_t kHintForm = 7;

// A memory source that logs hints and record reads in one sequence
// (a hint as the negated id).
class LoggingSource : public MemorySource {
public:
    bool readRecordContent(int32_t id, std::string& scratch, std::string_view& out) override {
        log.push_back(id);
        return MemorySource::readRecordContent(id, scratch, out);
    }
    void prefetchRecord(int32_t id) override {
        log.push_back(-id);
        MemorySource::prefetchRecord(id);
    }
    std::vector<int32_t> log;
};

// Two folders: 10 with records 1000.., 11 with `small` records 2000.. (record
// ids stay positive so that a hint's negated id is told apart).
void fill(MemorySource& src, int32_t large, int32_t small) {
    for (auto [folderId, first, count] : {std::tuple{10, 1000, large}, std::tuple{11, 2000, small}}) {
        FolderSpec folder;
        folder.id = folderId;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = first + i;
            src.put(id, recordContent(id, kHintForm, folderId,
                                      {{20, "v" + std::to_string((i * 7) % 5)}, {21, std::to_string(i % 3)}}));
            folder.recordIds.push_back(id);
        }
        src.put(folderId, folderContent(folder));
    }
}

// Every hint names a record that is read later in the same pass, and no
// record is hinted twice before its read.
void expectHintsAhead(const std::vector<int32_t>& log) {
    std::vector<int32_t> pending;
    for (const int32_t entry : log) {
        if (entry < 0) {
            EXPECT_EQ(std::count(pending.begin(), pending.end(), -entry), 0) << "hinted twice: " << -entry;
            pending.push_back(-entry);
            continue;
        }
        pending.erase(std::remove(pending.begin(), pending.end(), entry), pending.end());
    }
    EXPECT_TRUE(pending.empty()) << "hinted and never read: " << pending.size();
}

}  // namespace readahead

using namespace readahead;

TEST(ReadAhead, QueriesHintOnlyRecordsTheyReadAndAnswerAsBefore) {
    for (const int32_t large : {0, 1, 5, 40}) {
        for (const int32_t small : {0, 3}) {
            LoggingSource logged;
            MemorySource plain;
            fill(logged, large, small);
            fill(plain, large, small);
            QuerySpec q;
            q.folders = {10, 11};
            q.formId = kHintForm;
            q.groups = {Group{0, {fieldVsText(20, -3, "v1")}}};
            const std::string text = queryText(q);
            const std::string sort = sortText(kHintForm, {{21, 1, 1}, {20, 2, 0}});
            const QueryRun a = runQuery(logged, text, 0, sort, 1000);
            const QueryRun b = runQuery(plain, text, 0, sort, 1000);
            EXPECT_EQ(a.ids, b.ids);
            EXPECT_EQ(a.order, b.order);
            expectHintsAhead(logged.log);
            const auto hints = std::count_if(logged.log.begin(), logged.log.end(), [](int32_t e) { return e < 0; });
            if (large > 10) {
                EXPECT_GT(hints, 0) << "a long list is read ahead";
            }
        }
    }
}

TEST(ReadAhead, SortsHintOnlyListedRecordsAndAnswerAsBefore) {
    for (const int32_t n : {1, 8, 9, 25}) {
        LoggingSource logged;
        MemorySource plain;
        fill(logged, n, 0);
        fill(plain, n, 0);
        // The list names one record twice and one that does not exist.
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < n; ++i) ids.push_back(1000 + i);
        ids.push_back(1000);
        ids.push_back(99999);
        const std::string sort = sortText(kHintForm, {{20, 2, 1}});
        std::vector<int32_t> a(ids.size(), -1), b(ids.size(), -1);
        strovane::flSortRecs(logged, sort, ids.data(), static_cast<int32_t>(ids.size()), a.data(), EngineOptions{});
        strovane::flSortRecs(plain, sort, ids.data(), static_cast<int32_t>(ids.size()), b.data(), EngineOptions{});
        EXPECT_EQ(a, b);
        // Hints follow the list; the doubled record may be hinted once per
        // place it holds in the list.
        std::vector<int32_t> hinted;
        for (const int32_t e : logged.log)
            if (e < 0) hinted.push_back(-e);
        for (const int32_t id : hinted) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
        EXPECT_LE(hinted.size(), ids.size());
    }
}
