// Test main for Qt code: runs every test inside one application object on the
// offscreen platform, with the strict message-box fake registered so that an
// unscripted message fails the test instead of blocking. The window test main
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

#include "fake_services.h"
#ifdef KZM_TEST_GUI
#include "ui_harness.h"
#endif

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new kzmtest::StrictServicesEnvironment);
#ifdef KZM_TEST_GUI
    // Modal windows nobody scripted fail the test; timers tick by hand.
    ::testing::AddGlobalTestEnvironment(new kzmtest::WindowTestEnvironment);
#endif
    return RUN_ALL_TESTS();
}
