// Stay-on-top, popup menus at a control or a position, indexed menu arrays,
// and the theme's panel colour.
#include <QCursor>
#include <QMenu>

#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/winservices.h"
#include "ui_harness.h"

namespace {

// Drives the stay-on-top switch, the popup menu calls, the indexed menu array and the theme colour
// against real Qt widgets. A popup call blocks until its menu closes, so popupAndAnswer queues a
// scripted answer first, then makes the call and returns where the menu stood. Popups supplies the
// window and a menu filled through MenuArray. The topmost state belongs to the program, not to a
// window, so its test has to start and end in the normal state.
TEST(Topmost, PlainCallsToggleAndTheFlagsForceTheState) {
    QWidget window;
    window.show();
    // The program starts with the normal state.
    ASSERT_FALSE(sysTopmostState());
    auto onTop = [&] { return (window.windowFlags() & Qt::WindowStaysOnTopHint) != 0; };
    EXPECT_EQ(sysSetTopmost(&window, false, false), 1);
    EXPECT_TRUE(onTop());
    // Qt hides a widget when its window flags change, so the call has to show the window again.
    EXPECT_TRUE(window.isVisible()) << "a shown window stays shown";
    sysSetTopmost(&window, false, false);
    EXPECT_FALSE(onTop());
    sysSetTopmost(&window, true, false);
    EXPECT_FALSE(onTop()) << "force normal";
    sysSetTopmost(&window, false, false);
    EXPECT_TRUE(onTop()) << "the next plain call makes it topmost";
    sysSetTopmost(&window, true, true);
    EXPECT_TRUE(onTop()) << "force topmost wins";
    sysSetTopmost(&window, true, false);
    EXPECT_FALSE(onTop());
    // With no window the call returns 0, and the state stays normal.
    EXPECT_EQ(sysSetTopmost(nullptr, true, false), 0);
    EXPECT_FALSE(sysTopmostState());
}

// Runs a popup call and answers the menu: records where it opened and
// chooses the item with the given text (none: closes it).
QPoint popupAndAnswer(const std::function<void()>& show, const QString& choose = {}) {
    kzmtest::ScriptedModals modals;
    QPoint at(-1, -1);
    // The answer is queued before show() runs, as the menu would otherwise wait for input with
    // nobody to close it.
    modals.expect("QMenu", [&](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        at = menu.pos();
        for (QAction* a : menu.actions())
            if (a->text() == choose) a->trigger();
        // Hiding the menu ends its modal loop and lets show() return, whether or not an item was
        // triggered.
        menu.hide();
    });
    show();
    // Fails if no menu opened; the position would then still be (-1, -1).
    modals.verifyAllConsumed();
    return at;
}

struct Popups : ::testing::Test {
    void SetUp() override {
        window.setGeometry(100, 100, 400, 300);
        items.SetCaption(0, "Open");
        items.SetCaption(2, "Delete");
        window.show();
    }
    QWidget window;
    QMenu menu;
    // Built from menu, so it must be declared after it: members are constructed in order of
    // declaration.
    MenuArray items{menu};
};

TEST_F(Popups, APositionTextOpensTheMenuThereInTwips) {
    // At 15 twips to the pixel, 150 and 300 become 10 and 20 pixels inside the window.
    QPoint at = popupAndAnswer([&] { sysPopupMenu(&window, menu, "150 300"); });
    EXPECT_EQ(at, window.mapToGlobal(QPoint(10, 20)));
    // The comma serves as decimal point: 1,5E3 is 1500 twips, or 100 pixels. The "x" is no number
    // and counts as 0.
    at = popupAndAnswer([&] { sysPopupMenu(&window, menu, "1,5E3 x"); });
    EXPECT_EQ(at, window.mapToGlobal(QPoint(100, 0))) << "tolerant numbers";
}

TEST_F(Popups, WithoutABlankAfterTheFirstCharacterAtTheMouse) {
    QCursor::setPos(window.mapToGlobal(QPoint(50, 60)));
    // No text, a blank in first place and no blank at all: none of them gives a position, so the
    // mouse decides.
    for (const char* pos : {"", " 100 200", "100"}) {
        QPoint at = popupAndAnswer([&] { sysPopupMenu(&window, menu, pos); });
        EXPECT_EQ(at, QCursor::pos()) << '"' << pos << '"';
    }
}

TEST_F(Popups, AtAControlFivePixelsInFromItsCorner) {
    QWidget area(&window);
    area.setGeometry(20, 30, 300, 200);
    Label control(&area);
    control.Move(600, 150, 900, 300);  // (40, 10) pixels in the area
    QPoint at = popupAndAnswer([&] { sysPopupAtControl(&window, menu, &control); });
    EXPECT_EQ(at, window.mapToGlobal(QPoint(20 + 40 + 5, 30 + 10 + 5)));
}

TEST_F(Popups, TheChosenItemFiresClickWithItsIndex) {
    std::vector<int> clicked;
    QObject::connect(&items, &MenuArray::Click, [&](int i) { clicked.push_back(i); });
    popupAndAnswer([&] { sysPopupMenu(&window, menu, ""); }, "Delete");
    popupAndAnswer([&] { sysPopupMenu(&window, menu, ""); });  // closed: nothing chosen
    // "Delete" is the second entry but has index 2, so the signal carries the array index and not
    // the place in the menu.
    EXPECT_EQ(clicked, std::vector<int>{2});
}

TEST(MenuArrays, ItemsKeepTheOrderOfTheirIndexes) {
    QMenu menu;
    MenuArray items(menu);
    items.SetCaption(5, "five");
    items.SetCaption(1, "one");
    items.SetCaption(3, "-");
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("one"));
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_EQ(menu.actions()[2]->text(), QStringLiteral("five"));
    EXPECT_EQ(items.Caption(3), "-");
    items.Unload(3);
    EXPECT_FALSE(items.Exists(3));
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(items.Caption(3), "");
    // Item 4 had no caption set; asking for it creates it, and it lands between 1 and 5. Hidden,
    // it still keeps its place among the actions.
    items.Item(4).setVisible(false);
    EXPECT_EQ(menu.actions()[1], &items.Item(4));
}

TEST(Theme, PanelsAreWhiteWhileThemedDrawingIsActive) {
    ASSERT_TRUE(sysThemeActive());
    EXPECT_EQ(sysThemeBackColor(), 16777215);
}

}  // namespace
