// Test main for Qt code: runs every test inside one application object on the
// offscreen platform, with the strict message-box fake registered so that an
// unscripted message fails the test instead of blocking, and the guard of
// the window's thread: a widget touched from another thread, or the
// toolkit's warning of it, fails the test that did it. The window test main
// also answers modal windows only as scripted and ticks timers by hand.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef KZM_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "core/uithread.h"
#include "fake_services.h"
#ifdef KZM_TEST_GUI
#include "ui_harness.h"
#endif

namespace {

// The application of the tests: a widget's event sent from a thread other
// than the window's fails the test that sent it (core/uithread.h) and is
// dropped, as the program's own application does.
class GuardedTestApplication final : public TestApplication {
public:
    using TestApplication::TestApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!uiThreadCheckEvent(receiver, event)) return false;
        return TestApplication::notify(receiver, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    GuardedTestApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new kzmtest::StrictServicesEnvironment);
#ifdef KZM_TEST_GUI
    // Modal windows nobody scripted fail the test; timers tick by hand.
    ::testing::AddGlobalTestEnvironment(new kzmtest::WindowTestEnvironment);
#endif
    return RUN_ALL_TESTS();
}
