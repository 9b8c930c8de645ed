// The model tables' small operations: the free-space check through a fake
// free-space source (and its registration behind the lower layers' checks),
// the store file size read as unsigned, new timers and user functions, and
// removing table sheets and stored queries.
#include "records/modeltables.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "fake_services.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/picimport.h"
#include "persist_fixture.h"
#include "records/services.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

class ModelTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPersistModel();
        picImportHooksReset();
        resetRecordsLayer();
        modelTableHooksReset();
        TableSheetList = TextList{};
        DbPath = QStringLiteral("/data/base.zqd");
        setText(525, {"", "Less than [*] MB free. Go on?"});
        setText(1212, {"", "", "The last query stays."});
        modelTableHooks().freeBytes = [this](const QString& path) {
            askedPaths_.push_back(path);
            return free_;
        };
    }
    void TearDown() override {
        modelTableHooksReset();
        picImportHooksReset();
        DbPath.clear();
        TableSheetList = TextList{};
        resetRecordsLayer();
        resetPersistModel();
    }

    std::optional<int64_t> free_;
    std::vector<QString> askedPaths_;
};

// ---- free space ---------------------------------------------------------

TEST_F(ModelTablesTest, DiskSpaceCases) {
    struct Case {
        const char* name;
        bool client;
        std::optional<int64_t> free;
        int16_t quiet;
        int answer;     // 0: no question expected
        bool result;
    };
    const Case cases[] = {
        // Below the limit the user decides; only Yes goes on.
        {"49,999,999 Yes", false, 49999999, 0, vbYes, true},
        {"49,999,999 No", false, 49999999, 0, vbNo, false},
        {"49,999,999 Cancel", false, 49999999, 0, vbCancel, false},
        {"nothing free Yes", false, 0, 0, vbYes, true},
        // At the limit and above nothing is asked.
        {"exactly 50,000,000", false, 50000000, 0, 0, true},
        {"plenty", false, 3000000000LL, -1, 0, true},
        // The quiet flag refuses without asking.
        {"quiet below", false, 49999999, -1, 0, false},
        // The system cannot tell: room assumed.
        {"query fails", false, std::nullopt, 0, 0, true},
        {"query fails quiet", false, std::nullopt, -1, 0, true},
        // A client leaves writing to the server and asks nothing.
        {"client", true, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        netHooks().netMode = [&c] { return c.client ? kNetClient : kNetLocal; };
        free_ = c.free;
        askedPaths_.clear();
        FakeMessageBox box;
        if (c.answer != 0) box.expect("Less than 50 MB free. Go on?", c.answer);
        EXPECT_EQ(frCheckDiskSpace(c.quiet), c.result);
        box.verifyAllConsumed();
        if (c.answer != 0) {
            ASSERT_EQ(box.messages().size(), 1u);
            EXPECT_EQ(box.messages()[0].buttons, 51);
            EXPECT_EQ(box.messages()[0].title, "");
        } else {
            EXPECT_TRUE(box.messages().empty());
        }
        if (c.client) {
            EXPECT_TRUE(askedPaths_.empty());
        } else {
            ASSERT_EQ(askedPaths_.size(), 1u);
            EXPECT_EQ(askedPaths_[0], DbPath);
        }
    }
}

// The lower layers' checks run the real routine once the records layer is
// installed: the record writes pass their quiet flag on, the picture
// imports ask.
TEST_F(ModelTablesTest, DiskSpaceRegisteredBelow) {
    free_ = 10;
    FakeMessageBox box;
    EXPECT_FALSE(recordSlots().checkDiskSpace(true));
    EXPECT_TRUE(box.messages().empty());
    box.expect("Go on?", vbNo);
    EXPECT_FALSE(recordSlots().checkDiskSpace(false));
    box.expect("Go on?", vbYes);
    EXPECT_TRUE(picImportHooks().checkDiskSpace());
    box.verifyAllConsumed();
    free_ = kMinFreeDiskBytes;
    EXPECT_TRUE(recordSlots().checkDiskSpace(false));
    EXPECT_TRUE(picImportHooks().checkDiskSpace());
}

// The default source asks the real file system; without a database path it
// cannot tell.
TEST_F(ModelTablesTest, DefaultFreeSpaceSource) {
    modelTableHooksReset();
    EXPECT_FALSE(modelTableHooks().freeBytes(QString()).has_value());
    const std::optional<int64_t> here = modelTableHooks().freeBytes(QStringLiteral("/tmp"));
    ASSERT_TRUE(here.has_value());
    EXPECT_GE(*here, 0);
    EXPECT_FALSE(modelTableHooks().freeBytes(QStringLiteral("/no/such/folder/db.zqd")).has_value());
}

// ---- file size ----------------------------------------------------------

TEST_F(ModelTablesTest, StoreFileSizeReadsUnsigned) {
    struct Case {
        int64_t bytes;
    };
    const Case cases[] = {{0}, {1024}, {2147483647LL}, {2147483648LL}, {3000000000LL}, {4294967295LL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The library hands the low 32 bits over as a signed number.
        const auto reported = static_cast<int32_t>(static_cast<uint32_t>(c.bytes));
        modelTableHooks().storeFileSize = [reported] { return reported; };
        EXPECT_EQ(frStoreFileSize(), static_cast<double>(c.bytes));
    }
}

// ---- timers -------------------------------------------------------------

TEST_F(ModelTablesTest, NewTimerTakesNextIdAndDefaultSchedule) {
    TimerList.count = 1;
    TimerList.nextId = 1;
    TimerList.items.resize(3);
    TimerList.items[0].id = 1;
    // A slot left over from a deleted timer.
    TimerList.items[1] = {77, "Old", -1, "x", "old action", "2020-01-01 00:00:00"};

    EXPECT_EQ(frNewTimer(), 2);
    EXPECT_EQ(TimerList.count, 2);
    EXPECT_EQ(TimerList.nextId, 2);
    const TimerDef& t = TimerList.items[1];
    EXPECT_EQ(t.id, 2);
    EXPECT_EQ(t.name, "");
    EXPECT_EQ(t.enabled, 0);
    EXPECT_EQ(t.action, "");
    EXPECT_EQ(t.schedule, "");
    std::string expected;
    for (auto [k, v] : {std::pair{"per", "1"}, {"per_sec", "10"}, {"per_day", "1"},
                        {"per_week", "1111100"}, {"per_time", "12:00:00"}})
        ParSet(expected, k, v);
    EXPECT_EQ(t.options, expected);

    EXPECT_EQ(frTimerIndex(2), 1);
    EXPECT_EQ(frTimerIndex(1), 0);
    EXPECT_EQ(frTimerIndex(77), -1);   // beyond the entries in use
    EXPECT_EQ(frTimerIndex(99), -1);

    // The table grows when it has no slot at the count.
    TimerList.items.resize(2);
    EXPECT_EQ(frNewTimer(), 3);
    EXPECT_EQ(TimerList.items.size(), 3u);
    EXPECT_EQ(frTimerIndex(3), 2);
}

TEST_F(ModelTablesTest, TimerOverflowMakesNothing) {
    TimerList.count = kMaxTimers;
    TimerList.nextId = 40000;
    const auto before = TimerList;
    EXPECT_EQ(frNewTimer(), 0);
    EXPECT_EQ(TimerList, before);

    TimerList = {};
    TimerList.nextId = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(frNewTimer(), 0);
    EXPECT_EQ(TimerList.count, 0);
    EXPECT_TRUE(TimerList.items.empty());
}

// ---- user functions -----------------------------------------------------

TEST_F(ModelTablesTest, NewUserFunctionTakesNextId) {
    UserFunctionList.nextId = 1;
    EXPECT_TRUE(frNewUserFunc());
    EXPECT_EQ(UserFunctionList.count, 1);
    EXPECT_EQ(UserFunctionList.nextId, 2);
    EXPECT_EQ(UserFunctionList.items[0].id, 1);
    // Storage for count + 6 as the highest index.
    EXPECT_EQ(UserFunctionList.items.size(), 7u);

    // A reused slot keeps nothing of the function deleted from it.
    UserFunctionList.items[1] = {9, "Gone", "act", "retval"};
    EXPECT_TRUE(frNewUserFunc());
    EXPECT_EQ(UserFunctionList.items[1], (UserFunctionRec{2, "", "", ""}));
    EXPECT_EQ(UserFunctionList.count, 2);
    EXPECT_EQ(UserFunctionList.items.size(), 7u);   // highest index 6 >= 2 + 3
    EXPECT_TRUE(frNewUserFunc());
    EXPECT_TRUE(frNewUserFunc());                    // highest index 6 = 3 + 3: kept
    EXPECT_EQ(UserFunctionList.items.size(), 7u);
    EXPECT_TRUE(frNewUserFunc());                    // highest index 6 < 4 + 3: to 4 + 6
    EXPECT_EQ(UserFunctionList.items.size(), 11u);
    EXPECT_EQ(UserFunctionList.items[4].id, 5);
    EXPECT_EQ(UserFunctionList.nextId, 6);
}

TEST_F(ModelTablesTest, UserFunctionOverflowMakesNothing) {
    UserFunctionList.count = kMaxUserFunctions;
    UserFunctionList.nextId = 50000;
    const auto before = UserFunctionList;
    EXPECT_FALSE(frNewUserFunc());
    EXPECT_EQ(UserFunctionList, before);

    UserFunctionList = {};
    UserFunctionList.nextId = std::numeric_limits<int32_t>::max();
    EXPECT_FALSE(frNewUserFunc());
    EXPECT_EQ(UserFunctionList.count, 0);
}

// ---- table sheets and queries -------------------------------------------

TEST_F(ModelTablesTest, DeleteTableSheet) {
    struct Case {
        int16_t index;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {0, {"B", "C"}},
        {1, {"A", "C"}},
        {2, {"A", "B"}},
        // Outside the sheets in use nothing changes.
        {3, {"A", "B", "C"}},
        {-1, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TableSheetList = TextList{};
        TableSheetList.texts[0] = "A";
        TableSheetList.texts[1] = "B";
        TableSheetList.texts[2] = "C";
        TableSheetList.count = 3;
        frDelTableSheet(c.index);
        ASSERT_EQ(TableSheetList.count, static_cast<int16_t>(c.left.size()));
        for (size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(TableSheetList.texts[i], c.left[i]);
        EXPECT_EQ(TableSheetList.texts[c.left.size()], "");
    }
}

// Queries 0..count-1 named Q<i> with rule set 100 + i, each rule set in
// RuleSetList.
void putQueries(int n) {
    Head.queryCount = static_cast<int16_t>(n);
    RuleSetList = {};
    for (int i = 0; i < n; ++i) {
        Head.queries[static_cast<size_t>(i)].name = "Q" + std::to_string(i);
        Head.queries[static_cast<size_t>(i)].ruleSetId = 100 + i;
        RuleSet set;
        set.id = 100 + i;
        RuleSetList.items.push_back(set);
    }
    RuleSetList.count = static_cast<int16_t>(n);
}

std::vector<std::string> queryNames() {
    std::vector<std::string> out;
    for (int i = 0; i < Head.queryCount; ++i) out.push_back(Head.queries[static_cast<size_t>(i)].name);
    return out;
}

std::vector<int32_t> ruleSetIds() {
    std::vector<int32_t> out;
    for (int i = 0; i < RuleSetList.count; ++i) out.push_back(RuleSetList.items[static_cast<size_t>(i)].id);
    return out;
}

TEST_F(ModelTablesTest, DeleteQuery) {
    struct Case {
        const char* name;
        int queries;
        int16_t index;
        int16_t force;
        bool refused;     // text 1212 line 2 shown
        std::vector<std::string> left;
        std::vector<int32_t> sets;
    };
    const Case cases[] = {
        {"only query kept", 1, 0, 0, true, {"Q0"}, {100}},
        {"only query forced", 1, 0, -1, false, {}, {}},
        {"middle of three", 3, 1, 0, false, {"Q0", "Q2"}, {100, 102}},
        {"last of three", 3, 2, 0, false, {"Q0", "Q1"}, {100, 101}},
        {"index past the count", 3, 3, -1, false, {"Q0", "Q1", "Q2"}, {100, 101, 102}},
        {"negative index", 3, -1, -1, false, {"Q0", "Q1", "Q2"}, {100, 101, 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Head = DbHead{};
        putQueries(c.queries);
        FakeMessageBox box;
        if (c.refused) box.expect("The last query stays.", vbOK);
        frDelQuery(c.index, c.force);
        box.verifyAllConsumed();
        if (c.refused) {
            EXPECT_EQ(box.messages().at(0).buttons, 48);
        }
        EXPECT_EQ(queryNames(), c.left);
        EXPECT_EQ(ruleSetIds(), c.sets);
    }
}

}  // namespace
}  // namespace kzmtest
