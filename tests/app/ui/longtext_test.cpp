// A one-line text box given a text too long to lay out in one line: it shows
// the text's start read-only, keeps the whole text for whoever reads it
// back, gives its lock back with a shorter text (an unlock meanwhile kept),
// and fires Change by the usual rules.
#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "ui/controls.h"
#include "ui/longtext.h"

namespace {

std::string longText(size_t n) {
    std::string s;
    s.reserve(n);
    const std::string word = "Name ";
    while (s.size() < n) s += word;
    s.resize(n);
    return s;
}

// A text wider than the box but short enough to be held whole, set by code
// into a box without the focus, shows its start: "Monthly technical
// manuals, every month." in a narrow box read "ical manuals, every month.".
TEST(TextBoxLongText, ATextWiderThanTheBoxShowsItsStart) {
    TextBox box;
    box.SetMaxLength(0);
    box.resize(80, 24);
    box.show();
    box.SetText("Monthly technical manuals, every month.");
    EXPECT_FALSE(uiTextBoxShowsStart(box));
    EXPECT_EQ(box.cursorPosition(), 0) << "the box is scrolled to the text's end";
    EXPECT_EQ(box.Text(), "Monthly technical manuals, every month.");
}

TEST(TextBoxLongText, ShowsTheStartReadOnlyAndKeepsTheWhole) {
    struct Case {
        const char* what;
        size_t length;
        bool start;  // only the start shown
    } cases[] = {
        {"short", 20, false},
        {"at the limit", kTextBoxLongChars, false},
        {"one past the limit", kTextBoxLongChars + 1, true},
        {"one megabyte", 1u << 20, true},
        {"ten megabytes", 10u << 20, true},
    };
    for (const Case& c : cases) {
        TextBox box;
        box.SetMaxLength(0);  // as a form's plain text field
        box.resize(200, 24);
        box.show();
        const std::string text = longText(c.length);
        box.SetText(text);
        EXPECT_EQ(uiTextBoxShowsStart(box), c.start) << c.what;
        EXPECT_TRUE(box.Text() == text) << c.what << ": the whole text reads back (" << box.Text().size() << " of "
                                        << text.size() << " bytes)";
        if (c.start) {
            EXPECT_TRUE(box.isReadOnly()) << c.what;
            EXPECT_LE(box.text().size(), kTextBoxShownChars + 3) << c.what;
            EXPECT_TRUE(box.text().startsWith(QStringLiteral("Name Name"))) << c.what;
            EXPECT_EQ(box.cursorPosition(), 0) << c.what << ": the start is in view";
            // Keys change nothing and the whole text stays.
            QTest::keyClicks(&box, "xyz");
            QTest::keyClick(&box, Qt::Key_End);
            QTest::keyClick(&box, Qt::Key_Backspace);
            EXPECT_TRUE(box.Text() == text) << c.what << ": keys changed the text";
            EXPECT_FALSE(box.UserEditing()) << c.what;
        } else {
            EXPECT_FALSE(box.isReadOnly()) << c.what;
        }
    }
}

TEST(TextBoxLongText, TextOverTheLimitIsNotCut) {
    // A box of 32700 characters (a form's text field) or 10 (a mask's
    // length): a longer text shows its start and reads back whole, so that
    // nothing stores it cut; a text within the limit is edited as before.
    struct Case {
        int limit;
        size_t length;
        bool start;
    } cases[] = {{32700, 32700, false}, {32700, 32701, true}, {10, 10, false}, {10, 11, true}};
    for (const Case& c : cases) {
        TextBox box;
        box.SetMaxLength(c.limit);
        const std::string text = longText(c.length);
        box.SetText(text);
        const std::string what = std::to_string(c.length) + " characters in " + std::to_string(c.limit);
        EXPECT_EQ(uiTextBoxShowsStart(box), c.start) << what;
        EXPECT_EQ(box.isReadOnly(), c.start) << what;
        EXPECT_TRUE(box.Text() == text) << what << ": " << box.Text().size() << " bytes read back";
    }
}

TEST(TextBoxLongText, ShorterTextGivesTheAskedLockBack) {
    struct Case {
        const char* what;
        bool lockedBefore;
        int lockMeanwhile;  // -1 none, else the lock asked while the start shows
        bool lockedAfter;
    } cases[] = {
        {"editable stays editable", false, -1, false},
        {"locked stays locked", true, -1, true},
        {"unlocked meanwhile", true, 0, false},
    };
    for (const Case& c : cases) {
        TextBox box;
        box.setToolTip(QStringLiteral("the field's tip"));
        box.SetLocked(c.lockedBefore);
        box.SetText(longText(kTextBoxLongChars + 10));
        EXPECT_TRUE(box.isReadOnly()) << c.what;
        EXPECT_TRUE(box.toolTip().startsWith(QStringLiteral("the field's tip"))) << c.what << ": the tip stays first";
        if (c.lockMeanwhile >= 0) box.SetLocked(c.lockMeanwhile == 1);
        EXPECT_TRUE(box.isReadOnly()) << c.what << ": read-only while the start shows";
        box.SetText("short");
        EXPECT_FALSE(uiTextBoxShowsStart(box)) << c.what;
        EXPECT_EQ(box.Text(), "short") << c.what;
        EXPECT_EQ(box.isReadOnly(), c.lockedAfter) << c.what;
        EXPECT_EQ(box.toolTip(), QStringLiteral("the field's tip")) << c.what;
    }
}

TEST(TextBoxLongText, ChangeFiresForANewTextOnly) {
    TextBox box;
    int changes = 0;
    QObject::connect(&box, &TextBox::Change, [&] { ++changes; });
    const std::string a = longText(kTextBoxLongChars + 100);
    box.SetText(a);
    EXPECT_EQ(changes, 1);
    box.SetText(a);
    EXPECT_EQ(changes, 1) << "the same text fires nothing";
    std::string b = a;
    b.back() = '!';
    box.SetText(b);
    EXPECT_EQ(changes, 2) << "a new text behind the same start fires";
    EXPECT_TRUE(box.Text() == b);
    box.SetText("x");
    EXPECT_EQ(changes, 3);
}

}  // namespace
