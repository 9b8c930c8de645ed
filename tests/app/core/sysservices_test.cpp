// Boolean texts of stored texts and the character-set name of the code page.
#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/sysservices.h"

namespace {

TEST(SysServices, BooleanTexts) {
    EXPECT_EQ(sysBoolToText(1), "True");
    EXPECT_EQ(sysBoolToText(-1), "True");
    EXPECT_EQ(sysBoolToText(true), "True");
    EXPECT_EQ(sysBoolToText(0), "False");
    EXPECT_EQ(sysBoolTo01(-1), 1);
    EXPECT_EQ(sysBoolTo01(7), 1);
    EXPECT_EQ(sysBoolTo01(0), 0);
    EXPECT_TRUE(sysTextToBool("True"));
    // Only the exact text "True" reads as true. Even "1" and "-1" are false, although those
    // numbers are written as "True", so numbers must go through sysBoolToText first.
    for (const char* t : {"true", "TRUE", " True", "True ", "-1", "1", "", "False"})
        EXPECT_FALSE(sysTextToBool(t)) << "'" << t << "'";
    EXPECT_TRUE(sysTextToBool(sysBoolToText(-1)));
    EXPECT_FALSE(sysTextToBool(sysBoolToText(0)));
}

TEST(SysServices, CharsetNameFollowsTheCodePageInUse) {
    // The code page is shared by the whole process, so it is saved here and restored at the end.
    const int saved = codecCodePage();
    const std::pair<int, const char*> cases[] = {
        {1252, "windows-1252"}, {1251, "windows-1251"}, {1250, "windows-1250"},
        {874, "windows-874"},   {9999, "windows-1252"},  // unsupported: the default
    };
    for (auto [page, name] : cases) {
        codecSetCodePage(page);
        EXPECT_EQ(sysCharsetName(), name) << page;
    }
    // The loop ended on the default page, so the name windows-1251 can only come from this call.
    codecSetCharSet(204);
    EXPECT_EQ(sysCharsetName(), "windows-1251");
    codecSetCodePage(saved);
}

}  // namespace
