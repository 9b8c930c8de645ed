// The line list: every row a script line turns into (number and letters,
// icon, indentation, colours, hidden rows, the summary of a collapsed
// block) and the structure check, on the rows of the real grid.
#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "records/paramtexts.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scriptlist.h"
#include "scriptwin_fixture.h"

namespace kzmtest {
namespace {

// Treats the line list as data: script lines go into Lines and ScriptLineCount, RefreshLineList
// turns them into grid rows, and the tests read text, picture, colours and heights back from the
// grid's model. Expected texts come from the same text table and describing functions the program
// uses, so what is pinned is how the parts are joined, not their wording. The structure check is
// tested on bare lines, where it returns an index and a message, and through the form's
// CheckScript, which also selects the line and tells the user. Script lines count from 0 and grid
// rows from 1.
class LineListTest : public ScriptWinTest {};

// The condition's text stands between two joining blanks, so an empty one leaves both of them: "If
// then".
std::string ifText() { return txtGet(1798, 0) + " " + tfParamValueText(161, "") + " " + txtGet(1798, 3); }
// The row's text really ends in a blank, and the comparison is exact, so it belongs to the
// expected text.
std::string endIfText() { return txtGet(1798, 4) + " "; }
std::string describe(const std::string& l) { return bbDescribeActionLine(l, false); }

TEST_F(LineListTest, RowsOfEachKindOfLine) {
    const std::string setA = act("setfield", "a");
    const std::string setB = act("setfield", "b");
    const std::string setC = act("setfield", "c");
    const std::string varX = act("var_str", "x", "1");
    struct Case {
        const char* what;
        ScriptLines lines;
        // Index of the script line to look at, from 0; the loop adds one to get its grid row.
        int row;
        // A text and not a number, since letters for a breakpoint or a line turned off may follow
        // the digits.
        std::string number;
        std::string text;
        std::string icon;  // key in the menu image list, "" none
        int32_t fore;
        int32_t back;
        // For the row itself being hidden inside a collapsed block; the head of such a block stays
        // in view.
        bool hidden;
        // Marks the head of a block whose lines are hidden.
        bool underline;
    };
    const int32_t blue = kLineBlockFore, white = kLineWhite;
    // In "collapsed head" three actions are hidden: the comment between them is passed over, A and
    // B are described, and C only adds the "...". In "collapsed up to else" one action is
    // described, and the Else ends the summary with the same "...", so B is not mentioned. In
    // "collapsed empty" nothing but the End If is hidden, which leaves the bare braces.
    const std::vector<Case> cases = {
        // Blocks: the body indented two blanks, If and End If blue and flush.
        {"if head", {line(stIf), line(stAction, setA), line(stEndIf)}, 0, "1", ifText(), "", blue, white, false, false},
        {"body", {line(stIf), line(stAction, setA), line(stEndIf)}, 1, "2", "  " + describe(setA), "act_field", 0, white, false, false},
        {"end if", {line(stIf), line(stAction, setA), line(stEndIf)}, 2, "3", endIfText(), "", blue, white, false, false},
        // Else and Else If line up with their If.
        {"else", {line(stIf), line(stAction, setA), line(stElse), line(stAction, setB), line(stEndIf)}, 2, "3",
         txtGet(1798, 5) + " ", "", blue, white, false, false},
        {"else if", {line(stIf), line(stAction, setA), line(stElseIf), line(stEndIf)}, 2, "3",
         txtGet(1798, 5) + " " + ifText(), "", blue, white, false, false},
        {"branch body", {line(stIf), line(stElse), line(stAction, setB), line(stEndIf)}, 2, "3",
         "  " + describe(setB), "act_field", 0, white, false, false},
        // An End If without its If has level -1 and is shown flush.
        {"lone end if", {line(stEndIf)}, 0, "1", endIfText(), "", blue, white, false, false},
        // The result variable in front of an action; none for a variable action.
        {"varname", {line(stAction, setA, {{"varname", "total"}})}, 0, "1", "[$total] = " + describe(setA),
         "act_field", 0, white, false, false},
        {"var action", {line(stAction, varX, {{"varname", "total"}})}, 0, "1", describe(varX), "", 0, white, false, false},
        {"no category icon", {line(stAction, act("other"))}, 0, "1", describe(act("other")), "", 0, white, false, false},
        // Letters after the number: C wins over B.
        {"breakpoint", {line(stAction, setA, {{"break", "1"}})}, 0, "1B", describe(setA), "act_field", 0, white, false, false},
        {"off and break", {line(stCommentedOut, setA, {{"break", "1"}, {"commented_text", "  was"}, {"commented_icon", "3"}})},
         0, "1C", "  was", "goto", kLineOffFore, white, false, false},
        // Comments, jumps and labels.
        {"comment", {line(stComment, "note")}, 0, "1", "note", "", kLineCommentFore, kLineCommentBack, false, false},
        {"two-line comment deep", {line(stIf), line(stComment, "one\r\ntwo"), line(stEndIf)}, 1, "2",
         "  one\r\n  two", "", kLineCommentFore, kLineCommentBack, false, false},
        {"goto", {line(stGoTo, "end")}, 0, "1", glMsgArg(txtGet(1797, 0), "end"), "goto", kLineJumpFore, white, false, false},
        {"label", {line(stLabel, "end")}, 0, "1", "end:", "gotolab", kLineJumpFore, white, false, false},
        // Loops.
        {"for list", {line(stForEach, act("for_list", "it", "a b"))}, 0, "1",
         txtGet(1797, 3) + " [$it]" + txtGet(1797, 4) + " a b", "cycle1", blue, white, false, false},
        {"for int", {line(stForEach, act("for_int", "i", "1", "9", "2"))}, 0, "1",
         txtGet(1797, 6) + " [$i]" + txtGet(1797, 7) + " 1" + txtGet(1797, 8) + " 9" + txtGet(1797, 9) + " 2",
         "cycle1", blue, white, false, false},
        {"for sql", {line(stForEach, act("for_sql", "row", "select 1"))}, 0, "1",
         txtGet(5550, 0) + " [$row...] = " + txtGet(5550, 1) + " \"select 1\"", "cycle1", blue, white, false, false},
        {"for regexp", {line(stForEach, act("for_regexp", "m", "a+", "txt"))}, 0, "1",
         txtGet(4850, 0) + " [$m] = " + txtGet(4850, 1) + " 'a+' " + txtGet(4850, 2) + " 'txt'", "cycle1", blue,
         white, false, false},
        {"unknown loop source", {line(stForEach, act("for_what", "x"))}, 0, "1", "", "cycle1", blue, white, false, false},
        {"next item", {line(stForEach, act("for_recs", "r")), line(stNextItem)}, 1, "2", txtGet(1797, 1), "cycle2",
         blue, white, false, false},
        {"exit loop", {line(stExitLoop)}, 0, "1", txtGet(1797, 10), "delete", 0, white, false, false},
        // Collapsed blocks: at most two hidden texts, comments and End If
        // skipped, an Else ends the summary.
        {"collapsed head",
         {line(stIf), line(stAction, setA, {{"hidden", "1"}}), line(stComment, "c", {{"hidden", "1"}}),
          line(stAction, setB, {{"hidden", "1"}}), line(stAction, setC, {{"hidden", "1"}}), line(stEndIf)},
         0, "1", ifText() + " {" + describe(setA) + "; " + describe(setB) + "...}", "", blue, white, false, true},
        {"collapsed up to else",
         {line(stIf), line(stAction, setA, {{"hidden", "1"}}), line(stElse, "", {{"hidden", "1"}}),
          line(stAction, setB, {{"hidden", "1"}}), line(stEndIf, "", {{"hidden", "1"}})},
         0, "1", ifText() + " {" + describe(setA) + "...}", "", blue, white, false, true},
        {"collapsed empty", {line(stIf), line(stEndIf, "", {{"hidden", "1"}}), line(stAction, setA)}, 0, "1",
         ifText() + " {}", "", blue, white, false, true},
        {"hidden row", {line(stIf), line(stAction, setA, {{"hidden", "1"}}), line(stEndIf)}, 1, "2",
         "  " + describe(setA), "act_field", 0, white, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptForm& form = swScriptForm();
        form.Lines = c.lines;
        // The field has 16 bits, hence the cast. It is set along with the vector because the
        // window goes by this count; the last test drops a line by lowering it alone.
        form.ScriptLineCount = static_cast<int16_t>(c.lines.size());
        form.RefreshLineList(-1);
        const GridStore& m = form.sLineList.Model();
        // Hidden lines keep their rows, so the count matches the script even when a block is
        // collapsed. Later checks index rows and need this to hold.
        ASSERT_EQ(m.DataRows(), static_cast<int32_t>(c.lines.size()));
        const int32_t n = c.row + 1;
        EXPECT_EQ(m.CellText(n, 1), c.number);
        // Column 2 holds the picture's number as an int32_t, and 0 stands for no picture. std::get
        // throws if the cell holds another type.
        EXPECT_EQ(std::get<int32_t>(m.Cell(n, 2)), c.icon.empty() ? 0 : icon(c.icon));
        // A line turned off shows the text and picture number stored in its own properties instead
        // of a new description of its action, which is why "off and break" expects "  was" with
        // its blanks although the line is flush.
        EXPECT_EQ(m.CellText(n, 3), c.text);
        EXPECT_EQ(m.RowHidden(n), c.hidden);
        EXPECT_EQ(m.CellStyle(n, 3).foreColor, c.fore);
        EXPECT_EQ(m.CellStyle(n, 3).backColor, c.back);
        EXPECT_EQ(m.CellStyle(n, 3).underline, c.underline);
        EXPECT_FALSE(m.CellStyle(n, 3).font.bold);
        // A breakpoint's number is marked in the margin (white on red).
        const bool breakpoint = c.number.back() == 'B';
        EXPECT_EQ(m.CellStyle(n, 1).backColor, breakpoint ? kBreakpointBack : kLineNumberBack);
    }
}

TEST_F(LineListTest, ListSetUp) {
    ScriptForm& form = swScriptForm();
    const GridStore& m = form.sLineList.Model();
    // The checks below read columns 1 to 3: the number, the picture and the text. With fewer
    // columns they would have nothing to read, so the test stops here.
    ASSERT_EQ(m.Cols(), 3);
    EXPECT_EQ(m.HeaderRows(), 0);
    EXPECT_EQ(m.Column(1).width, 300);
    EXPECT_EQ(m.Column(2).width, 300);
    EXPECT_EQ(m.Column(3).width, 750);
    // Number and picture share one background, so the two columns look like a single margin.
    EXPECT_EQ(m.Column(1).style.backColor, kLineNumberBack);
    EXPECT_EQ(m.Column(2).style.backColor, kLineNumberBack);
    EXPECT_EQ(m.Column(3).style.font.name, "Courier");
    // This is the colour for editing; the debugger view replaces it with the colour of the stopped
    // line.
    EXPECT_EQ(m.Style("Selection").backColor, kLineSelectionBack);
    EXPECT_EQ(m.Style("Selection").foreColor, 0);
}

// Each row holds every line of its text, broken to the list's width: a
// one-line text keeps the three-line row, longer texts (line breaks, or one
// line wider than the list) get taller rows.
TEST_F(LineListTest, LongTextsGetTallerRows) {
    ScriptForm& form = swScriptForm();
    std::string wide;
    // Gives 270 characters with no line break in them: ten words of 6 characters and thirty of 7,
    // each with its blank. Whatever height this row gains comes from wrapping alone.
    for (int i = 0; i < 40; ++i) wide += "word" + std::to_string(i) + " ";
    // Rows 1 to 4 have one line, three lines, five lines, and one line too long for the list.
    form.Lines = {line(stComment, "1"), line(stComment, "1\r\n2\r\n3"), line(stComment, "1\r\n2\r\n3\r\n4\r\n5"),
                  line(stComment, wide)};
    form.ScriptLineCount = 4;
    form.RefreshLineList(-1);
    const GridStore& m = form.sLineList.Model();
    // The default height already has room for three lines, so a short text does not shrink its
    // row.
    EXPECT_EQ(m.RowHeight(1), m.DefaultRowHeight());
    // Only a lower bound is checked, because a short text needs less than the default height its
    // row has.
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_GE(m.RowHeight(n), form.sLineList.WrappedTextHeight(n, 3)) << "row " << n << " cuts its text";
    // Five lines against three: the row has to grow with the number of breaks in the text.
    EXPECT_GT(m.RowHeight(3), m.RowHeight(2));
    EXPECT_GT(m.RowHeight(4), m.DefaultRowHeight()) << "a line wider than the list keeps a row of three lines";
}

TEST_F(LineListTest, StructureCheck) {
    struct Case {
        const char* what;
        ScriptLines lines;
        int32_t line;         // -1: passes
        std::string message;
    };
    const std::string a = act("setfield", "a");
    // The line blamed is not simply where reading stopped. A block closed by the wrong end, or not
    // at all, is reported at its opening line: For Each closed by End If gives 0, and the If after
    // one action gives 1. A stray Else or End If and a jump without a label are reported at their
    // own line. Labels match without regard to case and may come after the jump, and each If may
    // have an Else of its own.
    const std::vector<Case> cases = {
        {"empty", {}, -1, ""},
        {"else after end if", {line(stIf), line(stAction, a), line(stEndIf), line(stElse)}, 3, txtGet(1785, 3)},
        {"two elses", {line(stIf), line(stElse), line(stElse), line(stEndIf)}, 2, txtGet(1785, 2)},
        {"else if after else", {line(stIf), line(stElse), line(stElseIf), line(stEndIf)}, 2, txtGet(1781, 5)},
        {"for each closed by end if", {line(stForEach, act("for_recs", "r")), line(stAction, a), line(stEndIf)}, 0,
         txtGet(1781, 6)},
        {"if closed by next item", {line(stIf), line(stNextItem)}, 0, txtGet(1781, 7)},
        {"if without end if", {line(stAction, a), line(stIf), line(stAction, a)}, 1, txtGet(1781, 1)},
        {"only an end if", {line(stEndIf)}, 0, txtGet(1781, 2)},
        {"jump without label", {line(stLabel, "start"), line(stGoTo, "Finish")}, 1,
         glMsgArg(txtGet(1789, 1), "Finish")},
        {"jump differing in case", {line(stGoTo, "Done"), line(stAction, a), line(stLabel, "dONE")}, -1, ""},
        {"separate elses", {line(stIf), line(stElse), line(stEndIf), line(stIf), line(stElse), line(stEndIf)}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs on bare lines without a window; the count is handed over apart from the vector, as
        // the form keeps it.
        const ScriptCheckFailure f = swCheckScriptLines(c.lines, static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.message, c.message);
    }
}

TEST_F(LineListTest, CheckScriptSelectsTheLineAndTells) {
    ScriptForm& form = swScriptForm();
    // The End If at index 3 closes the If at 1, which leaves the one at 4 without a partner.
    form.Lines = {line(stAction, act("setfield", "a")), line(stIf), line(stAction, act("setfield", "b")),
                  line(stEndIf), line(stEndIf)};
    form.ScriptLineCount = 5;
    form.RefreshLineList(0);
    // Has to be announced before CheckScript runs, as the message comes up during the call.
    messages_->expect(txtGet(1781, 2), vbOK);
    EXPECT_FALSE(form.CheckScript());
    // The selection has moved to the stray End If, so the user sees which line the message means.
    EXPECT_EQ(form.sLineNow(), 4);
    ASSERT_EQ(messages_->messages().size(), 1u);
    // Compares the icon bits only; the button bits are masked out.
    EXPECT_EQ(messages_->messages()[0].buttons & 0xF0, vbExclamation);
    form.ScriptLineCount = 4;  // without the stray End If
    form.RefreshLineList(0);
    EXPECT_TRUE(form.CheckScript());
}

}  // namespace
}  // namespace kzmtest
