// Script lines: the stored text in both versions and the block structure.
#include <gtest/gtest.h>

#include "actions/scriptlines.h"
#include "core/txtutil.h"

namespace {

// Checks how script lines are written to and read from their stored text, and how blocks are found
// in a list of lines. F separates the fields of that text: a version, then the fields of each line
// in turn. The block tests build lists from types alone and ask for the nesting level of a line
// and for the line where a block's next branch or end lies.
const std::string F(1, '\x05');

// The texts are numbered from the size before each push, so the first line is "t0" and a test can
// tell that a line was left in place.
ScriptLines linesOf(std::initializer_list<int16_t> types) {
    ScriptLines out;
    for (int16_t t : types) out.push_back({t, "t" + std::to_string(out.size()), ""});
    return out;
}

TEST(ScriptText, EmptyScriptIsTwoAndReadsAsNothing) {
    EXPECT_EQ(bbScriptToText(0, {}), "2");
    // One line is put in beforehand to show that a refused read leaves the caller's lines alone.
    // The last of the three texts has one field after the version, too few for a whole line.
    ScriptLines lines = linesOf({stComment});
    EXPECT_FALSE(bbScriptFromText("2", lines));
    EXPECT_FALSE(bbScriptFromText("", lines));
    EXPECT_FALSE(bbScriptFromText("2" + F + "1", lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "t0");
}

TEST(ScriptText, VersionOneHasTwoFieldsPerLine) {
    ScriptLines lines;
    // The note contains the separator character itself. It has to be encoded, or the split would
    // cut it in two.
    ASSERT_TRUE(bbScriptFromText("1" + F + "6" + F + txtEncode("a note, with \x05 inside"), lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, stComment);
    EXPECT_EQ(lines[0].text, "a note, with \x05 inside");
    EXPECT_EQ(lines[0].props, "");
}

TEST(ScriptText, RoundTripKeepsEmptyFieldsAndOddTexts) {
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // without the break, the A of ACT would become part of the character code.
    const ScriptLines lines{{stAction, "\x08" "ACTmsgbox\x08hi\x08\x08\x08", "\x07\x06varname\x07x\x07"},
                            {stComment, "", ""},
                            {stLabel, "line1\r\nline2", "break\x03" "1"}};
    const std::string text = bbScriptToText(3, lines);
    EXPECT_TRUE(text.ends_with(F + "9" + F + txtEncode("line1\r\nline2") + F + txtEncode("break\x03" "1")));
    EXPECT_NE(text.find(F + "6" + F + F), std::string::npos);  // empty text and props: empty fields
    ScriptLines back;
    ASSERT_TRUE(bbScriptFromText(text, back));
    EXPECT_EQ(back, lines);
    // The count decides how many lines are written, not the size of the list: 2 of the three give
    // the same text as a list holding just those two.
    EXPECT_EQ(bbScriptToText(2, lines), bbScriptToText(2, ScriptLines(lines.begin(), lines.begin() + 2)));
}

TEST(ScriptText, OddFieldsReadSafely) {
    ScriptLines lines;
    // A type that is no number reads 0.
    ASSERT_TRUE(bbScriptFromText("2" + F + "x" + F + F, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, 0);
    // "2,5" and "2.0" read as version 2 by the tolerant reader; a broken last
    // line is dropped.
    ASSERT_TRUE(bbScriptFromText("2.0" + F + "6" + F + F + F + "9", lines));
    // Four fields follow the version. The 6 and two empty ones make a line; the lone 9 lacks its
    // text and props.
    EXPECT_EQ(lines.size(), 1u);
    // An unknown version leaves the lines alone.
    EXPECT_FALSE(bbScriptFromText("3" + F + "6" + F + F + F, lines));
    EXPECT_EQ(lines.size(), 1u);
}

TEST(ScriptBlocks, KindsLevelsAndMatches) {
    const ScriptLines s = linesOf({stIf, stAction, stElse, stAction, stEndIf});
    // A level is the number of openers before the line less the closers up to and including it.
    // The Else at index 2 is therefore at level 1 like the actions around it, and the End If is
    // back at 0.
    const std::vector<int16_t> levels{0, 1, 1, 1, 0};
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(bbLineLevel(s, k), levels[static_cast<size_t>(k)]) << k;
    // With true the search stops at the next branch of the same block, here the Else; with false
    // it passes over branches to the closing line.
    EXPECT_EQ(bbFindBlockLine(s, 5, 0, true), 2);
    EXPECT_EQ(bbFindBlockLine(s, 5, 0, false), 4);
    EXPECT_EQ(bbFindBlockLine(s, 5, 2, true), 4);
    EXPECT_EQ(bbFindBlockLine(s, 4, 0, false), -1);  // the count bounds the search

    // The types are given as numbers, as they stand in stored scripts. Renumbering one would
    // change how existing scripts read, and this table would then fail.
    const std::vector<std::pair<int16_t, int32_t>> kinds{{0, 0},  {1, 0},  {2, 1},  {3, 2},  {4, 3},
                                                         {5, 3},  {6, 0},  {7, 1},  {8, 0},  {9, 0},
                                                         {10, 1}, {11, 2}, {12, 0}, {13, 0}, {14, 0}};
    for (const auto& [type, kind] : kinds) EXPECT_EQ(bbLineKind({type, "", ""}), kind) << type;
}

TEST(ScriptBlocks, IfInsideLoopAndNestedBranchesSkipped) {
    const ScriptLines s = linesOf({stForEach, stIf, stAction, stEndIf, stNextItem});
    const std::vector<int16_t> levels{0, 1, 2, 1, 0};
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(bbLineLevel(s, k), levels[static_cast<size_t>(k)]) << k;
    // The inner End If at index 3 closes only the inner If, so the search goes on to the Next
    // Item.
    EXPECT_EQ(bbFindBlockLine(s, 5, 0, false), 4);

    // The inner If's Else is no branch of the outer If.
    const ScriptLines n = linesOf({stIfAskYes, stIf, stElse, stEndIf, stElseIf, stEndIf});
    EXPECT_EQ(bbFindBlockLine(n, 6, 0, true), 4);
    EXPECT_EQ(bbFindBlockLine(n, 6, 4, true), 5);
    // More closers than openers give negative levels.
    EXPECT_EQ(bbLineLevel(linesOf({stEndIf, stAction}), 1), -1);
}

}  // namespace
