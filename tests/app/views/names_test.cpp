// Names made acceptable, hotkey texts and the key-name file, the automatic
// tab order and the parser definition files.
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "persist/model.h"
#include "testpaths.h"
#include "views/names.h"

namespace {

// Exercises helpers that clean and number names, spell hotkeys, load key names, number tab stops
// and load parser definitions. KeyNameTable and ParserFileList are globals that the loaders fill,
// and cmdHotkeyText reads the first, so the fixture empties both before and after a test. Except
// for the shipped key file, the loader tests create a FakeFolders, write their files into it where
// they need some, and then call the loader. SetUp also loads the text table from which the
// expected messages come.
struct NamesTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(txtLoad(
            QString::fromStdString(kzmtest::sourceDir() + "/tests/app/views/notify_texts.txt"),
            false));
        KeyNameTable = {};
        ParserFileList.clear();
    }
    void TearDown() override {
        KeyNameTable = {};
        ParserFileList.clear();
    }
};

TEST_F(NamesTest, CleanNameTrimsReplacesAndTellsTheUser) {
    struct Case {
        const char* name;
        const char* result;   // a regular expression
        const char* message;  // "" when nothing is told
    };
    const Case cases[] = {
        // Trimming alone is not told.
        {"  x  ", "x", ""},
        {"Anna", "Anna", ""},
        // Each of the eight characters becomes "_".
        {"a;b,c", "a_b_c", "BAD CHARS\r\n\r\nCHANGED a;b,c to \"a_b_c\"."},
        {" ; ", "_", "BAD CHARS\r\n\r\nCHANGED  ;  to \"_\"."},
        {"[a]^#$%", "_a_____", "BAD CHARS\r\n\r\nCHANGED [a]^#$% to \"_a_____\"."},
        // An empty name gets a generated one.
        {"", "Name[0-9]{1,2}", "EMPTY NAME"},
        {"    ", "Name[0-9]{1,2}", "EMPTY NAME"},
    };
    for (const Case& c : cases) {
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        const std::string got = cmdCleanName(c.name);
        // regex_match must match the whole result, so a blank left at either end fails the row;
        // generated names can be checked by their shape alone.
        EXPECT_TRUE(std::regex_match(got, std::regex(c.result)))
            << "\"" << c.name << "\" gave " << got;
        if (*c.message == 0) {
            EXPECT_TRUE(box.messages().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(box.messages().size(), 1u) << c.name;
        const auto& m = box.messages()[0];
        EXPECT_EQ(m.buttons, vbOKOnly) << c.name;
        // A generated name's number is not known beforehand, so the expected message is put
        // together from the name returned.
        if (got.rfind("Name", 0) == 0 && *c.name != 'N')
            EXPECT_EQ(m.text, std::string(c.message) + "\r\n\r\nCHANGED " + c.name + " to \"" +
                                  got + "\".");
        else
            EXPECT_EQ(m.text, c.message) << c.name;
    }
}

TEST_F(NamesTest, FreeNameCountsOnFromTwoWithoutAWord) {
    kzmtest::FakeMessageBox box;
    const std::vector<std::string> names = {"Users", "Users 2", "Admin"};
    const auto taken = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    // The plain name comes first, then the number goes up from 2 until taken() says no: "Users"
    // and "Users 2" are in the list, so 3 is the first free.
    EXPECT_EQ(cmdFreeName("Users", taken), "Users 3");
    EXPECT_EQ(cmdFreeName("Admin", taken), "Admin 2");
    EXPECT_EQ(cmdFreeName("Clerks", taken), "Clerks");
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(NamesTest, HotkeyTextNamesShiftThenCtrlThenTheKey) {
    KeyNameTable[0x41] = "A";
    KeyNameTable[0x70] = "F1";
    // The low byte is the key's index in KeyNameTable, 0x100 adds Shift and 0x800 adds Ctrl: 0x941
    // is 0x800 + 0x100 + 0x41, hence both words and then A.
    const std::pair<int16_t, const char*> cases[] = {
        {0x941, "Shift+Ctrl+A"},
        {0x41, "A"},
        {0x841, "Ctrl+A"},
        {0x170, "Shift+F1"},
        // A key without a name.
        {0x142, "Shift+"},
        {0x42, ""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(cmdHotkeyText(code), text) << code;
}

TEST_F(NamesTest, KeyNamesComeFromTheDataFileSkippingBadLines) {
    kzmtest::FakeFolders folders;
    // Index 256 is the highest one kept here; 257, -1 and the unreadable number are dropped
    // without stopping the read, as Enter on the last line shows.
    folders.writeProgramFile(QStringLiteral("Data/keys.dat"),
                             "65,\"A\"\r\n"
                             "66, B \r\n"
                             "\r\n"
                             "65,\"Letter A\"\r\n"  // a later line replaces
                             "188,\",\"\r\n"        // a quoted comma
                             "256,\"Top\"\r\n"
                             "257,\"Too big\"\r\n"
                             "-1,\"Negative\"\r\n"
                             "abc,\"Unreadable\"\r\n"
                             "67\r\n"          // no name
                             "13,\"Enter\"");  // no line end
    cmdLoadKeyNames();
    EXPECT_EQ(KeyNameTable[65], "Letter A");
    EXPECT_EQ(KeyNameTable[66], "B");
    EXPECT_EQ(KeyNameTable[188], ",");
    EXPECT_EQ(KeyNameTable[256], "Top");
    EXPECT_EQ(KeyNameTable[13], "Enter");
    EXPECT_EQ(KeyNameTable[67], "");
    int named = 0;
    for (const std::string& n : KeyNameTable) named += n.empty() ? 0 : 1;
    // The five are 13, 65, 66, 188 and 256. Counting over the whole table catches a bad line
    // stored under an index not checked above.
    EXPECT_EQ(named, 5);
}

TEST_F(NamesTest, AMissingKeyFileLeavesEveryNameEmpty) {
    kzmtest::FakeFolders folders;
    cmdLoadKeyNames();
    for (const std::string& n : KeyNameTable) EXPECT_EQ(n, "");
}

TEST_F(NamesTest, TheShippedKeyFileNamesTheLettersAndArrows) {
    ASSERT_TRUE(cmdReadKeyNames(QString::fromStdString(kzmtest::sourceData() + "/keys.dat")));
    EXPECT_EQ(cmdHotkeyText(0x941), "Shift+Ctrl+A");
    EXPECT_EQ(KeyNameTable[37], "Left");
    EXPECT_EQ(KeyNameTable[188], ",");
    EXPECT_EQ(KeyNameTable[112], "F1");
}

// A form of elements (left, top, kind) with "tabo" read back.
FormRec formOf(const std::vector<std::array<int32_t, 3>>& elements) {
    FormRec f;
    for (const auto& [left, top, kind] : elements) {
        ElementRec e;
        e.left = left;
        e.top = top;
        e.kind = static_cast<int16_t>(kind);
        f.elements.push_back(e);
    }
    // The record keeps its count apart from the vector, so the two must be set to agree; the
    // largest form here, 1200 elements, fits int16_t.
    f.elementCount = static_cast<int16_t>(f.elements.size());
    return f;
}

std::vector<std::string> taboOf(const FormRec& f) {
    std::vector<std::string> out;
    for (const ElementRec& e : f.elements) out.push_back(ParGet(e.props, "tabo"));
    return out;
}

TEST_F(NamesTest, AutoTabOrderByRowsAndByColumns) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> elements;
        int16_t byRows;
        V tabo;
    };
    // By rows the sort is top, then left: (100,100) gets 0, (2000,100) gets 1 and (100,500) gets
    // 2. By columns it is left, then top, so (100,500) comes before (2000,100).
    const Case cases[] = {
        {"rows", {{100, 500, 2}, {2000, 100, 2}, {100, 100, 2}}, 1, V{"2", "1", "0"}},
        {"columns", {{100, 500, 2}, {2000, 100, 2}, {100, 100, 2}}, 0, V{"1", "2", "0"}},
        // Labels are skipped; equal places go to the lower index first.
        {"labels and ties",
         {{100, 100, 1}, {300, 300, 4}, {300, 300, 2}, {0, 0, 1}},
         1,
         V{"", "0", "1", ""}},
        // Places far down the form still order right (no 32-bit overflow).
        {"far down", {{0, 3000000, 2}, {0, 2500000, 2}, {5, 2500000, 2}}, 1, V{"2", "0", "1"}},
    };
    for (const Case& c : cases) {
        FormRec f = formOf(c.elements);
        cmdAutoTabOrder(f, c.byRows);
        EXPECT_EQ(taboOf(f), c.tabo) << c.what;
    }
    // A label keeps the "tabo" it had.
    FormRec f = formOf({{0, 0, 1}, {10, 10, 2}});
    ParSet(f.elements[0].props, "tabo", "7");
    cmdAutoTabOrder(f, 1);
    // The element after the label starts at 0: a skipped label uses up no number, and its old 7
    // does not count either.
    EXPECT_EQ(taboOf(f), (V{"7", "0"}));
}

TEST_F(NamesTest, AutoTabOrderNumbersFormsOfMoreThanAThousandElements) {
    std::vector<std::array<int32_t, 3>> els;
    // Tops fall as the index rises, from 11990 down to 0, so the right numbering is the exact
    // reverse: the last element gets 0 and the first 1199.
    for (int i = 0; i < 1200; ++i) els.push_back({0, (1199 - i) * 10, 2});
    FormRec f = formOf(els);
    cmdAutoTabOrder(f, 1);
    EXPECT_EQ(ParGet(f.elements[1199].props, "tabo"), "0");
    EXPECT_EQ(ParGet(f.elements[0].props, "tabo"), "1199");
}

TEST_F(NamesTest, ParserFilesAreReadInNameOrder) {
    kzmtest::FakeFolders folders;
    // The second line holds name and number; the first and third are passed over. Keywords follow
    // until the FIELD_ID line, then one row per field. NOKEYWORDS is no keyword itself but sets
    // the flag on what comes after it, so junk has 1 and Total 0. Writing b.txt before a.txt keeps
    // the expected order from matching the order of writing.
    folders.writeProgramFile(QStringLiteral("KZM_VN/parsers/b.txt"),
                             "first\r\n"
                             "\"Invoice, paper\",12\r\n"
                             "third\r\n"
                             "Total\r\n"
                             "Date\r\n"
                             "NOKEYWORDS\r\n"
                             "junk\r\n"
                             "FIELD_ID,START,END\r\n"
                             "5,\"From:\",RETURN\r\n"
                             "\r\n"
                             "6,RETURN,\"end, here\"\r\n");
    // No field rows line: keywords only.
    folders.writeProgramFile(QStringLiteral("KZM_VN/parsers/a.txt"),
                             "x\nMail,3\nx\nSubject\nFrom\n");
    folders.writeProgramFile(QStringLiteral("KZM_VN/parsers/notes.md"), "x\nNot,1\n");
    cmdLoadParserFiles();
    ASSERT_EQ(ParserFileList.size(), 2u);
    const ParserFileDef& a = ParserFileList[0];
    EXPECT_EQ(a.name, "Mail");
    EXPECT_EQ(a.number, 3);
    ASSERT_EQ(a.keywords.size(), 2u);
    EXPECT_EQ(a.keywords[1].text, "From");
    EXPECT_TRUE(a.fields.empty());

    const ParserFileDef& b = ParserFileList[1];
    EXPECT_EQ(b.name, "Invoice, paper");
    EXPECT_EQ(b.number, 12);
    ASSERT_EQ(b.keywords.size(), 3u);
    EXPECT_EQ(b.keywords[0].text, "Total");
    EXPECT_EQ(b.keywords[0].flag, 0);
    EXPECT_EQ(b.keywords[2].text, "junk");
    EXPECT_EQ(b.keywords[2].flag, 1);
    ASSERT_EQ(b.fields.size(), 2u);
    EXPECT_EQ(b.fields[0].fieldId, 5);
    EXPECT_EQ(b.fields[0].startText, "From:");
    // The bare word RETURN in a row stands for a line break; the blank line between the rows adds
    // no field.
    EXPECT_EQ(b.fields[0].endText, "\r\n");
    EXPECT_EQ(b.fields[1].startText, "\r\n");
    EXPECT_EQ(b.fields[1].endText, "end, here");
}

TEST_F(NamesTest, ParserFilesKeepAtMost129KeywordsAndRows) {
    kzmtest::FakeFolders folders;
    std::string text = "x\nBig,1\nx\n";
    // 140 exceeds the limit of 129 in both sections. The first 129 stay, so the last one kept has
    // index 128, and the surplus keywords do not stop the field rows from being read.
    for (int i = 0; i < 140; ++i) text += "kw" + std::to_string(i) + "\n";
    text += "FIELD_ID,START,END\n";
    for (int i = 0; i < 140; ++i) text += std::to_string(i) + ",a,b\n";
    folders.writeProgramFile(QStringLiteral("KZM_VN/parsers/big.txt"), text);
    // A file too short to hold a name.
    folders.writeProgramFile(QStringLiteral("KZM_VN/parsers/short.txt"), "only");
    cmdLoadParserFiles();
    ASSERT_EQ(ParserFileList.size(), 2u);
    EXPECT_EQ(ParserFileList[0].keywords.size(), 129u);
    EXPECT_EQ(ParserFileList[0].keywords[128].text, "kw128");
    EXPECT_EQ(ParserFileList[0].fields.size(), 129u);
    EXPECT_EQ(ParserFileList[0].fields[128].fieldId, 128);
    // A file without a name line still gets its place in the list, so code that walks the list
    // must expect an empty name.
    EXPECT_EQ(ParserFileList[1].name, "");
    EXPECT_TRUE(ParserFileList[1].keywords.empty());
}

}  // namespace
