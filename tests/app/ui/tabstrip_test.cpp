// The tab strip offscreen: keyed tabs, refused keys, the selected tab, and
// when Click fires (user clicks and code changes, never for adding,
// clearing or reselecting).
#include <QTest>

#include <gtest/gtest.h>

#include "ui/tabstrip.h"

namespace {

TEST(TabStrip, KeysCaptionsAndSelection) {
    TabStrip strip;
    int clicks = 0;
    QObject::connect(&strip, &TabStrip::Click, [&] { ++clicks; });
    EXPECT_EQ(strip.SelectedKey(), "");
    EXPECT_TRUE(strip.AddTab("vars", "Variables"));
    EXPECT_TRUE(strip.AddTab("ufs", "Functions"));
    EXPECT_FALSE(strip.AddTab("vars", "again"));  // key in use
    EXPECT_FALSE(strip.AddTab("", "no key"));
    EXPECT_EQ(strip.TabCount(), 2);
    EXPECT_EQ(strip.TabKey(1), "ufs");
    EXPECT_EQ(strip.TabCaption(0), "Variables");
    EXPECT_EQ(strip.TabKey(5), "");
    EXPECT_EQ(strip.SelectedKey(), "vars");  // the first tab, quietly
    EXPECT_EQ(clicks, 0);

    EXPECT_TRUE(strip.SetSelectedKey("ufs"));
    EXPECT_EQ(strip.SelectedKey(), "ufs");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(strip.SetSelectedKey("ufs"));  // already selected: nothing
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(strip.SetSelectedKey("browse"));
    EXPECT_EQ(strip.SelectedKey(), "ufs");

    strip.ClearTabs();
    EXPECT_EQ(strip.TabCount(), 0);
    EXPECT_EQ(strip.SelectedKey(), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(strip.AddTab("vars", "Variables"));  // keys free again
}

TEST(TabStrip, UserClickSelectsAndFires) {
    TabStrip strip;
    strip.AddTab("browse", "Scripts");
    strip.AddTab("vars", "Variables");
    strip.resize(400, 40);
    strip.show();
    std::vector<std::string> seen;
    QObject::connect(&strip, &TabStrip::Click, [&] { seen.push_back(strip.SelectedKey()); });
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(1).center());
    EXPECT_EQ(seen, (std::vector<std::string>{"vars"}));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(0).center());
    EXPECT_EQ(seen, (std::vector<std::string>{"vars", "browse"}));
}

}  // namespace
