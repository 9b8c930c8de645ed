// Hostile inputs to the query engine: huge texts, too many groups and
// conditions, bad and cyclic sub-groups, extreme numbers, truncated and
// random texts. Every case must end cleanly (the sanitizer build runs them
// too) with the count the engine's rules give.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "query/query_engine.h"
#include "storefix.h"

using namespace storefix;

namespace {

// Three separator bytes; the explicit length makes the string exactly these three.
const std::string kSep("\x05\x07\x06", 3);

// Folder 12 lists records 101, 102 and 103 of form 7, whose field 20 holds "a", "b" and "c". The
// expected counts below rest on these values.
MemorySource threeRecords() {
    MemorySource src;
    FolderSpec folder;
    folder.id = 12;
    for (int32_t i = 0; i < 3; ++i) {
        src.put(101 + i, recordContent(101 + i, 7, 12, {{20, std::string(1, static_cast<char>('a' + i))}}));
        folder.recordIds.push_back(101 + i);
    }
    src.put(12, folderContent(folder));
    return src;
}

// The folder and form match the records of threeRecords, so a query without conditions counts all
// 3.
QuerySpec base() {
    QuerySpec q;
    q.folders = {12};
    q.formId = 7;
    return q;
}

// group k (k < n - 1) any of 100 conditions naming group k + 1; the last
// group's conditions are all false: without keeping group values per record
// this would take 100^n steps.
std::string deepDag(int n) {
    QuerySpec q = base();
    q.groups.assign(static_cast<size_t>(n), Group{1, {}});
    for (int g = 0; g < n - 1; ++g) q.groups[static_cast<size_t>(g)].conditions.assign(100, subGroup(g + 1));
    // No record holds "zz", so an "any" group can't stop early at a true condition and has to try
    // all 100 before it is false. The falsehood passes up from the last group to group 0, giving a
    // count of 0.
    q.groups.back().conditions.assign(100, fieldVsText(20, 3, "zz"));
    return queryText(q);
}

// Only group 0 receives the conditions, the other n - 1 stay empty. This lets one helper test the
// limit on groups and the limit on conditions separately.
std::string groups(int n, int conditionsEach) {
    QuerySpec q = base();
    q.groups.assign(static_cast<size_t>(n), Group{0, {}});
    // Operator -3 negates the equality of 3. No record holds "x", so each condition is true and
    // adding more of them leaves the count at 3.
    q.groups[0].conditions.assign(static_cast<size_t>(conditionsEach), fieldVsText(20, -3, "x"));
    return queryText(q);
}

std::string withCondition(Condition c) {
    QuerySpec q = base();
    q.groups = {Group{0, {c}}};
    return queryText(q);
}

}  // namespace

TEST(QueryHostile, TableOfInputs) {
    const std::string huge(10000000, 'x');
    std::string manyFolders;
    // One folder repeated: the engine reads 1,000 of the ids and counts the folder's 3 records
    // each time, hence 3000 in the table.
    for (int i = 0; i < 200000; ++i) manyFolders += "12 ";
    Condition bigOp = fieldVsText(20, 3, "a");
    bigOp.op = std::numeric_limits<int32_t>::min();  // its negation is "not unknown": true
    Condition bigSub = subGroup(std::numeric_limits<int32_t>::max());
    Condition negSub = fieldVsText(20, 3, "a");
    negSub.subGroup = -5;  // not a sub-group: an ordinary condition
    Condition hugeLiteral = fieldVsText(20, 4, huge);
    Condition hugeNumber = fieldVsText(20, 1, std::string(100000, '9'), 1);
    QuerySpec minMode = base();
    // With a single false condition the group is false whether the mode is taken as "all" or
    // "any".
    minMode.groups = {Group{std::numeric_limits<int32_t>::min(), {fieldVsText(20, 3, "q")}}};
    // Serves as a template: the row with the huge group count keeps its folder and form parts and
    // replaces everything from the group count on.
    const std::string good = queryText(base());

    struct Case {
        const char* name;
        std::string text;
        int32_t want;
        bool refused = false;
    } cases[] = {
        {"100 groups are fine", groups(100, 0), 3},
        {"101 groups are refused", groups(101, 0), 0, true},
        {"a group count of 2^31-1 is refused",
         good.substr(0, good.find(kSep + "1" + kSep)) + kSep + "2147483647" + kSep + "0" + kSep + "0" + kSep,
         0, true},
        {"100 conditions are fine", groups(1, 100), 3},
        {"101 conditions are refused", groups(1, 101), 0, true},
        {"deep chain of sub-groups", deepDag(100), 0},
        {"sub-group 2^31-1", withCondition(bigSub), 0},
        {"negative sub-group number", withCondition(negSub), 1},
        {"operator -2^31", withCondition(bigOp), 3},
        {"mode -2^31", queryText(minMode), 0},
        {"10 MB literal", withCondition(hugeLiteral), 0},
        {"100,000-digit number", withCondition(hugeNumber), 0},
        {"200,000 folder ids (1,000 read)", manyFolders + kSep + "7" + kSep + "1" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "0" + kSep, 3000},
        {"10 MB of separators", std::string(huge.size() / 3 * 3, '\x05'), 0},
        {"text ends after the group count", "12 " + kSep + "7" + kSep + "1" + kSep, 3},
        {"text ends inside a condition", "12 " + kSep + "7" + kSep + "1" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "1" + kSep + "20" + kSep, 0},
        {"empty text", "", 0},
    };
    for (const Case& c : cases) {
        MemorySource src = threeRecords();
        // The capacity of 5000 lies above the largest expected count, 3000, so it never cuts an
        // answer.
        const auto run = runQuery(src, c.text, 0, "7;1;20;2;0;", 5000);
        EXPECT_EQ(run.result.count, c.want) << c.name;
        EXPECT_EQ(run.result.refused, c.refused) << c.name;
    }
}

TEST(QueryHostile, RandomTextsEndCleanly) {
    // Texts spliced from pieces of valid ones and random tokens.
    const std::vector<std::string> tokens = {kSep, " ", "0", "1", "-1", "4", "100", "101", "20", "a",
                                             "\x05", "\x07\x06", "2147483647", "-2147483648", ";", "99999999999"};
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    MemorySource src = threeRecords();
    for (int round = 0; round < 3000; ++round) {
        // A valid folder list and form come first, so the random tokens reach the parsing of
        // groups and conditions.
        std::string text = "12 " + kSep + "7" + kSep;
        const int n = static_cast<int>(rng() % 60);
        for (int k = 0; k < n; ++k) text += tokens[rng() % tokens.size()];
        std::string sort;
        // The bound is drawn anew at each step, which favours short sort texts; 11 tokens is the
        // most.
        for (int k = 0; k < static_cast<int>(rng() % 12); ++k) sort += tokens[rng() % tokens.size()];
        const auto run = runQuery(src, text, static_cast<int32_t>(rng() % 3) * 10, sort, 10);
        ASSERT_GE(run.result.count, 0);
        // Folder 12 is named once and its part is already closed by a separator, so no random
        // token can add records beyond its 3.
        ASSERT_LE(run.result.count, 3);
    }
}
