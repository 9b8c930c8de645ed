// The file statistics: the walk's counts, strips and event points on small
// files built in code (plain, chained, with free ids), the stop when the page
// is left, the verdict's thresholds and the Kb text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbadmin/dbstats.h"
#include "persist/lookups.h"
#include "persist_fixture.h"

namespace {

using kzmtest::Bytes;

class DbStats : public kzmtest::PersistDbTest {
protected:
    struct Strip {
        int x0, x;
        int32_t colour;
    };
    // Runs the walk over a bar of width 1000, recording strips and events.
    bool walk(StatCounts& counts, int stopAfter = -1) {
        strips.clear();
        events.clear();
        StatWalkSink sink;
        sink.strip = [this](int x0, int x, int32_t colour) { strips.push_back({x0, x, colour}); };
        sink.events = [this](int percent) { events.push_back(percent); };
        int asked = 0;
        sink.stillShown = [&asked, stopAfter] { return stopAfter < 0 || ++asked <= stopAfter; };
        return dpCollectStats(1000, sink, counts);
    }
    std::vector<Strip> strips;
    std::vector<int> events;
};

TEST_F(DbStats, CountsKindsOfFirstPartsWithoutChaining) {
    createEl(Bytes().i4(kTypeRecord).b);                       // 2
    createEl(Bytes().i4(kTypeRecord).b);                       // 3
    createEl(Bytes().i4(kTypeFolder).b);                       // 4
    createEl(Bytes().i4(kTypeFileRaw).str("data").b);          // 5
    createEl(Bytes().i4(kTypeFileCompressed).str("data").b);   // 6: a first part only
    StatCounts c;
    ASSERT_TRUE(walk(c));
    EXPECT_EQ(c.n, 7);
    EXPECT_EQ(c.first, 6);
    EXPECT_EQ(c.last + c.middle, 0);
    EXPECT_EQ(c.records, 2);
    EXPECT_EQ(c.folders, 1);
    EXPECT_EQ(c.files, 1);
    EXPECT_FALSE(dpStatHeavilyChained(c));
    // Strips of more than 20 units, in the first parts' colour, ending at 1000.
    ASSERT_FALSE(strips.empty());
    for (const Strip& s : strips) {
        EXPECT_GT(s.x - s.x0, 20);
        EXPECT_EQ(s.colour, kStatFirstColour);
    }
    EXPECT_EQ(strips.back().x, 1000);
}

TEST_F(DbStats, ChainedElementsCountTheirPartsAndFreeIdsNothing) {
    const int32_t id = createEl(Bytes().i4(kTypeRecord).b);
    createEl(Bytes().i4(kTypeRecord).b);
    // Growing an element beyond its block chains it into further parts
    // (another block ends the file: the last block would grow in place).
    writeEl(id, Bytes().i4(kTypeRecord).str(std::string(200000, 'x')).b);
    StatCounts c;
    ASSERT_TRUE(walk(c));
    EXPECT_EQ(c.first, 3);
    EXPECT_GE(c.last + c.middle, 1) << "the grown element was not chained";
    EXPECT_EQ(c.last, 1);
    // Fewer than 100 ids: no advice to optimise, however heavy the chaining.
    EXPECT_LT(c.n, 100);
    EXPECT_FALSE(dpStatHeavilyChained(c));
}

TEST_F(DbStats, EventsEvery250IdsAndTheStopWhenThePageIsLeft) {
    for (int i = 2; i <= 600; ++i) createEl(Bytes().i4(kTypeRecord).b);
    StatCounts c;
    ASSERT_TRUE(walk(c));
    // Ids 10, 260 and 510 of 600: the whole part of id / 600 * 100 as a real
    // number (510 / 600 * 100 falls just below 85).
    EXPECT_EQ(events, (std::vector<int>{1, 43, 84}));
    EXPECT_FALSE(walk(c, 300));
    EXPECT_GE(c.first, 300);
    EXPECT_LE(c.first, 301);
    EXPECT_LT(strips.back().x, 600);
}

TEST_F(DbStats, FreeIdsAdvanceNothing) {
    for (int i = 2; i <= 40; ++i) createEl(Bytes().i4(kTypeRecord).b);
    for (int32_t id = 21; id <= 40; ++id) api().ffDeleteEl(&id);
    StatCounts c;
    ASSERT_TRUE(walk(c));
    EXPECT_EQ(c.n, 41);
    EXPECT_EQ(c.first, 20);
    EXPECT_EQ(c.records, 19);
    // The last strip ends at the last existing id, 20 of 40.
    ASSERT_FALSE(strips.empty());
    EXPECT_EQ(strips.back().x, 500);
}

TEST(DbStatsText, VerdictAndSize) {
    struct Case {
        int32_t n, first, last, middle;
        bool heavy;
    } const cases[] = {
        {100, 10, 0, 10, true},     // q = 1 exactly
        {100, 10, 10, 2, false},    // q = 0.9
        {99, 10, 0, 50, false},     // heavy, fewer than 100 ids
        {500, 0, 0, 0, false},      // nothing at all
    };
    for (const Case& k : cases) {
        StatCounts c;
        c.n = k.n;
        c.first = k.first;
        c.last = k.last;
        c.middle = k.middle;
        EXPECT_EQ(dpStatHeavilyChained(c), k.heavy) << k.n << " " << k.first << " " << k.last << " " << k.middle;
    }
    EXPECT_EQ(dpStatKbText(1000), "0.9");
    EXPECT_EQ(dpStatKbText(2048), "2");
    EXPECT_EQ(dpStatKbText(1587), "1.5");   // 15.49 tenths: truncated
    EXPECT_EQ(dpStatKbText(0), "0");
}

}  // namespace
