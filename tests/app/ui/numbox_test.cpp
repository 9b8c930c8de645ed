// Number input boxes: the filter run from the box's Change handler, for keys
// typed by the user and for texts set by code.
#include <QSignalBlocker>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/events.h"
#include "ui/numbox.h"

namespace {

// Lies far beyond the filter's own limit of fifty digits, so cases that use it as a bound meet
// only that limit.
constexpr double kHuge = 1e100;

// A number box wired as the windows wire it.
struct NumBox {
    // The lambda holds this, so a NumBox must stay where it was built and not be copied. The
    // filter writes to the box from within Change, which raises Change again; runs counts those
    // nested calls too.
    NumBox(bool whole, double lo, double hi) {
        QObject::connect(&box, &TextBox::Change, [this, whole, lo, hi] {
            ++runs;
            glNumKeyFilter(box, whole, lo, hi);
        });
    }
    // Puts a text and caret into the box without running the filter.
    void prepare(const std::string& text, int caret) {
        // Signals stay blocked until the function ends, so Change reaches neither the counter nor
        // the filter. The caret is set after the text so that its position refers to the new one.
        QSignalBlocker block(&box);
        box.SetText(text);
        box.SetSelStart(caret);
    }
    // Types keys at the caret: '\b' is Backspace, '\r' Return, '<' moves left.
    void type(const std::string& keys) {
        // Each character is a separate key press, so the filter runs between keys and its
        // correction is what the next key is typed into.
        for (char k : keys) {
            if (k == '\b')
                QTest::keyClick(&box, Qt::Key_Backspace);
            else if (k == '\r')
                QTest::keyClick(&box, Qt::Key_Return);
            else if (k == '<')
                QTest::keyClick(&box, Qt::Key_Left);
            else
                QTest::keyClicks(&box, QString(QChar(k)));
        }
    }
    TextBox box;
    int runs = 0;
};

// start and caret are put in without filtering, then the keys are typed; text and caretAfter are
// what the box must show afterwards.
struct TypedCase {
    const char* what;
    bool whole;
    double lo, hi;
    std::string start;
    int caret;
    std::string keys;
    std::string text;
    int caretAfter;  // -1: not checked
};

TEST(NumberBoxes, KeysTypedByTheUser) {
    // Some rows traced: "-" typed behind "12" gives "12-", and the sign moves to the front. In
    // "1.2.3" the second point goes, leaving "1.23". With bounds 10 and 2000, "2500" is cut to
    // "2000" at the fourth key, while "1" on the way to "150" is left alone; the lower bound waits
    // for Return, which turns "5" into "10".
    const TypedCase cases[] = {
        {"letter in a whole-number box", true, -kHuge, kHuge, "12", 2, "a", "12", 2},
        {"letter becomes the decimal point", false, -kHuge, kHuge, "12", 2, "a", "12.", 3},
        {"comma with decimals", false, -kHuge, kHuge, "", 0, "3,5", "3.5", 3},
        {"comma in whole numbers", true, -kHuge, kHuge, "", 0, "3,5", "35", 2},
        {"second point dropped", false, -kHuge, kHuge, "", 0, "1.2.3", "1.23", 4},
        {"minus typed at the end", false, -kHuge, kHuge, "12", 2, "-", "-12", 3},
        {"two minus signs cancel", false, -kHuge, kHuge, "-5", 0, "-", "5", 0},
        {"leading zero", false, -kHuge, kHuge, "0", 1, "5", "5", 1},
        {"zero before the point stays", false, -kHuge, kHuge, "0", 1, ".5", "0.5", 3},
        {"emptied box shows 0", false, -kHuge, kHuge, "5", 1, "\b", "0", 1},
        {"minus after a lone zero", false, -kHuge, kHuge, "0", 1, "-", "-0", 2},
        {"above the upper bound", true, 10, 2000, "", 0, "2500", "2000", -1},
        {"typing toward 150 keeps every step", true, 10, 2000, "0", 1, "150", "150", 3},
        {"below the lower bound waits for the end", true, 10, 2000, "0", 1, "5", "5", 1},
        {"the end of editing applies the lower bound", true, 10, 2000, "0", 1, "5\r", "10", 2},
        {"in bounds at the end stays", true, 10, 2000, "0", 1, "150\r", "150", 3},
        {"margins hold to 100", false, 0, 100, "", 0, "150", "100", -1},
        {"fifty nines at most", true, -kHuge, kHuge, "", 0,
         "1234567890123456789012345678901234567890123456789012", std::string(50, '9'), -1},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs with the mute flag off and on: the filter must give the same result
        // either way and leave the flag as it found it.
        for (int16_t muted : {int16_t{0}, int16_t{-1}}) {
            ControlEventsMuted = muted;
            // A new box per round, so no text, caret or editing state carries over.
            NumBox n(c.whole, c.lo, c.hi);
            n.prepare(c.start, c.caret);
            n.type(c.keys);
            EXPECT_EQ(n.box.Text(), c.text);
            if (c.caretAfter >= 0) {
                EXPECT_EQ(n.box.SelStart(), c.caretAfter);
            }
            EXPECT_EQ(n.box.SelLength(), 0);
            EXPECT_EQ(ControlEventsMuted, muted) << "the flag is given back";
        }
    }
    // The flag is global and the other tests count on 0. The EXPECT checks in the loop do not stop
    // the test, so this line is reached even after a failure.
    ControlEventsMuted = 0;
}

struct CodeCase {
    const char* what;
    bool whole;
    double lo, hi;
    std::string text;
    std::string result;
};

TEST(NumberBoxes, TextsSetByCode) {
    // Texts from code get both bounds at once: "5" becomes "10" without any end of editing. "abc"
    // leaves no digits, which counts as 0 and is raised to 10. "-05" keeps its zero. The bound
    // 0.00001 must be written in plain decimals, not with an exponent.
    const CodeCase cases[] = {
        {"clean number", false, -kHuge, kHuge, "12.5", "12.5"},
        {"negative leading zero stays", false, -kHuge, kHuge, "-05", "-05"},
        {"zero point five stays", false, -kHuge, kHuge, "0.5", "0.5"},
        {"comma", false, -kHuge, kHuge, "3,5", "3.5"},
        {"blank and letters", true, -kHuge, kHuge, "1 2x3", "123"},
        {"empty", false, -kHuge, kHuge, "", "0"},
        {"above 10^50", false, -kHuge, kHuge, "1" + std::string(60, '0'),
         std::string(50, '9')},
        {"below -10^50", false, -kHuge, kHuge, "-1" + std::string(60, '0'),
         "-1" + std::string(50, '0')},
        {"bound with an exponent in its general text", false, 0.00001, 1, "0", "0.00001"},
        {"image size too large", true, 10, 2000, "2500", "2000"},
        {"image size too small at once", true, 10, 2000, "5", "10"},
        {"margin below 0", false, 0, 100, "-5", "0"},
        {"margin with decimals", false, 0, 100, "12,25", "12.25"},
        {"no number at all", true, 10, 2000, "abc", "10"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        NumBox n(c.whole, c.lo, c.hi);
        // No case sets "1", so each SetText below is a real change of the text, the empty one
        // included.
        n.prepare("1", 1);
        n.box.SetText(c.text);
        EXPECT_EQ(n.box.Text(), c.result);
        EXPECT_EQ(ControlEventsMuted, 0);
    }
}

TEST(NumberBoxes, TheNestedRunOnACleanTextChangesNothing) {
    NumBox n(true, 10, 2000);
    n.prepare("12", 2);
    n.box.SetText("2500");
    // The code's change, the filter's own change of the text, nothing more.
    EXPECT_EQ(n.runs, 2);
    EXPECT_EQ(n.box.Text(), "2000");
}

TEST(NumberBoxes, LeavingTheBoxEndsTheEditing) {
    QWidget form;
    NumBox n(true, 10, 2000);
    // The form is declared before the boxes, so it is destroyed after them and never deletes a
    // child that is a local variable.
    n.box.setParent(&form);
    TextBox other(&form);
    other.move(0, 40);
    form.show();
    form.activateWindow();
    // Focus moves only within an active window; without this wait setFocus might deliver no focus
    // events and the bound would not be applied.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    n.box.setFocus();
    n.prepare("0", 1);
    n.type("7");
    // The typed key makes "07", which loses its zero. 7 is below 10 but stays, because the user is
    // still editing.
    EXPECT_EQ(n.box.Text(), "7");
    EXPECT_TRUE(n.box.UserEditing());
    other.setFocus();
    // Moving the focus away ends the editing, and only now is the lower bound applied: 7 becomes
    // 10.
    EXPECT_EQ(n.box.Text(), "10");
    EXPECT_FALSE(n.box.UserEditing());
}

}  // namespace
