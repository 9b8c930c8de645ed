// The store library's hooks called as the store calls them while long work
// runs aside: on a worker thread, while the window's thread runs its events
// and paints the please-wait panel. Every hook the program gives the library
// hands what it tells to the window's thread, which shows it; none touches a
// widget itself (the test main's guard fails a test that does, naming the
// call stack).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/dblog.h"
#include "core/longwork.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/uithread.h"
#include "fake_services.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "mainwin_fixture.h"
#include "net/netqueue.h"
#include "net/netwait.h"
#include "persist/dbclose.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/storelib.h"
#include "testtime.h"

namespace {

using Clock = std::chrono::steady_clock;

// The hooks netInit gives the library, caught by a stand-in of its exports.
StrovaneEventCallback gEventCallback = nullptr;
void* gEventContext = nullptr;
StrovaneWaitHook gWaitHook = nullptr;

class HookThreadTest : public kzmtest::MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        ASSERT_TRUE(txtLoad(QStringLiteral(KZM_TEXTS_FILE), false));
        MainForm& m = built();
        m.show();
        mwPleaseWait().reset();
        ParSet(NetConnectionParSS, "address", "192.0.2.7");
        // Each pass of the loop that waits for the worker runs the events
        // and paints the panel, as the window does while work runs aside.
        longWorkHooks().pump = [this](int) {
            QCoreApplication::processEvents();
            MainForm& f = mwMainForm();
            f.PleaseWaitPic.repaint();
            f.PleaseWaitText.repaint();
            captions.push_back(f.PleaseWaitText.Caption());
            if (onPass) onPass();
        };
    }
    void TearDown() override {
        longWorkHooksReset();
        NetConnectionParSS.clear();
        mwPleaseWait().reset();
        MainWinTest::TearDown();
    }
    bool captionSeen(const std::string& part) const {
        for (const std::string& c : captions)
            if (c.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> captions;  // the panel's, as each pass saw it
    std::function<void()> onPass;
};

// The crash of a client whose heading sort waited for the server: the wait
// hook, called on the sort's worker about four times a second, painted the
// panel while the window's thread painted it too. The wait's text now
// reaches the panel through the window's thread alone, while the worker
// still waits, and goes with the wait.
TEST_F(HookThreadTest, AWaitForTheServerDuringASortRunAsideIsDrawnByTheWindowsThreadAlone) {
    const std::string working = glMsgArgs(txtGet(7758, 0), {"192.0.2.7", ""});
    const std::string workingStart = working.substr(0, working.find(':'));
    std::atomic<bool> seen{false};
    onPass = [&] {
        if (captionSeen(workingStart)) seen = true;
    };
    {
        LongWork work(txtGet(kLongWorkText, kLongWorkSortLine));
        const auto until = Clock::now() + kzmtest::scaled(std::chrono::milliseconds(5000));
        int calls = 0;
        const WorkEnd end = work.runAside([&] {
            // As the store's request does while the server works on it,
            // many times over, with the share of the run told beside it.
            for (int32_t ms = 1000; (!seen.load() || calls < 40) && Clock::now() < until; ms += 250, ++calls) {
                netRequestWaitHook(nullptr, ms, 0, ms);
                mwProgress("?50", "...");
                std::this_thread::yield();
            }
            netRequestWaitHook(nullptr, -1, 0, 0);
            return true;
        });
        EXPECT_EQ(end, WorkEnd::Done);
        EXPECT_TRUE(seen.load()) << "the wait's text never showed on the panel while the sort waited";
        EXPECT_GE(calls, 40);
        // The wait ended: the sort's own text is back.
        EXPECT_EQ(mwMainForm().PleaseWaitText.Caption().find(workingStart), std::string::npos)
            << mwMainForm().PleaseWaitText.Caption();
    }
    EXPECT_TRUE(mwMainForm().PleaseWaitPic.isHidden()) << "the panel stayed up after the sort";
}

// Every hook the program gives the store library (the message hook, the
// event callback, the wait hook, the progress callbacks of the copy, the
// optimisation and the check) and what they call (the log, a fault report),
// called on a worker while the window's thread pumps and paints: each is
// shown by the window's thread while the worker waits for it (a question is
// answered at once by its default button), and no widget is touched from
// the worker.
TEST_F(HookThreadTest, EveryHookOfTheStoreCalledFromAWorkerIsShownByTheWindowsThread) {
    kzmtest::FakeMessageBox box;
    box.expect("Element 7 could not be read", vbOK);
    kzmtest::FakeDbLog log;
    kzmtest::FakeNotifications notes;

    // The event callback and the wait hook, as netInit gives them.
    StrovaneApi api{};
    api.ffnSetCallBack = [](StrovaneEventCallback fn, void* ctx) {
        gEventCallback = fn;
        gEventContext = ctx;
    };
    api.ffnSetWaitHook = [](StrovaneWaitHook fn, void*) { gWaitHook = fn; };
    const StrovaneApi* bound = gStrovaneBound;
    gStrovaneBound = &api;
    netInit();
    std::vector<int32_t> dispatched;
    netQueueHooks().dispatch = [&](int32_t seq, int32_t) {
        if (uiThreadCheck("the network notice's dispatch")) dispatched.push_back(seq);
    };
    ASSERT_NE(gEventCallback, nullptr);
    ASSERT_NE(gWaitHook, nullptr);

    // The optimisation's window, as a widget: its percentage on the window's
    // thread only.
    FrontHooks& front = frontHooks();
    const FrontHooks frontBefore = front;
    int32_t defragShown = -1;
    front.defragShowProgress = [&](int32_t percent) {
        if (uiThreadCheck("the optimisation's progress")) defragShown = percent;
    };
    front.defragStopRequested = [] { return false; };

    const std::string silent = glMsgArgs(txtGet(7758, 2), {"192.0.2.7", "6"});
    std::atomic<int32_t> question{0};
    struct HookCase {
        const char* name;
        std::function<void()> call;   // on the worker, as the store calls it
        std::function<bool()> shown;  // on the window's thread
        std::function<void()> after = {};
    };
    const std::vector<HookCase> cases = {
        {"the message hook: a message",
         [] { strovaneMessageHook()(nullptr, "Element 7 could not be read", "Network", 0x30); },
         [&] { return box.messages().size() == 1; }},
        {"the message hook: the lock wait's question",
         [&] { question = strovaneMessageHook()(nullptr, "Wait longer for the database?", "Database", 4 | 0x20); },
         [&] { return question.load() != 0; }},
        {"the wait hook", [] { gWaitHook(nullptr, 6500, 6200, 0); },
         [&] { return mwMainForm().PleaseWaitText.Caption().find(silent) != std::string::npos; },
         [] { gWaitHook(nullptr, -1, 0, 0); }},
        {"the event callback", [] { gEventCallback(gEventContext, 77, 0); },
         [&] { return !dispatched.empty() && dispatched.back() == 77; }},
        {"the progress of a copy",
         [] {
             int32_t answer = 0, percent = 30;
             neCopyProgress(nullptr, &answer, &percent);
         },
         [] { return mwPleaseWait().LastText == txtGet(815, 1); }},
        {"the progress of the optimisation",
         [] {
             int32_t answer = 0, percent = 55;
             neDefragProgressFn(nullptr, &answer, &percent);
         },
         [&] { return defragShown == 55; }},
        {"the progress of the check (a step of the long work)",
         [] { LongWork::current()->step(70); },
         [] { return mwMainForm().PleaseWaitBar->value() == 70; }},
        {"a log line of the store's", [] { txtDbLog("The store gave up a read", "error"); },
         [&] { return !log.lines().empty() && !notes.notes().empty(); }},
        {"a fault report", [] { suReportFault("Reading element 9", "a checksum is wrong"); },
         [&] { return log.lines().size() >= 2; }},
    };

    std::vector<std::atomic<bool>> shown(cases.size());
    std::atomic<size_t> at{0};
    onPass = [&] {
        const size_t i = at.load();
        if (i < cases.size() && cases[i].shown()) shown[i] = true;
    };
    {
        LongWork work(txtGet(kLongWorkText, kLongWorkQueryLine));
        const WorkEnd end = work.runAside([&] {
            for (size_t i = 0; i < cases.size(); ++i) {
                at = i;
                cases[i].call();
                kzmtest::waitUntil(cases[i].name, [&] { return shown[i].load(); }, 5000);
                if (cases[i].after) cases[i].after();
            }
            at = cases.size();
            return true;
        });
        EXPECT_EQ(end, WorkEnd::Done);
    }
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(shown[i].load()) << cases[i].name << ": not shown by the window's thread while the worker waited";
    EXPECT_EQ(question.load(), vbYes) << "the question was not answered by its default button";
    box.verifyAllConsumed();

    front = frontBefore;
    netDone();
    netQueueHooksReset();
    gStrovaneBound = bound;
}

}  // namespace
