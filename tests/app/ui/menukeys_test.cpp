// Access keys given to menu items: one per item, unique within its menu,
// keys written in the texts kept, and the texts read back without them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "ui/controls.h"
#include "ui/menukeys.h"

namespace {

TEST(MenuKeys, EachCaptionGetsAFreeKey) {
    struct Case {
        const char* what;
        std::vector<QString> in, out;
    };
    const Case cases[] = {
        {"word starts first", {"Open", "Options", "Save as..."}, {"&Open", "O&ptions", "&Save as..."}},
        {"a second word's start before inner letters", {"Print", "Page setup"}, {"&Print", "Page &setup"}},
        {"written keys kept and avoided", {"&Save", "Save all", "Send"}, {"&Save", "Save &all", "S&end"}},
        {"a plain ampersand is no key", {"R&&D report", "Rates"}, {"&R&&D report", "R&ates"}},
        {"the shortcut text is not used", {"Cut\tCtrl+X", "Copy\tCtrl+C", "C\tX"}, {"&Cut\tCtrl+X", "C&opy\tCtrl+C", "C\tX"}},
        {"digits when letters run out", {"A", "a1"}, {"&A", "a&1"}},
        {"case does not count", {"abc", "ABC", "Abc"}, {"&abc", "A&BC", "Ab&c"}},
        {"a written key an earlier caption has is given another", {"&Save", "&Send", "&send"},
         {"&Save", "S&end", "se&nd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(uiWithAccessKeys(c.in), c.out) << c.what;
    EXPECT_EQ(uiAccessKeyAt("R&&D &team"), 6);
    EXPECT_EQ(uiAccessKeyAt("R&&D"), -1);
}

// A shown menu's items get their keys; hidden items and separators are
// left alone; a menu array reads its captions back as they were set.
TEST(MenuKeys, MenuItemsKeyedAndCaptionsReadPlain) {
    QMenu menu;
    MenuArray items(menu);
    items.SetCaption(0, "Record");
    items.SetCaption(1, "Rename");
    items.Item(1);
    QAction* hidden = menu.addAction(QStringLiteral("Hidden"));
    hidden->setVisible(false);
    menu.addSeparator();
    uiGiveAccessKeys(menu);
    EXPECT_EQ(items.Item(0).text(), "&Record");
    EXPECT_EQ(items.Item(1).text(), "R&ename");
    EXPECT_EQ(hidden->text(), "Hidden");
    EXPECT_EQ(items.Caption(0), "Record");
    EXPECT_EQ(items.Caption(1), "Rename");
    // A new caption is read as set, and keyed again when the menu opens.
    items.SetCaption(1, "Remove");
    EXPECT_EQ(items.Caption(1), "Remove");
    uiGiveAccessKeys(menu);
    EXPECT_EQ(items.Item(1).text(), "R&emove");
}

// An Alt chord no access key took types nothing into a text box, nor
// into a multi-line one; plain letters still type.
TEST(MenuKeys, StrayAltChordTypesNothing) {
    uiAltChordGuardInstall();
    QLineEdit line;
    line.setText(QStringLiteral("Nordlicht GmbH"));
    line.selectAll();
    QTest::sendKeyEvent(QTest::Click, &line, Qt::Key_P, QStringLiteral("p"), Qt::AltModifier);
    EXPECT_EQ(line.text(), "Nordlicht GmbH");
    QPlainTextEdit plain;
    plain.setPlainText(QStringLiteral("Notes"));
    plain.selectAll();
    QTest::sendKeyEvent(QTest::Click, &plain, Qt::Key_Z, QStringLiteral("z"), Qt::AltModifier);
    EXPECT_EQ(plain.toPlainText(), "Notes");
    line.selectAll();
    QTest::keyClick(&line, Qt::Key_Q);
    EXPECT_EQ(line.text(), "q");
}

}  // namespace
