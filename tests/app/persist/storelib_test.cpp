// Loading the record store library by absolute path at first use.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <string>

#include "core/boxgate.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/waitservice.h"
#include "fake_services.h"
#include "persist/storelib.h"
#include "testpaths.h"

namespace {

TEST(StoreLibrary, SearchesTheProgramFolderFirst) {
    auto paths = strovaneSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    std::string real = kzmtest::envPath("REAL_LIBRARY");
    std::string folder = real.substr(0, real.rfind('/'));
    EXPECT_EQ(paths[0], folder + "/libStrovane.so");
    // Then the installation's private library folder, found from the
    // program's own place (bin/ -> lib/kzm_vn/), never a compiled-in folder.
    std::string prefix = folder.substr(0, folder.rfind('/'));
    EXPECT_EQ(paths[1], prefix + "/lib/kzm_vn/libStrovane.so");
    EXPECT_EQ(paths.size(), 2u);
    for (const auto& p : paths) EXPECT_EQ(p.front(), '/') << "not absolute: " << p;
}

TEST(StoreLibrary, LoadsAtFirstUseAndBindsEveryExport) {
    const StrovaneApi* api = strovaneApi();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(strovaneApi(), api);  // bound once
    EXPECT_EQ(strovaneLoadedPath(), kzmtest::envPath("REAL_LIBRARY"));
#define CHECK_BOUND_(ret, name, params) EXPECT_NE(api->name, nullptr) << #name;
    STROVANE_EXPORTS(CHECK_BOUND_)
#undef CHECK_BOUND_
    api->ffTestSpeed();
}

TEST(StoreLibrary, ReportsAMissingLibrary) {
    StrovaneApi api;
    std::string path, error;
    EXPECT_FALSE(strovaneLoadFrom({"/nonexistent/libStrovane.so"}, api, path, error));
    EXPECT_NE(error.find("/nonexistent/libStrovane.so"), std::string::npos) << error;
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(api.ffSetMessageHook, nullptr);
}

TEST(StoreLibrary, ReportsAMissingExportAndTriesTheNextPath) {
    StrovaneApi api;
    std::string path, error;
    EXPECT_FALSE(strovaneLoadFrom({kzmtest::envPath("STUB_LIBRARY")}, api, path, error));
    EXPECT_NE(error.find("ffTestSpeed"), std::string::npos) << error;
    EXPECT_EQ(api.ffSetMessageHook, nullptr) << "a partial table must not be handed out";

    EXPECT_TRUE(strovaneLoadFrom(
        {kzmtest::envPath("STUB_LIBRARY"), kzmtest::envPath("REAL_LIBRARY")}, api, path, error))
        << error;
    EXPECT_EQ(path, kzmtest::envPath("REAL_LIBRARY"));
}

// The gate of boxes knows when the program's thread holds the database
// lock (through the library's ffDbLockHeld): a message raised then is kept
// and shown once the lock is free; a question or a nested event loop opened
// then fails the test that opened it, naming the call stack (the whole
// suite runs with this on: the test main's environment).
TEST(BoxGate, FailsTheTestThatOpensABoxUnderTheDatabaseLock) {
    const StrovaneApi* api = strovaneApi();
    ASSERT_NE(api, nullptr);
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    EXPECT_FALSE(boxGateLockHeld());
    int32_t id = 1, ok = 0;
    api->ffReadElBegin(&id, &ok);  // holds the lock until its End
    EXPECT_TRUE(boxGateLockHeld());
    EXPECT_TRUE(boxGateClosed());
    EXPECT_EQ(suMsgBox("Kept under the lock"), vbOK);
    EXPECT_TRUE(box.messages().empty()) << "a message was shown under the lock";
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = suMsgBox("Asked under the lock?", vbYesNo),
                            "a question opened while the database lock is held: Asked under the lock?");
    EXPECT_EQ(answer, vbYes) << "the question is still asked: its answer decides";
    // The failure names where it came from: this test's own line.
    EXPECT_NONFATAL_FAILURE(suMsgBox("Again?", vbYesNo), "storelib_test.cpp");
    EXPECT_NONFATAL_FAILURE(suWait(10), "a nested event loop opened while the database lock is held");
    boxGateShowHeld();  // nothing while the lock is held
    ASSERT_EQ(box.messages().size(), 2u) << "the kept message was shown under the lock";
    EXPECT_EQ(box.messages()[0].text, "Asked under the lock?");
    api->ffReadElEnd();
    EXPECT_FALSE(boxGateLockHeld());
    // The kept message is shown once the lock is free, before the next one.
    suMsgBox("Shown after the lock");
    ASSERT_EQ(box.messages().size(), 4u);
    EXPECT_EQ(box.messages()[2].text, "Kept under the lock");
    EXPECT_EQ(box.messages()[3].text, "Shown after the lock");
}

// While a client's request is served, boxes and questions go to the log
// with their default answer (no fault: that is their place then); a nested
// event loop or a modal run is a fault; the progress panel runs no event
// pass.
TEST(BoxGate, WhileARequestIsServedBoxesGoToTheLogAndLoopsFail) {
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
    kzmtest::FakeDbLog log;
    std::vector<std::string> served;
    boxGateSetServedSink([&served](int32_t client, const std::string& text, bool question) {
        served.push_back(std::to_string(client) + (question ? " Q " : " M ") + text);
    });
    {
        BoxGateServing serving(3);
        EXPECT_TRUE(boxGateServing());
        EXPECT_EQ(boxGateServedClient(), 3);
        EXPECT_EQ(suMsgBox("Saved?", vbYesNo | 256), vbNo);
        EXPECT_EQ(suMsgBox("Note"), vbOK);
        EXPECT_EQ(suInputBox("Your name?", "dflt"), "dflt");
        EXPECT_EQ(LastDialogCancel, "1");
        EXPECT_FALSE(boxGatePass(GateUse::Progress, ""));
        EXPECT_NONFATAL_FAILURE(suWait(5), "a nested event loop opened while a client's request is being served");
        {
            BoxGateServing nested(-1);
            EXPECT_EQ(boxGateServedClient(), -1);
        }
        EXPECT_EQ(boxGateServedClient(), 3);
    }
    EXPECT_FALSE(boxGateServing());
    boxGateSetServedSink({});
    EXPECT_TRUE(box.messages().empty());
    EXPECT_TRUE(input.asked().empty());
    const std::vector<std::string> expected = {"3 Q Saved?", "3 M Note", "3 Q Your name?"};
    EXPECT_EQ(served, expected);
    EXPECT_TRUE(boxGatePass(GateUse::Progress, ""));
}

}  // namespace
