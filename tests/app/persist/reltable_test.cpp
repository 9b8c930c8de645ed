// The related-records text of multi-relational elements on the real store.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/txtutil.h"
#include "persist/rellinks.h"
#include "relation_fixture.h"

namespace kzmtest {
namespace {

// Separator in front of each item of the table part: the mark table_data, the row and column
// counts, then for each column its width and its cells.
constexpr char S = '\x08';

class RelTableTest : public RelationDbTest {
protected:
    static constexpr int32_t kTitle = 201, kPicture = 202, kCity = 203;

    void SetUp() override {
        RelationDbTest::SetUp();
        FormRec& b = FormsTable[2];
        b.titleElementId = kTitle;
        b.elementCount = 3;
        b.elements.resize(3);
        b.elements[0].id = kTitle;
        b.elements[0].kind = ekText;
        b.elements[1].id = kPicture;
        b.elements[1].kind = ekImage;
        b.elements[2].id = kCity;
        b.elements[2].kind = ekText;
        owner.id = 10;
        owner.formId = kFormA;
    }

    // Records 20, 21, ... of form 7 titled titles[i] (city "c<i>"), linked
    // to the owner through set 1 in that order.
    void relate(const std::vector<std::string>& titles) {
        // Ids start at 20 on every call, so a later call reuses the same records and stores a new
        // link list.
        std::vector<int32_t> ids;
        for (size_t i = 0; i < titles.size(); ++i) {
            const int32_t id = 20 + static_cast<int32_t>(i);
            putRecord(id, kFormB, {{kTitle, titles[i]}, {kCity, "c" + std::to_string(i)}});
            ids.push_back(id);
        }
        adStoreData(owner, neRelLinkFieldId(1, kFormB), packed(ids), -2);
    }

    std::string sheet(std::initializer_list<std::pair<const char*, const char*>> keys) {
        std::string s;
        for (const auto& [k, v] : keys) ParSet(s, k, v);
        return s;
    }

    std::string data(const std::string& sheetText, bool titlesOnly = false) {
        return neRelTableData(owner, kFormB, sheetText, titlesOnly, -1, 1, 0);
    }

    RecordRec owner;
};

TEST_F(RelTableTest, TitlesSkipEmptyAndContainedOnes) {
    // Has to come before the first relate, while the owner has no links.
    EXPECT_EQ(data(""), "");  // nothing related

    struct Row { std::vector<std::string> titles; const char* sort; std::string expected; };
    // A title is dropped when the text built so far already contains it, so order matters: Ann
    // then Anna keeps both, Anna then Ann loses Ann. The z in 7;201z sorts downwards to Bob, Anna,
    // Ann, and Ann is then dropped.
    const Row rows[] = {
        {{"Ann", "Anna", "Bob"}, "", "Ann, Anna, Bob"},
        {{"Anna", "Ann", "Bob"}, "", "Anna, Bob"},
        {{"Bob", "", "Ann"}, "", "Bob, Ann"},
        {{"Ann", "Bob", "Anna"}, "7;201z", "Bob, Anna"},
        {{"Bob", "Ann", "Anna"}, "7;201", "Ann, Anna, Bob"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        relate(row.titles);
        EXPECT_EQ(data(sheet({{"ts_sort", row.sort}})), row.expected);
    }
}

TEST_F(RelTableTest, TableOfRowNumbersAndValues) {
    relate({"A", "B", "C", "D", "E"});
    // Widths are keyed by column id, not by position, and column id -1 stands for the row number.
    // The decimal comma in 1500,5 comes out as a point.
    const std::string s = sheet({{"ts_col_n", "2"}, {"ts_col_id0", "-1"}, {"ts_col_id1", "203"},
                                 {"ts_col_width-1", "500"}, {"ts_col_width203", "1500,5"}});
    std::string expected = "A, B, C, D, E";
    // The std::string wrapper is needed: S plus a bare literal would be pointer arithmetic instead
    // of joining text.
    expected += S + std::string("table_data") + S + "5" + S + "2";
    expected += S + std::string("500");
    for (int i = 1; i <= 5; ++i) expected += S + std::to_string(i);
    expected += S + std::string("1500.5");
    for (int i = 0; i < 5; ++i) expected += S + ("c" + std::to_string(i));
    EXPECT_EQ(data(s), expected);

    // Titles only: no table.
    EXPECT_EQ(data(s, true), "A, B, C, D, E");
}

TEST_F(RelTableTest, RowRangeIsExpandedAndBounded) {
    relate({"A", "B", "C", "D", "E"});
    std::vector<std::string> expanded;
    // The hook turns the placeholder into 3 and passes other bounds through unchanged. It must be
    // given the owner, id 10, not a related record.
    relTableHooks().expandText = [&](const std::string& t, const RecordRec& r) {
        EXPECT_EQ(r.id, 10);
        expanded.push_back(t);
        return t == "[start]" ? std::string("3") : t;
    };
    struct Row { const char* from; const char* to; std::string cells; };
    // Bounds count from 0 while the cells count from 1. With five records, 3 to 1 collapses to row
    // 3 and shows 4, -4 is raised to 0 and shows 1, and 9 to 12 is pulled back to row 4 and shows
    // 5.
    const Row rows[] = {
        {"[start]", "1", S + std::string("4")},                                  // last below first
        {"1", "2", S + std::string("2") + S + "3"},
        {"-4", "0", S + std::string("1")},                                       // first below 0
        {"9", "12", S + std::string("5")},                                       // past the end
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        const std::string s = sheet({{"ts_col_n", "1"}, {"ts_col_id0", "-1"}, {"ts_recint", "1"},
                                     {"ts_recint0", row.from}, {"ts_recint1", row.to}});
        const int rowsShown = static_cast<int>(std::count(row.cells.begin(), row.cells.end(), S));
        // The range narrows the table alone; the leading text still lists all five titles. The
        // final 0 is the width of a column without a ts_col_width key.
        const std::string head = std::string("A, B, C, D, E") + S + "table_data" + S +
                                 std::to_string(rowsShown) + S + "1" + S + "0";
        EXPECT_EQ(data(s), head + row.cells);
    }
    EXPECT_EQ(expanded.front(), "[start]");
}

TEST_F(RelTableTest, ImagesAreEncodedAndRuleColoursFollowCells) {
    // The literal is split because f and 9 are hex digits and would otherwise be swallowed by the
    // escape before them. 12 is the full length of the value.
    putRecord(20, kFormB, {{kTitle, "Pic"}, {kPicture, std::string("\x07\x06" "file_id\x07" "9\x07", 12)}, {kCity, "Rome"}});
    adStoreData(owner, neRelLinkFieldId(1, kFormB), packed({20}), -1);
    std::vector<int32_t> asked;
    relTableHooks().ruleColors = [&](const RecordRec& r, const std::string&, int32_t field,
                                     int32_t& fore, int32_t& back) {
        EXPECT_EQ(r.id, 20);
        asked.push_back(field);
        // -1 means no colour and leaves the mark out, while 0 is a real colour: the picture cell
        // gets COLB alone, the city cell gets both marks.
        fore = field == kCity ? 255 : -1;
        back = field == kCity ? 0 : 65280;
    };
    const std::string s = sheet({{"ts_col_n", "3"}, {"ts_col_id0", "202"}, {"ts_col_id1", "203"},
                                 {"ts_col_id2", "-1"}});
    const std::string picture = adGetData(stored(20), kPicture);
    const std::string expected = std::string("Pic") + S + "table_data" + S + "1" + S + "3" +
                                 S + "0" + S + "{IMAGE}" + txtEncode(picture) + ">COLB>65280" +
                                 S + "0" + S + "Rome>COLA>255>COLB>0" +
                                 S + "0" + S + "1";
    EXPECT_EQ(data(s), expected);
    // Colours are asked only for fields of the related form.
    EXPECT_EQ(asked, (std::vector<int32_t>{kPicture, kCity}));
}

TEST_F(RelTableTest, ValuesComeFromTheValueRoutineWithTheDisplayFlag) {
    relate({"A", "B"});
    std::vector<int16_t> flags;
    relationHooks().fieldValue = [&](const RecordRec& r, int32_t field, int16_t raw, int16_t,
                                     const std::string&) {
        flags.push_back(raw);
        return field == kCity ? "city of " + std::to_string(r.id) : adGetData(r, field);
    };
    const std::string s = sheet({{"ts_col_n", "1"}, {"ts_col_id0", "203"}});
    EXPECT_EQ(neRelTableData(owner, kFormB, s, false, kCity, 1, -1),
              std::string("city of 20, city of 21") + S + "table_data" + S + "2" + S + "1" + S +
                  "0" + S + "city of 20" + S + "city of 21");
    // Two records, each asked once for the leading text and once for the table cell, make four
    // calls, all carrying the -1 passed as the last argument.
    EXPECT_EQ(flags, (std::vector<int16_t>{-1, -1, -1, -1}));
}

TEST_F(RelTableTest, ChainBackToATextInProgressStops) {
    relate({"A", "B"});
    // Each related record's title shows the owner's related records again
    // (as a multi-relational title field would): the chain leads back to the
    // text being built.
    int depth = 0, deepest = 0;
    relationHooks().fieldValue = [&](const RecordRec& r, int32_t field, int16_t, int16_t,
                                     const std::string&) {
        // Raised on entry and lowered before returning, so deepest would reach 2 if the inner call
        // asked for a value again.
        deepest = std::max(deepest, ++depth);
        const std::string t =
            adGetData(r, field) + "<" + neRelTableData(owner, kFormB, "", true, kTitle, 1, -1) + ">";
        --depth;
        return t;
    };
    // The inner call meets the same text already being built and returns empty, which leaves A<>
    // and B<>.
    EXPECT_EQ(neRelTableData(owner, kFormB, "", true, kTitle, 1, -1), "A<>, B<>");
    EXPECT_EQ(deepest, 1);
}

}  // namespace
}  // namespace kzmtest
