// Tag stripping and character-code lists.
#include <gtest/gtest.h>

#include "core/textcodes.h"

TEST(TextCodes, StripTags) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},     // nothing to strip: no blanks added
        {"<b>x</b>", " x "},              // the added blanks stay
        {"a > b", " a "},                 // ">" opens a tag as well
        {"<p>one</p><p>two", " onetwo "},
        {"", ""},
        {"<", " "},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(psStripTags(in), out) << in;
}

TEST(TextCodes, CodesRoundTrip) {
    EXPECT_EQ(suTextToCodes("abc"), "97:98:99");
    EXPECT_EQ(suTextToCodes(""), "");
    const std::string bytes = std::string("\x00\x7f\xe9\xff;", 5);
    EXPECT_EQ(suTextToCodes(bytes), "0:127:233:255:59");
    EXPECT_EQ(suCodesToText(suTextToCodes(bytes)), bytes);
    EXPECT_EQ(suCodesToText(""), "");
    // Codes outside a byte are skipped; pieces are read as numbers.
    EXPECT_EQ(suCodesToText("97:-1:256:98: 99 :1000000"), "abc");
    EXPECT_EQ(suCodesToText("97.4"), "a");
}
