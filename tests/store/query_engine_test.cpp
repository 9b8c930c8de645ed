// The record query engine over contents held in memory: operators, groups and
// sub-groups, the access filter, distinct values, folder lists, damaged
// elements and the capacity of the caller's arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "codepages.h"
#include "query/query_engine.h"
#include "query/record_sort.h"
#include "query/record_view.h"
#include "query/text_values.h"
#include "storefix.h"

using namespace storefix;
using strovane::EngineOptions;

namespace {

constexpr int32_t kForm = 7;
constexpr int32_t kFolder = 12;

// Records 101, 102, ... of form kForm in folder kFolder, one per field list.
MemorySource folderOf(const std::vector<std::vector<Field>>& records, int32_t folderId = kFolder,
                      int32_t firstId = 101) {
    MemorySource src;
    FolderSpec folder;
    folder.id = folderId;
    for (size_t i = 0; i < records.size(); ++i) {
        // Ids follow the order of the field lists, so the expected results can name a record by
        // its place: the third list becomes 103 when firstId is 101.
        const int32_t id = firstId + static_cast<int32_t>(i);
        src.put(id, recordContent(id, kForm, folderId, records[i]));
        folder.recordIds.push_back(id);
    }
    // The folder is stored last because its record ids are gathered in the loop above.
    src.put(folderId, folderContent(folder));
    return src;
}

QuerySpec oneFolder(std::vector<Group> groups) {
    QuerySpec q;
    // Whatever is not set here keeps the defaults of QuerySpec. Tests that need a user, a group or
    // more folders change the returned value before they turn it into text.
    q.folders = {kFolder};
    q.formId = kForm;
    q.groups = std::move(groups);
    return q;
}

std::vector<int32_t> ids(MemorySource& src, const QuerySpec& q, int32_t distinct = 0,
                         const EngineOptions& opt = {}) {
    // The ids come back in the order the rows were found, not in sorted order, so expected lists
    // follow the folder's record list. The capacity of 1000 lies well above the number of records
    // the callers store.
    return runQuery(src, queryText(q), distinct, "0;0;0;", 1000, opt).ids;
}

}  // namespace

TEST(QueryOperators, TableOfCases) {
    struct Case {
        // A null leaves the field out of the record, while "" stores an empty text. The cases
        // expect an absent field to compare as an empty text: equal to "" and not greater than it.
        const char* a;  // field 20 of the record (absent when null)
        // The sign negates the outcome of the comparison, not its operands. "He" begins with
        // "Hello" is false, so -5 gives true. For the same reason the unknown operator 7 gives
        // false and -7 gives true.
        int32_t op;
        const char* b;  // literal
        // With 1 both sides are read as numbers, so 10 is greater than 9. With any other value the
        // texts are compared, and "10" sorts before "9" because '1' comes before '9'. Operators 4
        // to 6 compare texts even when this is 1.
        int32_t numeric;
        bool want;
    } cases[] = {
        // 1, 2, 3 as numbers and as texts
        {"10", 1, "9", 1, true},        {"10", 1, "9", 0, false},
        {"10", 2, "9", 0, true},        {"10", 1, "9", 2, false},  // only 1 is numeric
        {"2,50", 3, "2.5", 1, true},    {"2,50", -3, "2.5", 1, false},
        {"2,50", -3, "3", 1, true},     {"1,5", 3, "1.5", 0, false},  // texts keep their separator
        {"abc", 1, "-1", 1, true},      {" 12abc", 3, "12", 1, true},
        {"1e3", 3, "1000", 1, true},    {"", 3, "0", 1, true},
        {"b", 1, "A", 0, true},         {"a", 2, "B", 0, true},
        {"\xC4pfel", 3, "\xE4PFEL", 0, true},  // Äpfel equals äPFEL under 1252
        {"abc", 3, "ABCD", 0, false},   {"abc", 2, "ABCD", 0, true},
        {nullptr, 3, "", 0, true},      {nullptr, 1, "", 0, false},
        // 4 contains, 5 begins, 6 ends (always texts)
        {"Hello World", 4, "LO w", 0, true},  {"Hello", 4, "", 0, true},
        {"Hello", 4, "Hello!", 0, false},     {"123", 4, "2", 1, true},
        {"Hello", 5, "hE", 0, true},          {"He", 5, "Hello", 0, false},
        {"He", -5, "Hello", 0, true},         {"Hello", 5, "", 0, true},
        {"", 5, "", 0, true},                 {"Hello", 6, "LLO", 0, true},
        {"lo", 6, "Hello", 0, false},         {"Hello", 6, "", 0, true},
        {"3,14", 6, ".14", 0, false},          {"Stra\xDF" "e", 4, "\xDF", 0, true},
        // unknown operators are false; their negation is true
        {"x", 0, "x", 0, false},        {"x", 7, "x", 0, false},  {"x", -7, "x", 0, true},
    };
    for (const Case& c : cases) {
        std::vector<Field> fields;
        if (c.a) fields.emplace_back(20, c.a);
        MemorySource src = folderOf({fields});
        // The store holds a single record and the query a single condition, so a non-empty result
        // means just that the condition held.
        const auto got = ids(src, oneFolder({Group{0, {fieldVsText(20, c.op, c.b, c.numeric)}}}));
        EXPECT_EQ(!got.empty(), c.want) << '"' << (c.a ? c.a : "(absent)") << "\" op " << c.op
                                        << " \"" << c.b << "\" numeric " << c.numeric;
    }
}

TEST(QueryOperators, OperandKindsAndDecimalCommaLocale) {
    MemorySource src = folderOf({{{20, "3"}, {21, "5"}}, {{20, "1.5"}, {21, "1,5"}}});
    // A literal on the left against a field on the right.
    Condition c;
    c.aText = "4";
    c.aKind = 0;
    c.bField = 20;
    c.bKind = 4;
    c.op = 1;
    c.numeric = 1;
    // The literal stands on the left, so the test is 4 > 3 for record 101 and 4 > 1.5 for record
    // 102, and both match.
    EXPECT_EQ(ids(src, oneFolder({Group{0, {c}}})), (std::vector<int32_t>{101, 102}));
    // Two fields of the same record.
    Condition two = c;
    // The copy still carries the literal "4" from c. Kind 4 must take the field in its place,
    // which the numeric variant further down shows: it matches 102 by comparing 1,5 with 1.5,
    // where a 4 would match nothing.
    two.aField = 21;
    two.aKind = 4;
    two.op = 3;
    two.numeric = 0;
    EXPECT_EQ(ids(src, oneFolder({Group{0, {two}}})), (std::vector<int32_t>{}));  // "1.5" is not "1,5"
    // Kinds other than 4 take the literal even when a field id is given.
    Condition lit = fieldVsText(20, 3, "x");
    lit.aKind = 3;
    lit.aText = "x";
    // Neither record holds "x" in field 20, so the two matches can come only from comparing the
    // literal with itself.
    EXPECT_EQ(ids(src, oneFolder({Group{0, {lit}}})), (std::vector<int32_t>{101, 102}));
    // Texts keep their separator whatever the locale's: "1.5" is not "1,5".
    EngineOptions comma;
    comma.decimalSeparator = ',';
    EXPECT_EQ(ids(src, oneFolder({Group{0, {two}}}), 0, comma), (std::vector<int32_t>{}));
    // Field 20 of record 102 is "1.5". If the comma setting rewrote the text before the
    // comparison, it would end with ",5" and this query would find it.
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(20, 6, ",5")}}}), 0, comma),
              (std::vector<int32_t>{}));
    // Numbers read both separators.
    Condition num = two;
    num.numeric = 1;
    EXPECT_EQ(ids(src, oneFolder({Group{0, {num}}}), 0, comma), (std::vector<int32_t>{102}));
}

TEST(QueryOperators, CodePageDecidesCaseFolding) {
    // 0xC1 / 0xE1: Cyrillic capital and small be under 1251, Á and á under 1252.
    MemorySource src = folderOf({{{20, "\xC1"}}});
    EngineOptions cyr;
    cyr.codePage = 1251;
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(20, 3, "\xE1")}}}), 0, cyr).size(), 1u);
    // 0xD0 / 0xF0: Р / р under 1251; Ð / ð under 1252; the Thai page has no case.
    MemorySource thai = folderOf({{{20, "\xD0"}}});
    EngineOptions th;
    th.codePage = 874;
    // This is the half that tells the pages apart. The Cyrillic pair above would also be equal
    // under 1252, whereas 0xD0 and 0xF0 would match under 1252 and must not match under 874.
    EXPECT_TRUE(ids(thai, oneFolder({Group{0, {fieldVsText(20, 3, "\xF0")}}}), 0, th).empty());
}

namespace {
// Six records: field 20 "a".."f", field 21 1..6.
MemorySource sixRecords() {
    // Letter, number and id run in step: record 100 + n holds the n-th letter and the number n, so
    // an expected id can be worked out from either field.
    std::vector<std::vector<Field>> recs;
    for (int i = 0; i < 6; ++i)
        recs.push_back({{20, std::string(1, static_cast<char>('a' + i))}, {21, std::to_string(i + 1)}});
    return folderOf(recs);
}
Condition with(Condition c, int32_t op) {
    // The condition arrives by value, so the caller's own is left as it was.
    c.op = op;
    return c;
}
}  // namespace

TEST(QueryGroups, TableOfRuleSets) {
    struct Case {
        const char* name;
        // Group 0 is the root, and subGroup(n) refers to the group at index n of the same list.
        // Mode 0 needs all conditions, mode 1 needs one. In the nested case group 2 picks "b" and
        // "d", group 1 keeps those with a number above 1, and group 0 adds "f", which gives 102,
        // 104 and 106.
        std::vector<Group> groups;
        // A group that reaches itself is false as a whole: 101 is not expected in the self-naming
        // case although that group also holds the true condition "a". Meeting a group twice
        // without a cycle is allowed. In the last sub-group case, record 105 fails group 1 because
        // 5 is not below 3, yet still gets in through the second reference to group 2.
        std::vector<int32_t> want;
    } cases[] = {
        {"empty group 0 selects all", {Group{0, {}}}, {101, 102, 103, 104, 105, 106}},
        {"empty mode-1 group is true", {Group{1, {}}}, {101, 102, 103, 104, 105, 106}},
        {"all of", {Group{0, {fieldVsText(20, -3, "a"), fieldVsText(21, 1, "2", 1)}}},
         {103, 104, 105, 106}},
        {"any of", {Group{1, {fieldVsText(20, 3, "a"), fieldVsText(21, 1, "5", 1)}}}, {101, 106}},
        {"sub-group and a condition",
         {Group{0, {subGroup(1), fieldVsText(21, 2, "5", 1)}},
          Group{1, {fieldVsText(20, 3, "a"), fieldVsText(20, 3, "c"), fieldVsText(20, 3, "e")}}},
         {101, 103}},
        {"nested sub-groups",
         {Group{1, {subGroup(1), fieldVsText(20, 3, "f")}}, Group{0, {subGroup(2), fieldVsText(21, 1, "1", 1)}},
          Group{1, {fieldVsText(20, 3, "b"), fieldVsText(20, 3, "d")}}},
         {102, 104, 106}},
        {"negation does not apply to a sub-group",
         {Group{0, {with(subGroup(1), -3)}}, Group{0, {fieldVsText(20, 3, "b")}}}, {102}},
        {"sub-group beyond the group count is false",
         {Group{1, {subGroup(5), fieldVsText(20, 3, "b")}}}, {102}},
        {"a group naming itself is false", {Group{1, {subGroup(1), fieldVsText(20, 3, "c")}},
                                            Group{1, {fieldVsText(20, 3, "a"), subGroup(1)}}},
         {103}},
        {"a cycle of two groups is false",
         {Group{1, {subGroup(1), fieldVsText(20, 3, "b")}}, Group{1, {subGroup(2)}},
          Group{1, {subGroup(1)}}},
         {102}},
        {"a group reached from a cycle-free path stays",
         {Group{1, {subGroup(1), subGroup(2)}}, Group{0, {subGroup(2), fieldVsText(21, 2, "3", 1)}},
          Group{1, {fieldVsText(20, 3, "a"), fieldVsText(20, 3, "e")}}},
         {101, 105}},
        {"mode other than 0 and 1 never gives 1", {Group{2, {fieldVsText(20, 3, "a")}}}, {}},
    };
    for (const Case& c : cases) {
        MemorySource src = sixRecords();
        EXPECT_EQ(ids(src, oneFolder(c.groups)), c.want) << c.name;
    }
}

TEST(QueryGroups, NothingOfAnEarlierQueryRemains) {
    // The queries share one source and run one after another, so groups kept from the first would
    // show up in the second.
    MemorySource src = sixRecords();
    // A query with a group 1 that selects "b"...
    EXPECT_EQ(ids(src, oneFolder({Group{0, {subGroup(1)}}, Group{0, {fieldVsText(20, 3, "b")}}})),
              (std::vector<int32_t>{102}));
    // ...then one that names group 1 without giving it: false, not the old group.
    EXPECT_TRUE(ids(src, oneFolder({Group{1, {subGroup(1), fieldVsText(20, 3, "zz")}}})).empty());
    // The program's texts end with one blank after the last separator.
    EXPECT_EQ(runQuery(src, queryText(oneFolder({Group{0, {fieldVsText(20, 3, "c")}}})) + " ").ids,
              (std::vector<int32_t>{103}));
}

TEST(QueryGroups, FormMismatchAndNonRecordsAreSkipped) {
    MemorySource src = sixRecords();
    // Each damaged record replaces a good one under the same id. The empty group accepts any
    // record that gets as far as the conditions, so an id missing from the result was skipped
    // before them.
    src.put(102, recordContent(102, kForm + 1, kFolder, {{20, "b"}}));
    src.put(103, folderContent(FolderSpec{}));  // not a record
    src.erase(104);                             // missing
    std::string shortRec = recordContent(105, kForm, kFolder, {{20, "e"}, {21, "5"}});
    // The field count sits at bytes 16 and 17 and the tables begin at 18. Twenty bytes therefore
    // keep a count of two fields but only two of the eight bytes their ids need.
    shortRec.resize(20);                        // tables cut off
    src.put(105, shortRec);
    EXPECT_EQ(ids(src, oneFolder({Group{}})), (std::vector<int32_t>{101, 106}));
}

TEST(QueryGroups, GroupCountZeroOrNegativeSelectsNothing) {
    MemorySource src = sixRecords();
    QuerySpec q = oneFolder({});
    // No group at all selects nothing, unlike one empty group, which selects every record.
    EXPECT_TRUE(ids(src, q).empty());
    q.groupCountOverride = 0;
    q.groups = {};
    std::string text = queryText(q);
    // The first "0" between two separators is the group count, which follows the folder list and
    // the form. Adding 3 steps over the separator to the digit itself. The literal is split before
    // each 0 because a hex escape takes in as many hex digits as follow it.
    text.replace(text.find("\x05\x07\x06" "0\x05\x07\x06") + 3, 1, "-4");
    EXPECT_EQ(runQuery(src, text).result.count, 0);
}

TEST(QueryAccess, TableOfFilters) {
    // 101 own record of user 1; 102 restricted, group 2 level 1; 103 not
    // restricted; 104 no -201; 105 restricted, group 2 level 0; 106 restricted
    // "2" with group 2 level "2".
    MemorySource src = folderOf({
        {{-200, "1"}, {-201, "1"}},
        {{-200, "2"}, {-201, "1"}, {-100002, "1"}},
        {{-200, "2"}, {-201, "0"}},
        {{-200, "2"}},
        {{-200, "2"}, {-201, "1"}, {-100002, "0"}},
        {{-200, "3"}, {-201, "2"}, {-100002, "2"}},
    });
    struct Case {
        // A zero for either the user or the group turns the filter off: user 1 with group 0 even
        // gets 105, which is restricted and belongs to user 2.
        int32_t user, group;
        // With both given, a record passes if it belongs to the user, is not restricted, or gives
        // the group a level above 0. User 9 with group 2 loses 101, which has no level for the
        // group, and 105, whose level is 0. User 2 with group 5 gets 102 to 105 through ownership
        // alone.
        std::vector<int32_t> want;
    } cases[] = {
        {0, 2, {101, 102, 103, 104, 105, 106}},
        {1, 0, {101, 102, 103, 104, 105, 106}},
        {1, 2, {101, 102, 103, 104, 106}},
        {9, 2, {102, 103, 104, 106}},
        {9, 5, {103, 104}},
        {2, 5, {102, 103, 104, 105}},
        {9, 2147483647, {103, 104}},
        {9, -100002, {103, 104}},  // names field 0: absent
    };
    for (const Case& c : cases) {
        QuerySpec q = oneFolder({Group{}});
        q.userId = c.user;
        q.groupId = c.group;
        EXPECT_EQ(ids(src, q), c.want) << "user " << c.user << " group " << c.group;
    }
}

TEST(QueryDistinct, KeepsTheFirstRecordOfEveryValue) {
    struct Case {
        const char* name;
        // Values are compared whole and byte by byte. "b" and "a" are kept after "ab", and "A" and
        // "a" count as two values although the operators treat them as equal.
        std::vector<const char*> values;  // field 30 of each record; null: absent
        std::vector<int32_t> want;
    } cases[] = {
        {"a b a", {"a", "b", "a"}, {101, 102}},
        {"bytes, not case", {"A", "a", "A"}, {101, 102}},
        {"absent and empty are one value", {nullptr, "", "x", nullptr}, {101, 103}},
        {"values that hold the old delimiter byte", {"x", "\xA8", "", "y\xA8\xA8x"}, {101, 102, 103, 104}},
        {"a value inside another", {"ab", "b", "a"}, {101, 102, 103}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Field>> recs;
        for (const char* v : c.values) {
            // Field 20 is there in every record, so a null value leaves a normal record that
            // merely lacks field 30.
            std::vector<Field> f{{20, "z"}};
            if (v) f.emplace_back(30, v);
            recs.push_back(f);
        }
        MemorySource src = folderOf(recs);
        EXPECT_EQ(ids(src, oneFolder({Group{}}), 30), c.want) << c.name;
    }
    // Only matching records count as seen values.
    MemorySource src = folderOf({{{20, "n"}, {30, "a"}}, {{20, "y"}, {30, "a"}}});
    // Record 101 also holds "a" in field 30 but fails the condition. Were its value noted before
    // the condition was checked, 102 would be dropped as a repeat.
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(20, 3, "y")}}}), 30),
              (std::vector<int32_t>{102}));
}

TEST(QueryFolders, TableOfFolderLists) {
    MemorySource src = folderOf({{{20, "a"}}, {{20, "b"}}}, 12, 101);
    MemorySource other = folderOf({{{20, "c"}}}, 15, 201);
    std::string sixteen;
    std::string_view content;
    // folderOf fills one source with one folder, so folder 15 and its record are copied over by
    // hand to get two folders into one store. Each view is turned into a string of its own, since
    // the next read reuses the variable.
    other.readFolderContent(15, sixteen, content);
    src.put(15, std::string(content));
    std::string rec;
    other.readRecordContent(201, rec, content);
    src.put(201, std::string(content));
    const std::string sep("\x05\x07\x06", 3);
    auto run = [&](const std::string& list) {
        // The query text is put together by hand because QuerySpec holds folder ids as numbers and
        // cannot express a missing, doubled or leading blank.
        return runQuery(src, list + sep + "7" + sep + "1" + sep + "0" + sep + "0" + sep + "0" + sep + "0" + sep).ids;
    };
    struct Case {
        // The blank ends an id and does not merely separate two of them, so an id without one is
        // not read. A folder listed twice is searched twice and its records appear twice.
        const char* list;
        std::vector<int32_t> want;
    } cases[] = {
        {"12 15 ", {101, 102, 201}},
        {"12 15", {101, 102}},         // the last id lacks its blank
        {"15 12 ", {201, 101, 102}},   // folder-list order
        {"12  15 ", {101, 102, 201}},  // the empty id reads 0: no folder
        {" 12 15 ", {101, 102, 201}},
        {"12 12 ", {101, 102, 101, 102}},
        {"101 99 15 ", {201}},         // a record and a missing element are no folders
        {"", {}},
        {"15", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.list), c.want) << '"' << c.list << '"';
}

TEST(QueryFolders, AtMostOneThousandFoldersAreRead) {
    MemorySource src = folderOf({{{20, "a"}}}, 12, 101);
    QuerySpec q = oneFolder({Group{}});
    // The 999 ids of a missing element still use up places in the limit. Folder 12 is the 1000th
    // and is read; one more id in front makes it the 1001st and it is ignored.
    q.folders.assign(999, 99);
    q.folders.push_back(12);
    EXPECT_EQ(ids(src, q), (std::vector<int32_t>{101}));
    q.folders.insert(q.folders.begin(), 99);
    EXPECT_TRUE(ids(src, q).empty());
}

TEST(QueryFolders, FolderLayoutsAndDamagedCounts) {
    MemorySource src = folderOf({{{20, "a"}}, {{20, "b"}}, {{20, "c"}}}, 12, 101);
    auto withFolder = [&](FolderSpec f) {
        // Only the folder element is replaced for each layout. The records 101 to 103 stay in the
        // store, so a change in the result comes from how the folder was read.
        f.id = 12;
        src.put(12, folderContent(f));
        return ids(src, oneFolder({Group{}}));
    };
    FolderSpec old;
    old.typeWord = 0x40000001;  // no property string
    old.recordIds = {103, 101};
    EXPECT_EQ(withFolder(old), (std::vector<int32_t>{103, 101}));
    FolderSpec subs;
    // The two subfolder ids have to be stepped over to reach the record ids. Taken as records, 20
    // and 21 would find nothing.
    subs.subfolderIds = {20, 21};
    subs.recordIds = {102};
    EXPECT_EQ(withFolder(subs), (std::vector<int32_t>{102}));
    FolderSpec tooManySubs;  // counted 513, written without subfolder ids
    // A count of 513 is over what the reader accepts, so it must step over no subfolder ids and
    // find the record ids directly behind the count.
    tooManySubs.subfolderCountOverride = 513;
    tooManySubs.recordIds = {101, 102};
    EXPECT_EQ(withFolder(tooManySubs), (std::vector<int32_t>{101, 102}));
    FolderSpec tooManyRecs;
    // A record count over the limit gives nothing, even for the id that is stored. The count of 50
    // further down is within the limit and gives the two ids that are there.
    tooManyRecs.recordCountOverride = 2000001;
    tooManyRecs.recordIds = {101};
    EXPECT_TRUE(withFolder(tooManyRecs).empty());
    FolderSpec cut;  // count larger than the ids stored
    cut.recordCountOverride = 50;
    cut.recordIds = {101, 102};
    EXPECT_EQ(withFolder(cut), (std::vector<int32_t>{101, 102}));
    FolderSpec negative;
    // The count decides, not the bytes behind it: with 0 the stored id 101 is not read.
    negative.recordCountOverride = 0;
    negative.recordIds = {101};
    EXPECT_TRUE(withFolder(negative).empty());
    // A string length that runs past the end.
    std::string broken = folderContent(FolderSpec{});
    broken[4] = '\x7F';
    src.put(12, broken);
    EXPECT_TRUE(ids(src, oneFolder({Group{}})).empty());
}

TEST(QueryFolders, FolderIsReadOnceAndRecordsOncePerQuery) {
    MemorySource src = sixRecords();
    // No record holds "x", so the negated condition keeps all six. The sort key names field 21,
    // compared as a number (1) in descending order (1), which puts 106 first.
    const auto run = runQuery(src, queryText(oneFolder({Group{0, {fieldVsText(20, -3, "x")}}})), 0,
                              sortText(kForm, {{21, 1, 1}}));
    EXPECT_EQ(src.folderReads, 1);
    EXPECT_EQ(src.recordReads, 6);  // the sort keys come from the same reads
    EXPECT_EQ(run.sorted(), (std::vector<int32_t>{106, 105, 104, 103, 102, 101}));
}

TEST(QueryRecords, DamagedRecordsAreSkippedOrReadSafely) {
    MemorySource src = sixRecords();
    // Field count 0xFFFF with no tables behind it.
    std::string huge = recordContent(101, kForm, kFolder, {});
    huge[16] = '\xFF';
    huge[17] = '\xFF';
    src.put(101, huge);
    // End offsets out of order and past the texts: both fields read empty.
    std::string bad = recordContent(102, kForm, kFolder, {{20, "b"}, {21, "2"}});
    // Two field ids take the eight bytes from 18, so the end offsets start at 26. The texts "b"
    // and "2" are two bytes long, and an end of 9 lies past both.
    bad[18 + 8] = 9;  // end offset of field 20: past the texts, above that of 21
    src.put(102, bad);
    // End offset beyond the texts.
    std::string past = recordContent(103, kForm, kFolder, {{20, "c"}});
    // With one field the ids take four bytes, so its end offset starts at 22.
    past[18 + 4] = 100;
    src.put(103, past);
    // Another type word.
    std::string other = recordContent(104, kForm, kFolder, {{20, "d"}});
    other[0] = 1;
    src.put(104, other);
    // Comparing with "" separates the two outcomes. Records 102 and 103 are read with empty texts
    // and match, while 101 and 104 are skipped entirely; had they been read, their missing field
    // would have matched too.
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(20, 3, "")}}})),
              (std::vector<int32_t>{102, 103}));
    // Field 21 of 102 (begins at offset 9, ends at 2) reads empty as well.
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(21, 3, "")}}})),
              (std::vector<int32_t>{102, 103}));
}

TEST(QueryRecords, RecordsWithManyFields) {
    std::vector<Field> fields;
    for (int32_t f = 1; f <= 10000; ++f) fields.emplace_back(f, "v" + std::to_string(f));
    MemorySource src = folderOf({fields});
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(9999, 3, "V9999")}}})).size(), 1u);
    // The first and the last id of the table are asked for in one group, so both ends of the
    // lookup are covered by one record.
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(1, 3, "v1"), fieldVsText(10000, 3, "v10000")}}})).size(), 1u);
}

TEST(QueryRecords, ZeroBytesEndTexts) {
    // The length is given because a plain literal would stop at the zero byte and store just "ab".
    MemorySource src = folderOf({{{20, std::string("ab\0cd", 5)}}});
    EXPECT_EQ(ids(src, oneFolder({Group{0, {fieldVsText(20, 3, "ab")}}})).size(), 1u);
    // The query text itself ends at its first zero byte.
    std::string text = queryText(oneFolder({Group{}}));
    EXPECT_EQ(runQuery(src, text).result.count, 1);
    // The zero lands between "12" and its blank. What is left is the text "12", a folder id
    // without its ending blank and with no groups behind it.
    text.insert(2, 1, '\0');
    EXPECT_EQ(runQuery(src, text).result.count, 0);
}

TEST(QueryTrace, LinesOfAQuery) {
    MemorySource src = folderOf({{{20, "a"}}, {{20, "b"}}}, 12);
    std::vector<std::string> lines;
    EngineOptions opt;
    // The engine hands over views, so each line is copied into a string that outlives the call.
    opt.trace = [&](std::string_view l) { lines.emplace_back(l); };
    QuerySpec q = oneFolder({Group{}});
    const std::string text = queryText(q);
    runQuery(src, text, 0, "0;0;0;", 10, opt);
    // This stops the test when lines are missing, so that the fixed indexes below stay in range.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Query");
    EXPECT_EQ(lines[1], text);
    EXPECT_EQ(lines[2], "Found Val=`12 ` at pos=0 in " + text);
    EXPECT_EQ(lines[3], "Root i=0");
    EXPECT_EQ(lines[4], "Found Val=`12` at pos=0 in 12 ");
    EXPECT_EQ(lines[5], "Root i=0 -ok");
    EXPECT_EQ(lines[6], "Root i=1");
    // The list "12 " is three characters long. The second search for a blank starts at its end,
    // position 3, finds none, and that ends the folder list.
    EXPECT_EQ(lines[7], "Not Found Break=` ` at pos=3 in 12 ");
    const auto at = [&](const std::string& l) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == l) return static_cast<int>(i);
        // With -1 for a line that was not traced, both checks below fail when their line is
        // missing.
        return -1;
    };
    EXPECT_GT(at("Checking Roots..."), 7);
    EXPECT_EQ(at("Checking Root 12") + 1, at("RecN=2"));
}

TEST(QueryCapacity, QuarterMillionMatches) {
    MemorySource src;
    FolderSpec folder;
    folder.id = kFolder;
    const int32_t n = 250000;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = 1000 + i;
        // Field 20 repeats every 1000 records and field 21 is unique. The first sort key therefore
        // leaves 250 records tied on each value, and the second key decides their order.
        src.put(id, recordContent(id, kForm, kFolder, {{20, std::to_string(i % 1000)}, {21, std::to_string(i)}}));
        folder.recordIds.push_back(id);
    }
    src.put(kFolder, folderContent(folder));
    const std::string text = queryText(oneFolder({Group{}}));
    const std::string sort = sortText(kForm, {{20, 1, 1}, {21, 1, 0}});

    // The program's arrays of 200,001: the engine stops there.
    auto small = runQuery(src, text, 0, sort, 200001);
    EXPECT_EQ(small.result.count, 200001);
    EXPECT_TRUE(small.result.truncated);
    // The rows stop at the capacity in folder order, so the last one kept is the 200,001st record
    // and not the last in sort order.
    EXPECT_EQ(small.ids.back(), 1000 + 200000);

    // Large enough: all of them, every distinct value kept, sorted.
    auto all = runQuery(src, text, 21, sort, 300000);
    ASSERT_EQ(all.result.count, n);
    EXPECT_FALSE(all.result.truncated);
    const auto sorted = all.sorted();
    // Field 20 sorts downwards, so the records with 999 come first, the lowest field 21 leading:
    // 999, then 1999. The last has 0 in field 20 and the highest number divisible by 1000, which
    // is 249000.
    EXPECT_EQ(sorted.front(), 1000 + 999);
    EXPECT_EQ(sorted[1], 1000 + 1999);
    EXPECT_EQ(sorted.back(), 1000 + 249000);
    std::vector<char> hit(static_cast<size_t>(n), 0);
    // The order holds positions within the ids, not ids. Counting how often each position occurs
    // shows that none is lost or doubled.
    for (int32_t k : all.order) hit[static_cast<size_t>(k)]++;
    EXPECT_EQ(std::count(hit.begin(), hit.end(), 1), n);

    // A capacity of 0 writes nothing.
    EXPECT_EQ(runQuery(src, text, 0, sort, 0).result.count, 0);
}

// A query with a sort reads each record once: its conditions and its sort
// keys share the fields found and the numbers read. The rows and their order
// are those of the record-by-record paths: each record's fields read by id,
// and the separate sort over the rows.
TEST(QueryThenSort, OnePassAgreesWithTheRecordByRecordPaths) {
    const std::vector<const char*> numbers = {
        nullptr, "", "0", "1", "1,0", "1.5", "2", "2", "10", " 3", "-4", "abc",
        "7e1", "12345678901234567", "999,99", "0,000001", "2,50"};
    const std::vector<const char*> texts = {
        nullptr, "", "\xC3\x84pfel", "\xC3\xA4pfel", "apfel", "Zebra", "zebra", "\xC3\x89" "clair", "eclair"};
    const std::vector<const char*> dates = {nullptr, "2024-01-02", "2023-12-31", "", "2024-01-02"};
    MemorySource src;
    FolderSpec folder;
    folder.id = kFolder;
    for (int32_t i = 0; i < 600; ++i) {
        std::vector<Field> fields;
        auto add = [&](int32_t id, const char* v) {
            if (v) fields.emplace_back(id, v);
        };
        // The three lists advance at different speeds (every record, every third, every seventh),
        // so that numbers, texts and dates meet in many combinations and equal keys occur often.
        add(20, numbers[static_cast<size_t>(i) % numbers.size()]);
        add(21, texts[static_cast<size_t>(i / 3) % texts.size()]);
        add(22, dates[static_cast<size_t>(i / 7) % dates.size()]);
        // The optional fields change the field-id table from record to record, and field 19 moves
        // the key fields along by one place. A position found in one record thus cannot simply be
        // used for the next.
        if (i % 5 == 0) fields.emplace_back(30, "another field table");
        if (i % 11 == 0) fields.emplace_back(19, "a field before the keys");
        const int32_t id = 2000 + i;
        src.put(id, recordContent(id, kForm, kFolder, fields));
        folder.recordIds.push_back(id);
    }
    // A record whose number holds a zero byte: read up to it.
    src.put(2600, recordContent(2600, kForm, kFolder, {{20, std::string("5\0" "9", 3)}, {21, "z"}}));
    folder.recordIds.push_back(2600);
    src.put(kFolder, folderContent(folder));

    struct Case {
        const char* what;
        std::vector<Group> groups;
        std::vector<SortKeySpec> keys;
    } cases[] = {
        {"a number condition, its field a key", {Group{0, {fieldVsText(20, 1, "1", 1)}}},
         {{21, 2, 0}, {20, 1, 1}, {22, 2, 0}}},
        {"the same number twice, both ways", {Group{0, {fieldVsText(20, -2, "0", 1)}}}, {{20, 1, 0}, {20, 1, 1}}},
        {"a text condition, number keys not read by it", {Group{0, {fieldVsText(21, 4, "PFEL")}}},
         {{20, 1, 1}, {22, 2, 1}}},
        {"every record, equal keys", {Group{}}, {{22, 2, 0}}},
        {"no record", {Group{0, {fieldVsText(20, 1, "1e9", 1)}}}, {{20, 1, 0}}},
    };
    for (int codePage : {cp::kDefaultCodePage, cp::kUtf8}) {
        EngineOptions options;
        options.codePage = codePage;
        for (const Case& c : cases) {
            const std::string sort = sortText(kForm, c.keys);
            const QueryRun run = runQuery(src, queryText(oneFolder(c.groups)), 0, sort, 1000, options);
            // The rows, record by record.
            std::vector<int32_t> rows;
            for (int32_t id : folder.recordIds) {
                // A string_view owns no bytes, so scratch is declared beside it and lives until
                // the record has been judged.
                std::string scratch;
                std::string_view content;
                strovane::RecordView rec;
                ASSERT_TRUE(src.readRecordContent(id, scratch, content) && rec.parse(content));
                const std::vector<Condition>& conds = c.groups[0].conditions;
                bool keep = true;
                if (!conds.empty()) {
                    // This recheck reads just the first condition of group 0. As numbers it knows
                    // the operators 1 and -2, and any text condition is taken as "contains". A
                    // case with another operator or a second condition needs this block extended
                    // first.
                    const Condition& k = conds[0];
                    const std::string_view a = rec.flRecFieldText(k.aField);
                    if (k.numeric == 1) {
                        const double x = strovane::flAtof(a), y = strovane::flAtof(k.bText);
                        keep = k.op == 1 ? x > y : (k.op == -2 ? !(x < y) : false);
                    } else {
                        const strovane::ByteFold fold(codePage, 0);
                        keep = strovane::foldFind(fold, a, k.bText) != std::string_view::npos;
                    }
                }
                if (keep) rows.push_back(id);
            }
            EXPECT_EQ(run.ids, rows) << c.what << ", code page " << codePage;
            // Their order by the separate sort.
            std::vector<int32_t> order(rows.size());
            strovane::flSortRecs(src, sort, rows.data(), static_cast<int32_t>(rows.size()), order.data(), options);
            // The positions themselves are compared, so records with equal keys must also come out
            // in the same order on both paths.
            EXPECT_EQ(run.order, order) << c.what << ", code page " << codePage;
        }
    }
}

TEST(QueryThenSort, AFolderListedOutOfIdOrderGivesItsListOrder) {
    // A folder long enough to be read in id order, listed in another order
    // (as after a sort): the results stand in list order and sort as the
    // store's sort sorts them, ties included.
    std::mt19937 rng(1771);
    MemorySource src;
    FolderSpec folder;
    folder.id = kFolder;
    for (int32_t i = 0; i < 9000; ++i) {
        const int32_t id = 5000 + i;
        // Nine thousand records share at most 40 names, so the sort has long runs of ties whose
        // order depends on the order of the rows.
        src.put(id, recordContent(id, kForm, kFolder,
                                  {{20, i % 4 == 0 ? "Austria" : "Spain"}, {21, "Name " + std::to_string(rng() % 40)}}));
        folder.recordIds.push_back(id);
    }
    // The expected rows are later taken from this shuffled list and not from fixed ids, because
    // the result of std::shuffle can differ between libraries even with the same seed.
    std::shuffle(folder.recordIds.begin(), folder.recordIds.end(), rng);
    src.put(kFolder, folderContent(folder));
    const std::string sort = sortText(kForm, {{21, 2, 0}});
    for (const bool all : {false, true}) {
        const std::vector<Group> groups = all ? std::vector<Group>{Group{}}
                                              : std::vector<Group>{Group{0, {fieldVsText(20, 3, "austria")}}};
        const QueryRun run = runQuery(src, queryText(oneFolder(groups)), 0, sort, 20000, {});
        std::vector<int32_t> want;
        for (int32_t id : folder.recordIds)
            if (all || (id - 5000) % 4 == 0) want.push_back(id);
        ASSERT_EQ(run.ids, want) << (all ? "every record" : "Austria");
        std::vector<int32_t> order(want.size());
        strovane::flSortRecs(src, sort, want.data(), static_cast<int32_t>(want.size()), order.data(), {});
        EXPECT_EQ(run.order, order) << (all ? "every record" : "Austria");
    }
}

TEST(QueryStop, AStoppedRunGivesNothingAndTheNextRunsWhole) {
    // The program's Cancel (ffStopRuns) ends a query with no records and a
    // sort with the identity; once cleared, runs are whole again.
    MemorySource src;
    FolderSpec folder;
    folder.id = kFolder;
    for (int32_t i = 0; i < 5000; ++i) {
        // The values fall as the ids rise, so a real ascending sort reverses the folder and cannot
        // be mistaken for the identity order expected from a stopped run.
        src.put(100 + i, recordContent(100 + i, kForm, kFolder, {{21, std::to_string(5000 - i)}}));
        folder.recordIds.push_back(100 + i);
    }
    src.put(kFolder, folderContent(folder));
    const std::string sort = sortText(kForm, {{21, 1, 0}});
    std::vector<int32_t> order(folder.recordIds.size());
    std::vector<int32_t> identity(order.size());
    std::iota(identity.begin(), identity.end(), 0);
    // The stop is not tied to one query and lasts until it is cleared. The checks up to that point
    // are EXPECT and not ASSERT: an early return would leave the stop set for the tests that run
    // afterwards.
    strovane::flSetRunsStopped(true);
    EXPECT_EQ(runQuery(src, queryText(oneFolder({Group{}})), 0, sort, 20000, {}).ids.size(), 0u);
    strovane::flSortRecs(src, sort, folder.recordIds.data(), 5000, order.data(), {});
    EXPECT_EQ(order, identity);
    strovane::flSetRunsStopped(false);
    EXPECT_EQ(runQuery(src, queryText(oneFolder({Group{}})), 0, sort, 20000, {}).ids.size(), 5000u);
    strovane::flSortRecs(src, sort, folder.recordIds.data(), 5000, order.data(), {});
    // The last record holds 1, the smallest value, so its position 4999 comes first.
    EXPECT_EQ(order[0], 4999);
}
