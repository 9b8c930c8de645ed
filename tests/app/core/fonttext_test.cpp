// Font texts: the round trip, the default and damaged texts, the readable
// description and the list lookup of the same module.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/fonttext.h"
#include "core/textable.h"

namespace {

// Checks that a font record turned into text and parsed back equals the original, that incomplete
// or odd text still gives a defined record, and that descriptions and list lookups give fixed
// results. The text form is four fields joined by carriage returns: bold, italic, name and size.
// The tests share no fixture; the description test alone loads the global text table and empties
// it again at its end.
TEST(FontText, RoundTripOfAnyNameWithoutCr) {
    const FontRec fonts[] = {{"Arial", 10, true, false},
                             {"Times New Roman", 72, false, true},
                             {"", 0, false, false},
                             {"A;B\tC", -3, true, true},
                             {"Liberation Sans", 32767, false, false}};
    for (const FontRec& f : fonts) EXPECT_EQ(suTextToFont(suFontToText(f)), f) << f.name;
    EXPECT_EQ(suFontToText({"Arial", 10, true, false}), "True\rFalse\rArial\r10");
}

// Wholly empty text gives the default font; once there is one field, missing ones read as False,
// an empty name or size 0, and a fifth field is ignored.
TEST(FontText, DefaultAndDamagedTexts) {
    struct Case {
        std::string text;
        FontRec expect;
    } cases[] = {
        {"", {"Arial", 12, false, false}},             // the default font
        {"True", {"", 0, true, false}},                // only the bold flag
        {"true\rTRUE\rX\r9", {"X", 9, false, false}},  // flags only as "True"
        {"False\rTrue\rCourier New", {"Courier New", 0, false, true}},
        {"False\rFalse\rArial\rbig", {"Arial", 0, false, false}},  // size unreadable
        {"False\rFalse\rArial\r99999", {"Arial", 32767, false, false}},  // clamped
        {"False\rFalse\rArial\r11\rextra", {"Arial", 11, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(suTextToFont(c.text), c.expect) << c.text;
}

TEST(FontText, DescriptionShortensLongNames) {
    QTemporaryDir dir;
    QFile f(dir.filePath("main_eng.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("210    Font:\r\n       bold\r\n       italic\r\n");
    f.close();
    ASSERT_TRUE(txtLoad(f.fileName(), false));

    // The second argument 1 leaves out the leading "Font: ", 0 puts it in front.
    EXPECT_EQ(suFontDescription({"Arial", 10, false, false}, 1), "Arial, 10");
    EXPECT_EQ(suFontDescription({"Arial", 10, true, true}, 0), "Font: Arial, 10 bold italic");
    // 18 characters stay; 19 become the first 16 and "... ".
    EXPECT_EQ(suFontDescription({"ABCDEFGHIJKLMNOPQR", 8, false, false}, 1), "ABCDEFGHIJKLMNOPQR, 8");
    EXPECT_EQ(suFontDescription({"ABCDEFGHIJKLMNOPQRS", 8, false, false}, 1),
              "ABCDEFGHIJKLMNOP... , 8");
    // The table is global, so texts loaded here would otherwise stay for later tests in the
    // process.
    static const TextTableRec empty;
    TextTable = empty;
}

TEST(FontText, ListIndexOfIgnoresCase) {
    EXPECT_EQ(suListIndexOf("Alpha;beta;Gamma", "alpha"), 0);
    EXPECT_EQ(suListIndexOf("Alpha;beta;Gamma", "BETA"), 1);
    EXPECT_EQ(suListIndexOf("Alpha;beta;Gamma", "delta"), -1);
    // An empty list counts as one empty item, found at index 0.
    EXPECT_EQ(suListIndexOf("", ""), 0);
    EXPECT_EQ(suListIndexOf("a;;b", ""), 1);
}

}  // namespace
