// Line editing in the script editor: adding lines of each type at the right
// place, cancelled dialogs, the deferred menu commands, the line clipboard
// shared by every editor window, moving, switching lines off and on,
// collapsing and expanding blocks, editing the current line and the list's
// keys.
#include <QApplication>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "records/rulesets.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "scriptedit_fixture.h"
#include "scriptwin/scriptlist.h"
#include "ui/keys.h"

namespace kzmtest {
namespace {

using ScriptLineEditTest = ScriptEditTest;

// The text of a new, empty condition.
std::string frRuleSetToTextOfEmpty() {
    // Built by the program's own functions instead of a literal, so the expected text follows the
    // rule-set format if that changes.
    RuleSet set;
    frInitRuleSet(set, 0, -1);
    return frRuleSetToText(set);
}

// A double click as the mouse makes it: a click, a second press that is a
// double click, and its release.
void doubleClickAt(ScriptForm& form, QPoint at) {
    QWidget* v = form.sLineList.viewport();
    QTest::mouseClick(v, Qt::LeftButton, {}, at);
    QTest::mouseDClick(v, Qt::LeftButton, {}, at);
    QTest::mouseRelease(v, Qt::LeftButton, {}, at);
}

// Double-clicks the text cell of line i.
void doubleClickLine(ScriptForm& form, int i) {
    // Column 3 is the text cell. The assertion leaves only this helper, not the calling test, so a
    // line that is out of view fails here and the test goes on without the double click.
    const QRect r = form.sLineList.CellRect(i, 3);
    ASSERT_FALSE(r.isEmpty()) << "line " << i << " not in view";
    doubleClickAt(form, r.center());
}

// Sends a release with no press before it. The list's bracket and Insert keys act on the release,
// while Delete must not, which the cases below check.
void releaseKey(ScriptForm& form, Qt::Key key) { QTest::keyRelease(&form.sLineList, key); }

// Runs each case on a freshly opened script: select the current line, run the command, then
// compare the lines, the current line and the list's rows. Commands from the If and jump menus are
// deferred, so their cases call tick() before the result can be seen.
TEST_F(ScriptLineEditTest, EditCommandsOverAFixtureScript) {
    struct Case {
        const char* what;
        ScriptLines script;  // the lines opened
        int current;         // the current line before the command (-1 none)
        std::function<void(ScriptLineEditTest&, ScriptForm&)> command;
        std::string after;   // describe() afterwards
        int selected;        // the current line afterwards (-1 none)
    };
    const ScriptLines six = comments(6);
    const ScriptLines ifBlock = {line(stComment, "c0"), line(stIf, "rule"), line(stAction, act("setfield", "x")),
                                 line(stEndIf), line(stComment, "c4")};
    const std::vector<Case> cases = {
        // Insert positions.
        {"comment after line 3 of 6", six, 3,
         [](auto& t, auto& f) { t.inputs_->answer("new"); f.mnuAdd2.Item(1).trigger(); },
         "c0 c1 c2 c3 new c4 c5", 4},
        {"action into an empty script", {}, -1,
         [](auto& t, auto& f) { t.chooserAnswers(act("setfield", "x"), "  Total "); f.ActionButt.click(); },
         "act:x", 0},
        {"action after the last line", six, 5,
         [](auto& t, auto& f) { t.chooserAnswers(act("setfield", "x")); f.ruleBar.Press("add_action"); },
         "c0 c1 c2 c3 c4 c5 act:x", 6},
        // Cancelled choosers add nothing.
        {"cancelled action chooser", six, 2,
         [](auto& t, auto& f) { t.chooserCancels(); f.mnuAdd2.Item(0).trigger(); },
         "c0 c1 c2 c3 c4 c5", 2},
        {"cancelled condition editor", six, 2,
         [](auto& t, auto& f) { t.ruleEditorConfirms_ = false; f.mnuAddIf2.Item(2).trigger(); tick(); },
         "c0 c1 c2 c3 c4 c5", 2},
        {"cancelled comment", six, 0,
         [](auto& t, auto& f) { t.inputs_->cancel(); f.ruleBar.Press("add_comment"); },
         "c0 c1 c2 c3 c4 c5", 0},
        {"cancelled For Each source", six, 0,
         [](auto& t, auto& f) { t.chooserCancels(); f.mnuAddGoTo2.Item(2).trigger(); tick(); },
         "c0 c1 c2 c3 c4 c5", 0},
        // Jumps and labels.
        {"blank jump name", six, 1,
         [](auto& t, auto& f) { t.inputs_->answer("   "); f.mnuAddGoTo2.Item(0).trigger(); tick(); },
         "c0 c1 c2 c3 c4 c5", 1},
        {"label trimmed", six, 1,
         [](auto& t, auto& f) { t.inputs_->answer("  here "); f.mnuAddGoTo2.Item(1).trigger(); tick(); },
         "c0 c1 t9:here c2 c3 c4 c5", 2},
        {"Exit Loop asks nothing", six, 0, [](auto&, auto& f) { f.mnuAddGoTo2.Item(5).trigger(); tick(); },
         "c0 t13 c1 c2 c3 c4 c5", 1},
        // The If menu: item 5 is Else If, item 7 the Yes question.
        {"If item 5 adds Else If", six, 0,
         [](auto&, auto& f) {
             f.mnuAddIf2.Item(5).trigger();
             // The waiting command is stored as the item's index plus one, here 5 + 1 = 6, while 0
             // means that nothing waits. The line is added only when the timer ticks.
             EXPECT_EQ(f.PendingLineCommand, 6);
             tick();
             EXPECT_EQ(f.PendingLineCommand, 0);
         },
         "c0 t5:" + frRuleSetToTextOfEmpty() + " c1 c2 c3 c4 c5", 1},
        {"If item 7 adds the Yes question", six, 0,
         [](auto& t, auto& f) { t.formulaAnswers_.push_back("Sure?"); f.mnuAddIf2.Item(7).trigger(); tick(); },
         "c0 t7:Sure? c1 c2 c3 c4 c5", 1},
        {"End If item adds no dialog", six, 0, [](auto&, auto& f) { f.mnuAddIf2.Item(3).trigger(); tick(); },
         "c0 t3 c1 c2 c3 c4 c5", 1},
        // Copy, cut, paste, delete.
        {"copy 2..4, paste twice at line 5", six, 2,
         [](auto&, auto& f) {
             // The clipboard takes c2, c3 and c4, and copying also enables Paste in the same
             // window.
             selectRange(f, 2, 4);
             f.mnuEdit2.Item(1).trigger();
             EXPECT_TRUE(f.mnuEdit2.Item(2).isEnabled());
             f.SelectLine(5);
             f.mnuEdit2.Item(2).trigger();
             f.mnuEdit2.Item(2).trigger();
         },
         "c0 c1 c2 c3 c4 c5 c2 c2 c3 c4 c3 c4", 7},
        {"cut 1..3 of 6", six, 1,
         [](auto&, auto& f) { selectRange(f, 1, 3); f.mnuEdit2.Item(0).trigger(); },
         "c0 c4 c5", 1},
        {"paste into an empty script", {}, -1,
         [](auto& t, auto& f) {
             // Fills the clipboard behind the window's back, both lines and count. The form was
             // opened while the clipboard was empty, so Paste is still disabled here and only
             // another Init picks up the change.
             ScriptLineClipboard.lines = {line(stComment, "p"), line(stComment, "q")};
             ScriptLineClipboard.count = 2;
             EXPECT_FALSE(f.mnuEdit2.Item(2).isEnabled());
             t.open({});  // Init enables Paste at once
             f.mnuEdit2.Item(2).trigger();
         },
         "p q", 0},
        {"delete a range from the tool bar", six, 2,
         [](auto&, auto& f) { selectRange(f, 2, 3); f.ruleBar.Press("del"); }, "c0 c1 c4 c5", 2},
        {"delete the current line without a selection", six, 5,
         [](auto&, auto& f) { f.sLineList.Model().ClearSelection(); f.mnuEdit2.Item(3).trigger(); },
         "c0 c1 c2 c3 c4", 4},
        // Moves.
        {"first line up beeps", six, 0,
         [](auto& t, auto& f) { releaseKey(f, Qt::Key_BracketLeft); EXPECT_EQ(t.beeps_, 1); },
         "c0 c1 c2 c3 c4 c5", 0},
        {"last line down beeps", six, 5,
         [](auto& t, auto& f) { releaseKey(f, Qt::Key_BracketRight); EXPECT_EQ(t.beeps_, 1); },
         "c0 c1 c2 c3 c4 c5", 5},
        {"line 2 down stays selected", six, 2, [](auto&, auto& f) { releaseKey(f, Qt::Key_BracketRight); },
         "c0 c1 c3 c2 c4 c5", 3},
        {"line 2 up", six, 2, [](auto&, auto& f) { releaseKey(f, Qt::Key_BracketLeft); },
         "c0 c2 c1 c3 c4 c5", 1},
        // Keys of the list.
        {"Insert adds an action", six, 0,
         [](auto& t, auto& f) {
             t.chooserAnswers(act("setfield", "k"));
             releaseKey(f, Qt::Key_Insert);
             // The Insert key asks the chooser for group "b", whereas the Add menu's action item
             // asks for "no_var". The calls of earlier cases stay in the list, so the last one is
             // read.
             EXPECT_EQ(t.chooserCalls_.back().group, "b");
         },
         "c0 act:k c1 c2 c3 c4 c5", 1},
        {"the release of Delete alone deletes nothing", six, 0,
         [](auto&, auto& f) { releaseKey(f, Qt::Key_Delete); }, "c0 c1 c2 c3 c4 c5", 0},
        // Collapse and expand by double click.
        {"double click on End If collapses, on If expands", ifBlock, 3,
         [](auto&, auto& f) {
             // Collapsing from the End If hides that line itself, so the current line moves up to
             // the If at 1. The lines hidden are 2 and 3: the body and the End If.
             doubleClickLine(f, 3);
             EXPECT_EQ(f.sLineNow(), 1);
             for (int i : {2, 3}) {
                 EXPECT_EQ(ParGet(f.Lines[static_cast<size_t>(i)].props, "hidden"), "1") << i;
                 // The list's row 0 is its heading, so line i is shown in row i + 1.
                 EXPECT_TRUE(f.sLineList.Model().RowHidden(i + 1)) << i;
             }
             // The comment after the block was never touched, so it has no hidden value at all,
             // unlike the block's lines, which keep a "0" once they are expanded again.
             EXPECT_EQ(ParGet(f.Lines[4].props, "hidden"), "");
             doubleClickLine(f, 1);
             for (int i : {2, 3}) EXPECT_EQ(ParGet(f.Lines[static_cast<size_t>(i)].props, "hidden"), "0") << i;
             EXPECT_FALSE(f.sLineList.Model().RowHidden(3));
         },
         "c0 t2:rule act:x t3 c4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all the cases, so what a case may have changed is put back by hand.
        // The clipboard has to be emptied before open(), since Init decides from it whether Paste
        // is enabled.
        beeps_ = 0;
        ruleEditorConfirms_ = true;
        ScriptLineClipboard = {};
        ScriptForm& form = open(c.script);
        // A case with -1 starts from an empty script, where there is no line to select.
        if (c.current >= 0) form.SelectLine(static_cast<int16_t>(c.current));
        c.command(*this, form);
        EXPECT_EQ(describe(form), c.after);
        EXPECT_EQ(form.sLineNow(), c.selected);
        // Holds after each command, also after a cancelled one: the list has one data row per
        // script line, and the picture for an empty script is hidden as soon as there is a line.
        EXPECT_EQ(form.sLineList.Model().DataRows(), form.ScriptLineCount);
        EXPECT_EQ(form.EmptyScriptPic.isHidden(), form.ScriptLineCount > 0);
        EXPECT_TRUE(chooser_.empty());
        // A leftover answer is reported for the case that left it, then dropped so that it cannot
        // answer the next case's chooser.
        chooser_.clear();
        inputs_->verifyAllConsumed();
    }
}

// Follows the result variable from the chooser into the line's "varname" property, and checks
// which group each menu asks the chooser for.
TEST_F(ScriptLineEditTest, ActionLinesTakeTheResultVariable) {
    ScriptForm& form = open({});
    chooserAnswers(act("setfield", "x"), "  Total ");
    form.mnuAdd2.Item(0).trigger();
    ASSERT_EQ(chooserCalls_.size(), 1u);
    EXPECT_EQ(chooserCalls_[0].group, "no_var");
    EXPECT_EQ(chooserCalls_[0].line, "");
    // The name is stored trimmed and in lower case: "  Total " becomes "total".
    EXPECT_EQ(ParGet(form.Lines[0].props, "varname"), "total");
    // The variables tree shows the new local at once.
    EXPECT_TRUE(form.ScriptTree.HasNode("varl:total"));
    // The variable menu's items: the index waits in the tag for MenuTimer.
    form.mnuAddVar2.Item(3).trigger();
    EXPECT_EQ(form.mnuAddVarTag, "3");
    // The answer can be queued after the trigger because the chooser opens only when the timer
    // ticks. The tick also empties the tag, so the command does not run again.
    chooserAnswers(act("var_str", "v"));
    tick();
    EXPECT_EQ(form.mnuAddVarTag, "");
    EXPECT_EQ(chooserCalls_.back().group, "vr");
    // A For Each line keeps an empty result variable.
    chooserAnswers(act("for_recs", "f"), "ignored");
    form.mnuAddGoTo2.Item(2).trigger();
    tick();
    EXPECT_EQ(chooserCalls_.back().group, "for");
    EXPECT_EQ(form.Lines[2].type, stForEach);
    EXPECT_EQ(ParGet(form.Lines[2].props, "varname"), "");
    // A missing key and an empty value read alike, so ParFound tells them apart: the property is
    // there but empty. It belongs to the ParGet just before, so no other lookup may come between.
    EXPECT_TRUE(ParFound);
}

// Edits one line of each kind through the same deferred command. Actions go to the chooser,
// comments, labels and jumps to the input box, questions to the formula editor, and an End If only
// brings a message.
TEST_F(ScriptLineEditTest, EditingTheCurrentLine) {
    struct Case {
        const char* what;
        ScriptLine before;
        std::function<void(ScriptLineEditTest&)> answer;
        ScriptLine after;
    };
    // A cancel must leave the line as it was, and so must a blank label. Names are normalised on
    // the way in: " NEW " is stored as "new" and the label " b " as "b".
    const std::vector<Case> cases = {
        {"action with its variable", line(stAction, act("setfield", "a"), {{"varname", "old"}}),
         [](auto& t) { t.chooserAnswers(act("setfield", "b"), " NEW "); },
         line(stAction, act("setfield", "b"), {{"varname", "new"}})},
        {"cancelled action keeps the line", line(stAction, act("setfield", "a"), {{"varname", "old"}}),
         [](auto& t) { t.chooserCancels(); }, line(stAction, act("setfield", "a"), {{"varname", "old"}})},
        {"comment", line(stComment, "was"), [](auto& t) { t.inputs_->answer("is"); }, line(stComment, "is")},
        {"cancelled comment", line(stComment, "was"), [](auto& t) { t.inputs_->cancel(); }, line(stComment, "was")},
        {"label renamed and trimmed", line(stLabel, "a"), [](auto& t) { t.inputs_->answer(" b "); },
         line(stLabel, "b")},
        {"label blanked stays", line(stLabel, "a"), [](auto& t) { t.inputs_->answer("  "); }, line(stLabel, "a")},
        {"cancelled jump stays", line(stGoTo, "a"), [](auto& t) { t.inputs_->cancel(); }, line(stGoTo, "a")},
        {"question", line(stIfAskYes, "q?"), [](auto& t) { t.formulaAnswers_.push_back("r?"); },
         line(stIfAskYes, "r?")},
        {"nothing to edit", line(stEndIf), [](auto& t) { t.messages_->expect(txtGet(1781, 3), vbOK); },
         line(stEndIf)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The edited line stands at index 1 behind a plain comment, so a command that took the
        // first line instead of the current one would fail.
        ScriptForm& form = open({line(stComment, "first"), c.before});
        form.SelectLine(1);
        c.answer(*this);
        // The menu only notes "editline"; the dialog comes up in the tick. The answer is scripted
        // beforehand, and the note must be gone afterwards.
        form.mnuEdit->trigger();
        EXPECT_EQ(form.PendingVarCommand, "editline");
        tick();
        EXPECT_EQ(form.PendingVarCommand, "");
        EXPECT_EQ(form.Lines[1], c.after);
        messages_->verifyAllConsumed();
        inputs_->verifyAllConsumed();
    }
    // Enter on the list asks for the same command.
    ScriptForm& form = open(comments(2));
    form.SelectLine(0);
    QTest::keyClick(&form.sLineList, Qt::Key_Return);
    // The key press leaves the text alone for now, so the input box can still be scripted between
    // the stroke and the tick.
    EXPECT_EQ(form.PendingVarCommand, "editline");
    inputs_->answer("edited");
    tick();
    EXPECT_EQ(form.Lines[0].text, "edited");
}

// Works with two windows at once, the program-wide one and a second one for a user function, which
// share ScriptLineClipboard but keep their own lines.
TEST_F(ScriptLineEditTest, ClipboardIsSharedByEveryEditorWindow) {
    ScriptForm& first = open(comments(4));
    messages_->expect(txtGet(1788, 0), vbOK);
    first.sLineList.Model().ClearSelection();
    first.mnuEdit2.Item(1).trigger();  // nothing selected: the clipboard stays empty
    EXPECT_EQ(ScriptLineClipboard.count, 0);
    EXPECT_FALSE(first.mnuEdit2.Item(2).isEnabled());
    // The selection gives c1 and c2, the two lines the second window pastes.
    selectRange(first, 1, 2);
    first.mnuEdit2.Item(1).trigger();
    ASSERT_EQ(ScriptLineClipboard.count, 2);

    // A user function's editor opened afterwards can paste at once.
    UserFunctionRec f;
    // The id must match the one given to Init below, which opens this function's editor.
    f.id = 9;
    f.name = "Other";
    UserFunctionList.items = {f};
    UserFunctionList.count = 1;
    // A separate window on the stack; the fixture's open() would have reused the first one and
    // replaced its lines.
    ScriptForm second;
    second.Init("", 9, "");
    EXPECT_TRUE(second.mnuEdit2.Item(2).isEnabled());
    second.mnuEdit2.Item(2).trigger();
    EXPECT_EQ(describe(second), "c1 c2");
    // Copy with nothing selected there leaves the clipboard as it was.
    messages_->expect(txtGet(1788, 0), vbOK);
    second.sLineList.Model().ClearSelection();
    // Item 0 is Cut. With nothing selected it gives the message and neither removes a line nor
    // overwrites the clipboard, unlike Delete, which falls back to the current line.
    second.mnuEdit2.Item(0).trigger();
    EXPECT_EQ(ScriptLineClipboard.count, 2);
    EXPECT_EQ(describe(second), "c1 c2");
    // The first window pastes what the second one cuts.
    selectRange(second, 0, 0);
    second.mnuEdit2.Item(0).trigger();
    EXPECT_EQ(describe(second), "c2");
    first.SelectLine(3);
    first.mnuEdit2.Item(2).trigger();
    EXPECT_EQ(describe(first), "c0 c1 c2 c3 c1");
}

// Switches an action off and on again and checks that its text, variable and breakpoint survive,
// along with what the margin shows in each state.
TEST_F(ScriptLineEditTest, SwitchingALineOffAndOnKeepsItWhole) {
    const ScriptLine action = line(stAction, act("setfield", "a"), {{"varname", "v"}, {"break", "1"}});
    ScriptForm& form = open({line(stComment, "c"), action});
    form.SelectLine(1);
    const std::string shownText = form.sLineList.Model().CellText(2, 3);
    const std::string shownIcon = form.sLineList.Model().CellText(2, 2);
    form.mnuCommentLine->trigger();
    // A reference to the line in the form, not a copy, so its checks have to come before the line
    // is switched on again.
    const ScriptLine& off = form.Lines[1];
    EXPECT_EQ(off.type, stCommentedOut);
    EXPECT_EQ(off.text, action.text);
    // The type field now says stCommentedOut, so the former type is kept as a number in the
    // properties, next to the text and icon the list showed.
    EXPECT_EQ(ParGet(off.props, "commented_tip"), std::to_string(stAction));
    EXPECT_EQ(ParGet(off.props, "commented_text"), shownText);
    EXPECT_EQ(ParGet(off.props, "commented_icon"), shownIcon);
    // The breakpoint stays in the properties while the line is off, though the margin shows "2C"
    // on the plain back colour. That is why switching on brings back "2B" without setting it anew.
    EXPECT_EQ(ParGet(off.props, "break"), "1");
    EXPECT_EQ(form.sLineList.Model().CellText(2, 1), "2C");
    EXPECT_EQ(form.sLineList.Model().CellStyle(2, 1).backColor, kLineNumberBack) << "a switched-off line stops nowhere";
    form.mnuCommentLine->trigger();
    EXPECT_EQ(form.Lines[1].type, stAction);
    EXPECT_EQ(form.Lines[1].text, action.text);
    EXPECT_EQ(ParGet(form.Lines[1].props, "break"), "1");
    EXPECT_EQ(ParGet(form.Lines[1].props, "varname"), "v");
    EXPECT_EQ(form.sLineList.Model().CellText(2, 1), "2B");
    // The breakpoint's sign in the margin: the number white and bold on red.
    EXPECT_EQ(form.sLineList.Model().CellStyle(2, 1).backColor, kBreakpointBack);
    EXPECT_EQ(form.sLineList.Model().CellStyle(2, 1).foreColor, kLineWhite);
    // A comment is never switched off.
    form.SelectLine(0);
    // The line is compared whole because a comment must come through without the type or
    // properties of a switched-off line.
    form.mnuCommentLine->trigger();
    EXPECT_EQ(form.Lines[0], line(stComment, "c"));
}

// Covers the menu's way from an If down to its End If, and the positions where no block can be
// found.
TEST_F(ScriptLineEditTest, HideShowBlockFromTheMenu) {
    // If, action, End If: from the If the menu finds the End If below.
    ScriptForm& form = open({line(stIf, "r"), line(stAction, act("setfield", "x")), line(stEndIf), line(stComment, "z")});
    form.SelectLine(0);
    form.mnuHS->trigger();
    EXPECT_EQ(form.sLineNow(), 0);
    // The End If is hidden along with the body, so a collapsed block shows only its If, marked by
    // a brace in the text cell. The current line stays on the If because it remains visible.
    EXPECT_EQ(ParGet(form.Lines[2].props, "hidden"), "1");
    EXPECT_NE(form.sLineList.Model().CellText(1, 3).find('{'), std::string::npos);
    form.mnuHS->trigger();  // expands again
    EXPECT_EQ(ParGet(form.Lines[1].props, "hidden"), "0");
    // Nothing to do after the last End If.
    form.SelectLine(3);
    messages_->expect(txtGet(1785, 5), vbOK);
    form.mnuHS->trigger();
    // An End If without its If.
    ScriptForm& lone = open({line(stComment, "a"), line(stEndIf)});
    lone.SelectLine(1);
    messages_->expect(txtGet(1785, 4), vbOK);
    lone.mnuHS->trigger();
    EXPECT_EQ(ParGet(lone.Lines[0].props, "hidden"), "");
    // An empty script.
    ScriptForm& empty = open({});
    // An empty script gets the same message as a line with no End If below it, so the command must
    // cope with having no current line.
    messages_->expect(txtGet(1785, 5), vbOK);
    empty.mnuHS->trigger();
}

// The menu depends on where the click lands: on a cell it is the edit menu, below the last row the
// add menu.
TEST_F(ScriptLineEditTest, RightButtonMenus) {
    ScriptForm& form = open(comments(3));
    ScriptedModals modals;
    const QRect cell = form.sLineList.CellRect(1, 3);
    // Scripted before the click, because the menu runs modally inside it; hiding the menu lets the
    // click return.
    modals.expect("mnuEditM", [](QWidget& w) { w.hide(); });
    QTest::mouseClick(form.sLineList.viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_TRUE(form.MouseOnCell);
    modals.expect("mnuAdd", [](QWidget& w) { w.hide(); });
    // Two pixels above the bottom of the viewport lies beneath the three rows, in the list but on
    // no cell. This needs a list taller than its rows.
    QTest::mouseClick(form.sLineList.viewport(), Qt::RightButton, {}, QPoint(cell.center().x(), form.sLineList.viewport()->height() - 2));
    EXPECT_FALSE(form.MouseOnCell);
    modals.verifyAllConsumed();
    // A double click away from the cells does nothing.
    doubleClickAt(form, QPoint(cell.center().x(), form.sLineList.viewport()->height() - 2));
    // An edit request would wait here until the next tick, so an empty value shows that none was
    // made.
    EXPECT_EQ(form.PendingVarCommand, "");
}

// The counterpart of the case where a release of Delete alone does nothing: a full stroke, press
// and release, removes one line.
TEST_F(ScriptLineEditTest, OneDeleteStrokeDeletesOnce) {
    ScriptForm& form = open(comments(4));
    // Qt delivers window shortcuts only in the active window, so the window is activated and the
    // list focused before the stroke.
    QApplication::setActiveWindow(&form);
    form.sLineList.setFocus();
    form.SelectLine(1);
    QTest::keyClick(&form.sLineList, Qt::Key_Delete);
    EXPECT_EQ(describe(form), "c0 c2 c3");
}

}  // namespace
}  // namespace kzmtest
