// The code-page codec: tables agree with glibc's iconv, every byte round-trips,
// missing characters become "?", case tables fold as the code page does.
#include <iconv.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "codepages.h"
#include "core/codec.h"
#include "core/textable.h"

namespace {

const int kPages[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874};

// The code point glibc gives for one byte, or -1 when it calls it undefined.
long iconvCodePoint(int page, unsigned char byte) {
    std::string name = "CP" + std::to_string(page);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
    char in[1] = {static_cast<char>(byte)};
    char out[16] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    if (r != static_cast<size_t>(-1)) iconv(cd, nullptr, nullptr, &op, &ol);  // flush
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || op - out != 4) return -1;
    return static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
           static_cast<unsigned char>(out[2]) << 16;
}

TEST(Codec, TablesAgreeWithIconvForEveryDefinedByte) {
    for (int page : kPages) {
        for (int b = 0; b < 256; ++b) {
            long expect = iconvCodePoint(page, static_cast<unsigned char>(b));
            ASSERT_NE(expect, -2) << "iconv lacks CP" << page;
            char16_t got = cp::toUnicode(page, static_cast<unsigned char>(b));
            if (expect >= 0)
                EXPECT_EQ(got, expect) << "CP" << page << " byte " << b;
            else
                EXPECT_EQ(got, b) << "undefined byte keeps its value, CP" << page << " byte " << b;
        }
    }
}

TEST(Codec, EveryByteRoundTripsThroughQString) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    for (int page : kPages) {
        QString q = codecToQString(all, page);
        ASSERT_EQ(q.size(), 256);
        EXPECT_EQ(codecFromQString(q, page), all) << "CP" << page;
    }
}

TEST(Codec, MissingCharactersBecomeQuestionMarks) {
    // Cyrillic in 1252, the euro sign and an emoji (a surrogate pair) in 1251.
    EXPECT_EQ(codecFromQString(QString::fromUtf8("a\xD0\x96z"), 1252), "a?z");
    EXPECT_EQ(codecFromQString(QString::fromUtf8("\xE2\x82\xAC"), 1251), "\x88");
    EXPECT_EQ(codecFromQString(QString::fromUtf8("x\xF0\x9F\x98\x80y"), 1251), "x?y");
}

TEST(Codec, CharSetOptionsSelectTheirCodePages) {
    struct Case {
        int option;
        int page;
    };
    const Case cases[] = {{0, 1252}, {1, 1252}, {238, 1250}, {204, 1251}, {161, 1253},
                          {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {163, 1258},
                          {222, 874}, {7, 1252}};
    for (const auto& c : cases) {
        codecSetCharSet(c.option);
        EXPECT_EQ(codecCodePage(), c.page) << "option " << c.option;
    }
    codecSetCodePage(1251);
    EXPECT_EQ(codecToQString("\xC0"), QString::fromUtf8("\xD0\x90"));  // А
    codecSetCodePage(999);
    EXPECT_EQ(codecCodePage(), 1252);
}

TEST(Codec, CaseFoldingFollowsTheCodePage) {
    EXPECT_TRUE(cp::equalNoCase(1252, "\xC4pfel", "\xE4PFEL"));  // Äpfel / äPFEL
    EXPECT_FALSE(cp::equalNoCase(1252, "abc", "abd"));
    EXPECT_TRUE(cp::equalNoCase(1251, "\xC0\xC1", "\xE0\xE1"));  // АБ / аб
    EXPECT_TRUE(cp::equalNoCase(1250, "\x8A", "\x9A"));          // Š / š
    EXPECT_EQ(cp::toUpper(1253, "\xE1"), "\xC1");                 // α → Α
    EXPECT_EQ(cp::toLower(1252, "\xDF"), "\xDF");                 // ß has no single-byte pair
    EXPECT_LT(cp::compareNoCase(1252, "apple", "Banana"), 0);
    EXPECT_GT(cp::compareNoCase(1252, "abc", "AB"), 0);
    EXPECT_EQ(cp::findNoCase(1252, "Der \xC4rger", "\xE4rg"), 4u);
    EXPECT_EQ(cp::findNoCase(1252, "abc", ""), 0u);
    EXPECT_EQ(cp::findNoCase(1252, "abc", "x", 5), std::string_view::npos);
    EXPECT_EQ(cp::findNoCase(1252, "ab", "abc"), std::string_view::npos);
}

// The names every text path is tried with.
const char* const kNames[] = {"\xC5\x81\xC3\xB3""d\xC5\xBA",                  // Łódź
                              "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87",          // Żółć
                              "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",  // Ελληνικά
                              "\xE6\x9D\xB1\xE4\xBA\xAC",                     // 東京
                              "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e",          // Crème brûlée
                              "Party \xF0\x9F\x8E\x89"};                        // an emoji

// Switches the codec to UTF-8 storage for one test and back.
struct UnicodeStorage {
    UnicodeStorage() { codecSetUnicode(true); }
    ~UnicodeStorage() { codecSetUnicode(false); }
};

TEST(CodecUtf8, EveryNameIsStoredAsItsUtf8BytesAndReadBack) {
    UnicodeStorage on;
    EXPECT_EQ(codecCodePage(), cp::kUtf8);
    for (const char* name : kNames) {
        const QString q = QString::fromUtf8(name);
        EXPECT_EQ(codecFromQString(q), name);
        EXPECT_EQ(codecToQString(name), q);
        EXPECT_TRUE(codecUnfit(q).isEmpty()) << name;
    }
}

TEST(CodecUtf8, SingleBytePageComesBackWhenADatabaseHasNoMark) {
    codecSetCharSet(238);
    {
        UnicodeStorage on;
        EXPECT_EQ(codecCodePage(), cp::kUtf8);
        EXPECT_EQ(codecSingleBytePage(), 1250);
    }
    EXPECT_EQ(codecCodePage(), 1250);
    EXPECT_EQ(codecToQString("\xA3"), QString::fromUtf8("\xC5\x81"));  // Ł read exactly as before
    codecSetCharSet(0);
}

TEST(CodecUtf8, UnfitNamesEachLetterTheCodePageLacksOnce) {
    const QString typed = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA \xC3\x9C""bersetzungen \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC \xC5\x81");
    struct Case {
        int page;
        const char* unfit;
    };
    const Case cases[] = {
        {1252, "\xC5\x81\xC5\xBA\xE6\x9D\xB1\xE4\xBA\xAC"},  // Ł ź 東 京 (ó, Ü and – fit)
        {1250, "\xE6\x9D\xB1\xE4\xBA\xAC"},                     // 東 京
        {1251, "\xC5\x81\xC3\xB3\xC5\xBA\xC3\x9C\xE6\x9D\xB1\xE4\xBA\xAC"},
        {cp::kUtf8, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(codecUnfit(typed, c.page), QString::fromUtf8(c.unfit)) << c.page;
    // An emoji is one letter (a surrogate pair), named whole.
    EXPECT_EQ(codecUnfit(QString::fromUtf8("a\xF0\x9F\x8E\x89"), 1252), QString::fromUtf8("\xF0\x9F\x8E\x89"));
    const std::string message = codecUnfitMessage(QString::fromUtf8("\xC5\x81\xF0\x9F\x8E\x89"));
    EXPECT_NE(message.find("\xC5\x81 \xF0\x9F\x8E\x89"), std::string::npos) << message;
}

// The refusal's words are the texts table's, in the language loaded: the
// letters go where it puts them.
TEST(CodecUtf8, UnfitMessageTakesItsWordsFromTheTexts) {
    QTemporaryDir dir;
    QFile f(dir.filePath("main_pol.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("8190   Zestaw znak\xF3w bazy nie ma [*]; tekst nie zosta\xB3 przyj\xEAty.\r\n");
    f.close();
    codecSetCharSet(238);  // the file's bytes are in code page 1250, as the database's
    ASSERT_TRUE(txtLoad(f.fileName(), false));
    EXPECT_EQ(codecUnfitMessage(QString::fromUtf8("\xE6\x9D\xB1\xF0\x9F\x8E\x89")),
              "Zestaw znak\xC3\xB3w bazy nie ma \xE6\x9D\xB1 \xF0\x9F\x8E\x89; tekst nie zosta\xC5\x82 przyj\xC4\x99ty.");
    static const TextTableRec empty;
    TextTable = empty;
    codecSetCharSet(0);
    // Without texts the letters are still named.
    EXPECT_EQ(codecUnfitMessage(QString::fromUtf8("\xC5\x81")), "\xC5\x81");
}

// Outside text on its way to a parse: each letter the code page lacks is
// marked with its UTF-8 bytes, so that a value holding one names it; the
// rest is the stored bytes.
TEST(CodecUtf8, MarkedLettersAreNamedAndShownPlain) {
    const QString text = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA \xE6\x9D\xB1 \xF0\x9F\x8E\x89 Cr\xC3\xA8me");
    const std::string marked = codecFromQStringMarked(text);  // code page 1252
    EXPECT_EQ(marked, "\x08\xC5\x81\xF3""d\x08\xC5\xBA \x08\xE6\x9D\xB1 \x08\xF0\x9F\x8E\x89 Cr\xE8me");
    EXPECT_EQ(codecMarkedLetters(marked), QString::fromUtf8("\xC5\x81\xC5\xBA\xE6\x9D\xB1\xF0\x9F\x8E\x89"));
    EXPECT_EQ(codecMarkedPlain(marked), "?\xF3""d? ? ? Cr\xE8me");
    EXPECT_EQ(codecMarkedPlain(marked.substr(0, 8), true), "<U+0141>\xF3""d<U+017A>");
    // A mark without a whole letter after it (a Chr(8) of the text, a letter
    // cut apart) names none; a text without a mark holds none.
    EXPECT_TRUE(codecMarkedLetters(marked.substr(0, 2)).isEmpty());
    EXPECT_TRUE(codecMarkedLetters("a\x08{\\rtf1}").isEmpty());
    EXPECT_EQ(codecMarkedPlain("a\x08{"), "a\x08{");
    EXPECT_TRUE(codecMarkedLetters("Cr\xE8me").isEmpty());
    EXPECT_EQ(codecUnfitCodes(QString::fromUtf8("\xC5\x81\xF0\x9F\x8E\x89")), "U+0141 U+1F389");
    // In UTF-8 every letter is stored: nothing is marked.
    UnicodeStorage on;
    EXPECT_EQ(codecFromQStringMarked(text), text.toStdString());
}

TEST(CodecUtf8, CaseFoldingWorksOnLetters) {
    const int u = cp::kUtf8;
    EXPECT_TRUE(cp::equalNoCase(u, "\xC5\x81\xC3\x93""D\xC5\xB9", "\xC5\x82\xC3\xB3""d\xC5\xBA"));  // ŁÓDŹ / łódź
    EXPECT_TRUE(cp::equalNoCase(u, "\xCE\x95\xCE\x9B", "\xCE\xB5\xCE\xBB"));                          // ΕΛ / ελ
    EXPECT_TRUE(cp::equalNoCase(u, "\xD0\x96", "\xD0\xB6"));                                              // Ж / ж
    EXPECT_FALSE(cp::equalNoCase(u, "\xE6\x9D\xB1", "\xE4\xBA\xAC"));
    EXPECT_EQ(cp::toUpper(u, "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 x"), "\xC5\xBB\xC3\x93\xC5\x81\xC4\x86 X");  // ŻÓŁĆ X
    EXPECT_EQ(cp::toLower(u, "A\xE6\x9D\xB1\xFF"), "a\xE6\x9D\xB1\xFF");  // a stray byte stays
    // Positions are byte offsets at a letter's first byte; a byte inside a
    // letter never starts a match.
    EXPECT_EQ(cp::findNoCase(u, "Stadt \xC5\x81\xC3\xB3""d\xC5\xBA", "\xC5\x82\xC3\x93"), 6u);
    EXPECT_EQ(cp::findNoCase(u, "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE4\xBA\xAC"), 3u);
    EXPECT_EQ(cp::findNoCase(u, "\xE6\x9D\xB1", "\x9D\xB1"), std::string_view::npos);
    EXPECT_EQ(cp::findNoCase(u, "ab", ""), 0u);
    // Order is the letters' order (Ł after Z, 東 after every Latin letter).
    EXPECT_LT(cp::compareNoCase(u, "zebra", "\xC5\x81\xC3\xB3""d\xC5\xBA"), 0);
    EXPECT_LT(cp::compareNoCase(u, "\xC5\x82", "\xE6\x9D\xB1"), 0);
    EXPECT_GT(cp::compareNoCase(u, "abc", "AB"), 0);
    EXPECT_EQ(codecLower("X"), "x");
}

TEST(CodecUtf8, LettersAreCountedAndCutWhole) {
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";
    const std::string emoji = "\xF0\x9F\x8E\x89!";
    {
        UnicodeStorage on;
        EXPECT_EQ(codecCharCount(tokyo), 2u);
        EXPECT_EQ(codecCharBytes(tokyo, 1), 3u);
        EXPECT_EQ(codecCharBytes(tokyo, 5), 6u);
        EXPECT_EQ(codecCharCount(emoji), 2u);
        EXPECT_EQ(codecCharBytes(emoji, 1), 4u);
        EXPECT_EQ(codecCharCount("\xC5"), 1u);  // a cut letter counts as one
    }
    EXPECT_EQ(codecCharCount(tokyo), 6u);  // single bytes: one byte, one letter
    EXPECT_EQ(codecCharBytes(tokyo, 4), 4u);
}

}  // namespace
