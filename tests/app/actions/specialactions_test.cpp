// The action "special" through the dispatcher, headless: a fake
// review-pause panel, a wait service that lets no real time pass (it
// records every wait and can press a panel button after a number of
// waits), and the recorded please-wait panel.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <memory>

#include "actions/install.h"
#include "actions/specialactions.h"
#include "actions_fixture.h"
#include "core/txtutil.h"
#include "core/waitservice.h"
#include "persist/headhooks.h"

namespace kzmtest {
namespace {

// Records every wait; runs onWait after each one.
class ManualWait final : public WaitService {
public:
    // Swaps itself in for the service in force and keeps that one to put back, so the replacement
    // lasts exactly as long as the object. Nested replacements must therefore end in reverse
    // order.
    ManualWait() : previous_(waitService()) { setWaitService(this); }
    ~ManualWait() override { setWaitService(previous_); }
    // Not copyable, because a copy's destructor would put the old service back while the first
    // object still expects to be installed.
    ManualWait(const ManualWait&) = delete;
    ManualWait& operator=(const ManualWait&) = delete;

    void wait(int ms) override {
        // The wait is recorded before the callback runs, so the callback's count includes it: the
        // first wait passes 1.
        waits.push_back(ms);
        if (onWait) onWait(static_cast<int>(waits.size()));
    }
    // Grows until a test clears it. Clearing it also restarts the count handed to onWait, which is
    // this list's size.
    std::vector<int> waits;
    std::function<void(int count)> onWait;

private:
    WaitService* previous_;
};

// The panel as the main window keeps it, with a log of what was asked.
class FakePanel final : public ReviewPausePanel {
public:
    // The tag is the button answer. It starts empty and keeps its last value between actions;
    // changes to it are not logged in steps, which holds only place, show and hide.
    std::string tag() const override { return tag_; }
    void setTag(const std::string& tag) override { tag_ = tag; }
    void placeAtStart() override { steps.push_back("place"); }
    void showText(const std::string& text) override { steps.push_back("show " + text); }
    void hide() override { steps.push_back("hide"); }
    std::vector<std::string> steps;

private:
    std::string tag_;
};

class SpecialActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // The hooks and the mail steering are shared by the whole process, so they are reset
        // before the test as well as after it.
        specialHooksReset();
        bbMailSteeringStart();
        bbInstallActions();
        // Replaces the catalog, leaving "special" as its one entry. A test that needs a second
        // action has to add it.
        ActionCatalog = {testAction("special")};
    }
    void TearDown() override {
        // Tests store lambdas here that refer to their own local variables. Those are gone once
        // the test body ends, so the hooks must not outlive it.
        specialHooksReset();
        bbMailSteeringStart();
        ActionsTest::TearDown();
    }
    // Runs one sub key through the dispatcher: it travels as p0, the others as p1 and p2, on a
    // fresh record with id -1. The result is the action's text, which is "0" for unknown sub keys
    // too, so tests also have to look at the effects.
    std::string special(const std::string& subKey, const std::string& p1 = {}, const std::string& p2 = {}) {
        ActionParams p{subKey, p1, p2, ""};
        RecordRec record;
        record.id = -1;
        return bbExecAction("special", p, record, host, vars, 0, 0);
    }
    std::string tempFile(const std::string& name, const QByteArray& bytes) {
        // Opening for writing truncates, so one name can be used again with shorter content. The
        // file is closed when f goes out of scope, before the caller can read it.
        const QString path = folders.sessionTempFolder() + QString::fromStdString(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path.toStdString();
    }

    ManualWait wait;
    FakeProgress progress;
    VarFrame vars;
    // Null means no window; a test that points this at a local host sets it back to null.
    ActionHost* host = nullptr;
};

TEST_F(SpecialActionsTest, PauseStepsAndPercentages) {
    struct Case {
        const char* name;
        std::string duration;
        std::vector<double> steps;  // the percentages shown after each wait
    };
    // Steps start at 0 and go on by 500 while they do not exceed the duration, each showing 10 +
    // 85 * elapsed / duration. For 1000 that is 10, 52.5 and 95, so the end itself counts; for 999
    // the step at 1000 falls away; for -20 even the step at 0 does.
    const Case cases[] = {
        {"1000 sleeps at 0, 500 and 1000", "1000", {10.0, 52.5, 95.0}},
        {"999 sleeps twice", "999", {10.0, 10.0 + 85.0 * 500 / 999}},
        {"a negative duration does not sleep", "-20", {}},
        // No division by zero: one step at the end value.
        {"zero makes one step at 95", "0", {95.0}},
        {"no number counts as zero", "soon", {95.0}},
        {"below one step", "499", {10.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wait.waits.clear();
        // The progress calls pile up over the cases, so this marks where the current case begins.
        const size_t before = progress.calls().size();
        EXPECT_EQ(special("pause", c.duration, "Working"), "0");
        // One wait of full length per expected percentage; an empty list means that nothing was
        // waited for.
        EXPECT_EQ(wait.waits, std::vector<int>(c.steps.size(), kPauseStepMs));
        const std::vector<FakeProgress::Call> calls(progress.calls().begin() + static_cast<long>(before),
                                                    progress.calls().end());
        // The two extra calls are the opening one at 1 percent and the closing one at 200 with no
        // text. They come even when no step is made. The check is fatal because the loop below
        // indexes by the expected steps.
        ASSERT_EQ(calls.size(), c.steps.size() + 2);
        EXPECT_DOUBLE_EQ(calls.front().percent, 1.0);
        EXPECT_EQ(calls.front().text, "User Pause");
        EXPECT_TRUE(calls.front().showNow);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_NEAR(calls[i + 1].percent, c.steps[i], 1e-9) << "step " << i;
            EXPECT_EQ(calls[i + 1].text, "Working");
        }
        EXPECT_DOUBLE_EQ(calls.back().percent, 200.0);
        EXPECT_EQ(calls.back().text, "");
    }
}

TEST_F(SpecialActionsTest, SubKeysCompareWholeAndCaseSensitively) {
    // Near misses by case, a trailing blank or a missing letter. They return "0" just as a working
    // sub key can, so the checks after the loop look for side effects instead.
    for (const char* key : {"Pause", "PAUSE", "pause ", "paus", "rel_op_Cancel", "unknown", ""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(special(key, "1000"), "0");
    }
    EXPECT_TRUE(wait.waits.empty());
    EXPECT_TRUE(progress.calls().empty());
    // The sub key "rel_op_cancel" sets this variable to "1"; still empty, it shows that
    // "rel_op_Cancel" was not taken for it.
    EXPECT_EQ(bbGetVar(GlobalVars, "SYS:rel_op_cancel", false, false, true), "");
    EXPECT_EQ(special("switch_user"), "0");
}

TEST_F(SpecialActionsTest, ReviewPauseAnswers) {
    FakePanel panel;
    specialHooks().reviewPausePanel = [&] { return static_cast<ReviewPausePanel*>(&panel); };
    // Button 1 after three polls: the step failed and is recorded.
    wait.onWait = [&](int count) {
        // The button is pressed within the third wait, so the action sees it at the next look and
        // starts no fourth wait.
        if (count == 3) panel.setTag("1");
    };
    EXPECT_EQ(special("review_pause", "step one"), "0");
    EXPECT_EQ(wait.waits, std::vector<int>(3, kReviewPollMs));
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"place", "show step one", "hide"}));
    EXPECT_EQ(TestErrorList, "Error in: step one");

    // Button 0 on a used panel: not placed again, nothing recorded.
    panel.steps.clear();
    // Needed for the count to start again at 1. Otherwise the next wait would be number 4, the
    // press at 2 would never come and the action would go on polling.
    wait.waits.clear();
    wait.onWait = [&](int count) {
        if (count == 2) panel.setTag("0");
    };
    EXPECT_EQ(special("review_pause", "step two"), "0");
    // The tag still held "1" from the first answer. Two waits show that the action clears the old
    // answer before it polls.
    EXPECT_EQ(wait.waits.size(), 2u);
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"show step two", "hide"}));
    EXPECT_EQ(TestErrorList, "Error in: step one");
}

TEST_F(SpecialActionsTest, ReviewPauseWithoutPanelEndsTheWait) {
    // No panel at all: logged, nothing waited for or recorded.
    EXPECT_EQ(special("review_pause", "step"), "0");
    EXPECT_TRUE(wait.waits.empty());
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("not available"), std::string::npos);

    // The panel goes with its window during the wait: the wait ends.
    auto panel = std::make_unique<FakePanel>();
    // Refers to the unique_ptr itself, so the hook answers null as soon as the panel is gone. The
    // action has to ask the hook again after a wait, since a pointer kept from before would
    // dangle.
    specialHooks().reviewPausePanel = [&] { return static_cast<ReviewPausePanel*>(panel.get()); };
    wait.onWait = [&](int count) {
        if (count == 4) panel.reset();
    };
    EXPECT_EQ(special("review_pause", "step"), "0");
    EXPECT_EQ(wait.waits.size(), 4u);
    // A vanished panel is no answer, so no failed step is recorded.
    EXPECT_EQ(TestErrorList, "");
}

TEST_F(SpecialActionsTest, FileHeadVersion) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::string result;
    };
    // The version is the signed 32-bit little-endian number at offset 12, so a file needs 16
    // bytes. 12 00 00 10 reads as 0x10000012, which is 268435474; fe ff ff ff is -2. Bytes after
    // it are ignored.
    const QByteArray head12(12, 'x');
    const Case cases[] = {
        {"little-endian", head12 + QByteArray::fromHex("12000010") + "tail", "268435474"},
        {"signed", head12 + QByteArray::fromHex("feffffff"), "-2"},
        {"exactly sixteen bytes", head12 + QByteArray::fromHex("07000000"), "7"},
        {"fifteen bytes", head12 + QByteArray::fromHex("070000"), "0"},
        {"empty", QByteArray(), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(special("get_file_ver", tempFile("head.bin", c.bytes)), c.result);
    }
    // The suffix makes a path where no file exists; the answer is the same "0" as for a file that
    // is too short.
    EXPECT_EQ(special("get_file_ver", tempFile("head.bin", "") + ".missing"), "0");
}

TEST_F(SpecialActionsTest, ScrambledText) {
    // The text is p0 itself, the key the whole part of p1's number.
    EXPECT_EQ(special("txtxt", "5"), txtUnscramble("txtxt", 5).value());
    // The fraction is cut off, not rounded: 5.9 gives key 5, not 6.
    EXPECT_EQ(special("txtxt", "5.9"), txtUnscramble("txtxt", 5).value());
    EXPECT_EQ(special("txtxt", ""), "txtxt");
    // A key outside a byte is a run-time error of the action.
    EXPECT_EQ(special("txtxt", "300"), "0");
    EXPECT_FALSE(errorLines().empty());
}

TEST_F(SpecialActionsTest, RelationCancelAndMailSteering) {
    special("rel_op_cancel");
    EXPECT_EQ(bbGetVar(GlobalVars, "SYS:rel_op_cancel"), "1");

    special("outlook_mail_move_cancel", "<id-1>");
    special("outlook_mail_move_cancel", "<id-2>");
    // An id is stored with a line break on both sides, so neighbours have two between them.
    // Lookups match whole ids: "<id" begins both entries and is still not found.
    EXPECT_EQ(MailSteering.OutlookMailMoveCancel, "\r\n<id-1>\r\n\r\n<id-2>\r\n");
    EXPECT_TRUE(bbMailMoveCancelled("<id-1>"));
    EXPECT_TRUE(bbMailMoveCancelled("<id-2>"));
    EXPECT_FALSE(bbMailMoveCancelled("<id"));
    EXPECT_FALSE(bbMailMoveCancelled(""));

    special("outlook_mail_attachments_delete");
    special("outlook_mail_attachments_move_to_record");
    special("outlook_mail_attachments_copy_to_record");
    // The three requests are independent flags; setting one leaves the others as they are.
    EXPECT_TRUE(MailSteering.curMailOpDelAttachments);
    EXPECT_TRUE(MailSteering.curMailOpMoveAttachments);
    EXPECT_TRUE(MailSteering.curMailOpCopyAttachments);
    // Moving to the next mail drops the flags of the current one but keeps the list of cancelled
    // moves, which bbMailSteeringStart empties below.
    bbMailSteeringNextMail();
    EXPECT_FALSE(MailSteering.curMailOpDelAttachments || MailSteering.curMailOpMoveAttachments ||
                 MailSteering.curMailOpCopyAttachments);
    EXPECT_TRUE(bbMailMoveCancelled("<id-1>"));
    bbMailSteeringStart();
    EXPECT_FALSE(bbMailMoveCancelled("<id-1>"));
}

TEST_F(SpecialActionsTest, WindowStepsThroughHooks) {
    // The record window's close request.
    struct CloseHost final : ActionHost {
        std::string windowName() const override { return "RecordForm"; }
        int64_t windowHandle() const override { return 2; }
        void setCloseMeByScript(const std::string& how) override { asked.push_back(how); }
        std::vector<std::string> asked;
    } recordWindow;
    host = &recordWindow;
    special("close_form_ok");
    special("close_form_cancel");
    EXPECT_EQ(recordWindow.asked, (std::vector<std::string>{"ok", "cancel"}));
    host = nullptr;
    special("close_form_ok");  // no host: nothing to close

    // Emptying the results list is the layout action's "ccc" (the main
    // window serves it).
    int walks = 0;
    std::vector<std::string> layouts;
    // The special action calls "layout" through the dispatcher, so that needs a catalog entry and
    // a handler. Both are taken away again below, as the handler refers to a local list.
    ActionCatalog.push_back(testAction("layout"));
    bbRegisterAction("layout", [&](ActionCall& c) { layouts.push_back(c.p[0] + "|" + c.p[1]); });
    special("clear_query_res_window");
    bbUnregisterAction("layout");
    ActionCatalog.pop_back();
    // The empty part before the bar is p0; the command itself arrives in p1.
    EXPECT_EQ(layouts, (std::vector<std::string>{"|ccc"}));
    headHooks().varsToGlobal = [&] { ++walks; };
    special("vars_to_global");
    // The fixture's own teardown code resets the special hooks, not these, and the lambda refers
    // to a local counter.
    headHooksReset();
    EXPECT_EQ(walks, 1);

    // Steps of later modules: not available until registered.
    EXPECT_EQ(special("get_doc_content", "a.doc"), "0");
    EXPECT_EQ(special("import_distr_list"), "0");
    special("mapi_resend");
    // One line for each of the three calls above. The count covers the whole test, so the earlier
    // steps, closing without a host among them, must have logged nothing.
    EXPECT_EQ(errorLines().size(), 3u);
    specialHooks().documentText = [](const std::string& path) { return "text of " + path; };
    specialHooks().pickDistributionList = [] { return std::string("a@x;b@y"); };
    int resent = 0;
    specialHooks().resendMails = [&] { ++resent; };
    EXPECT_EQ(special("get_doc_content", "a.doc"), "text of a.doc");
    EXPECT_EQ(special("import_distr_list"), "a@x;b@y");
    special("mapi_resend");
    // The resend is proved by the counter, since its result is not looked at.
    EXPECT_EQ(resent, 1);
}

}  // namespace
}  // namespace kzmtest
