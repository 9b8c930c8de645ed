// The message-box service: which messages are shown and which answered by
// the database's "nomessages" option, what an automatic answer leaves behind
// (log line, log window, beep), replay and recording of answers, and the
// notice of the option.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/recorder.h"
#include "dialogs/msgservice.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "ui_harness.h"

namespace {

class MsgService : public ::testing::Test {
protected:
    void SetUp() override {
        Head.props.clear();
        NoDatabaseOpen = false;
        UpdateRecorder = {};
        dialogTargets().showLogWindow = [this] { ++logWindows; };
        frontHooks().beep = [this] { ++beeps; };
    }
    void TearDown() override {
        Head.props.clear();
        NoDatabaseOpen = true;
        UpdateRecorder = {};
        dialogTargetsReset();
        frontHooksReset();
    }
    int logWindows = 0;
    int beeps = 0;
};

struct MsgCase {
    const char* what;
    int nomessages;  // -1: key absent
    bool insist;
    bool dbOpen;
    int style;
    bool shown;
    int answer;       // the presenter's answer when shown, else the automatic one
    const char* word; // the log word of an automatic answer
};

TEST_F(MsgService, ShownOrAnsweredTable) {
    const MsgCase cases[] = {
        // Option absent or 0: every message is shown.
        {"absent", -1, false, true, vbYesNo, true, vbYes, ""},
        {"0", 0, false, true, vbOKOnly, true, vbOK, ""},
        // 1: every message answered, insist or not.
        {"1 OK", 1, false, true, vbOKOnly | vbInformation, false, vbCancel, "CANCEL"},
        {"1 insist", 1, true, true, vbYesNo, false, vbNo, "NO"},
        {"1 Yes/No/Cancel", 1, false, true, vbYesNoCancel | vbQuestion, false, vbNo, "NO"},
        {"1 OK/Cancel", 1, false, true, vbOKCancel, false, vbCancel, "CANCEL"},
        {"1 Retry/Cancel", 1, false, true, vbRetryCancel, false, vbCancel, "CANCEL"},
        {"1 Abort/Retry/Ignore", 1, false, true, vbAbortRetryIgnore, false, vbAbort, "ABORT"},
        // 2: answered unless the caller insists.
        {"2", 2, false, true, vbExclamation, false, vbCancel, "CANCEL"},
        {"2 insist", 2, true, true, vbYesNo, true, vbYes, ""},
        // No database open: always shown, whatever the last option.
        {"1 no database", 1, false, false, vbYesNo, true, vbNo, ""},
        {"2 no database", 2, false, false, vbOKOnly, true, vbOK, ""},
    };
    for (const MsgCase& c : cases) {
        SCOPED_TRACE(c.what);
        Head.props.clear();
        if (c.nomessages >= 0) ParSet(Head.props, "nomessages", std::to_string(c.nomessages));
        NoDatabaseOpen = !c.dbOpen;
        logWindows = beeps = 0;
        kzmtest::FakeDbLog log;
        kzmtest::FakeMessageBox presenter;
        if (c.shown) presenter.expect("Delete it?", c.answer);
        DialogMessageBox service(&presenter);
        EXPECT_EQ(service.msgBox("Delete it?", c.style, "", c.insist), c.answer);
        EXPECT_EQ(presenter.messages().size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(presenter.messages()[0].title, "KZM VN");  // empty title: product title
            EXPECT_TRUE(log.lines().empty());
        } else {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].text, std::string("Message: Delete it?. Autoreply: ") + c.word);
            EXPECT_EQ(log.lines()[0].category, "msg_cancel");
        }
        EXPECT_EQ(logWindows, c.shown ? 0 : 1);
        EXPECT_EQ(beeps, c.shown ? 0 : 1);
    }
}

TEST_F(MsgService, GivenTitleIsKept) {
    kzmtest::FakeMessageBox presenter;
    presenter.expect("x", vbOK);
    DialogMessageBox service(&presenter);
    service.msgBox("x", vbOKOnly, "Mine", false);
    EXPECT_EQ(presenter.messages().at(0).title, "Mine");
}

TEST_F(MsgService, ReplayReturnsTheRecordedAnswerWithoutShowing) {
    UpdateRecorder.steps = {{"msgbox", "Go on?", "6"}, {"msgbox", "Again?", "x"}};
    UpdateRecorder.replaying = true;
    UpdateRecorder.recording = true;  // a replayed answer is not recorded again
    kzmtest::FakeMessageBox presenter;  // strict: nothing may be shown
    DialogMessageBox service(&presenter);
    EXPECT_EQ(service.msgBox("Go on?", vbYesNo, "", false), vbYes);
    EXPECT_EQ(service.msgBox("Again?", vbYesNo, "", false), 0);  // not a number
    EXPECT_TRUE(presenter.messages().empty());
    EXPECT_EQ(UpdateRecorder.steps.size(), 2u);
}

TEST_F(MsgService, RecordsShownAndAutomaticAnswers) {
    UpdateRecorder.recording = true;
    kzmtest::FakeMessageBox presenter;
    presenter.expect("First", vbYes);
    DialogMessageBox service(&presenter);
    service.msgBox("First", vbYesNo, "", false);
    ParSet(Head.props, "nomessages", "1");
    kzmtest::FakeDbLog log;
    service.msgBox("Second", vbYesNo, "", false);
    ASSERT_EQ(UpdateRecorder.steps.size(), 2u);
    EXPECT_EQ(UpdateRecorder.steps[0].value, "6");
    EXPECT_EQ(UpdateRecorder.steps[1].kind, "msgbox");
    EXPECT_EQ(UpdateRecorder.steps[1].caption, "Second");
    EXPECT_EQ(UpdateRecorder.steps[1].value, "7");
}

TEST_F(MsgService, NoMessagesNoticeOnlyForOptionOne) {
    kzmtest::ScriptedModals modals;
    for (int option : {0, 2}) {
        ParSet(Head.props, "nomessages", std::to_string(option));
        suNoMessagesNotice();  // nothing shown: the strict responder would fail
    }
    ParSet(Head.props, "nomessages", "1");
    modals.expectMessage("", vbOK);
    suNoMessagesNotice();
    modals.verifyAllConsumed();
}

}  // namespace
