// The program's log list: how a line becomes a row (the table of shapes),
// rows kept from the first database-log line on, before any window exists,
// and the bound that drops the oldest rows.
#include <gtest/gtest.h>

#include <string>

#include "core/dblog.h"
#include "core/services.h"
#include "net/netlog.h"
#include "net/netstate.h"

namespace {

class NetLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        netLogClear();
        netLogSetListener({});
        netWindowHooks().timeOfDay = [] { return std::string("10:11:12"); };
    }
    void TearDown() override {
        netUninstallLogSink();
        netLogSetListener({});
        netLogClear();
        netWindowHooksReset();
    }
};

struct ShapeCase {
    const char* name;
    std::string desc;
    std::string type;
    bool added;
    std::string wantDesc;
    std::string wantType;
    bool red;
};

TEST_F(NetLogTest, LinesBecomeRowsAsTheTableSays) {
    const ShapeCase cases[] = {
        // nothing to show: no row
        {"empty", "", "log", false, "", "", false},
        {"blanks only", "   ", "log", false, "", "", false},
        // line breaks go from both ends, then blanks
        {"CR LF around", "\r\nConnected\r\n", "Net", true, "Connected", "net", false},
        {"blanks and breaks", "  \n\r Connected \r\n ", "NET", true, "Connected", "net", false},
        {"inner break kept", "one\r\ntwo", "log", true, "one\r\ntwo", "log", false},
        {"only CR LF", "\r\n", "log", true, "", "log", false},
        // red exactly when the lower-cased category contains "error"
        {"Error", "x", "Error", true, "x", "error", true},
        {"error", "x", "error", true, "x", "error", true},
        {"FTP error", "x", "FTP error", true, "x", "ftp error", true},
        {"warning", "x", "warning", true, "x", "warning", false},
    };
    for (const ShapeCase& c : cases) {
        netLogClear();
        netLogAdd(c.desc, c.type);
        ASSERT_EQ(netLogRows().size(), c.added ? 1u : 0u) << c.name;
        if (!c.added) continue;
        const NetLogRow& row = netLogRows().back();
        EXPECT_EQ(row.desc, c.wantDesc) << c.name;
        EXPECT_EQ(row.type, c.wantType) << c.name;
        EXPECT_EQ(row.error, c.red) << c.name;
        EXPECT_EQ(row.time, "10:11:12") << c.name;
    }
}

TEST_F(NetLogTest, KeepsDatabaseLogLinesFromTheFirstOnWithoutAWindow) {
    netInstallLogSink();
    int told = 0;
    txtDbLog("before any window", "log");
    txtDbLog("a developer's line", "debug");  // never reaches the list
    netLogSetListener([&told] { ++told; });
    txtDbLog("The backup could not be made", "Error", true);
    ASSERT_EQ(netLogRows().size(), 2u);
    EXPECT_EQ(netLogRows().front().desc, "before any window");
    EXPECT_EQ(netLogNewest(0)->desc, "The backup could not be made");
    EXPECT_EQ(netLogNewest(0)->type, "error");
    EXPECT_EQ(netLogNewest(2), nullptr);
    EXPECT_EQ(told, 1);
    netUninstallLogSink();
    EXPECT_EQ(dbLogSink(), nullptr);
}

TEST_F(NetLogTest, DropsTheOldestRowsPastItsBound) {
    const uint64_t before = netLogAddedCount();
    for (size_t i = 0; i < kNetLogKeepRows + 5; ++i) netLogAdd("line " + std::to_string(i), "info");
    ASSERT_EQ(netLogRows().size(), kNetLogKeepRows);
    EXPECT_EQ(netLogRows().front().desc, "line 5");
    EXPECT_EQ(netLogNewest(0)->desc, "line " + std::to_string(kNetLogKeepRows + 4));
    EXPECT_EQ(netLogAddedCount() - before, kNetLogKeepRows + 5);
}

// Long rows (a flood of messages of a few KiB, each logged) are bounded by
// their bytes: the list keeps the newest that fit; a row of megabytes is
// cut.
TEST_F(NetLogTest, LongRowsAreBoundedByTheirBytes) {
    const std::string long4k(4096, 'm');
    const size_t count = 2 * kNetLogKeepBytes / long4k.size();
    for (size_t i = 0; i < count; ++i) netLogAdd(std::to_string(i) + " " + long4k, "net");
    size_t bytes = 0;
    for (const NetLogRow& r : netLogRows()) bytes += r.time.size() + r.type.size() + r.desc.size();
    EXPECT_LE(bytes, kNetLogKeepBytes);
    EXPECT_GT(bytes, kNetLogKeepBytes - 2 * long4k.size());
    EXPECT_EQ(netLogNewest(0)->desc, std::to_string(count - 1) + " " + long4k);
    // A row of megabytes keeps its start and says how long it was.
    netLogAdd(std::string(kNetLogKeepBytes + 10, 'x'), "net");
    EXPECT_EQ(netLogNewest(0)->desc,
              std::string(kNetLogRowBytes, 'x') + "... (" + std::to_string(kNetLogKeepBytes + 10) + " bytes)");
}

}  // namespace
