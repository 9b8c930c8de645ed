// The tool bar control: buttons by key, check buttons, the state setters and
// which changes fire ButtonClick, clicked through the real buttons.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "ui/imagelist.h"
#include "ui/toolbar.h"

namespace {

// Builds a four-entry bar in a fixture and records the key each ButtonClick carries, so a test can
// tell a change that fires from one that does not. Clicks on the real button widgets and calls of
// Press go into the record, while the state setters must leave it empty. Sizes and positions are
// in twips, 15 to the pixel.
QImage square(QColor colour) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A bar "b" (check), separator, "go" (push), "x" (check) over two pictures.
struct ToolbarButtons : ::testing::Test {
    void SetUp() override {
        images.Add("bold", square(Qt::red));
        images.Add("run", square(Qt::green));
        bar.SetImageList(&images);
        // A failed assertion here keeps the test body from running on a half-built bar.
        ASSERT_TRUE(bar.AddButton("b", "bold", "Bold", Toolbar::tbrCheck));
        bar.AddSeparator();
        ASSERT_TRUE(bar.AddButton("go", "run", "Run"));
        ASSERT_TRUE(bar.AddButton("x", "", "", Toolbar::tbrCheck));
        // Connected after the buttons are added, so the record starts with what the test itself
        // does.
        QObject::connect(&bar, &Toolbar::ButtonClick, [this](const std::string& k) { clicks.push_back(k); });
        bar.resize(300, 30);
        bar.show();
    }
    // Declared before the bar, which is given its address, so the pictures are destroyed after the
    // bar.
    ImageList images;
    Toolbar bar;
    std::vector<std::string> clicks;
};

TEST_F(ToolbarButtons, ButtonsAreFoundByKeyAndKeysAreUnique) {
    // The separator counts as an entry: three buttons and one separator.
    EXPECT_EQ(bar.ButtonCount(), 4);
    EXPECT_TRUE(bar.HasButton("go"));
    EXPECT_FALSE(bar.HasButton("nope"));
    EXPECT_FALSE(bar.HasButton("")) << "the separator has no key";
    EXPECT_FALSE(bar.AddButton("go", "bold")) << "a used key";
    EXPECT_FALSE(bar.AddButton("", "bold")) << "a button needs a key";
    EXPECT_EQ(bar.ButtonCount(), 4);
    EXPECT_EQ(bar.ToolTip("b"), "Bold");
    bar.SetToolTip("b", "Fett");
    EXPECT_EQ(bar.ToolTip("b"), "Fett");
    EXPECT_FALSE(bar.ButtonWidget("b")->icon().isNull());
    EXPECT_TRUE(bar.ButtonWidget("x")->icon().isNull()) << "no picture key, no picture";
    bar.SetImageList(nullptr);
    EXPECT_TRUE(bar.ButtonWidget("b")->icon().isNull()) << "pictures follow the image list";
}

TEST_F(ToolbarButtons, UserClicksToggleCheckButtonsAndFireWithTheKey) {
    QTest::mouseClick(bar.ButtonWidget("b"), Qt::LeftButton);
    EXPECT_EQ(bar.Value("b"), 1);
    QTest::mouseClick(bar.ButtonWidget("go"), Qt::LeftButton);
    EXPECT_EQ(bar.Value("go"), 0) << "a push button has no value";
    QTest::mouseClick(bar.ButtonWidget("b"), Qt::LeftButton);
    EXPECT_EQ(bar.Value("b"), 0);
    // The push button fires too, though its value stays 0.
    EXPECT_EQ(clicks, (std::vector<std::string>{"b", "go", "b"}));
}

TEST_F(ToolbarButtons, CodeSetsStateWithoutFiring) {
    bar.SetValue("x", 1);
    EXPECT_EQ(bar.Value("x"), 1);
    bar.SetValue("go", 1);
    EXPECT_EQ(bar.Value("go"), 0);
    // An unknown key is ignored by the setter, and below it reads as not enabled.
    bar.SetValue("unknown", 1);
    bar.SetButtonEnabled("b", false);
    EXPECT_FALSE(bar.ButtonEnabled("b"));
    EXPECT_FALSE(bar.ButtonEnabled("unknown"));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ToolbarButtons, PressClicksLikeTheUserButNotOnDisabledOrHiddenButtons) {
    struct Case {
        const char* what;
        // A function, so that the change is made inside the loop, after the bar has been reset.
        std::function<void()> prepare;
        bool fires;
    };
    const Case cases[] = {
        {"an enabled check button", [] {}, true},
        {"a disabled button", [this] { bar.SetButtonEnabled("x", false); }, false},
        {"a hidden button", [this] { bar.SetButtonVisible("x", false); }, false},
        {"a disabled bar", [this] { bar.SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        // The cases share one bar, so each round undoes the last; otherwise the button disabled in
        // the second case would also decide the third.
        bar.SetEnabled(true);
        bar.SetButtonEnabled("x", true);
        bar.SetButtonVisible("x", true);
        bar.SetValue("x", 0);
        clicks.clear();
        c.prepare();
        bar.Press("x");
        EXPECT_EQ(!clicks.empty(), c.fires) << c.what;
        // A press that works toggles the check button from 0 to 1; a refused one leaves it at 0.
        EXPECT_EQ(bar.Value("x"), c.fires ? 1 : 0) << c.what;
    }
    clicks.clear();
    bar.Press("unknown");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ToolbarButtons, ButtonsSitSideBySideAndHiddenOnesTakeNoRoom) {
    const int w = bar.ButtonWidth();
    EXPECT_EQ(w, 23 * 15);
    EXPECT_EQ(bar.ButtonHeight(), 22 * 15);
    EXPECT_EQ(bar.ButtonLeft("b"), 0);
    // 345 + 120 = 465 twips; "x" follows one button further on, at 810.
    EXPECT_EQ(bar.ButtonLeft("go"), w + 8 * 15) << "after the 8-pixel separator";
    EXPECT_EQ(bar.ButtonLeft("x"), 2 * w + 8 * 15);
    bar.SetButtonVisible("go", false);
    EXPECT_FALSE(bar.ButtonVisible("go"));
    // A hidden button reports -1 as its position, and "x" moves up into its place at 465.
    EXPECT_EQ(bar.ButtonLeft("go"), -1);
    EXPECT_EQ(bar.ButtonLeft("x"), w + 8 * 15);
    bar.SetButtonSize(300, 300);
    // The new width moves the buttons but not the separator: 300 + 120 = 420, and 720 once "go" is
    // back.
    EXPECT_EQ(bar.ButtonLeft("x"), 300 + 8 * 15);
    bar.SetButtonVisible("go", true);
    EXPECT_EQ(bar.ButtonLeft("x"), 600 + 8 * 15);
}

TEST(Toolbar, PlacedInTwipsLikeEveryControl) {
    QWidget window;
    Toolbar bar(&window);
    bar.Move(600, 60, 2000, 330);
    EXPECT_EQ(bar.Left(), 600);
    EXPECT_EQ(bar.Top(), 60);
    // 2000 twips are 133 pixels and a third; the third is dropped, and 133 * 15 = 1995. The other
    // three numbers are multiples of 15 and come back unchanged.
    EXPECT_EQ(bar.Width(), 1995) << "whole pixels";
    EXPECT_EQ(bar.Height(), 330);
    bar.ClearButtons();
    EXPECT_EQ(bar.ButtonCount(), 0);
}

}  // namespace
