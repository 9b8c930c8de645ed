// The input dialog and its launchers, driven through the real widgets.
#include <gtest/gtest.h>

#include <QTest>

#include "actions/varnames.h"
#include "persist/model.h"
#include "core/recorder.h"
#include "core/services.h"
#include "dialogs/inputdlg.h"
#include "dialogs/targets.h"
#include "core/textable.h"
#include "placement.h"
#include "testpaths.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

// Checks what the input-box launchers return, record and store, by working the real window's
// widgets. A test queues a lambda with modals.expect and then calls a launcher; the lambda runs
// while that call is still waiting, so it inspects the window, fills it in and closes it. The test
// then compares the returned value with the globals the call left behind, such as
// LastDialogCancel, Head.vars or the recorder's steps. Lambdas are used up in the order they were
// queued, so each must be queued before the call that opens its window. The editor launchers have
// no window here and run against replaceable dialog targets instead.
InputForm& asInput(QWidget& w) { return static_cast<InputForm&>(w); }

// Installs the program's input box for one test and puts back what was there.
class InputDialogTest : public ::testing::Test {
protected:
    // The current service is saved before dlgInstallInputBox replaces it, because TearDown hands
    // that pointer back. In the other order the box under test would stay installed after the
    // test.
    void SetUp() override {
        previous_ = inputBoxService();
        dialogTargetsReset();
        dlgInstallInputBox();
        UpdateRecorder = {};
        PendingInputAnswer = {};
        // GlobalVariableNames compares the whole of Head.vars, so a name left over from elsewhere
        // would change its result.
        Head.vars.clear();
        Head.staticVars.clear();
    }
    void TearDown() override {
        setInputBoxService(previous_);
        dialogTargetsReset();
        UpdateRecorder = {};
        // Every window that raised the depth must have lowered it again by now. A count left above
        // zero would also upset the next test, where the first window expects to read 1.
        EXPECT_EQ(InputDialogDepth, 0);
    }
    kzmtest::ScriptedModals modals;

private:
    // Borrowed, not owned: it is only held between SetUp and TearDown.
    InputBoxService* previous_ = nullptr;
};

TEST_F(InputDialogTest, CancelReturnsTheDefaultAndOkTheTypedText) {
    modals.expect("InputForm", [](QWidget& w) {
        auto& f = asInput(w);
        EXPECT_EQ(f.Label1.Caption(), "Name?");
        EXPECT_EQ(f.Text1.Text(), "old");
        // Read while the window is still open: the flag is empty here and becomes "1" through the
        // Cancel press below.
        EXPECT_EQ(LastDialogCancel, "");
        f.Text1.SetText("typed");
        f.CancelButt.Press();
    });
    // The typed text is dropped on Cancel. Since OK on an unchanged box would also give "old",
    // only LastDialogCancel tells the two apart.
    EXPECT_EQ(suInputBox("Name?", "old"), "old");
    EXPECT_EQ(LastDialogCancel, "1");

    modals.expect("InputForm", [](QWidget& w) {
        asInput(w).Text1.SetText("typed");
        asInput(w).OkButt.Press();
    });
    EXPECT_EQ(suInputBox("Name?", "old"), "typed");
    // The cancelled call before this one left "1", so this also shows that a confirmed call clears
    // the flag.
    EXPECT_EQ(LastDialogCancel, "");

    // Escape is Cancel as well.
    modals.expect("InputForm", [](QWidget& w) {
        asInput(w).Text1.SetText("typed");
        QTest::keyClick(&asInput(w).Text1, Qt::Key_Escape);
    });
    EXPECT_EQ(suInputBox("Name?", "old"), "old");
    EXPECT_EQ(LastDialogCancel, "1");
    modals.verifyAllConsumed();
}

// Enter in the one-line box confirms; Enter in the multi-line box is a new
// line, and the answer keeps CR LF line ends.
// The questions the program asks through the input box, in the English
// texts: each shows in the window above the box, none blank.
TEST_F(InputDialogTest, EveryQuestionShowsItsText) {
    // A function-local static: the text table is loaded on the first pass and its result is reused
    // if the test is repeated in the same process.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
    struct Case {
        const char* what;
        int16_t text;
        int16_t line;
        const char* expected;  // "" when any wording will do
    };
    const Case cases[] = {
        {"name of a new folder", 495, 0, "Name of the new folder:"},
        {"new name of a folder or picture", 499, 1, "New name:"},
        {"a value", 499, 0, ""},
        {"name of a folder's copy", 3950, 0, ""},
        {"a variable's name", 2150, 1, "Variable name:"},
        {"name of a new timer", 2180, 0, ""},
        {"name of a table sheet", 857, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string prompt = txtGet(c.text, c.line);
        if (*c.expected) EXPECT_EQ(prompt, c.expected);
        // Capturing c and prompt by reference works because the lambda runs inside the suInputBox
        // call of the same loop pass.
        modals.expect("InputForm", [&](QWidget& w) {
            auto& f = asInput(w);
            EXPECT_EQ(f.Label1.Caption(), prompt);
            EXPECT_TRUE(f.Label1.isVisible());
            // Comparing with an empty vector, rather than asking for empty(), makes a failure
            // print the faults themselves.
            EXPECT_EQ(kzmtest::captionFaults(f), std::vector<std::string>{});
            EXPECT_EQ(kzmtest::placementFaults(f), std::vector<std::string>{});
            f.CancelButt.Press();
        });
        suInputBox(prompt, "x");
    }
    // The new folder's proposed name.
    EXPECT_EQ(txtGet(2630, 0), "New folder");
    modals.verifyAllConsumed();
}

TEST_F(InputDialogTest, EnterConfirmsOnlyInTheOneLineBox) {
    modals.expect("InputForm", [](QWidget& w) {
        auto& f = asInput(w);
        f.Text1.SetText("line");
        QTest::keyClick(&f.Text1, Qt::Key_Return);
        EXPECT_TRUE(f.isHidden());
    });
    EXPECT_EQ(suInputBox("p", "d"), "line");
    EXPECT_EQ(LastDialogCancel, "");

    modals.expect("InputForm", [](QWidget& w) {
        auto& f = asInput(w);
        EXPECT_TRUE(f.Text1.isHidden());
        EXPECT_EQ(f.MText.toPlainText(), "a\nb");
        // The new line and the "c" go in at the cursor, so it is moved behind "b" first; the
        // expected answer depends on that.
        f.MText.moveCursor(QTextCursor::End);
        QTest::keyClick(&f.MText, Qt::Key_Return);
        EXPECT_FALSE(f.isHidden());
        QTest::keyClicks(&f.MText, "c");
        f.OkButt.Press();
    });
    // The fifth argument selects the multi-line box. Line ends are converted both ways: "a\r\nb"
    // is shown as "a\nb", typing makes it "a\nb\nc", and the answer comes back as "a\r\nb\r\nc".
    EXPECT_EQ(suInputBox("p", "a\r\nb", false, {}, true), "a\r\nb\r\nc");
    modals.verifyAllConsumed();
}

// A question of two or three options: Return, wherever the focus is in
// the window, confirms the marked option as OK does.
TEST_F(InputDialogTest, ReturnChoosesTheMarkedOptionInAQuestionOfOptions) {
    struct Case {
        bool three;
        int marked;
        bool onOption;  // the key goes to the marked option, else to the window
    };
    const Case cases[] = {{false, 1, true}, {false, 0, false}, {true, 2, true}, {true, 1, false}};
    for (const Case& c : cases) {
        modals.expect("InputForm", [&](QWidget& w) {
            auto& f = asInput(w);
            EXPECT_TRUE(f.OkButt.isDefault());
            f.TValOpt[static_cast<size_t>(c.marked)]->setChecked(true);
            // The cast gives both branches one pointer type; without it the conditional has an
            // option pointer on one side and a form pointer on the other.
            QWidget* target = c.onOption ? static_cast<QWidget*>(f.TValOpt[static_cast<size_t>(c.marked)]) : &f;
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            EXPECT_TRUE(f.isHidden()) << "three " << c.three << " marked " << c.marked;
            // If Return failed to close the window, Cancel does, so the test ends with a failed
            // expectation instead of waiting in the modal call.
            if (!f.isHidden()) f.CancelButt.Press();
        });
        // The answer is the zero-based index of the marked option, so marking C in the
        // three-option question gives 2.
        const int answer = c.three ? suAskThreeOptions("p", "A", "B", "C") : suAskTwoOptions("p", "A", "B");
        EXPECT_EQ(answer, c.marked) << "three " << c.three;
        EXPECT_EQ(LastDialogCancel, "");
    }
    // The typing modes keep Return for their boxes: no default button.
    modals.expect("InputForm", [](QWidget& w) {
        EXPECT_FALSE(asInput(w).OkButt.isDefault());
        asInput(w).OkButt.Press();
    });
    suInputBox("p", "d");
    modals.verifyAllConsumed();
}

TEST_F(InputDialogTest, BrowseNeedsAFilterOfTwoCharactersAndPasswordsAreMasked) {
    struct Case {
        const char* filter;
        bool password;
        bool browseShown;
    };
    // Filters of zero, one and five characters: only the last shows the Browse button, which then
    // carries the filter in its Tag.
    const Case cases[] = {{"", false, false}, {"*", true, false}, {"*.txt", false, true}};
    for (const Case& c : cases) {
        modals.expect("InputForm", [&](QWidget& w) {
            auto& f = asInput(w);
            EXPECT_EQ(!f.BrowseButt.isHidden(), c.browseShown) << c.filter;
            if (c.browseShown) {
                EXPECT_EQ(f.BrowseButt.Tag, c.filter);
            }
            EXPECT_EQ(f.Text1.echoMode() == QLineEdit::Password, c.password) << c.filter;
            EXPECT_TRUE(f.FieldButt.isHidden());
            f.OkButt.Press();
        });
        suInputBox("p", "d", c.password, c.filter);
    }
    modals.verifyAllConsumed();
}

TEST_F(InputDialogTest, TwoOptionsReplayRecordAndCancel) {
    // Replaying "1": no window, nothing recorded.
    UpdateRecorder.steps = {{"tval", "Which?", "1"}};
    // The queued step answers the question, its text "1" turning into the number 1.
    UpdateRecorder.replaying = true;
    EXPECT_EQ(suAskTwoOptions("Which?", "A", "B"), 1);
    EXPECT_TRUE(modals.seen().empty());
    // Clears the replay state, so that the next questions open a window and the step count below
    // starts from zero.
    UpdateRecorder = {};

    UpdateRecorder.recording = true;
    modals.expect("InputForm", [](QWidget& w) {
        auto& f = asInput(w);
        EXPECT_FALSE(f.TValFrame.isHidden());
        EXPECT_TRUE(f.TValOpt[0]->isChecked());
        // The two-option question uses the same window as the three-option one, with the third
        // button hidden.
        EXPECT_TRUE(f.TValOpt[2]->isHidden());
        EXPECT_EQ(f.TValOpt[1]->text(), "B");
        f.CancelButt.Press();
    });
    // Cancel answers -1, which cannot be confused with option 0 or 1.
    EXPECT_EQ(suAskTwoOptions("Which?", "A", "B"), -1);
    modals.expect("InputForm", [](QWidget& w) {
        asInput(w).TValOpt[1]->setChecked(true);
        asInput(w).OkButt.Press();
    });
    EXPECT_EQ(suAskTwoOptions("Which?", "A", "B"), 1);
    // The cancelled question was recorded as well, so there are two steps, "-1" and then "1", in
    // the order asked.
    ASSERT_EQ(UpdateRecorder.steps.size(), 2u);
    EXPECT_EQ(UpdateRecorder.steps[0].kind, "tval");
    EXPECT_EQ(UpdateRecorder.steps[0].caption, "Which?");
    EXPECT_EQ(UpdateRecorder.steps[0].value, "-1");
    EXPECT_EQ(UpdateRecorder.steps[1].value, "1");
    modals.verifyAllConsumed();
}

TEST_F(InputDialogTest, ThreeOptionsAreTallerAndDoubleClickConfirms) {
    // Filled in by the two-option window and read by the three-option one, so the two questions
    // must stay in this order.
    int twoHeight = 0;
    modals.expect("InputForm", [&](QWidget& w) {
        twoHeight = w.height();
        asInput(w).OkButt.Press();
    });
    EXPECT_EQ(suAskTwoOptions("p", "A", "B"), 0);
    modals.expect("InputForm", [&](QWidget& w) {
        auto& f = asInput(w);
        EXPECT_EQ(f.height(), twoHeight + uiTwipsToPx(360));
        EXPECT_FALSE(f.TValOpt[2]->isHidden());
        // The buttons follow the taller window.
        // (twips kept as whole pixels: within one pixel)
        EXPECT_NEAR(f.OkButt.Top(), uiPxToTwips(f.height()) - f.OkButt.Height() - 100, 15);
        // The double-click both marks the third option and closes the window, hence the answer 2
        // without pressing OK.
        QTest::mouseDClick(f.TValOpt[2], Qt::LeftButton);
    });
    EXPECT_EQ(suAskThreeOptions("p", "A", "B", "C"), 2);
    modals.expect("InputForm", [](QWidget& w) { asInput(w).CancelButt.Press(); });
    EXPECT_EQ(suAskThreeOptions("p", "A", "B", "C"), -1);
    // Three options are never recorded.
    UpdateRecorder.recording = true;
    modals.expect("InputForm", [](QWidget& w) { asInput(w).OkButt.Press(); });
    EXPECT_EQ(suAskThreeOptions("p", "A", "B", "C"), 0);
    EXPECT_TRUE(UpdateRecorder.steps.empty());
    modals.verifyAllConsumed();
}

// The variable-name dialog: a ticked global check adds the trimmed
// lower-case name once; empty names, "cancel" and known names add nothing.
TEST_F(InputDialogTest, GlobalVariableNames) {
    struct Case {
        const char* typed;
        int ticked;
        const char* listAfter;
    };
    // The rows build on each other: Head.vars is not cleared between them, so "MYVAR" counts as
    // known only because the first row added "myvar", and each listAfter includes what earlier
    // rows left.
    const Case cases[] = {
        {"  MyVar ", 1, "myvar"},
        {"MYVAR", 1, "myvar"},        // known in another case
        {"other", 0, "myvar"},        // not ticked
        {"   ", 1, "myvar"},          // empty after trimming
        {"Cancel", 1, "myvar"},
        {"second", 1, "myvar\r\nsecond"},
    };
    for (const Case& c : cases) {
        modals.expect("InputForm", [&](QWidget& w) {
            auto& f = asInput(w);
            EXPECT_FALSE(f.GlobVarCheck.isHidden());
            EXPECT_FALSE(f.VarButt.isHidden());
            // The check starts unticked at each opening, even after the previous window was closed
            // with it ticked.
            EXPECT_EQ(f.GlobVarCheck.Value(), 0);
            f.Text1.SetText(c.typed);
            f.GlobVarCheck.SetValue(c.ticked);
            f.OkButt.Press();
        });
        // The caller gets the text exactly as typed; trimming and lower-casing apply only to the
        // stored name. "  MyVar " is returned with its spaces while the list receives "myvar".
        EXPECT_EQ(suInputTextFormula("x", "Variable?"), c.typed);
        EXPECT_EQ(Head.vars, c.listAfter) << c.typed;
    }
    // Cancel returns the given text and adds nothing.
    modals.expect("InputForm", [](QWidget& w) {
        asInput(w).Text1.SetText("third");
        asInput(w).GlobVarCheck.SetValue(1);
        asInput(w).CancelButt.Press();
    });
    EXPECT_EQ(suInputTextFormula("given"), "given");
    EXPECT_EQ(LastDialogCancel, "1");
    EXPECT_EQ(Head.vars, "myvar\r\nsecond");
    EXPECT_TRUE(bbIsGlobalVarName("SECOND"));
    // Whole entries are compared, so the beginning of a stored name does not match, while the case
    // of the letters is ignored.
    EXPECT_FALSE(bbIsGlobalVarName("secon"));
    modals.verifyAllConsumed();
}

TEST_F(InputDialogTest, NestedDialogSits400TwipsFurther) {
    QPoint first, second;
    modals.expect("InputForm", [&](QWidget& w) {
        first = w.pos();
        EXPECT_EQ(InputDialogDepth, 1);
        // Called while the outer window is still open, so it takes the second queued lambda and
        // raises the depth to 2. Its Cancel returns its own default and leaves the outer window to
        // be confirmed afterwards.
        EXPECT_EQ(suInputBox("inner", "i"), "i");
        asInput(w).OkButt.Press();
    });
    modals.expect("InputForm", [&](QWidget& w) {
        second = w.pos();
        EXPECT_EQ(InputDialogDepth, 2);
        asInput(w).CancelButt.Press();
    });
    suInputBox("outer", "o");
    // 400 twips, within the pixel rounding
    EXPECT_NEAR(second.x() - first.x(), 400.0 / TwipsPerPixel, 1.0);
    EXPECT_NEAR(second.y() - first.y(), 400.0 / TwipsPerPixel, 1.0);
    modals.verifyAllConsumed();
}

TEST_F(InputDialogTest, EditorLaunchersReportCancel) {
    EXPECT_EQ(suEditTextFormula("t", 3, "c"), "t");  // default target: cancelled
    EXPECT_EQ(LastDialogCancel, "1");
    // The target's answer is a text and a cancelled flag. False marks it as confirmed, so "t"
    // comes back as "t!" and LastDialogCancel is emptied.
    dialogTargets().editTextFormula = [](const TextFormulaRequest& r) {
        EXPECT_EQ(r.formId, 3);
        EXPECT_EQ(r.comment, "c");
        return EditorAnswer{r.text + "!", false};
    };
    EXPECT_EQ(suEditTextFormula("t", 3, "c"), "t!");
    EXPECT_EQ(LastDialogCancel, "");

    EXPECT_EQ(suPickIcon("<ico>root", true), "<ico>root");
    IconPickRequest seen;
    dialogTargets().pickIcon = [&](const IconPickRequest& r) {
        seen = r;
        return EditorAnswer{"", false};
    };
    // An empty answer that was not cancelled is passed on as it is, unlike the cancelled call
    // above, which gave back the code it was handed.
    EXPECT_EQ(suPickIcon("<ico>root", true), "");  // "no icon" chosen
    EXPECT_TRUE(seen.allowNoIcon);
    EXPECT_FALSE(seen.pictures);
    // Pictures go through the same pickIcon target as icons; the pictures flag in the request
    // tells them apart.
    suPickPicture("p1");
    EXPECT_TRUE(seen.pictures);
    EXPECT_EQ(seen.code, "p1");
}

// The password sequence of the dialogs goes through the same window.
TEST_F(InputDialogTest, TargetInputBoxUsesTheWindow) {
    modals.expect("InputForm", [](QWidget& w) {
        EXPECT_EQ(asInput(w).Text1.echoMode(), QLineEdit::Password);
        asInput(w).CancelButt.Press();
    });
    // A cancelled box gives no value at all, so the caller can tell it from a confirmed empty
    // password.
    EXPECT_FALSE(dialogTargets().inputBox("p", "", true).has_value());
    modals.verifyAllConsumed();
}

}  // namespace
