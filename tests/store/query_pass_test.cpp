// A query's pass over a folder of the open database when the folder does not
// fit in the element cache: each record is read where it lies without being
// kept, the records the query takes are kept (the program reads them next),
// and the answers stay exactly those of the engine over the same contents in
// memory: for a condition on a field behind a long one, records of two parts,
// a damaged record in the middle of the pass, a list in another order than
// the file, and a kept record changed after the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cache.h"
#include "format.h"
#include "layout.h"
#include "store_fixture.h"
#include "storefix.h"
#include "strovane.h"

namespace querypass {
namespace {

using storefix::Field;
using namespace strovane;

constexpr int32_t kForm = 7;
constexpr int32_t kLongField = 5;   // lies in front of the tested field
constexpr int32_t kValueField = 11;
constexpr int32_t kIndexField = 12;
// Enough records for the pass to read a reordered list in file order.
constexpr int kRecords = 4200;

class QueryPass : public storetest::StoreTest {
protected:
    void TearDown() override {
        flCacheSetCap(kCacheCap);
        StoreTest::TearDown();
    }

    // Every 20th record holds "Austria"; the long field is 3,000 bytes, on
    // every 500th record (one that holds "Austria") 20,000: more than one
    // read-ahead read takes.
    static std::vector<Field> fieldsOf(int i, const std::string& value) {
        const size_t longBytes = i % 500 == 3 ? 20000 : 3000;
        return {Field{kLongField, std::string(longBytes, static_cast<char>('a' + i % 26))},
                Field{kValueField, value}, Field{kIndexField, std::to_string(i)}};
    }
    static std::string valueOf(int i) { return i % 20 == 3 ? "Austria" : "Spain"; }

    void putRecord(int32_t id, int i, const std::string& value, bool inFile = true) {
        const std::string content = storefix::recordContent(id, kForm, folder_, fieldsOf(i, value));
        if (inFile) updateEl(id, content);
        memory_.put(id, content);
    }

    // The folder of kRecords records, in a batch; a few records rewritten
    // longer afterwards, which gives them a second part.
    void makeFolder() {
        createDatabase();
        ffBatchBegin();
        folder_ = createEl("placeholder");
        for (int i = 0; i < kRecords; ++i) {
            const int32_t id = createEl("placeholder");
            ids_.push_back(id);
            putRecord(id, i, valueOf(i));
        }
        scratch_ = createEl("scratch");
        ffBatchEnd();
        for (int i : {23, 1000, 2500}) {
            std::vector<Field> fields = fieldsOf(i, valueOf(i));
            fields.push_back(Field{20, std::string(5000, 'z')});
            const std::string content = storefix::recordContent(ids_[static_cast<size_t>(i)], kForm, folder_, fields);
            updateEl(ids_[static_cast<size_t>(i)], content);
            memory_.put(ids_[static_cast<size_t>(i)], content);
            LayoutFields f;
            ASSERT_TRUE(flGetLayout(ids_[static_cast<size_t>(i)], f));
            ASSERT_NE(f.next, 0) << "record " << i << " has two parts";
        }
        writeList(ids_);
    }

    void writeList(const std::vector<int32_t>& list) {
        storefix::FolderSpec spec;
        spec.id = folder_;
        spec.recordIds = list;
        const std::string content = storefix::folderContent(spec);
        updateEl(folder_, content);
        memory_.put(folder_, content);
    }

    // Any write: the columns a run kept are dropped, so that the next run
    // reads the records again.
    void touch() {
        static int n = 0;
        updateEl(scratch_, "scratch" + std::to_string(++n));
    }

    std::string austria() const {
        storefix::QuerySpec q;
        q.folders = {folder_};
        q.formId = kForm;
        q.groups = {storefix::Group{0, {storefix::fieldVsText(kValueField, 3, "austria")}}};
        return storefix::queryText(q);
    }

    struct Answer {
        std::vector<int32_t> ids, order;
    };
    Answer exportQuery(const std::string& text, const std::string& sort) {
        int32_t capacity = kRecords + 1, count = -1, distinct = 0;
        Answer a{std::vector<int32_t>(static_cast<size_t>(capacity)), std::vector<int32_t>(static_cast<size_t>(capacity))};
        ffQuery(text.c_str(), a.ids.data(), &count, &distinct, sort.c_str(), a.order.data(), &capacity);
        a.ids.resize(static_cast<size_t>(std::max(count, 0)));
        a.order.resize(a.ids.size());
        return a;
    }

    int32_t folder_ = 0, scratch_ = 0;
    std::vector<int32_t> ids_;
    storefix::MemorySource memory_;
};

TEST_F(QueryPass, APassTooLargeForTheCacheKeepsWhatItTakesAndAnswersAsBefore) {
    makeFolder();
    // A record in the middle of the pass that the query would take, damaged
    // on the disk: its block does not start with its id.
    const int32_t damaged = ids_[1703];
    LayoutFields f;
    ASSERT_TRUE(flGetLayout(damaged, f));
    const uint64_t at = f.address;
    ffClose();
    {
        std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        const char bad[4] = {0x11, 0x22, 0x33, 0x44};
        file.write(bad, 4);
    }
    memory_.erase(damaged);  // unreadable in memory too
    ASSERT_EQ(openDatabase(), 1);

    std::vector<int32_t> reversed(ids_.rbegin(), ids_.rend());
    const std::string sort = storefix::sortText(kForm, {{kIndexField, 1, 1}});
    struct Case {
        const char* what;
        uint64_t cap;
        bool reversedList;
        bool allTakenKept;  // the results fit within the cap
    };
    const Case cases[] = {
        {"the folder fits: every record read is kept", kCacheCap, false, true},
        {"a pass too large, in file order", 1 << 21, false, true},
        {"a pass too large over a list in another order", 1 << 21, true, true},
        {"more results than the cap holds: kept up to it", 1 << 18, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.reversedList ? reversed : ids_);
        touch();
        ffReleaseMemory();
        flCacheSetCap(c.cap);
        const Answer got = exportQuery(austria(), sort);
        const storefix::QueryRun want = storefix::runQuery(memory_, austria(), 0, sort, kRecords + 1);
        EXPECT_EQ(got.ids, want.ids);
        EXPECT_EQ(got.order, want.order);
        EXPECT_EQ(got.ids.size(), size_t(kRecords / 20 - 1)) << "all but the damaged record";
        EXPECT_FALSE(flCacheHas(damaged) && c.cap != kCacheCap);
        EXPECT_TRUE(takeMessages().empty());

        const std::set<int32_t> taken(got.ids.begin(), got.ids.end());
        size_t kept = 0, keptUntaken = 0;
        for (int32_t id : ids_) {
            if (!flCacheHas(id)) continue;
            ++(taken.count(id) ? kept : keptUntaken);
        }
        if (c.cap == kCacheCap) {
            EXPECT_EQ(kept + keptUntaken, ids_.size()) << "every record read stays cached";
            continue;
        }
        EXPECT_LE(flCacheTotal(), c.cap);
        EXPECT_EQ(keptUntaken, 0u) << "a record only tested is not kept";
        if (c.allTakenKept) EXPECT_EQ(kept, taken.size());
        else {
            EXPECT_GT(kept, 0u);
            EXPECT_LT(kept, taken.size());
        }
        // The program's sort of the results reads them again: the same order.
        std::vector<int32_t> order(got.ids.size());
        int32_t n = static_cast<int32_t>(got.ids.size());
        std::vector<int32_t> results = got.ids;
        ffSortRecs(sort.c_str(), results.data(), &n, order.data());
        EXPECT_EQ(order, got.order);
    }

    // A record the pass kept is changed: the next pass sees the change.
    flCacheSetCap(1 << 21);
    const int32_t first = exportQuery(austria(), sort).ids.front();
    ASSERT_TRUE(flCacheHas(first));
    const auto place = std::find(ids_.begin(), ids_.end(), first) - ids_.begin();
    putRecord(first, static_cast<int>(place), "Norway");
    ASSERT_FALSE(flCacheHas(first));
    const Answer after = exportQuery(austria(), sort);
    const storefix::QueryRun want = storefix::runQuery(memory_, austria(), 0, sort, kRecords + 1);
    EXPECT_EQ(after.ids, want.ids);
    EXPECT_EQ(std::count(after.ids.begin(), after.ids.end(), first), 0);
    EXPECT_EQ(after.ids.size(), size_t(kRecords / 20 - 2));
    ffClose();
}

}  // namespace
}  // namespace querypass
