// Id lists: membership by whole id, adding without duplicates, removing the
// first occurrence, joining and splitting.
#include "core/idlist.h"

#include <gtest/gtest.h>

namespace {

// Pins down, mostly through tables of cases, how ids kept as decimal numbers in a blank-separated
// string are found, added, removed, counted, joined and split. Adding and removing edit the
// caller's string in place and return whether they changed it, so both the result and the string
// are checked. Splitting fills an array and a separate count, and joining takes the same pair
// back.
TEST(IdList, HasMatchesWholeIdsOnly) {
    struct Case {
        const char* list;
        int32_t id;
        bool has;
    } cases[] = {
        {"", 5, false},        {"5", 5, true},         {"12 7 40", 7, true},
        {"12 7 40", 12, true}, {"12 7 40", 40, true},  {"12 7 40", 1, false},
        {"12 7 40", 4, false}, {"123", 12, false},     {"3 12", 1, false},
        {"-5 6", -5, true},    {"-5 6", 5, false},
        // A first hit inside a longer id, blanks doubled or at the ends, a
        // tab (not a separator).
        {"125 12", 12, true},  {"412 7", 12, false},   {" 7  8 ", 8, true},
        {"7\t8", 8, false},
    };
    for (const auto& c : cases) EXPECT_EQ(bbIdListHas(c.list, c.id), c.has) << c.list << " / " << c.id;
}

TEST(IdList, AddAppendsOnlyAbsentIds) {
    std::string list;
    EXPECT_TRUE(bbIdListAdd(list, 5));
    EXPECT_EQ(list, "5");
    EXPECT_TRUE(bbIdListAdd(list, 7));
    EXPECT_FALSE(bbIdListAdd(list, 5));
    EXPECT_TRUE(bbIdListAdd(list, 57));  // 57 is not 5 or 7
    EXPECT_EQ(list, "5 7 57");
}

// In "123 12" the first hit for 12 lies inside 123, so the search has to go on to the whole id. In
// "3 4 3" the second 3 stays.
TEST(IdList, RemoveTakesFirstOccurrenceAndTrims) {
    struct Case {
        const char* before;
        int32_t id;
        bool removed;
        const char* after;
    } cases[] = {
        {"12 7 40", 12, true, "7 40"},  {"12 7 40", 7, true, "12 40"},
        {"12 7 40", 40, true, "12 7"},  {"7", 7, true, ""},
        {"12 7 40", 4, false, "12 7 40"}, {"", 4, false, ""},
        {"3 4 3", 3, true, "4 3"},      {"123 12", 12, true, "123"},
        // One blank of the two around the id goes; blanks at the ends go.
        {"1  2  3", 2, true, "1   3"},  {" 5 ", 5, true, ""},
        {"125 12 9", 12, true, "125 9"}, {" 6 7", 6, true, "7"},
        {"6 7 ", 7, true, "6"},
    };
    for (const auto& c : cases) {
        std::string list = c.before;
        EXPECT_EQ(bbIdListRemove(list, c.id), c.removed) << c.before << " - " << c.id;
        EXPECT_EQ(list, c.after) << c.before << " - " << c.id;
    }
}

TEST(IdList, JoinTakesTheFirstCountIds) {
    const std::vector<int32_t> ids{12, 7, 40, 99};
    EXPECT_EQ(bbJoinIds(ids, 3, " "), "12 7 40");
    EXPECT_EQ(bbJoinIds(ids, 2, ", "), "12, 7");
    EXPECT_EQ(bbJoinIds(ids, 0, " "), "");
    EXPECT_EQ(bbJoinIds(ids, 9, " "), "12 7 40 99");  // never past the array
    EXPECT_EQ(bbJoinIds({-3}, 1, " "), "-3");
}

TEST(IdList, SplitReadsEachPiece) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<int32_t> ids;
    } cases[] = {
        {"", " ", {}},
        {"42", " ", {42}},
        {"12 7 40", " ", {12, 7, 40}},
        {"1  2", " ", {1, 0, 2}},     // an empty piece reads as 0
        {" 5", " ", {0, 5}},
        {"2.5 3.5", " ", {2, 4}},     // rounded halves to even
        {"x 9", " ", {0, 9}},
        {"4,5,6", ",", {4, 5, 6}},
    };
    for (const auto& c : cases) {
        // Stale values and a count of -1 go in, so an entry or a count that the split fails to
        // write shows up in the checks below.
        std::vector<int32_t> ids{77, 77, 77, 77, 77};
        int32_t count = -1;
        bbSplitIds(c.text, ids, count, c.sep);
        ASSERT_EQ(count, static_cast<int32_t>(c.ids.size())) << c.text;
        // The array keeps at least two elements even for empty text with count 0, so the count,
        // not ids.size(), tells how many entries are valid.
        ASSERT_GE(ids.size(), 2u) << c.text;
        for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(ids[i], c.ids[i]) << c.text << " #" << i;
    }
}

// The count is a number of texts and not an end index: count 2 from start 1 gives "b, c". A start
// that is negative or past the end gives an empty string.
TEST(IdList, JoinTextsFromAStartIndex) {
    const std::vector<std::string> texts{"a", "b", "c", "d"};
    struct Case {
        int32_t count;
        const char* sep;
        int32_t start;
        const char* joined;
    } cases[] = {
        {4, ",", 0, "a,b,c,d"}, {2, ", ", 1, "b, c"}, {1, ",", 3, "d"},
        {0, ",", 0, ""},        {5, ",", 2, "c,d"},   // never past the array
        {2, ",", 9, ""},        {2, ",", -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bbJoinTexts(texts, c.count, c.sep, c.start), c.joined) << c.count << "@" << c.start;
}

// The count limits how many entries of the order array are used. An index may repeat: {2, 2, 0}
// with count 2 gives "30 30".
TEST(IdList, JoinIdsByOrderFollowsTheOrderArray) {
    const std::vector<int32_t> ids{10, 20, 30, 40};
    EXPECT_EQ(bbJoinIdsByOrder(ids, 4, {3, 0, 2, 1}), "40 10 30 20");
    EXPECT_EQ(bbJoinIdsByOrder(ids, 2, {2, 2, 0}), "30 30");
    EXPECT_EQ(bbJoinIdsByOrder(ids, 0, {1}), "");
    EXPECT_EQ(bbJoinIdsByOrder(ids, 3, {1, 7, 0}), "20 10");  // a stray index is left out
}

TEST(IdList, SplitAndJoinRoundTrip) {
    std::vector<int32_t> ids;
    int32_t count = 0;
    // The count set here must be handed on to the join, as the array may be longer than the list.
    bbSplitIds("2000000 -88 3", ids, count, " ");
    EXPECT_EQ(bbJoinIds(ids, count, " "), "2000000 -88 3");
}

}  // namespace

// Counting differs from splitting on stray blanks: a split of "1  2" reports three pieces, one of
// them 0, while counting skips the empty piece.
TEST(IdList, CountIdsCountsTheIdsBetweenBlanks) {
    EXPECT_EQ(bbCountIds(""), 0);
    EXPECT_EQ(bbCountIds("   "), 0);
    EXPECT_EQ(bbCountIds("7"), 1);
    EXPECT_EQ(bbCountIds("12 7 40"), 3);
    EXPECT_EQ(bbCountIds(" 12  7 "), 2);  // stray blanks make no empty ids
}
