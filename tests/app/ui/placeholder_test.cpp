// The widget test main runs on the offscreen platform.
#include <QApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(WidgetHarness, RunsOnTheOffscreenPlatform) {
    ASSERT_NE(qApp, nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}
