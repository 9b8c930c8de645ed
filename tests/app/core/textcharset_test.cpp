// Reading a text file's bytes: UTF-8 when they are valid UTF-8 (the
// byte-order mark dropped), else the chosen character set, Windows-1252
// when none is chosen; and the names the writing side knows.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "core/codec.h"
#include "core/textcharset.h"

namespace {

// An empty charset means that none was chosen; what is printed when a case fails.
struct ReadCase {
    const char* what;
    std::string bytes;
    const char* charset;
    QString text;
};

TEST(TextCharset, ReadTakesUtf8WhenValidElseTheChosenSet) {
    // Some literals are split, as in "\xAD" "a", because a hex escape takes every hex digit that
    // follows and would swallow the letter a.
    const ReadCase cases[] = {
        // Valid UTF-8 wins over any chosen set.
        {"UTF-8", "Luc\xC3\xAD" "a G\xC3\xB3mez", "", QStringLiteral(u"Lucía Gómez")},
        {"UTF-8 with another set chosen", "Luc\xC3\xAD" "a", "windows-1251", QStringLiteral(u"Lucía")},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", "", QStringLiteral(u"\U0001F600")},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "Caf\xC3\xA9", "", QStringLiteral(u"Café")},
        {"byte-order mark alone", "\xEF\xBB\xBF", "", QString()},
        {"empty", "", "windows-1250", QString()},
        {"plain ASCII", "a;b\r\n", "", QStringLiteral("a;b\r\n")},
        // Not UTF-8: the chosen set, Windows-1252 without one.
        {"Latin-1 byte E8 by default", "Lumi\xE8re", "", QStringLiteral(u"Lumière")},
        {"Windows-1252 0x80..0x9F", "\x80 \x93x\x94 \x9C", "", QStringLiteral(u"€ “x” œ")},
        {"Windows-1252 named", "\x80", "Windows-1252", QStringLiteral(u"€")},
        {"Latin-1 named: 0x80 is a control", "\x80\xE8", "iso-8859-1", QString(QChar(0x80)) + QChar(0xE8)},
        {"Windows-1250 named", "\x8A" "koda", "cp1250", QStringLiteral(u"Škoda")},
        {"Windows-1251 named", "\xCC\xE8\xF0", "windows-1251", QStringLiteral(u"Мир")},
        {"UTF-8 named but the bytes are not", "Lumi\xE8re", "utf-8", QStringLiteral(u"Lumière")},
        {"an unknown name", "Lumi\xE8re", "klingon", QStringLiteral(u"Lumière")},
        {"byte-order mark with invalid bytes", "\xEF\xBB\xBF\xE8", "", QStringLiteral(u"ï»¿è")},
        // Malformed UTF-8 is no UTF-8.
        {"truncated two-byte at the end", "Luc\xC3", "", QStringLiteral(u"LucÃ")},
        {"truncated three-byte at the end", "x\xE2\x82", "", QStringLiteral("x") + QChar(0xE2) + QChar(0x201A)},
        {"overlong slash", "\xC0\xAF", "", QStringLiteral(u"À¯")},
        {"encoded surrogate", "\xED\xA0\x80", "", QString(QChar(0xED)) + QChar(0xA0) + QChar(0x20AC)},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "", QString(QChar(0xF4)) + QChar(0x90) + QChar(0x20AC) + QChar(0x20AC)},
        {"lone continuation byte", "a\xA9", "", QStringLiteral(u"a©")},
    };
    // A single malformed sequence turns the whole text over to the chosen set. That is why a
    // byte-order mark before invalid bytes is kept and reads as three characters. C0 AF would
    // otherwise decode to a slash, ED A0 80 to the surrogate D800 and F4 90 80 80 to 110000, just
    // past the last code point.
    for (const ReadCase& c : cases) {
        EXPECT_EQ(codecReadText(c.bytes, c.charset), c.text) << c.what;
    }
}

TEST(TextCharset, ReadStoredGivesTheDatabaseCodePage) {
    // The result is in the bytes of the current code page, so the page is set before each group:
    // C3 AD becomes the single byte ED in 1252.
    codecSetCodePage(1252);
    EXPECT_EQ(codecReadStored("Luc\xC3\xAD" "a G\xC3\xB3mez", ""), "Luc\xED" "a G\xF3mez");
    // ED followed by "a" is no valid UTF-8, so it is read as Windows-1252 and comes back
    // unchanged.
    EXPECT_EQ(codecReadStored("Luc\xED" "a", ""), "Luc\xED" "a");
    // A character the code page lacks becomes "?".
    EXPECT_EQ(codecReadStored("\xD0\x9C\xC3\xA9", ""), "?\xE9");
    codecSetCodePage(1251);
    EXPECT_EQ(codecReadStored("\xD0\x9C", ""), "\xCC");
    // A lone CC is an unfinished UTF-8 sequence, so the named set decides.
    EXPECT_EQ(codecReadStored("\xCC", "windows-1251"), "\xCC");
    // The page is global and is left at 1252 for the tests that follow.
    codecSetCodePage(1252);
}

TEST(TextCharset, NamesAndWriting) {
    struct NameCase {
        const char* name;
        int page;
    };
    // Page 0 means an unknown name. Letter case is ignored, but the number must be complete, fit
    // its type and be a supported page: "cp12x2", the eleven-digit number and 1200 all fail.
    const NameCase names[] = {
        {"utf-8", kCharsetUtf8}, {"UTF8", kCharsetUtf8},      {"latin1", kCharsetLatin1}, {"ISO-8859-1", kCharsetLatin1},
        {"windows-1250", 1250},  {"CP1251", 1251},            {"cp874", 874},             {"windows-1200", 0},
        {"windows-", 0},         {"windows-99999999999", 0},  {"", 0},                    {"cp12x2", 0},
    };
    for (const NameCase& n : names) EXPECT_EQ(codecCharsetPage(n.name), n.page) << n.name;
    const QString text = QStringLiteral(u"Škoda €");
    EXPECT_EQ(codecWriteText(text, "utf-8"), "\xC5\xA0koda \xE2\x82\xAC");
    // Without a set, writing uses UTF-8, although reading falls back to Windows-1252 for bytes
    // that are not UTF-8.
    EXPECT_EQ(codecWriteText(text, ""), "\xC5\xA0koda \xE2\x82\xAC");
    EXPECT_EQ(codecWriteText(text, "windows-1250"), "\x8Akoda \x80");
    // Latin-1 has neither character, so each becomes "?" and the rest is kept.
    EXPECT_EQ(codecWriteText(text, "latin1"), "?koda ?");
    // What is written is read back the same.
    for (const char* set : {"utf-8", "windows-1250", "windows-1252"})
        EXPECT_EQ(codecReadText(codecWriteText(QStringLiteral(u"Škoda"), set), set), QStringLiteral(u"Škoda")) << set;
}

}  // namespace
