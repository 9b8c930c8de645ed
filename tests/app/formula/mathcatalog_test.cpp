// The function catalog: which file is read, the row rules, failures, and
// that the project's Data/math.dat agrees with the evaluator's functions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/textable.h"
#include "formula_fixture.h"

using namespace formulatest;

namespace {

// Catalog files written into fake folders are loaded with ccLoadCatalog, and the tests then look
// at the global MathCatalog table and the log. A row's code picks its place in the table: index =
// code + 32701, so -32700 lands in row 1. Function n therefore sits in row n + 1. The last test
// loads the project's own file instead and compares it with ccFunctionArgsRead in both directions.
const std::string kHead = "A catalog\r\n**\r\n***\r\n";

// The table and the language code are globals, so each test starts from "ENG" and leaves an empty
// table and the old language behind. The folders and the log are members and start fresh for each
// test.
class Catalog : public ::testing::Test {
protected:
    void SetUp() override {
        savedLanguage_ = LanguageCode;
        LanguageCode = "ENG";
    }
    void TearDown() override {
        MathCatalog = MathCatalogTable{};
        LanguageCode = savedLanguage_;
    }
    std::string savedLanguage_;
    kzmtest::FakeFolders folders_;
    kzmtest::FakeDbLog log_;
};

// "ENG" finds math_eng.dat, so the code is lower-cased for the file name. "deu" has no file of its
// own and falls back to math.dat, which is not logged as an error.
TEST_F(Catalog, TheLanguageFileWins) {
    folders_.writeProgramFile("Data/math.dat", kHead + "\"sin\",-32700,1,1,1,7,0,0,0,0,0,a,b,c\r\n");
    folders_.writeProgramFile("Data/math_eng.dat", kHead + "\"sinus\",-32700,1,1,1,7,0,0,0,0,0,a,b,c\r\n");
    ccLoadCatalog();
    EXPECT_EQ(MathCatalog.rows[1].name, "sinus");
    LanguageCode = "deu";
    ccLoadCatalog();
    EXPECT_EQ(MathCatalog.rows[1].name, "sin");
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(Catalog, RowsStarsDuplicatesAndItemsOverLineEnds) {
    // Each full row has 14 items: name, code, fewest and most arguments, kind, six argument kinds
    // and three texts. Items are counted across line ends, so a row may span lines and blank lines
    // between rows do not matter.
    const std::string body =
        "\"*field\", -32686, 1, 1, 3, 10, 0, 0, 0, 0, 0, \"Field\", \"field(f)\", \"\"\r\n"
        "\"fo*lderid\", -32682, 0, 0, 3, 0, 0, 0, 0, 0, 0, \"Folder\", \"\", \"\"\r\n"
        // a quoted item holding commas and a line end; a row over two lines
        "\"compare\", -32698, 3, 3, 1, 7, 9, 7, 0, 0, 0, \"Compare, two\r\nlines\", \"b\",\r\n"
        "   \"=;>;<\"\r\n"
        "\r\n"
        // the same code again: the later row wins, both count
        "\"first\", -32700, 1, 1, 1, 7, 0, 0, 0, 0, 0, a, b, c\r\n"
        "\"second\", -32700, 1, 2, 1, 7, 0, 0, 0, 0, 0, a, b, c\r\n"
        // skipped: empty name, code out of range, more than 9 arguments
        "\"\", -32690, 0, 0, 1, 0, 0, 0, 0, 0, 0, a, b, c\r\n"
        "\"far\", -32400, 0, 0, 1, 0, 0, 0, 0, 0, 0, a, b, c\r\n"
        "\"many\", -32650, 0, 10, 1, 0, 0, 0, 0, 0, 0, a, b, c\r\n"
        // an incomplete last row is not read
        "\"half\", -32651, 0\r\n";
    folders_.writeProgramFile("Data/math.dat", kHead + body);
    ccLoadCatalog();
    // -32686 + 32701 = 15.
    const MathCatalogRow& field = MathCatalog.rows[15];
    EXPECT_EQ(field.name, "field");                 // a leading "*" is dropped
    EXPECT_EQ(field.starred, -1);
    EXPECT_EQ(field.argKinds[0], 10);
    EXPECT_EQ(MathCatalog.rows[19].name, "o*lderid");   // "*" inside: the first character goes
    EXPECT_EQ(MathCatalog.rows[19].starred, -1);
    const MathCatalogRow& compare = MathCatalog.rows[3];
    EXPECT_EQ(compare.name, "compare");
    EXPECT_EQ(compare.starred, 0);
    EXPECT_EQ(compare.minArgs, 3);
    EXPECT_EQ(compare.kind, 1);
    EXPECT_EQ(compare.text1, "Compare, two\r\nlines");
    EXPECT_EQ(compare.text3, "=;>;<");
    EXPECT_EQ(MathCatalog.rows[1].name, "second");
    EXPECT_EQ(MathCatalog.rows[1].maxArgs, 2);
    EXPECT_EQ(MathCatalog.rows[11].name, "");
    EXPECT_EQ(MathCatalog.rows[51].name, "");
    EXPECT_EQ(MathCatalog.rows[50].name, "");
    // Counts accepted rows, not filled places: field, o*lderid, compare, first and second make
    // five, though the last two share row 1.
    EXPECT_EQ(MathCatalog.count, 5);
    // The empty name and the incomplete last row are dropped without a log line.
    EXPECT_EQ(log_.lines().size(), 2u);   // the far code and the ten arguments
}

TEST_F(Catalog, MissingFileOrMarkerGivesAnEmptyTable) {
    // A leftover name shows that a failed load also clears what an earlier load left in the table.
    MathCatalog.rows[1].name = "stale";
    ccLoadCatalog();
    EXPECT_EQ(MathCatalog.rows[1].name, "");
    EXPECT_EQ(MathCatalog.count, 0);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].category, "error");

    // The space in "** *" keeps the line from counting as the marker, so the well-formed row above
    // it is not read either.
    folders_.writeProgramFile("Data/math.dat", "\"sin\",-32700,1,1,1,7,0,0,0,0,0,a,b,c\r\n** *\r\n");
    ccLoadCatalog();
    EXPECT_EQ(MathCatalog.count, 0);
    EXPECT_EQ(log_.lines().size(), 2u);
}

// Checks both directions: each named row must belong to a function the evaluator knows, and each
// function found must have a row. One direction alone would miss either a stale row or a forgotten
// one.
TEST(ProjectCatalog, AgreesWithTheEvaluatorsFunctions) {
    loadProjectCatalog();
    std::set<int> numbers;
    for (int row = 0; row < kMathCatalogRows; ++row) {
        const MathCatalogRow& r = MathCatalog.rows[static_cast<size_t>(row)];
        if (r.name.empty()) continue;
        // Row 0 stands for function -1, which is why the search further down starts at -1.
        const int n = row - 1;
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(numbers.insert(n).second);
        EXPECT_GE(ccFunctionArgsRead(n), 0) << "no such function " << n;
        // A function must not read more arguments than its row lets a formula pass. The row may
        // allow more than are read.
        EXPECT_GE(r.maxArgs, ccFunctionArgsRead(n));
        EXPECT_LE(r.maxArgs, kMathMaxArgs);
        EXPECT_LE(r.minArgs, r.maxArgs);
        for (char c : r.name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        EXPECT_TRUE(r.kind >= 1 && r.kind <= 6) << "editor group " << r.kind;
        for (int k = 0; k < 6; ++k) {
            const uint8_t kind = r.argKinds[static_cast<size_t>(k)];
            const std::set<uint8_t> known{kArgPlain, kArgMonth, kArgForm,  kArgField, kArgFolder,
                                          kArgRecord, kArgList, kArgQuery, kArgText};
            // The kind is a uint8_t, which a stream would print as a character; int() makes the
            // message show its number.
            EXPECT_TRUE(known.count(kind)) << "argument " << k << " kind " << int(kind);
            // Only six argument kinds are stored, and those past the row's last argument must stay
            // plain.
            if (k >= r.maxArgs) EXPECT_EQ(kind, kArgPlain) << "argument " << k;
            if (kind == kArgList) EXPECT_FALSE(r.text3.empty());
        }
    }
    // Every implemented function has its row.
    int implemented = 0;
    // A negative result means there is no such function, so gaps in the numbering are skipped.
    for (int n = -1; n <= 200; ++n) {
        if (ccFunctionArgsRead(n) < 0) continue;
        ++implemented;
        EXPECT_TRUE(numbers.count(n)) << "function " << n << " has no row";
    }
    // A new function needs a row in math.dat, and both this total and the size check on numbers
    // below must go up with it.
    EXPECT_EQ(implemented, 37);
    // The special groups of the formula editor's modes, and what the
    // arguments of the aggregates name.
    const std::vector<std::pair<int, int>> groups{{20, 4}, {23, 4}, {39, 4}, {40, 4}, {101, 5},
                                                  {102, 5}, {36, 6}, {37, 6}, {14, 2}, {9, 1}, {0, 3}};
    // Each pair is a function number and its expected kind, so {14, 2} looks at row 15.
    for (auto [n, group] : groups) EXPECT_EQ(MathCatalog.rows[static_cast<size_t>(n + 1)].kind, group) << n;
    // Returns the first four argument kinds of function n; the remaining two are not compared
    // here.
    auto kinds = [](int n) {
        const auto& a = MathCatalog.rows[static_cast<size_t>(n + 1)].argKinds;
        return std::vector<int>(a.begin(), a.begin() + 4);
    };
    EXPECT_EQ(kinds(17), (std::vector<int>{8, 6, 0, 0}));
    EXPECT_EQ(kinds(21), (std::vector<int>{7, 5, 6, 9}));
    EXPECT_EQ(kinds(22), (std::vector<int>{10, 5, 6, 9}));
    EXPECT_EQ(kinds(24), (std::vector<int>{6, 6, 9, 0}));
    EXPECT_EQ(kinds(9), (std::vector<int>{0, 3, 0, 0}));
    EXPECT_EQ(numbers.size(), 37u);
    // The functions that read the computed record are starred.
    for (int n : {14, 18, 24, 25, 34}) EXPECT_EQ(MathCatalog.rows[static_cast<size_t>(n + 1)].starred, -1) << n;
}

}  // namespace
