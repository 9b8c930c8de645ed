// The progress panel service: calls reach the registered panel.
#include "core/progress.h"

#include <gtest/gtest.h>

#include "fake_services.h"

namespace {

TEST(Progress, CallsReachThePanel) {
    mwProgress(50, "dropped");  // no panel registered: nothing happens
    kzmtest::FakeProgress panel;
    mwProgress(10, "Saving", true);
    mwProgress("45?", "...");
    mwProgress("x?", "Copying");
    mwProgress(200, "");
    ASSERT_EQ(panel.calls().size(), 4u);
    EXPECT_EQ(panel.calls()[0].percent, 10);
    EXPECT_EQ(panel.calls()[0].text, "Saving");
    EXPECT_TRUE(panel.calls()[0].showNow);
    EXPECT_EQ(panel.calls()[1].percent, 45);
    EXPECT_EQ(panel.calls()[1].text, "...");
    EXPECT_FALSE(panel.calls()[1].showNow);
    EXPECT_EQ(panel.calls()[2].percent, 0);
    EXPECT_EQ(panel.calls()[3].percent, 200);
}

}  // namespace
