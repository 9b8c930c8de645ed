// Text utilities: the Base64 text codec, XOR unscrambling, regular-expression
// search, free file names, index sorting, whole numbers from texts, counting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/txtutil.h"
#include "fake_services.h"

namespace {

// Checks text helpers that depend little on each other, mostly with tables of inputs and expected
// results. The codec and the unscrambling are also run forth and back, and index sorting is
// compared with rules that hold for any table. The file name tests work on real files in a
// temporary folder, made anew for each test. Number reading is watched through fake log and
// notification services, which have to exist before the call they observe.
TEST(TextCodec, KnownEncodings) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"foobar", "Zm9vYmFy"},
        {std::string("\0", 1), "AA=="},           {"\xFF\xFE\xFD", "//79"},
        {"a\x05" "b\x07" "c\x08" "\"\r\n", "YQViB2MIIg0K"},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(txtEncode(text), encoded);
        EXPECT_EQ(txtDecode(encoded), text) << encoded;
    }
}

TEST(TextCodec, RoundTripOfEveryLengthAndByte) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    for (size_t len = 0; len <= 300; ++len) {
        std::string text;
        for (size_t i = 0; i < len; ++i) text.push_back(static_cast<char>(rng() & 255));
        // Random bytes need not cover every value, so the text of length 256 is replaced by one
        // that holds each byte once.
        if (len == 256) text = all;
        std::string enc = txtEncode(text);
        // Every started group of three bytes takes four characters, and the integer division
        // rounds up: 1 and 3 bytes give 4, 4 bytes give 8.
        EXPECT_EQ(enc.size(), (len + 2) / 3 * 4);
        // One line without the separators callers store it between.
        EXPECT_EQ(enc.find_first_of(std::string("\x05\x07\x08\"\r\n", 6)), std::string::npos);
        ASSERT_EQ(txtDecode(enc), text) << "length " << len;
    }
    // Trailing zero bytes survive (short texts included).
    EXPECT_EQ(txtDecode(txtEncode(std::string("a\0", 2))), std::string("a\0", 2));
}

// A fault anywhere rejects the whole text: "Zg==Zg==" gives nothing, although its first four
// characters alone decode to "f". Callers cannot tell a malformed text from an encoded empty one
// by the result.
TEST(TextCodec, MalformedInputDecodesToEmpty) {
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm9v!A==", "Zm 9v",
                            "Zm9v\n", "=Zm9", "Zg=a"})
        EXPECT_EQ(txtDecode(bad), "") << bad;
}

TEST(TextUtil, UnscrambleIsItsOwnInverseAndRefusesOutOfRange) {
    const std::string text = "Product Title 1.0\xE9";
    for (int key : {0, 1, 3, 127, 200, 255}) {
        auto once = txtUnscramble(text, key);
        ASSERT_TRUE(once) << key;
        auto twice = txtUnscramble(*once, key);
        ASSERT_TRUE(twice);
        EXPECT_EQ(*twice, text) << key;
    }
    // Each byte is combined with the key by XOR: with key 1, 65 becomes 64 ("@"), 66 becomes 67
    // ("C") and 67 becomes 66 ("B"). The same step with the same key leads back.
    EXPECT_EQ(*txtUnscramble("ABC", 1), "@CB");
    EXPECT_FALSE(txtUnscramble("A", -1));
    EXPECT_FALSE(txtUnscramble("A", 256));
    // An empty text gives an empty result even for a key outside 0 to 255, so the refusal applies
    // only when there is something to convert.
    EXPECT_EQ(*txtUnscramble("", -5), "");
}

// A pattern with groups gives its first group and ignores the others, one without groups gives the
// whole match. A first group that took no part gives an empty text and does not fall back to the
// match. No match is an empty text as well, while no result at all is kept for an invalid pattern.
TEST(TextUtil, RegExpMatchGivesFirstGroupOrWholeMatch) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* expect;
    } cases[] = {
        {"Total: 42 EUR", "(\\d+)", "42"},
        {"Total: 42 EUR", "\\d+", "42"},
        {"Total: 42 EUR", "x", ""},
        {"Total: 42 EUR", "total: (\\d+) (eur)", "42"},  // letter case ignored
        {"Total: 42 EUR", "(x)?(\\d+)", ""},             // group 1 took no part
        {"first\r\nsecond line", "^second", "second"},   // "^" at line starts
        {"a=1;b=2", "b=(\\d)", "2"},
        {"\xC4pfel 3", "(\xE4pfel)", "\xC4pfel"},        // code-page letters fold too
    };
    for (const auto& c : cases) {
        auto got = txtRegExpMatch(c.text, c.pattern);
        ASSERT_TRUE(got) << c.pattern;
        EXPECT_EQ(*got, c.expect) << c.pattern;
    }
    std::string error;
    EXPECT_FALSE(txtRegExpMatch("abc", "(unclosed", &error));
    EXPECT_FALSE(error.empty());
}

// googletest builds a new object of this class for each test, so each starts with an empty folder,
// which QTemporaryDir removes again at the end.
class FreeFileName : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test works with an
    // invalid folder path.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    // Creates an empty file, closed when f goes out of scope. A failed assertion leaves only this
    // helper, and the calling test goes on.
    void touch(const QString& name) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
};

TEST_F(FreeFileName, DerivesTheFirstFreeName) {
    EXPECT_EQ(txtFreeFileName(path("report.txt")), path("report.txt"));  // nothing there
    touch("report.txt");
    EXPECT_EQ(txtFreeFileName(path("report.txt")), path("report1.txt"));
    touch("report1.txt");
    touch("report2.txt");
    EXPECT_EQ(txtFreeFileName(path("report.txt")), path("report3.txt"));
    touch("report3.txt");
    touch("data7.txt");
    EXPECT_EQ(txtFreeFileName(path("data7.txt")), path("data.txt"));  // digits dropped
    // The 3 at the end is dropped first, which leads to "report.txt". That name and the numbers 1
    // to 3 are taken, so 4 is the first free one.
    EXPECT_EQ(txtFreeFileName(path("report3.txt")), path("report4.txt"));
}

TEST_F(FreeFileName, WithoutExtensionAndWithDotsInFolders) {
    touch("README");
    // Without an extension the number goes to the very end of the name.
    EXPECT_EQ(txtFreeFileName(path("README")), path("README1"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("my.dir"));
    touch("my.dir/file");
    EXPECT_EQ(txtFreeFileName(path("my.dir/file")), path("my.dir/file1"));
    touch("my.dir/2024");
    // Only the file name's digits go; the folder's name is never touched.
    EXPECT_EQ(txtFreeFileName(path("my.dir/2024")), path("my.dir/1"));
    touch("my.dir/arc.tar.gz");
    // Only the last dot starts the extension, so the number lands between "arc.tar" and ".gz".
    EXPECT_EQ(txtFreeFileName(path("my.dir/arc.tar.gz")), path("my.dir/arc.tar1.gz"));
}

// The check for a free name must ask whether anything exists there, not only whether a file does:
// the folder "out1.txt" makes the search go on to 2.
TEST_F(FreeFileName, AFolderOfThatNameIsTaken) {
    touch("out.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir("out1.txt"));
    EXPECT_EQ(txtFreeFileName(path("out.txt")), path("out2.txt"));
}

// The flag selects descending order. Comparison is by code and not by alphabet, so the capitals
// "B" (66) and "C" (67) come before "a" (97).
TEST(TextUtil, SortStringsByCharacterCodes) {
    std::vector<std::string> s = {"B", "a", "C"};
    txtSortStrings(s, false);
    EXPECT_EQ(s, (std::vector<std::string>{"B", "C", "a"}));
    txtSortStrings(s, true);
    EXPECT_EQ(s, (std::vector<std::string>{"a", "C", "B"}));
    std::vector<std::string> e;
    txtSortStrings(e, false);
    EXPECT_TRUE(e.empty());
    // Character codes are the code page's Unicode values: in windows-1252 the
    // euro sign (byte 0x80, U+20AC) comes after y-diaeresis (0xFF, U+00FF).
    std::vector<std::string> w = {"\x80", "\xFF", "z", ""};
    txtSortStrings(w, false);
    EXPECT_EQ(w, (std::vector<std::string>{"", "z", "\xFF", "\x80"}));
}

TEST(TextUtil, SortIndexOrdersRowsByKeysWithDescendingFlags) {
    // Random tables against std::sort with the same comparison: the index is
    // a permutation and the rows it lists are in order.
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        // n can be 0, so empty tables are among the rounds, while at least one key column is
        // always present.
        const int n = static_cast<int>(rng() % 40);
        const int k = 1 + static_cast<int>(rng() % 3);
        // The table is indexed by key column first and row second, so keys[c][r] is key c of row
        // r.
        SortKeyTable keys(k, std::vector<std::string>(n));
        // A cell is one or two equal letters out of three, so there are only six different values.
        // Equal keys are frequent, and the later columns really have to decide.
        for (auto& col : keys)
            for (auto& cell : col) cell = std::string(1 + rng() % 2, static_cast<char>('a' + rng() % 3));
        std::vector<bool> desc;
        for (int c = 0; c < k; ++c) desc.push_back(rng() & 1);
        std::vector<int32_t> index;
        txtSortIndex(keys, n, index, k, desc);
        ASSERT_EQ(index.size(), static_cast<size_t>(n));
        // Sorted, the index must read 0, 1, 2 and so on, which shows that no row is lost or listed
        // twice.
        std::vector<int32_t> seen = index;
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(seen[i], i);
        // Returns false for rows equal in all keys, as a strict order has to. The first column
        // that differs decides, turned round when its flag is set.
        auto less = [&](int32_t a, int32_t b) {
            for (int c = 0; c < k; ++c) {
                if (keys[c][a] == keys[c][b]) continue;
                return desc[c] ? keys[c][a] > keys[c][b] : keys[c][a] < keys[c][b];
            }
            return false;
        };
        // Only demands that no row sorts before its predecessor, so rows with equal keys may stand
        // in any order here.
        for (int i = 1; i < n; ++i) ASSERT_FALSE(less(index[i], index[i - 1])) << "round " << round;
    }
}

TEST(TextUtil, SortIndexPutsAnEqualRowBeforeTheRowItMeets) {
    // Rows 0..3 all equal: each new row is inserted before the probed equal
    // row (the middle of the sorted prefix), so the order is not the input's.
    SortKeyTable keys = {{"x", "x", "x", "x"}};
    std::vector<int32_t> index;
    txtSortIndex(keys, 4, index, 1, {false});
    // i=1: before 0 -> 1 0; i=2: probe slot 0 -> 2 1 0; i=3: probe slot 1 -> 2 3 1 0.
    EXPECT_EQ(index, (std::vector<int32_t>{2, 3, 1, 0}));
    // Two keys: the second decides among equal first keys, descending.
    SortKeyTable two = {{"b", "a", "b", "a"}, {"1", "2", "3", "4"}};
    txtSortIndex(two, 4, index, 2, {false, true});
    // Rows 1 and 3 share the key "a" and come first. Descending second keys put row 3 ("4") before
    // row 1 ("2"), and likewise row 2 ("3") before row 0 ("1").
    EXPECT_EQ(index, (std::vector<int32_t>{3, 1, 2, 0}));
    // The index still holds four entries from the call before, so the empty result shows that old
    // content is discarded.
    txtSortIndex(two, 0, index, 2, {});
    EXPECT_TRUE(index.empty());
}

TEST(TextUtil, ToLongArrayRoundsHalvesToEvenAndLogsOutOfRange) {
    // Both fakes must be alive before the first conversion, because they collect what it reports.
    kzmtest::FakeDbLog log;
    kzmtest::FakeNotifications notes;
    const std::vector<std::string> s = {"12",   " 7x",        "2.5",       "3.5", "-2.5", "",
                                        "abc",  "1e3",        "2147483647", "2147483648",
                                        "-2147483648", "-2147483649"};
    std::vector<int32_t> out;
    txtToLongArray(s, out, 0);
    EXPECT_EQ(out, (std::vector<int32_t>{12, 7, 2, 4, -2, 0, 0, 1000, 2147483647, 0,
                                         -2147483647 - 1, 0}));
    // Checked before the later calls, since the one starting at 10 meets the out-of-range last
    // entry again. Such an entry gives 0 and keeps its place, so the results stay aligned with the
    // input.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "Number out of the 32-bit range: 2147483648");
    EXPECT_EQ(log.lines()[0].category, "error");
    EXPECT_EQ(log.lines()[1].text, "Number out of the 32-bit range: -2147483649");
    EXPECT_EQ(notes.notes().size(), 2u);  // errors also notify

    // The third argument is the first entry to read, counted from 0, and the fourth is how many.
    // The output is replaced and not added to.
    txtToLongArray(s, out, 1, 3);
    EXPECT_EQ(out, (std::vector<int32_t>{7, 2, 4}));
    txtToLongArray(s, out, 10, 5);  // reaching past the end stops there
    EXPECT_EQ(out, (std::vector<int32_t>{-2147483647 - 1, 0}));
    // A start behind the last of the twelve entries gives an empty result.
    txtToLongArray(s, out, 20);
    EXPECT_TRUE(out.empty());
}

// Halves go to the even neighbour, and values that do not fit, as well as NaN, give 0.
// -2147483648.5 would round to -2147483648, which fits, yet 0 is expected: the range applies to
// the value before rounding.
TEST(TextUtil, SafeLong) {
    const std::pair<double, int32_t> cases[] = {
        {2.5, 2},           {3.5, 4},           {-2.5, -2},       {0.49, 0},
        {3e9, 0},           {-3e9, 0},          {2147483647.0, 2147483647},
        {2147483647.5, 0},  {-2147483648.0, -2147483647 - 1},     {-2147483648.5, 0},
        {2147483646.5, 2147483646},             {std::nan(""), 0},
    };
    for (auto [x, expect] : cases) EXPECT_EQ(repSafeLong(x), expect) << x;
}

// The search moves on by one character after a match, so "aaaa" holds "aa" at 0, 1 and 2.
// glCountText differs on both points, skipping past each match and ignoring case.
TEST(TextUtil, CountOfCountsOverlappingCaseSensitive) {
    struct Case {
        const char* text;
        const char* part;
        int expect;
    } cases[] = {
        {"aaa", "aa", 2}, {"aaaa", "aa", 3}, {"AAA", "aa", 0}, {"a;b;c", ";", 2},
        {"", "a", 0},     {"abc", "", 0},    {"abc", "abc", 1}, {"ab", "abc", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(suCountOf(c.text, c.part), c.expect) << c.text;
}

// There is always one piece more than separators found, so an empty text gives one empty piece and
// a separator at the end adds an empty last one. An empty separator leaves the text whole.
TEST(TxtUtil, SplitKeepsEmptyPiecesAndTrimTakesOnlyBlanks) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a&&b", "&", {"a", "", "b"}},
        {"", "&", {""}},
        {"&", "&", {"", ""}},
        {"x<>y<>", "<>", {"x", "y", ""}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(txtSplit(c.text, c.sep), c.pieces) << c.text;
    EXPECT_EQ(txtTrimBlanks("  a b  "), "a b");
    EXPECT_EQ(txtTrimBlanks("   "), "");
    // The tab is not a blank to this function and stays, while the space at the end goes.
    EXPECT_EQ(txtTrimBlanks("\ta "), "\ta");
}

}  // namespace
