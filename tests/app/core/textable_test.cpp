// The numbered text table and the language files: loading with continuation
// lines, "[br]" and "##TRANSLATE##", edition texts under negated ids, missing
// texts, the checks of damaged files and the language set-up. The language
// files are small fixtures written by each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/textable.h"
#include "fake_services.h"

namespace {

using kzmtest::FakeFolders;
using kzmtest::FakeMessageBox;

// Joins lines with CR LF, as language files are written.
std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// The text table, the language list and the current language code are globals that outlast a test.
// Tests therefore load their own main file before they rely on the table's content.
class TextTableTest : public ::testing::Test {
protected:
    // Returns the path of the written file, ready to be passed to txtLoad.
    QString write(const QString& relative, const std::string& bytes) {
        return folders.writeProgramFile(relative, bytes);
    }
    FakeFolders folders;
};

TEST_F(TextTableTest, TextsWithContinuationLines) {
    // A text line is a five-digit id, two blanks and the text; a continuation is a blank, five
    // zeros, a blank and the text. Both put the text at offset 7. A continuation belongs to the
    // last id read, even when skipped lines stand between them.
    QString path = write("Texts/main_eng.txt", crlf({
                                                   "[lang English]",
                                                   "00012  Open",
                                                   " 00000 file",
                                                   "00013  Close",
                                                   "abc",            // 3 characters: skipped
                                                   " 00000 window",  // still text 13
                                                   "[section]",      // not stored, ends nothing
                                                   " 00000 now",
                                                   "00020",          // 5 characters: empty line 0
                                                   " 00000 second",
                                                   "00021  x",
                                               }));
    ASSERT_TRUE(txtLoad(path, false));
    struct Case {
        int16_t id;
        int16_t line;
        const char* text;
    };
    const std::vector<Case> cases = {
        {12, 0, "Open"},  {12, 1, "file"},   {12, 2, ""},  // past the text's lines
        {13, 0, "Close"}, {13, 1, "window"}, {13, 2, "now"},
        {20, 0, ""},      {20, 1, "second"}, {21, 0, "x"},
        {14, 0, ""},      {0, 0, ""},        {-12, 0, ""},  // texts the file lacks
        {12, -1, ""},     {10001, 0, ""},    {-10001, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(txtGet(c.id, c.line), c.text) << c.id << "/" << c.line;
    // Counts stored lines, not ids: 2 for text 12, 3 for 13, 2 for 20 and 1 for 21.
    EXPECT_EQ(TextTable.count, 8);
}

TEST_F(TextTableTest, LineBreaksTranslationMarksAndLineEnds) {
    QString path = write("Texts/main_eng.txt",
                         "00001  first[br]second\r\n"
                         "00002  one[BR]two[Br]three\n"           // LF alone ends a line too
                         "00003  ##TRANSLATE##Save##translate##\r"  // and CR alone
                         "00004  last line without an end");
    ASSERT_TRUE(txtLoad(path, false));
    // "[br]" in any letter case becomes CR LF inside one table line. Unlike a continuation, it
    // does not raise the line number.
    EXPECT_EQ(txtGet(1), "first\r\nsecond");
    EXPECT_EQ(txtGet(2), "one\r\ntwo\r\nthree");
    // The marks are cut out wherever they stand and in any letter case, and the text between them
    // stays.
    EXPECT_EQ(txtGet(3), "Save");
    EXPECT_EQ(txtGet(4), "last line without an end");
}

TEST_F(TextTableTest, EditionTextsUseNegatedIdsAndAReloadStartsOver) {
    QString main = write("Texts/main_eng.txt", crlf({"00012  Main twelve", "00013  Main thirteen"}));
    QString edition = write("KZM_VN/soft_eng.txt", crlf({"00012  Edition twelve", " 00000 more"}));
    // The main file has to be loaded first: with false the table starts over, with true the texts
    // are added to it under negated ids.
    ASSERT_TRUE(txtLoad(main, false));
    ASSERT_TRUE(txtLoad(edition, true));
    EXPECT_EQ(txtGet(12), "Main twelve");
    EXPECT_EQ(txtGet(-12), "Edition twelve");
    EXPECT_EQ(txtGet(-12, 1), "more");
    // Two lines from the main file and two from the edition file.
    EXPECT_EQ(TextTable.count, 4);

    // Another main file: lines start over, and texts it lacks are gone.
    QString other = write("Texts/main_deu.txt", crlf({"00013  Zweite"}));
    ASSERT_TRUE(txtLoad(other, false));
    EXPECT_EQ(TextTable.count, 1);
    EXPECT_EQ(txtGet(13), "Zweite");
    EXPECT_EQ(txtGet(12), "");
    // Loading a main file drops the edition texts too, so an edition has to be loaded again after
    // it.
    EXPECT_EQ(txtGet(-12), "");
}

TEST_F(TextTableTest, IdsOutsideTheTableAreRefusedWithTheirContinuations) {
    QString path = write("Texts/main_eng.txt", crlf({
                                                   "00001  one",
                                                   "20000  too large",
                                                   " 00000 its continuation",
                                                   "00002  two",
                                                   "30000  too large as well",
                                                   "10000  highest",
                                               }));
    FakeMessageBox box;
    // The expected message and its answer must be set before the load that shows it.
    box.expect("outside -10000..10000", vbOK);
    // Refused lines do not fail the load; the rest of the file is still used.
    EXPECT_TRUE(txtLoad(path, false));
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);  // one message for the file
    // Only the two lines with an id of their own are counted, 20000 and 30000. The continuation is
    // dropped without being counted, and file lines are numbered from 1.
    EXPECT_NE(box.messages()[0].text.find("has 2 text lines"), std::string::npos);
    EXPECT_NE(box.messages()[0].text.find("the first is line 2"), std::string::npos);
    EXPECT_EQ(txtGet(1), "one");
    // The dropped continuation must not end up on text 1, the last one that was accepted.
    EXPECT_EQ(txtGet(1, 1), "");
    EXPECT_EQ(txtGet(2), "two");
    // The limit itself is still a valid id.
    EXPECT_EQ(txtGet(10000), "highest");
    EXPECT_EQ(TextTable.count, 3);
}

TEST_F(TextTableTest, MoreLinesThanTheTableHoldsStopsTheLoad) {
    std::vector<std::string> lines = {"00001  start"};
    // With the first line this makes kTextLineCapacity + 1 lines, exactly one more than fits.
    for (int i = 0; i < kTextLineCapacity; ++i) lines.push_back(" 00000 more");
    QString path = write("Texts/main_eng.txt", crlf(lines));
    FakeMessageBox box;
    box.expect("more lines than the text table can keep", vbOK);
    EXPECT_FALSE(txtLoad(path, false));
    box.verifyAllConsumed();
    // The load reports failure, but the lines read up to the limit stay in the table and can be
    // read, the last one at index kTextLineCapacity - 1.
    EXPECT_EQ(TextTable.count, kTextLineCapacity);
    EXPECT_EQ(txtGet(1), "start");
    EXPECT_EQ(txtGet(1, kTextLineCapacity - 1), "more");
}

TEST_F(TextTableTest, AFileThatCannotBeOpenedIsReportedAndNotRead) {
    // A table is loaded first so that the test can tell whether the failed load cleared it.
    QString good = write("Texts/main_eng.txt", crlf({"00005  kept"}));
    ASSERT_TRUE(txtLoad(good, false));
    QString missing = folders.programFolder() + "Texts/main_zzz.txt";
    FakeMessageBox box;
    kzmtest::FakeDbLog log;
    box.expect("could not be opened", vbOK);
    EXPECT_FALSE(txtLoad(missing, false));
    box.verifyAllConsumed();
    // The loaded table lacks the sentence: its English words stand in.
    const std::string sentence =
        "The file " + missing.toStdString() + " could not be opened for reading: no such file or directory.";
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, sentence);
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    ASSERT_EQ(log.lines().size(), 1u);
    // The log gets the same sentence as the message box, with the name of the failing function in
    // front.
    EXPECT_EQ(log.lines()[0].text, "txtLoad failed: " + sentence);
    EXPECT_EQ(txtGet(5), "kept");  // the table is untouched
}

TEST_F(TextTableTest, LanguageScanFindsNamesCodesAndOrder) {
    write("Texts/main_eng.txt", crlf({"; English texts", "[lang English]", "00001  Open"}));
    // The tag is found in any letter case and with blanks around it.
    write("Texts/main_deu.txt", crlf({"  [LANG Deutsch]  ", "[Lang Deutsch]", "00001  Offen"}));
    write("Texts/main_fra.txt", crlf({"00001  Ouvrir"}));  // short, no [lang line
    std::vector<std::string> late(11, "00001  x");
    late.push_back("[lang Too late]");
    write("Texts/main_ita.txt", crlf(late));
    // Tags without a name do not end the search; it goes on to the fourth line.
    write("Texts/main_rus.txt", crlf({"[lang]", "[lang ]", "[other]", "[lang Russian]"}));
    write("Texts/main_pol.txt", "00001  Otw\xF3rz\r[lang Polski]\r");  // CR alone ends lines
    // A language file is "main_", exactly three letters and ".txt". Two or four letters do not
    // count.
    write("Texts/main_en.txt", "00001  not a language file name\r\n");
    write("Texts/main_engl.txt", "00001  neither\r\n");
    write("Texts/notes.txt", "00001  neither\r\n");

    std::vector<LanguageEntry> found = txtScanLanguages(folders.programFolder() + "Texts/");
    struct Expect {
        const char* code;
        const char* name;
    };
    // The result is sorted by code, whatever the order in which the files were written.
    const std::vector<Expect> expected = {
        {"deu", "Deutsch"}, {"eng", "English"}, {"fra", "???"},
        {"ita", "???"},     {"pol", "Polski"},  {"rus", "Russian"},
    };
    // Fatal on purpose: the loop below indexes found by the length of expected.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].code, expected[i].code);
        EXPECT_EQ(found[i].displayName, expected[i].name) << expected[i].code;
    }
}

TEST_F(TextTableTest, LoadCurrentLangLoadsTheCurrentLanguageAndItsEdition) {
    write("Texts/main_deu.txt", crlf({"[lang Deutsch]", "00001  Offen"}));
    write("Texts/main_eng.txt", crlf({"[lang English]", "00001  Open"}));
    write("KZM_VN/soft_eng.txt", crlf({"00001  Open the edition"}));

    struct Case {
        const char* code;      // current code before the set-up
        const char* becomes;   // current code after it
        const char* text1;
        const char* edition1;
    };
    // The cases run in this order on the same globals. "ENG" is stored back in the file's
    // spelling, and "deu" has no edition file, so the edition text left by the English case before
    // it must be gone.
    const std::vector<Case> cases = {
        {"eng", "eng", "Open", "Open the edition"},
        {"ENG", "eng", "Open", "Open the edition"},
        {"deu", "deu", "Offen", ""},
        {"xyz", "deu", "Offen", ""},  // no such language: the first one found
    };
    for (const Case& c : cases) {
        LanguageCode = c.code;
        ASSERT_TRUE(LoadCurrentLang()) << c.code;
        EXPECT_EQ(LanguageCode, c.becomes);
        EXPECT_EQ(txtGet(1), c.text1) << c.code;
        EXPECT_EQ(txtGet(-1), c.edition1) << c.code;
        ASSERT_EQ(LanguageList.size(), 2u);
        EXPECT_EQ(LanguageList[0].code, "deu");
        EXPECT_EQ(LanguageList[1].displayName, "English");
    }
    // Later tests in the same process find the usual language again.
    LanguageCode = "eng";
}

TEST_F(TextTableTest, NoLanguageFileIsAClearStartUpError) {
    write("Texts/readme.txt", "nothing here\r\n");
    FakeMessageBox box;
    box.expect("No language file was found", vbOK);
    EXPECT_FALSE(LoadCurrentLang());
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    // The message has to name a file that would be accepted, so the user knows what is missing.
    EXPECT_NE(box.messages()[0].text.find("main_eng.txt"), std::string::npos);
    // Entries of an earlier set-up must not survive a scan that finds nothing.
    EXPECT_TRUE(LanguageList.empty());
}

}  // namespace
