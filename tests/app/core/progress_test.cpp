// The progress panel service: calls reach the registered panel.
#include "core/progress.h"

#include <gtest/gtest.h>

#include "fake_services.h"

namespace {

TEST(Progress, CallsReachThePanel) {
    // This call is dropped, not kept for later: the panel made below counts four calls and its
    // first is the one with 10.
    mwProgress(50, "dropped");  // no panel registered: nothing happens
    kzmtest::FakeProgress panel;
    mwProgress(10, "Saving", true);
    // A question mark is allowed in the text form. The number before it is used, and "x?", which
    // has none, counts as 0.
    mwProgress("45?", "...");
    mwProgress("x?", "Copying");
    // The value is handed on as it is, without a limit at 100.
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

namespace {

// Records which of the two calls the panel got.
class FormPanel final : public ProgressService {
public:
    FormPanel() { setProgressService(this); }
    // The service must not keep pointing at a panel that is gone, since later calls would go
    // through a dead object.
    ~FormPanel() override { setProgressService(nullptr); }
    void progress(double percent, const std::string&, bool) override { calls.emplace_back(percent, true); }
    void progressWithoutPercent(double percent, const std::string&, bool) override {
        calls.emplace_back(percent, false);
    }
    // The percent, and true for the plain form or false for the question mark form.
    std::vector<std::pair<double, bool>> calls;
};

TEST(Progress, TheQuestionMarkFormReachesThePanelAsSuch) {
    FormPanel panel;
    const std::pair<const char*, std::pair<double, bool>> cases[] = {
        {"?45", {45, false}}, {"45?", {45, false}}, {"?", {0, false}},
        {"12", {12, true}},   {"12.5", {12.5, true}}, {"", {0, true}},
    };
    for (const auto& [text, expected] : cases) {
        // Cleared for each case, so that exactly one entry proves that one call reached one of the
        // two methods and not both. The mark counts on either side of the number, and an empty
        // text is a plain 0.
        panel.calls.clear();
        mwProgress(std::string_view(text), "x");
        ASSERT_EQ(panel.calls.size(), 1u) << text;
        EXPECT_EQ(panel.calls[0], expected) << text;
    }
}

}  // namespace
