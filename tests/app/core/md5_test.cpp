// MD5 digest: the RFC 1321 test suite and the byte rules of texts.
#include "core/md5.h"

#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"

namespace {

TEST(Md5, Rfc1321Suite) {
    struct Case {
        std::string in;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890"
         "1234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // 55 bytes fit one block with the padding, 56 need a second one.
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
    };
    for (const auto& c : cases) EXPECT_EQ(sysMD5(c.in), c.digest) << c.in.size();
}

TEST(Md5, EveryByteValueCounts) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(sysMD5(all), "E2C865DB4162BED963BFAA9EF6AC18F0");
    EXPECT_NE(sysMD5("ABC"), sysMD5("abc"));
}

TEST(Md5, TextCharactersBecomeCodePageBytes) {
    codecSetCodePage(1252);
    // U+00E4 is byte E4 in code page 1252; a character it lacks becomes "?".
    EXPECT_EQ(sysMD5(codecFromQString(QString::fromUtf8("\xC3\xA4"))), sysMD5("\xE4"));
    EXPECT_EQ(sysMD5(codecFromQString(QString::fromUtf8("x\xE4\xB8\xADy"))), sysMD5("x?y"));
}

}  // namespace
