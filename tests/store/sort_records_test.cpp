// The record sort: sort texts, key kinds and directions, missing fields, the
// tie order of the binary insertion, the ordered key bytes against a plain
// key-by-key comparison, and a differential test of the fast insertion order
// against the plain insertion it replaces.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "codepages.h"
#include "query/record_sort.h"
#include "query/text_values.h"
#include "storefix.h"

using namespace storefix;
using namespace strovane;

namespace {

// The plain binary insertion of records 0..n-1 by compare(i, m): search,
// then move the tail up by one.
template <typename Compare>
std::vector<int32_t> referenceInsertionBy(int32_t n, const Compare& compare) {
    std::vector<int32_t> order(static_cast<size_t>(n), 0);
    for (int32_t i = 1; i < n; ++i) {
        int32_t lo = 0, hi = i - 1, pos = 0;
        for (;;) {
            const int32_t mid = (lo + hi) / 2;
            const int c = compare(i, order[static_cast<size_t>(mid)]);
            if (lo == hi) {
                pos = c > 0 ? mid + 1 : mid;
                break;
            }
            if (c > 0) {
                lo = std::min(mid + 1, hi);
            } else if (c < 0) {
                hi = std::max(mid - 1, lo);
            } else {
                pos = mid;
                break;
            }
        }
        for (int32_t k = i; k > pos; --k) order[static_cast<size_t>(k)] = order[static_cast<size_t>(k - 1)];
        order[static_cast<size_t>(pos)] = i;
    }
    return order;
}

std::vector<int32_t> referenceInsertion(const SortKeyTable& keys) {
    return referenceInsertionBy(keys.size(), [&](int32_t i, int32_t m) { return keys.compare(i, m); });
}

// Record i against record m as the sort defines it, key by key: texts (cut
// at a zero byte) by their bytes folded with the code page's lower-case
// table, then the shorter first; numbers as read by the number reader; the
// first key that differs decides, inverted when descending.
int plainCompare(const std::vector<SortKey>& keys, const RecordView* a, const RecordView* b) {
    const unsigned char* lower = cp::lowerTable(1252);
    for (const SortKey& key : keys) {
        const std::string_view x = a ? a->flRecFieldText(key.fieldId) : std::string_view{};
        const std::string_view y = b ? b->flRecFieldText(key.fieldId) : std::string_view{};
        int c = 0;
        if (key.kind == 1) {
            const double u = flAtof(x), v = flAtof(y);
            c = u < v ? -1 : (u > v ? 1 : 0);
        } else {
            for (size_t i = 0; i < std::min(x.size(), y.size()) && c == 0; ++i) {
                const int p = lower[static_cast<unsigned char>(x[i])], q = lower[static_cast<unsigned char>(y[i])];
                c = p < q ? -1 : (p > q ? 1 : 0);
            }
            if (c == 0 && x.size() != y.size()) c = x.size() < y.size() ? -1 : 1;
        }
        if (c != 0) return key.descending ? -c : c;
    }
    return 0;
}

// Records 1..n with the given values of field 20 (and 21 when given).
struct SortFixture {
    MemorySource src;
    std::vector<int32_t> ids;

    void add(std::vector<Field> fields) {
        const int32_t id = static_cast<int32_t>(ids.size()) + 1;
        src.put(id, recordContent(id, 7, 12, std::move(fields)));
        ids.push_back(id);
    }
    std::vector<int32_t> order(const std::string& sort, const EngineOptions& opt = {}) {
        std::vector<int32_t> out(ids.size(), -1);
        flSortRecs(src, sort, ids.data(), static_cast<int32_t>(ids.size()), out.data(), opt);
        return out;
    }
};

}  // namespace

TEST(SortText, ReadsKeysAsTheSortTextGivesThem) {
    ParsedSortText s = flParseSortText("5;2;10;1;1;-11;2;0;");
    EXPECT_EQ(s.formId, 5);
    ASSERT_EQ(s.keys.size(), 2u);
    EXPECT_EQ(s.keys[0].fieldId, 10);
    EXPECT_EQ(s.keys[0].kind, 1);
    EXPECT_TRUE(s.keys[0].descending);
    EXPECT_EQ(s.keys[1].fieldId, -11);
    EXPECT_FALSE(s.keys[1].descending);
    EXPECT_TRUE(flParseSortText("5;-3;1;1;1;").keys.empty());
    EXPECT_TRUE(flParseSortText("").keys.empty());
    // Values the text lacks read 0; a key count above ten keeps ten keys.
    s = flParseSortText("5;2;10;");
    ASSERT_EQ(s.keys.size(), 2u);
    EXPECT_EQ(s.keys[1].fieldId, 0);
    std::string fifty = "5;50;";
    for (int k = 0; k < 50; ++k) fifty += std::to_string(k + 1) + ";2;7;";
    s = flParseSortText(fifty);
    ASSERT_EQ(s.keys.size(), 10u);
    EXPECT_EQ(s.keys[9].fieldId, 10);
    EXPECT_TRUE(s.keys[9].descending);
}

TEST(SortRecords, TableOfOrders) {
    struct Case {
        const char* name;
        std::vector<std::vector<Field>> records;
        std::string sort;
        std::vector<int32_t> want;  // order (indexes into the ids)
    } cases[] = {
        {"no keys: identity", {{{20, "b"}}, {{20, "a"}}, {{20, "c"}}}, "7;0;20;2;0;", {0, 1, 2}},
        {"numbers with a decimal comma", {{{20, "10"}}, {{20, "9"}}, {{20, "9,5"}}}, "7;1;20;1;0;", {1, 2, 0}},
        {"the same as texts", {{{20, "10"}}, {{20, "9"}}, {{20, "9,5"}}}, "7;1;20;2;0;", {0, 1, 2}},
        {"kind 0 is text too", {{{20, "10"}}, {{20, "9"}}, {{20, "9,5"}}}, "7;1;20;0;0;", {0, 1, 2}},
        {"descending numbers", {{{20, "1"}}, {{20, "3"}}, {{20, "2"}}}, "7;1;20;1;1;", {1, 2, 0}},
        {"any non-zero flag is descending", {{{20, "1"}}, {{20, "3"}}}, "7;1;20;1;-5;", {1, 0}},
        {"texts ignore case by the code page",
         {{{20, "b"}}, {{20, "A"}}, {{20, "\xC4"}}, {{20, "a2"}}}, "7;1;20;2;0;", {1, 3, 0, 2}},
        {"descending then ascending",
         {{{20, "x"}, {21, "2"}}, {{20, "y"}, {21, "3"}}, {{20, "x"}, {21, "1"}}, {{20, "y"}, {21, "1"}}},
         "7;2;20;2;1;21;1;0;", {3, 1, 2, 0}},
        {"ascending then descending",
         {{{20, "x"}, {21, "2"}}, {{20, "y"}, {21, "3"}}, {{20, "x"}, {21, "1"}}, {{20, "y"}, {21, "1"}}},
         "7;2;20;2;0;21;1;1;", {0, 2, 1, 3}},
        {"missing text sorts first", {{{20, "b"}}, {{21, "x"}}, {{20, ""}}}, "7;1;20;2;0;", {2, 1, 0}},
        {"missing number reads 0", {{{20, "-1"}}, {{21, "x"}}, {{20, "1"}}}, "7;1;20;1;0;", {0, 1, 2}},
        {"long texts: the bytes after the first sixteen decide",
         {{{20, "abcdefghijklmnopB"}}, {{20, "ABCDEFGHIJKLMNOPa"}}, {{20, "abcdefghijklmnop"}},
          {{20, "abcdefghijklmnopa2"}}, {{20, "abcdefgh"}}, {{20, "abcdefghI"}}},
         "7;1;20;2;0;", {4, 5, 2, 1, 3, 0}},
        {"three equal keys come out 2, 1, 0", {{{20, "a"}}, {{20, "a"}}, {{20, "a"}}}, "7;1;20;2;0;", {2, 1, 0}},
        {"four equal keys", {{{20, "a"}}, {{20, "A"}}, {{20, "a"}}, {{20, "a"}}}, "7;1;20;2;0;", {2, 3, 1, 0}},
        {"ties inside a larger list",
         {{{20, "b"}}, {{20, "a"}}, {{20, "b"}}, {{20, "c"}}, {{20, "b"}}}, "7;1;20;2;0;", {1, 4, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        SortFixture f;
        for (const auto& r : c.records) f.add(r);
        EXPECT_EQ(f.order(c.sort), c.want) << c.name;
    }
}

TEST(SortRecords, UnreadableRecordsSortAsEmpty) {
    SortFixture f;
    f.add({{20, "b"}});
    f.add({{20, "a"}});
    f.ids.push_back(999);                        // no such element
    f.src.put(50, folderContent(FolderSpec{}));  // not a record
    f.ids.push_back(50);
    EXPECT_EQ(f.order("7;1;20;2;0;"), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(f.order("7;1;20;2;1;"), (std::vector<int32_t>{0, 1, 3, 2}));
}

TEST(SortRecords, FiftyKeysAndHugeTextsEndCleanly) {
    SortFixture f;
    for (int i = 0; i < 20; ++i) f.add({{20, std::to_string(i % 3)}, {21, std::to_string(i)}});
    std::string fifty = "7;50;20;1;0;21;1;1;";
    for (int k = 0; k < 48; ++k) fifty += "21;1;0;";
    const auto order = f.order(fifty);
    EXPECT_EQ(order.front(), 18);  // 0 first, then 21 descending
    EXPECT_EQ(order.back(), 2);
    std::string huge(2000000, '9');
    EXPECT_EQ(f.order("7;1;20;1;0;" + huge).size(), 20u);
    EXPECT_EQ(f.order(huge + ";" + huge + ";").size(), 20u);  // K saturates, then values read 0
}

TEST(SortIndex, MatchesThePlainInsertionOnRandomKeysWithManyTies) {
    std::mt19937 rng(20261212);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + static_cast<int>(rng() % (round < 200 ? 60 : 3000));
        const int nkeys = 1 + static_cast<int>(rng() % 3);
        const int distinct = 1 + static_cast<int>(rng() % 6);  // few values: many ties
        std::vector<SortKey> keys;
        for (int j = 0; j < nkeys; ++j)
            keys.push_back({20 + j, (rng() % 2) ? 1 : 2, (rng() % 2) != 0});
        SortKeyTable table(keys, 1252);
        std::vector<std::string> contents;
        for (int i = 0; i < n; ++i) {
            std::vector<Field> fields;
            for (int j = 0; j < nkeys; ++j) {
                const int v = static_cast<int>(rng() % static_cast<unsigned>(distinct));
                if (rng() % 10 == 0) continue;  // missing now and then
                // Short texts, and long ones that share their first eight or
                // sixteen bytes.
                std::string t = (v % 2 ? "K" : "k") + std::to_string(v);
                if (round % 3 == 1) t = (v % 3 ? "Prefix12" : "prefix12") + std::string(static_cast<size_t>(v % 4), 'x') + t;
                if (round % 3 == 2)
                    t = (v % 3 ? "Prefix12prefix34" : "prefix12PREFIX34") + std::string(static_cast<size_t>(v % 4), 'x') + t;
                fields.emplace_back(20 + j, t);
            }
            contents.push_back(recordContent(i + 1, 7, 12, fields));
            RecordView rec;
            ASSERT_TRUE(rec.parse(contents.back()));
            table.addRecord(&rec);
        }
        std::vector<int32_t> fast(static_cast<size_t>(n), -1);
        flSortIndex(table, fast.data());
        ASSERT_EQ(fast, referenceInsertion(table)) << "round " << round << " n " << n;

        // Any part of the records, in their order, sorted by their ranks
        // among all of them: the order their own keys give.
        std::vector<int32_t> rank(static_cast<size_t>(n), -1);
        const int32_t rankCount = flKeyRanks(table, rank.data());
        SortKeyTable part(keys, 1252);
        std::vector<int32_t> partRanks;
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0) continue;
            RecordView rec;
            ASSERT_TRUE(rec.parse(contents[static_cast<size_t>(i)]));
            part.addRecord(&rec);
            partRanks.push_back(rank[static_cast<size_t>(i)]);
        }
        std::vector<int32_t> byKeys(partRanks.size(), -1), byRanks(partRanks.size(), -2);
        flSortIndex(part, byKeys.data());
        flSortIndexByRank(partRanks.data(), static_cast<int32_t>(partRanks.size()), rankCount, byRanks.data());
        ASSERT_EQ(byRanks, byKeys) << "round " << round << " n " << n;
    }
}

TEST(SortIndex, AllEqualAndAllDistinctLists) {
    for (int n : {1, 2, 3, 7, 64, 1000, 4097}) {
        SortKeyTable equal({{20, 2, false}}, 1252);
        SortKeyTable rising({{20, 1, false}}, 1252);
        SortKeyTable falling({{20, 1, false}}, 1252);
        for (int i = 0; i < n; ++i) {
            const std::string e = recordContent(1, 7, 12, {{20, "same"}});
            const std::string r = recordContent(1, 7, 12, {{20, std::to_string(i)}});
            const std::string f = recordContent(1, 7, 12, {{20, std::to_string(n - i)}});
            RecordView ve, vr, vf;
            ASSERT_TRUE(ve.parse(e) && vr.parse(r) && vf.parse(f));
            equal.addRecord(&ve);
            rising.addRecord(&vr);
            falling.addRecord(&vf);
        }
        for (SortKeyTable* t : {&equal, &rising, &falling}) {
            std::vector<int32_t> fast(static_cast<size_t>(n), -1);
            flSortIndex(*t, fast.data());
            EXPECT_EQ(fast, referenceInsertion(*t)) << "n " << n;
        }
        std::vector<int32_t> fast(static_cast<size_t>(n));
        flSortIndex(rising, fast.data());
        std::vector<int32_t> ident(static_cast<size_t>(n));
        std::iota(ident.begin(), ident.end(), 0);
        EXPECT_EQ(fast, ident);
    }
}

TEST(SortKeys, LowerCaseTablesMapNoByteToZero) {
    // The key bytes end every text with a zero byte; a folded text byte must
    // never be one.
    for (int page : {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874}) {
        ASSERT_TRUE(cp::isSupported(page));
        const unsigned char* lower = cp::lowerTable(page);
        for (int b = 1; b < 256; ++b) EXPECT_NE(lower[b], 0) << "code page " << page << " byte " << b;
    }
}

TEST(SortKeys, KeyBytesOrderAsTheKeysDo) {
    // Texts around the lengths where a sort item's words end (8, 16, 24
    // bytes), sharing long prefixes, in mixed case and with bytes above 127
    // (0xFF inverts to 0); numbers of both signs, zeros and texts that are
    // not numbers; fields with a zero byte inside; missing fields and
    // unreadable records.
    const std::vector<std::string> numbers = {"-1",    "0",   "-0", "1,5",   "1.5",    "10",
                                              "9",     "abc", "1e3", "-2,25", "  7",    std::string("3\0" "9", 3),
                                              "0,1",   "1e-400", "-1e400"};
    const std::string letters = std::string("aAbB \xC4\xE4\xFF\x01z") + std::string(1, '\0');
    std::mt19937 rng(1213);
    for (int round = 0; round < 150; ++round) {
        const int n = 2 + static_cast<int>(rng() % 40);
        const int nkeys = 1 + static_cast<int>(rng() % 4);
        std::vector<SortKey> keys;
        for (int j = 0; j < nkeys; ++j) keys.push_back({20 + j, (rng() % 3) ? 2 : 1, (rng() % 2) != 0});
        const std::string stem = "Prefix12prefix34PREFIX56"  // 24 bytes
                                 "xy";
        std::vector<std::string> contents;
        for (int i = 0; i < n; ++i) {
            std::vector<Field> fields;
            for (int j = 0; j < nkeys; ++j) {
                if (rng() % 8 == 0) continue;
                if (keys[static_cast<size_t>(j)].kind == 1) {
                    fields.emplace_back(20 + j, numbers[rng() % numbers.size()]);
                    continue;
                }
                std::string t = stem.substr(0, rng() % (stem.size() + 1));
                const size_t extra = rng() % 4;
                for (size_t k = 0; k < extra; ++k) t += letters[rng() % letters.size()];
                fields.emplace_back(20 + j, t);
            }
            contents.push_back(recordContent(i + 1, 7, 12, fields));
        }
        SortKeyTable table(keys, 1252);
        std::vector<RecordView> views(static_cast<size_t>(n));
        std::vector<const RecordView*> recs;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(views[static_cast<size_t>(i)].parse(contents[static_cast<size_t>(i)]));
            recs.push_back(rng() % 20 == 0 ? nullptr : &views[static_cast<size_t>(i)]);
            table.addRecord(recs.back());
        }
        for (int i = 0; i < n; ++i)
            for (int m = 0; m < n; ++m)
                ASSERT_EQ(table.compare(i, m), plainCompare(keys, recs[static_cast<size_t>(i)], recs[static_cast<size_t>(m)]))
                    << "round " << round << " records " << i << ", " << m;
        std::vector<int32_t> fast(static_cast<size_t>(n), -1);
        flSortIndex(table, fast.data());
        ASSERT_EQ(fast, referenceInsertion(table)) << "round " << round;
    }
}

TEST(SortKeys, TextBytesFoldManyAtATimeAsOneByOne) {
    // Every byte around the letters' range ('@', '[', '`', '{'), bytes above
    // 127 and zero bytes, in fields of 1 to 40 bytes that end anywhere up to
    // the record's last byte (so that sixteen and eight bytes from any place
    // in them may or may not be the record's); both directions; a code page
    // whose table folds ASCII plainly and one that may not.
    const std::string alphabet = std::string("@AZ[`az{09 -") + "\x7F\x80\xC4\xE4\xFF" + std::string(1, '\0');
    std::mt19937 rng(823);
    for (int page : {1252, 1254}) {
        const unsigned char* lower = cp::lowerTable(page);
        for (int round = 0; round < 600; ++round) {
            const bool descending = round % 2 == 1;
            std::string text;
            const size_t len = 1 + rng() % 40;
            for (size_t k = 0; k < len; ++k)
                text += rng() % 6 == 0 ? alphabet[rng() % alphabet.size()] : static_cast<char>('A' + rng() % 58);
            // The key field last or followed by another field.
            std::vector<Field> fields = {{20, text}};
            if (round % 3 == 0) fields.emplace_back(30, "tail");
            if (round % 3 == 1) fields.emplace_back(30, "a tail of twenty byt");
            const std::string content = recordContent(1, 7, 12, fields);
            RecordView rec;
            ASSERT_TRUE(rec.parse(content));
            SortKeyTable table({{20, 2, descending}}, page);
            table.addRecord(&rec);
            std::string want;
            for (const char c : text) {
                if (c == 0) break;
                want += static_cast<char>(lower[static_cast<unsigned char>(c)] ^ (descending ? 0xFF : 0));
            }
            want += static_cast<char>(descending ? 0xFF : 0);
            ASSERT_EQ(std::string(table.encoded(0)), want) << "code page " << page << ", round " << round;
        }
    }
}

TEST(SortKeys, NumberKeysHoldTheNumberReadersValue) {
    // The eight bytes of a number key are the value flAtof reads, whether the
    // text has the usual form (read in place) or not (read by flAtof): the
    // usual form at its limits, and every way out of it.
    const std::string texts[] = {
        "0", "7", "123,45", "123.45", "999,99", "0,1", "0,10", "00012", "5,", ",5", ".",
        "123456789012345",   // fifteen digits, the most read in place
        "1234567890123456",  // sixteen: flAtof
        "12345678,9012345", "12345678,90123456", "0000000000000001,5",
        "9007199254740993", "9007199254,740993", "900719925474,0995", "0,30000000000000004", "5e3", "5E3", "5,e3", "5,5e-2", "5x", "5,5,5", "-5", "+5", " 5", "\t5",
        "", "abc", "-0", "0,0", std::string("12\0" "34", 5), "1e400", "-1e400", "4,9e-324",
        "18446744073709551617",  // past 64 bits
    };
    for (const bool descending : {false, true}) {
        SortKeyTable table({{20, 1, descending}}, 1252);
        std::vector<std::string> contents;
        for (const std::string& t : texts) contents.push_back(recordContent(1, 7, 12, {{20, t}}));
        for (const std::string& c : contents) {
            RecordView rec;
            ASSERT_TRUE(rec.parse(c));
            table.addRecord(&rec);
        }
        for (size_t i = 0; i < std::size(texts); ++i) {
            const std::string_view e = table.encoded(static_cast<int32_t>(i));
            ASSERT_EQ(e.size(), 8u) << texts[i];
            uint64_t u = 0;
            for (const char c : e) u = (u << 8) | static_cast<unsigned char>(c);
            if (descending) u = ~u;
            u = (u & 0x8000000000000000ULL) ? (u & ~0x8000000000000000ULL) : ~u;
            double got;
            std::memcpy(&got, &u, 8);
            double want = flAtof(texts[i]);
            if (want == 0.0) want = 0.0;  // -0 sorts as 0
            uint64_t wantBits, gotBits;
            std::memcpy(&wantBits, &want, 8);
            std::memcpy(&gotBits, &got, 8);
            EXPECT_EQ(gotBits, wantBits) << "\"" << texts[i] << "\" descending " << descending;
        }
    }
}

TEST(SortRecords, MatchesThePlainSortOverRecordsOfManyForms) {
    // Records of six field tables (the key fields at other places, some
    // missing, more tables than the sort keeps), keys of every kind and
    // direction: texts of odd lengths around the item's 24 bytes, sharing
    // their start, in mixed case; numbers with many digits (more than 64
    // bits that differ) and many equal ones; against the plain insertion by
    // the plain key-by-key comparison.
    const std::vector<std::vector<int32_t>> tables = {
        {10, 20, 21, 22, 23}, {20, 21, 22, 23}, {5, 6, 7, 20, 22}, {21, 23, 40},
        {-3, 20, 21, 22, 23, 24, 25, 26}, {22, 23},
    };
    std::mt19937 rng(1214);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + static_cast<int>(rng() % (round < 30 ? 300 : 3000));
        std::vector<SortKey> keys;
        const int nkeys = 1 + static_cast<int>(rng() % 6);
        for (int j = 0; j < nkeys; ++j)
            keys.push_back({20 + static_cast<int32_t>(rng() % 4), (rng() % 2) ? 1 : 2, (rng() % 2) != 0});
        SortFixture f;
        const int spread = 2 + static_cast<int>(rng() % 40);  // few values: many ties
        for (int i = 0; i < n; ++i) {
            const auto& table = tables[rng() % (round % 2 ? tables.size() : 2)];
            std::vector<Field> fields;
            for (const int32_t id : table) {
                const unsigned v = rng() % static_cast<unsigned>(spread);
                std::string t;
                switch (rng() % 4) {
                    case 0: t = std::to_string(v); break;
                    case 1: t = std::to_string(v * 7919u) + "," + std::to_string(v * 104729u % 1000000u); break;
                    case 2: t = std::string(v % 2 ? "Shared start of a long " : "shared START of a long ") +
                                std::string(v % 5, 'x') + std::to_string(v); break;
                    default: t = "-" + std::to_string(v) + "." + std::string(v % 17, '3'); break;
                }
                fields.emplace_back(id, t);
            }
            f.add(fields);
        }
        std::string sort = "7;" + std::to_string(nkeys) + ";";
        for (const SortKey& k : keys)
            sort += std::to_string(k.fieldId) + ";" + std::to_string(k.kind) + ";" + (k.descending ? "1;" : "0;");
        std::vector<std::string> contents;
        std::vector<RecordView> views(static_cast<size_t>(n));
        std::string scratch;
        for (int i = 0; i < n; ++i) {
            std::string_view c;
            ASSERT_TRUE(f.src.readRecordContent(f.ids[static_cast<size_t>(i)], scratch, c));
            contents.emplace_back(c);
        }
        for (int i = 0; i < n; ++i) ASSERT_TRUE(views[static_cast<size_t>(i)].parse(contents[static_cast<size_t>(i)]));
        const auto want = referenceInsertionBy(n, [&](int32_t i, int32_t m) {
            return plainCompare(keys, &views[static_cast<size_t>(i)], &views[static_cast<size_t>(m)]);
        });
        ASSERT_EQ(f.order(sort), want) << "round " << round << " n " << n << " sort " << sort;
    }
}

TEST(SortRecords, LongListsOutOfIdOrderSortAsTheirOwnOrder) {
    // A list long enough to be read in id order (a folder sorted before:
    // its ids shuffled, one id listed twice), with few values and so many
    // ties: the permutation is the one the list's own order gives.
    std::mt19937 rng(177);
    for (const std::string sort : {"7;1;20;2;0;", "7;2;21;1;1;20;2;0;"}) {
        SortFixture f;
        const int n = 6000;
        for (int i = 0; i < n; ++i)
            f.add({{20, (i % 3 ? "Name " : "name ") + std::to_string(rng() % 50)}, {21, std::to_string(rng() % 7)}});
        std::shuffle(f.ids.begin(), f.ids.end(), rng);
        f.ids[10] = f.ids[20];
        const ParsedSortText parsed = flParseSortText(sort);
        std::vector<std::string> contents;
        std::string scratch;
        for (int32_t id : f.ids) {
            std::string_view c;
            ASSERT_TRUE(f.src.readRecordContent(id, scratch, c));
            contents.emplace_back(c);
        }
        std::vector<RecordView> views(contents.size());
        for (size_t i = 0; i < contents.size(); ++i) ASSERT_TRUE(views[i].parse(contents[i]));
        const auto want = referenceInsertionBy(n, [&](int32_t i, int32_t m) {
            return plainCompare(parsed.keys, &views[static_cast<size_t>(i)], &views[static_cast<size_t>(m)]);
        });
        EXPECT_EQ(f.order(sort), want) << sort;
    }
}

TEST(SortRecords, ReadOrderIsByIdThenPlace) {
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        std::vector<int32_t> want;
    } cases[] = {
        {"in id order already", {3, 5, 9}, {0, 1, 2}},
        {"reversed", {9, 5, 3}, {2, 1, 0}},
        {"an id twice keeps place order", {7, 2, 7, 1}, {3, 1, 0, 2}},
        {"negative and large ids", {2000000000, -5, 0}, {1, 2, 0}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flIdReadOrder(c.ids.data(), c.ids.size()), c.want) << c.what;
        // The ids themselves in that order, for a pass that reads them
        // front to back.
        std::vector<int32_t> inOrder{-1};
        const std::vector<int32_t> order = flIdReadOrder(c.ids.data(), c.ids.size(), &inOrder);
        ASSERT_EQ(inOrder.size(), c.ids.size()) << c.what;
        for (size_t k = 0; k < order.size(); ++k)
            EXPECT_EQ(inOrder[k], c.ids[static_cast<size_t>(order[k])]) << c.what << " " << k;
    }
}
