// The record-window launchers against a recording record window: the stale
// flag, reusable versus fresh windows, the size texts and the current host
// during and after the modal show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "persist_fixture.h"

namespace {

// Drives the record-window launchers against a window that records its calls instead of opening.
// The factory installed in SetUp makes a FakeRecordWindow for each request, and the window writes
// into the fixture's shared WindowLog under its creation number. Tests call a launcher, then
// compare the log, the created and destroyed counts and the current host. Numbers follow creation
// order: at the first use of a slot the fresh window comes first and the reusable one second, so a
// first call logs under 2.
struct WindowLog {
    int created = 0;
    int destroyed = 0;
    std::vector<std::string> calls;  // "<window number>:<call>"
    HostForm* hostDuringShow = nullptr;
};

// Gives a distinct non-null pointer per window number, 0x1000 for 1 and 0x2000 for 2. No HostForm
// stands behind it, so compare it but never dereference it.
HostForm* fakeHost(int n) { return reinterpret_cast<HostForm*>(static_cast<uintptr_t>(0x1000 * n)); }

class FakeRecordWindow final : public RecordWindowApi {
public:
    // The number is the raised count, so the first window is 1. The accept flag is copied here, so
    // a test must change the fixture's flag before the window is created.
    FakeRecordWindow(WindowLog& log, bool accept) : log_(log), n_(++log.created), accept_(accept) {}
    ~FakeRecordWindow() override { ++log_.destroyed; }
    bool InitRecsEdit(const std::vector<int32_t>& ids, int32_t count, int32_t defId) override {
        note("recs " + std::to_string(ids.size()) + "/" + std::to_string(count) + "/" +
             std::to_string(defId));
        return accept_;
    }
    bool InitNewRec(int32_t id) override {
        note("new " + std::to_string(id));
        return accept_;
    }
    void SetFormInited(bool v) override { note(std::string("inited ") + (v ? "1" : "0")); }
    void SetIsStatic(bool v) override { note(std::string("static ") + (v ? "1" : "0")); }
    void SetWidth(int32_t t) override { note("w " + std::to_string(t)); }
    void SetHeight(int32_t t) override { note("h " + std::to_string(t)); }
    void ShowModal() override {
        note("show");
        log_.hostDuringShow = dialogTargets().currentHostForm();
    }
    HostForm* Host() override { return fakeHost(n_); }

private:
    void note(const std::string& s) { log_.calls.push_back(std::to_string(n_) + ":" + s); }
    WindowLog& log_;
    int n_;
    bool accept_;
};

class RecordWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        suResetRecordWindows();
        dialogTargets().createRecordWindow = [this]() -> std::unique_ptr<RecordWindowApi> {
            return std::make_unique<FakeRecordWindow>(log, accept);
        };
        dialogTargets().flushFieldChanges = [this] { log.calls.push_back("flush"); };
    }
    void TearDown() override {
        // Dropping the kept windows runs their destructors, which still count into log, so this
        // must happen while the fixture is alive.
        suResetRecordWindows();
        dialogTargetsReset();
        kzmtest::resetPersistModel();
    }
    WindowLog log;
    bool accept = true;
};

TEST_F(RecordWindowsTest, NothingForNoRecords) {
    std::string size = "600/400";
    // The count decides, not the list: one id comes with a count of 0, and no window is even
    // created.
    suEditRecords(nullptr, {5}, 0, 5, size);
    EXPECT_EQ(log.created, 0);
    EXPECT_EQ(size, "600/400");
}

TEST_F(RecordWindowsTest, ReusableWindowKeptFreshOneDiscarded) {
    dialogTargets().setCurrentHostForm(fakeHost(77));
    std::string size;
    // An unreadable first record: form slot 0. Window 1 is the fresh one,
    // window 2 the reusable one of slot 0.
    suEditRecords(fakeHost(77), {5, 6}, 2, 6, size);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"2:static 1", "2:recs 2/2/6", "flush", "2:show"}));
    EXPECT_EQ(log.hostDuringShow, fakeHost(2));
    EXPECT_EQ(dialogTargets().currentHostForm(), fakeHost(77));
    EXPECT_EQ(log.created - log.destroyed, 1);  // the fresh window is gone
    EXPECT_NE(ReusableRecordWindows.windows[0], nullptr);
    EXPECT_NE(ReusableRecordWindows.used[0], 0);

    // While slot 0's reusable window is showing, a fresh window serves and
    // is unloaded after; the reusable one stays.
    log.calls.clear();
    // Showing flags sit one above the slot: index 1 belongs to slot 0, as index 4 does to slot 3
    // in the unload test.
    RecordWindowShowing[1] = 1;
    suEditRecords(fakeHost(9), {5}, 1, 5, size);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"3:recs 1/1/5", "flush", "3:show"}));
    // The host passed in is current afterwards, not the one found at the call: 77 gives way to 9.
    EXPECT_EQ(dialogTargets().currentHostForm(), fakeHost(9));
    EXPECT_EQ(log.created - log.destroyed, 1);
}

TEST_F(RecordWindowsTest, StaleFlagResetsEveryUsedWindow) {
    std::string size;
    suNewRecordWindow(10, 0);
    suNewRecordWindow(11, 4);
    // Each launch so far made a fresh window and then a reusable one, so slot 0 holds window 2 and
    // slot 4 holds window 4.
    log.calls.clear();
    RecordWindowsStale = -1;
    suNewRecordWindow(12, 4);
    EXPECT_EQ(RecordWindowsStale, 0);
    // Windows of slots 0 and 4 rebuild, then slot 4's window is handed out.
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], "2:inited 0");
    EXPECT_EQ(log.calls[1], "4:inited 0");
    EXPECT_EQ(log.calls[2], "4:static 1");
    EXPECT_EQ(log.calls[3], "4:new 12");
}

TEST_F(RecordWindowsTest, RefusedWindowShowsNothing) {
    accept = false;
    std::string size = "600/400";
    dialogTargets().setCurrentHostForm(fakeHost(3));
    suEditRecords(fakeHost(8), {5}, 1, 5, size);
    EXPECT_EQ(suNewRecordWindow(7, 0), 0);
    for (const std::string& c : log.calls) {
        EXPECT_EQ(c.find("show"), std::string::npos) << c;
        EXPECT_NE(c, "flush");
    }
    EXPECT_EQ(size, "600/400");  // not reached
    // Host 3 stays current although 8 was passed in: a launch that shows nothing leaves the host
    // alone.
    EXPECT_EQ(dialogTargets().currentHostForm(), fakeHost(3));
}

TEST_F(RecordWindowsTest, NewRecordWindowRestoresTheHost) {
    dialogTargets().setCurrentHostForm(fakeHost(50));
    // The result is 0 after a show just as after a refusal, so it can't tell them apart. The log's
    // host shows that the window ran.
    EXPECT_EQ(suNewRecordWindow(7, 3), 0);
    EXPECT_EQ(log.hostDuringShow, fakeHost(2));
    EXPECT_EQ(dialogTargets().currentHostForm(), fakeHost(50));
}

// Each number in the text is multiplied by 15 before it reaches the window: 600 gives 9000 and 20
// gives 300. An empty height counts as 0, while a text without a slash sets neither side. Of these
// cases, just the second rewrites the caller's text.
TEST_F(RecordWindowsTest, SizeTexts) {
    struct Case {
        const char* size;
        const char* after;  // the caller's text after the call
        std::vector<std::string> sizeCalls;
    };
    const Case cases[] = {
        {"600/400", "600/400", {"w 9000", "h 6000"}},
        {" 600\\400 ", "600/400", {"w 9000", "h 6000"}},  // trimmed, backslash read as slash
        {"-5/20", "-5/20", {"w 0", "h 300"}},              // negative taken as 0
        {"600", "600", {}},                                // no slash: size kept
        {"", "", {}},
        {"30/", "30/", {"w 450", "h 0"}},
    };
    for (const Case& c : cases) {
        log.calls.clear();
        std::string size = c.size;
        suEditRecords(nullptr, {5}, 1, 5, size);
        EXPECT_EQ(size, c.after) << c.size;
        std::vector<std::string> got;
        for (const std::string& call : log.calls) {
            // Window entries read like 2:w 9000, while the fixture's flush entry has no colon and
            // is skipped.
            const auto colon = call.find(':');
            if (colon == std::string::npos) continue;
            const std::string what = call.substr(colon + 1);
            if (what.rfind("w ", 0) == 0 || what.rfind("h ", 0) == 0) got.push_back(what);
        }
        EXPECT_EQ(got, c.sizeCalls) << c.size;
    }
}

}  // namespace

TEST_F(RecordWindowsTest, UnloadDiscardsTheWindowsNotOnScreen) {
    // Reusable windows of slots 0, 3 and 4; slot 3's is on screen.
    suNewRecordWindow(10, 0);
    suNewRecordWindow(11, 3);
    suNewRecordWindow(12, 4);
    ASSERT_EQ(log.created - log.destroyed, 3);
    RecordWindowShowing[4] = 1;
    suUnloadRecordWindows();
    EXPECT_EQ(log.created - log.destroyed, 1) << "only the window on screen stays";
    EXPECT_EQ(ReusableRecordWindows.windows[0], nullptr);
    EXPECT_NE(ReusableRecordWindows.windows[3], nullptr);
    EXPECT_EQ(ReusableRecordWindows.windows[4], nullptr);
    EXPECT_EQ(ReusableRecordWindows.used[0], 0);
    EXPECT_NE(ReusableRecordWindows.used[3], 0);

    // A discarded slot makes a new window at its next use.
    RecordWindowShowing[4] = 0;
    log.calls.clear();
    // Three launches made six windows, so the next launch makes 7 as the fresh one and 8 for slot
    // 4, and 8 is the one shown.
    const std::string made = std::to_string(log.created + 2);  // after the fresh one
    suNewRecordWindow(13, 4);
    EXPECT_EQ(log.calls, (std::vector<std::string>{made + ":static 1", made + ":new 13", made + ":show"}));
}
