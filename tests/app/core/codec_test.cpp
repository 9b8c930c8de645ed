// The code-page codec: tables agree with glibc's iconv, every byte round-trips,
// missing characters become "?", case tables fold as the code page does.
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "codepages.h"
#include "core/codec.h"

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

}  // namespace
