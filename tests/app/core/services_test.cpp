// The upward message-box service: routing to the registered service, the
// fallback without one, and the strict fake that tests rely on.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/services.h"
#include "fake_services.h"

namespace {

using kzmtest::FakeMessageBox;

TEST(MessageService, ScriptedAnswersAreReturnedAndRecorded) {
    FakeMessageBox box;
    // The script holds only the opening words: "Save changes" answers the longer question asked
    // below.
    box.expect("Save changes", vbNo);
    box.expect("Really", vbYes);
    EXPECT_EQ(suMsgBox("Save changes to the record?", vbYesNoCancel, "Title"), vbNo);
    EXPECT_EQ(suMsgBox("Really delete?", vbYesNo | vbQuestion, "", true), vbYes);
    // ASSERT ends the test here when fewer messages were recorded, so the indexing below stays in
    // range.
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].title, "Title");
    EXPECT_EQ(box.messages()[0].buttons, vbYesNoCancel);
    EXPECT_TRUE(box.messages()[1].insist);
    box.verifyAllConsumed();
}

TEST(MessageService, UnscriptedMessageFailsTheTest) {
    // Passes only when the block yields exactly one non-fatal failure containing the given text.
    // The inner EXPECT_EQ must therefore hold: an unscripted box still answers vbCancel, even
    // though vbYesNo offers no such button.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeMessageBox box;
            EXPECT_EQ(suMsgBox("nobody expects this", vbYesNo), vbCancel);
        },
        "unscripted message box");
}

TEST(MessageService, ScriptedAnswerNeverUsedFailsTheTest) {
    // The fake is also destroyed inside the block, so its destructor must not report the leftover
    // answer a second time.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeMessageBox box;
            box.expect("never shown", vbOK);
            box.verifyAllConsumed();
        },
        "never shown");
}

TEST(MessageService, FakeRestoresTheServiceItReplaced) {
    MessageBoxService* before = messageBoxService();
    {
        // Scopes end in reverse order, so each fake hands back the service it found when it was
        // made.
        FakeMessageBox outer;
        {
            FakeMessageBox inner;
            EXPECT_EQ(messageBoxService(), &inner);
        }
        EXPECT_EQ(messageBoxService(), &outer);
    }
    EXPECT_EQ(messageBoxService(), before);
}

TEST(MessageService, WithoutServiceTheDefaultButtonAnswers) {
    MessageBoxService* before = messageBoxService();
    // The registration outlives this test, so it is put back at the end; EXPECT, unlike ASSERT,
    // lets a failing check still reach that line.
    setMessageBoxService(nullptr);
    EXPECT_EQ(suMsgBox("to stderr", vbOKOnly), vbOK);
    // The second of Yes and No is No; below, the third of Yes, No and Cancel is Cancel.
    EXPECT_EQ(suMsgBox("to stderr", vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(suMsgBox("to stderr", vbYesNoCancel | vbDefaultButton3), vbCancel);
    setMessageBoxService(before);
}

}  // namespace

namespace {

TEST(InputBoxService, AnswersCancelAndTheDefaultWithoutService) {
    {
        kzmtest::FakeInputBox box;
        box.answer("42");
        box.cancel();
        EXPECT_EQ(suInputBox("How many?", "7"), "42");
        EXPECT_EQ(LastDialogCancel, "");
        EXPECT_EQ(suInputBox("How many?", "7"), "7");  // cancelled: the default
        // The returned "7" could equally be a confirmed default; only this flag tells a cancel
        // apart.
        EXPECT_EQ(LastDialogCancel, "1");
        ASSERT_EQ(box.asked().size(), 2u);
        EXPECT_EQ(box.asked()[0].prompt, "How many?");
        EXPECT_EQ(box.asked()[0].defaultText, "7");
        box.verifyAllConsumed();
    }
    // No service: the default, confirmed.
    EXPECT_EQ(inputBoxService(), nullptr);
    // Set beforehand so that the empty value checked below proves the call cleared it.
    LastDialogCancel = "1";
    EXPECT_EQ(suInputBox("p", "d"), "d");
    EXPECT_EQ(LastDialogCancel, "");
}

}  // namespace
