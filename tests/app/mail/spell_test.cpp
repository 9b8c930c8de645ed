// The Hunspell spell check with a tiny dictionary (data/tt_TT): the user's
// word list on the first check, the answers of the dialog, the shift of
// positions, replace-all by whole words, saving at close, and the fixes in a
// rich-text box.
#include <QFile>
#include <QTextCharFormat>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/spellcheck.h"
#include "core/textable.h"
#include "fake_services.h"
#include "forms/valueels.h"
#include "mail/spell.h"
#include "servers.h"
#include "ui/fileutil.h"
#include "ui/richtextbox.h"

namespace kzmtest {
namespace {

std::string applyFixes(const std::string& text, const std::vector<SpellFix>& fixes) {
    std::string out;
    size_t from = 0;
    for (const SpellFix& f : fixes) {
        out.append(text, from, static_cast<size_t>(f.start) - from);
        out += f.replacement;
        from = static_cast<size_t>(f.start + f.length);
    }
    out.append(text, from, std::string::npos);
    return out;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class SpellTest : public ::testing::Test {
protected:
    struct Asked {
        std::string word;
        std::string suggestions;
        std::string line;
        int32_t start;
    };
    void SetUp() override {
        savedLanguage_ = LanguageCode;
        LanguageCode = "eng";
        folders_.writeProgramFile("Data/spellcodes.txt", "eng tt_TT\n");
        spellHooks().dictionaryFolders = {mailTestData("")};
        spellHooks().ask = [this](const std::string& word, const std::string& suggestions, const std::string& line,
                                  int32_t start) {
            asked_.push_back({word, suggestions, line, start});
            if (answers_.empty()) return std::string("cancel");
            std::string a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        };
        spellHooks().beep = [this] { ++beeps_; };
        setSpellCheckService(&service_);
    }
    void TearDown() override {
        setSpellCheckService(nullptr);
        spellHooksReset();
        LanguageCode = savedLanguage_;
    }
    std::string check(const std::string& text) { return applyFixes(text, service_.checkSpelling(text)); }

    FakeFolders folders_;
    FakeProgress progress_;
    FakeDbLog log_;
    HunspellService service_;
    std::vector<std::string> answers_;
    std::vector<Asked> asked_;
    int beeps_ = 0;
    std::string savedLanguage_;
};

TEST(SpellWords, RunsOfLettersWithInnerApostrophes) {
    const QString text = QStringLiteral("It's r2d2 o'clock, 'quoted' Grüße x");
    std::vector<std::string> words;
    for (const SpellWord& w : spWords(text)) words.push_back(text.mid(w.start, w.length).toStdString());
    EXPECT_EQ(words, (std::vector<std::string>{"It's", "o'clock", "quoted", "Grüße", "x"}));
}

// Suggestions come nearest first: a swap of two letters is one edit, letter
// case does not count; at equal distance a swap first, then a word of the
// same first letter, then the closest length, then the order given.
TEST(SpellOrder, NearestFirst) {
    struct Case {
        const char* word;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"Teh", {"Tech", "Tea", "Ted", "The", "Eh"}, {"The", "Tea", "Ted", "Tech", "Eh"}},
        {"Teh", {"Teheran", "Tehran", "The"}, {"The", "Tehran", "Teheran"}},
        {"Catalogues", {"Uncatalogued", "Catalogue's", "Catalogues"}, {"Catalogues", "Catalogue's", "Uncatalogued"}},
        {"recieve", {"relieve", "receive", "reprieve"}, {"receive", "relieve", "reprieve"}},
        {"adress", {"adores", "address", "dress"}, {"address", "dress", "adores"}},
        // Hunspell may give the shorter word first: the first letter decides.
        {"adress", {"dress", "address"}, {"address", "dress"}},
        {"freind", {"fiend", "reined", "friend"}, {"friend", "fiend", "reined"}},
        {"HOUSE", {"mouse", "house"}, {"house", "mouse"}},
    };
    for (const Case& c : cases) EXPECT_EQ(spSuggestionOrder(c.word, c.in), c.out) << c.word;
}

// The language's own dictionary first, then its other regions found in any
// folder, each once; without its own dictionary nothing.
TEST(SpellDictionaries, OwnFirstThenTheLanguagesOtherRegions) {
    FakeFolders folders;
    for (const char* f : {"a/en_US.aff", "a/en_US.dic", "b/en_GB.aff", "b/en_GB.dic", "b/en_US.aff", "b/en_US.dic",
                          "b/de_DE.aff", "b/de_DE.dic", "a/en_AU.dic"})
        folders.writeProgramFile(f, "x");
    const QString a = folders.programFolder() + "a/", b = folders.programFolder() + "b/";
    EXPECT_EQ(spDictionaryFiles("en_US", {a, b}), (std::vector<QString>{a + "en_US", b + "en_GB"}));
    EXPECT_EQ(spDictionaryFiles("en_GB", {a, b}), (std::vector<QString>{b + "en_GB", a + "en_US"}));
    EXPECT_EQ(spDictionaryFiles("de_DE", {a, b}), (std::vector<QString>{b + "de_DE"}));
    EXPECT_TRUE(spDictionaryFiles("fr_FR", {a, b}).empty());
}

TEST(SpellEditsTest, EditsComeBackAgainstTheOriginal) {
    SpellEdits e("Teh cat sat");
    e.replace(0, 3, "Thw");
    e.replace(0, 3, "The");      // the same word twice: one fix
    e.replace(4, 3, "doggy");    // longer
    e.replace(10, 3, "sits");    // after the shift
    EXPECT_EQ(e.text(), "The doggy sits");
    const std::vector<SpellFix> fixes = e.fixes();
    ASSERT_EQ(fixes.size(), 3u);
    EXPECT_EQ(fixes[0].start, 0);
    EXPECT_EQ(fixes[0].length, 3);
    EXPECT_EQ(fixes[0].replacement, "The");
    EXPECT_EQ(fixes[1].start, 4);
    EXPECT_EQ(fixes[2].start, 8);
    EXPECT_EQ(fixes[2].replacement, "sits");
    // A word put back as it was is no fix.
    SpellEdits back("abc def");
    back.replace(4, 3, "xyz");
    back.replace(4, 3, "def");
    EXPECT_TRUE(back.fixes().empty());
}

TEST_F(SpellTest, FirstCheckMakesAnEmptyListWhenNoneIsShipped) {
    EXPECT_EQ(check("the dog"), "the dog");
    EXPECT_EQ(readFile(txtSpellDictPath()), QByteArray());
    ASSERT_FALSE(progress_.calls().empty());
    EXPECT_EQ(progress_.calls().front().percent, 30);
    EXPECT_EQ(progress_.calls().front().text, "Loading Dictionary...");
    EXPECT_TRUE(progress_.calls().front().showNow);
    EXPECT_EQ(progress_.calls().back().percent, 200);
    EXPECT_TRUE(asked_.empty());
}

TEST_F(SpellTest, TheShippedListSeedsTheUsersList) {
    folders_.writeProgramFile("Texts/dict_eng.txt", "Zork\n");
    EXPECT_EQ(check("Zork the dog"), "Zork the dog");
    EXPECT_EQ(readFile(txtSpellDictPath()), QByteArray("Zork\n"));
    EXPECT_TRUE(asked_.empty());
}

TEST_F(SpellTest, AReplacementShiftsTheLaterPositions) {
    // A six-letter word at 10 replaced by five letters moves a word reported
    // at 30 to 29.
    const std::string u = "the dog a wronng is a dog mat xyzzy";
    ASSERT_EQ(u.find("xyzzy"), 30u);
    answers_ = {"replace\r\nwrong", "skip\r\nxyzzy"};
    EXPECT_EQ(check(u), "the dog a wrong is a dog mat xyzzy");
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[0].start, 10);
    EXPECT_EQ(asked_[1].word, "xyzzy");
    EXPECT_EQ(asked_[1].start, 29);
    EXPECT_EQ(asked_[1].line, "the dog a wrong is a dog mat xyzzy");
}

TEST_F(SpellTest, SkipAllKeepsTheWordForTheRunWithItsCase) {
    answers_ = {"skip_all\r\nTeh", "skip\r\nteh"};
    EXPECT_EQ(check("Teh dog Teh teh"), "Teh dog Teh teh");
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[0].word, "Teh");
    EXPECT_EQ(asked_[1].word, "teh");
    // Another text later in the run: Teh passes, teh is asked again.
    answers_ = {"skip\r\nteh"};
    EXPECT_EQ(check("Teh\r\nteh"), "Teh\r\nteh");
    ASSERT_EQ(asked_.size(), 3u);
    EXPECT_EQ(asked_[2].word, "teh");
    EXPECT_EQ(asked_[2].line, "teh");
    EXPECT_EQ(asked_[2].start, 0);
}

TEST_F(SpellTest, ReplaceAllChangesWholeWordsAnyCaseAndChecksAgain) {
    answers_ = {"replace_all\r\ndog", "skip\r\nzzz"};
    EXPECT_EQ(check("cat Cat concatenate cat zzz"), "dog dog concatenate dog zzz");
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[0].word, "cat");
    // The fresh check from the start meets zzz once.
    EXPECT_EQ(asked_[1].word, "zzz");
    EXPECT_EQ(asked_[1].start, 24);
}

TEST_F(SpellTest, AnswersAndTheirEffects) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        const char* text;
        const char* result;
        size_t asked;
        int beeps;
    } cases[] = {
        {"empty first line goes on", {"\r\nfoo", "replace\r\nthe"}, "Teh dgo", "Teh the", 2, 0},
        {"unknown command is a skip", {"later\r\nx", "skip\r\ny"}, "Teh dgo", "Teh dgo", 2, 0},
        {"cancel ends", {"replace\r\nThe", "cancel"}, "Teh dgo zzz", "The dgo zzz", 2, 0},
        {"malformed answer beeps and ends", {"replace\r\nThe", "replace"}, "Teh dgo zzz", "The dgo zzz", 2, 1},
        {"words with digits are left", {}, "abc1 2x the", "abc1 2x the", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked_.clear();
        beeps_ = 0;
        answers_ = c.answers;
        EXPECT_EQ(check(c.text), c.result);
        EXPECT_EQ(asked_.size(), c.asked);
        EXPECT_EQ(beeps_, c.beeps);
    }
}

TEST_F(SpellTest, AddReplacesAndIsSavedAtClose) {
    answers_ = {"add\r\nZorp"};
    EXPECT_EQ(check("Zorq the"), "Zorp the");
    // The added word is known from now on.
    EXPECT_EQ(check("Zorp"), "Zorp");
    EXPECT_EQ(asked_.size(), 1u);
    QFile::remove(txtSpellDictPath());
    service_.save();
    EXPECT_EQ(readFile(txtSpellDictPath()), QByteArray("Zorp\n"));
}

TEST_F(SpellTest, NoCheckSavesNothing) {
    service_.save();
    EXPECT_FALSE(QFile::exists(txtSpellDictPath()));
}

TEST_F(SpellTest, WithoutADictionaryOneLineSaysSoAndNothingIsChecked) {
    spellHooks().dictionaryFolders = {folders_.programFolder()};
    EXPECT_EQ(check("Teh cat"), "Teh cat");
    EXPECT_EQ(check("Teh dgo"), "Teh dgo");
    EXPECT_TRUE(asked_.empty());
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].text.find("No spelling dictionary"), std::string::npos);
}

// A dictionary in a single-byte character set: the words go to it and its
// suggestions come back through that set.
TEST_F(SpellTest, ADictionaryInLatin1JudgesAndSuggestsInItsSet) {
    folders_.writeProgramFile("Data/hunspell/ll_LL.aff", "SET ISO8859-1\nTRY \xef\xe9iea\n");
    folders_.writeProgramFile("Data/hunspell/ll_LL.dic", "2\ncaf\xe9\nna\xefve\n");
    folders_.writeProgramFile("Data/spellcodes.txt", "eng ll_LL\n");
    spellHooks().dictionaryFolders = {folders_.programFolder() + QStringLiteral("Data/hunspell/")};
    const std::string text = codecFromQString(QStringLiteral("caf\u00e9 naive"));
    answers_ = {"cancel"};
    EXPECT_EQ(check(text), text);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].word, "naive");
    EXPECT_EQ(asked_[0].suggestions, codecFromQString(QStringLiteral("na\u00efve")));
}

// In a database whose code page lacks a suggestion's letters that
// suggestion is not offered: chosen, it would be stored with "?".
TEST_F(SpellTest, NoSuggestionHoldsLettersTheDatabaseLacks) {
    ASSERT_FALSE(codecIsUnicode());
    folders_.writeProgramFile("Data/hunspell/ll_LL.aff", "SET UTF-8\nTRY \xC5\xBCr\n");  // ż r
    folders_.writeProgramFile("Data/hunspell/ll_LL.dic", "2\n\xC5\xBC\xC3\xB3" "dka\nr\xC3\xB3" "dka\n");  // żódka ródka
    folders_.writeProgramFile("Data/spellcodes.txt", "eng ll_LL\n");
    spellHooks().dictionaryFolders = {folders_.programFolder() + QStringLiteral("Data/hunspell/")};
    const std::string text = codecFromQString(QStringLiteral("\u00f3dka"));  // ódka
    answers_ = {"cancel"};
    EXPECT_EQ(check(text), text);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].suggestions, codecFromQString(QStringLiteral("r\u00f3dka")));
}

TEST_F(SpellTest, FixesInARichTextBoxKeepTheOtherWordsFormatting) {
    RichTextBox box;
    box.setPlainText(QStringLiteral("Teh bold dog"));
    QTextCursor bold(box.document());
    bold.setPosition(4);
    bold.setPosition(8, QTextCursor::KeepAnchor);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(heavy);
    answers_ = {"replace\r\nThe", "skip\r\nbold"};
    EXPECT_TRUE(elSpellCheckRichText(box));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("The bold dog"));
    QTextCursor at(box.document());
    at.setPosition(6);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(2);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
}

}  // namespace
}  // namespace kzmtest
