// The control properties designed forms use: the multi-line text box's
// events and limit, the shape's line and back styles by their pixels, the
// image control's frame and focus, the text box's limit and mask, and the
// picture box's dotted outline and wrapped text.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QTest>

#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/richtextbox.h"
#include "ui/textboxm.h"

namespace {

// Every kind of text box that ignores typing shows it: locked (however it
// was made read-only) it paints the read-only background and an arrow over
// its text; unlocked, its own colour and the text cursor again. A designed
// colour of its own turns a shade darker; the designer's canvas, which
// locks every field, turns the look off.
QWidget& textArea(TextBox& box) { return box; }
QWidget& textArea(TextBoxM& box) { return *box.viewport(); }
QWidget& textArea(RichTextBox& box) { return *box.viewport(); }

template <class Box>
void checkReadOnlyLook(const char* kind) {
    SCOPED_TRACE(kind);
    Box box;
    const int32_t window = static_cast<int32_t>(0x80000005);
    const QColor normal = uiColor(window);
    EXPECT_EQ(box.palette().color(QPalette::Base), normal);
    box.SetLocked(true);
    EXPECT_EQ(box.palette().color(QPalette::Base), uiReadOnlyBack(window));
    EXPECT_NE(uiReadOnlyBack(window), normal);
    EXPECT_EQ(textArea(box).cursor().shape(), Qt::ArrowCursor);
    box.SetLocked(false);
    EXPECT_EQ(box.palette().color(QPalette::Base), normal);
    EXPECT_EQ(textArea(box).cursor().shape(), Qt::IBeamCursor);
    box.setReadOnly(true);  // not through SetLocked
    EXPECT_EQ(box.palette().color(QPalette::Base), uiReadOnlyBack(window));
    box.SetBackColor(uiRGB(255, 255, 0));
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(255, 255, 0).darker(112));
    box.SetReadOnlyLook(false);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(255, 255, 0)) << "as designed";
    box.SetReadOnlyLook(true);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(255, 255, 0).darker(112));
}

TEST(TextBoxes, LockedLooksReadOnly) {
    checkReadOnlyLook<TextBox>("one line");
    checkReadOnlyLook<TextBoxM>("multi-line");
    checkReadOnlyLook<RichTextBox>("rich text");
}

TEST(TextBoxM, ChangeFiresForUserAndCodeButNotForTheSameText) {
    TextBoxM box;
    int changes = 0, ended = 0;
    QObject::connect(&box, &TextBoxM::Change, [&] { ++changes; });
    QObject::connect(&box, &TextBoxM::EditingEnded, [&] { ++ended; });
    box.SetText("a\r\nb");
    EXPECT_EQ(changes, 1);
    box.SetText("a\r\nb");
    EXPECT_EQ(changes, 1) << "the same text fires nothing";
    EXPECT_EQ(box.Text(), "a\r\nb");
    QTest::keyClicks(&box, "c");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(box.UserEditing());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(box.UserEditing());
}

TEST(TextBoxM, LimitCutsWhatCodeAndTheUserAdd) {
    TextBoxM box;
    box.SetText("abcdef");
    box.SetMaxLength(4);
    EXPECT_EQ(box.Text(), "abcd");
    box.SetMaxLength(0);
    QTest::keyClicks(&box, "xyz");
    EXPECT_EQ(box.Text().size(), 7u) << "0 is no limit";
}

TEST(TextBox, LimitAndMask) {
    TextBox box;
    box.SetMaxLength(3);
    QTest::keyClicks(&box, "abcdef");
    EXPECT_EQ(box.Text(), "abc");
    box.SetMaxLength(0);
    QTest::keyClicks(&box, "de");
    EXPECT_EQ(box.Text(), "abcde") << "Qt's own 0 would block typing";
    box.SetPasswordChar("*");
    EXPECT_EQ(box.displayText(), "*****");
    box.SetPasswordChar("");
    EXPECT_EQ(box.displayText(), "abcde");
}

QImage render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

TEST(Shape, BackStyleFillsWithTheBackColour) {
    Shape shape;
    shape.resize(40, 30);
    shape.SetBorderColor(0);
    shape.SetBackColor(255);
    EXPECT_EQ(shape.BackStyle(), 0);
    EXPECT_EQ(render(shape).pixelColor(20, 15), QColor(Qt::white)) << "transparent by default";
    shape.SetBackStyle(1);
    EXPECT_EQ(render(shape).pixelColor(20, 15), QColor(255, 0, 0));
    auto edgeIsBlack = [&] {
        const QImage img = render(shape);
        for (int x = 0; x < 3; ++x)
            if (img.pixelColor(x, 15) == QColor(0, 0, 0)) return true;
        return false;
    };
    EXPECT_TRUE(edgeIsBlack()) << "the border over it";
    shape.SetBorderStyle(0);
    EXPECT_FALSE(edgeIsBlack()) << "border style 0 draws no line";
}

TEST(Label, TransparentStaysTransparentWhateverColoursFollow) {
    // A label on a red parent: transparent, its colours set afterwards in
    // any order (the print window's white notice on its grey desk).
    struct Case {
        const char* what;
        bool foreAfter;
        bool backAfter;
        bool fontAfter;
    } cases[] = {
        {"nothing after", false, false, false},
        {"fore colour after", true, false, false},
        {"back colour after", false, true, false},
        {"font after", false, false, true},
        {"all after", true, true, true},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(60, 30);
        parent.setAutoFillBackground(true);
        QPalette p = parent.palette();
        p.setColor(QPalette::Window, Qt::red);
        parent.setPalette(p);
        Label label(&parent);
        label.setGeometry(0, 0, 60, 30);
        label.SetBackStyle(0);
        if (c.foreAfter) label.SetForeColor(0xFFFFFF);
        if (c.backAfter) label.SetBackColor(0x00FF00);
        if (c.fontAfter) label.SetFont(label.Font());
        EXPECT_EQ(render(parent).pixelColor(30, 15), QColor(Qt::red)) << c.what;
        // Opaque again: the label's own back colour.
        label.SetBackStyle(1);
        label.SetBackColor(0x00FF00);
        EXPECT_EQ(render(parent).pixelColor(30, 15), QColor(0, 255, 0)) << c.what;
    }
}

// A label's measures agree with how the label itself lays its caption out,
// with and without a frame, so a label made that size shows every line.
TEST(Label, MeasuresTheCaptionItShows) {
    for (const bool framed : {false, true}) {
        Label label;
        label.setFrameStyle(framed ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        label.SetCaption("Budget (net):\r\nin EUR per month, for each client");
        const int width = label.TextWidthPx();
        Label oneLine;
        oneLine.setFrameStyle(label.frameStyle());
        oneLine.SetCaption("Budget (net):");
        const int lineHeight = oneLine.TextHeightPx(width);
        // Unwrapped at its width: two lines, as the label lays them out.
        EXPECT_EQ(label.TextHeightPx(width), label.heightForWidth(width)) << framed;
        EXPECT_GT(label.TextHeightPx(width), lineHeight) << framed;
        EXPECT_LT(label.TextHeightPx(width), 3 * lineHeight) << "no third line at its own width " << framed;
        // Narrower: the long line wraps and the label needs more height.
        EXPECT_GT(label.TextHeightPx(width / 2), label.TextHeightPx(width)) << framed;
        EXPECT_EQ(label.TextHeightPx(width / 2), label.heightForWidth(width / 2)) << framed;
        // A name without further lines measures as the name alone.
        Label named;
        named.setFrameStyle(label.frameStyle());
        named.SetCaption("Budget (net):\r\n");
        EXPECT_EQ(named.TextHeightPx(width), lineHeight) << framed;
        EXPECT_EQ(named.TextWidthPx(), oneLine.TextWidthPx()) << framed;
    }
}

TEST(Shape, DottedBorderLeavesGaps) {
    Shape shape;
    shape.resize(60, 30);
    shape.SetBorderStyle(3);
    const QImage img = render(shape);
    int dark = 0;
    for (int x = 0; x < 60; ++x) dark += img.pixelColor(x, 0).red() < 128;
    EXPECT_GT(dark, 5);
    EXPECT_LT(dark, 55);
}

TEST(ImageCtl, FrameAndFocus) {
    ImageCtl image;
    image.SetCanFocused(false);
    EXPECT_FALSE(image.CanFocused());
    EXPECT_EQ(image.focusPolicy(), Qt::NoFocus);
    image.SetCanFocused(true);
    EXPECT_TRUE(image.CanFocused());
    image.setFrameStyle(QFrame::Box | QFrame::Plain);
    image.resize(20, 20);
    QImage pic(4, 4, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    image.SetStretch(true);
    image.SetPicture(pic);
    const QImage img = render(image);
    EXPECT_NE(img.pixelColor(0, 10), QColor(255, 0, 0)) << "the frame, not the picture";
    EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 0, 0)) << "the picture inside the frame";
}

TEST(CheckBox, BoxRightOfTheCaption) {
    CheckBox flag;
    flag.SetAlignment(1);
    EXPECT_EQ(flag.Alignment(), 1);
    EXPECT_EQ(flag.layoutDirection(), Qt::RightToLeft);
    flag.SetAlignment(0);
    EXPECT_EQ(flag.layoutDirection(), Qt::LeftToRight);
}

TEST(PicBox, DottedOutlineAndWrappedText) {
    PicBox box;
    box.SetBorderStyle(0);
    box.SetBackColor(0xFFFFFF);
    box.resize(100, 60);
    box.Cls();
    box.SetDrawStyle(2);
    box.Line(0, 0, 99 * 15, 59 * 15, 0, PicBox::LineKind::Box);
    const QImage& img = box.Image();
    int dark = 0;
    for (int x = 0; x < 100; ++x) dark += img.pixelColor(x, 0).red() < 128;
    EXPECT_GT(dark, 10);
    EXPECT_LT(dark, 90);
    box.SetDrawStyle(0);
    box.Cls();
    box.SetForeColor(0);
    box.DrawWrappedText("word word word word word word", 0, 0, 40 * 15, 60 * 15, 0);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 40; x < 100; ++x) inked += box.Image().pixelColor(x, y).red() < 128;
    EXPECT_EQ(inked, 0) << "wrapped within its rectangle";
}

}  // namespace

// A narrow combo drops a list as wide as its longest entry (plus the
// frame and a scroll bar): filled entry by entry, after an entry's text
// grows, and back to its own width once emptied.
TEST(ComboBox, TheDropDownListIsAsWideAsItsLongestEntry) {
    ComboBox combo;
    combo.resize(60, 22);
    const auto need = [&](const char* text) {
        return combo.view()->fontMetrics().horizontalAdvance(QString::fromLatin1(text));
    };
    combo.AddItem("Cash");
    combo.AddItem("Invoice with a long reference");
    combo.AddItem("Card");
    EXPECT_GE(combo.view()->minimumWidth(), need("Invoice with a long reference"));
    combo.SetList(0, "Cash on delivery at the door, counted twice");
    EXPECT_GE(combo.view()->minimumWidth(), need("Cash on delivery at the door, counted twice"));
    combo.Clear();
    EXPECT_EQ(combo.view()->minimumWidth(), 0);
}
