// Acceptance checks of how a form shows, as a user meets it:
// - a label's Text typed on the designer's Special page: the label on the
//   canvas grows to show its name and every line of its text, and the
//   record shows the label as whole;
// - the rich-text tool bar next to the Translators' CV box: shown when the
//   box is clicked, inside the form area, gone after Escape and back with
//   the next click, and gone while the form designer is open (also after a
//   click into a rich-text box of the canvas);
// - the mouse wheel over the Translators form, taller than its pane: each
//   notch scrolls the form three steps, over the form as over its scroll
//   bar.
// See docs/acceptance.md.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designerwalk.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/rtfbar.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/richtextbox.h"
#include "ui/textboxm.h"
#include "xinput.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// The element of the form a host shows, by name: its index and control
// (-1 and nullptr when there is none).
struct Shown {
    int index = -1;
    Control* control = nullptr;
};

Shown shownElement(HostForm& host, const std::string& name, int kind = -1) {
    Shown s;
    FormRec* form = frHostForm(host);
    if (!form) return s;
    for (size_t i = 0; i < form->elements.size(); ++i)
        if (form->elements[i].name == name && (kind < 0 || form->elements[i].kind == kind)) {
            s.index = static_cast<int>(i);
            s.control = frElObj(host, s.index);
            break;
        }
    return s;
}

// True when the label's control shows its whole caption: at its width the
// wrapped lines fit its height.
bool showsWhole(const Control& control) {
    const auto* label = dynamic_cast<const Label*>(&control);
    return label && label->TextHeightPx(label->width()) <= label->height();
}

// The widget's rectangle on the screen.
QRect onScreen(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

// Types text into a box key by key, as a user does (a letter without a key
// of its own comes as the keyboard layout sends it: a key event with that
// text).
void typeInto(QWidget& box, const QString& text) {
    for (const QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(&box, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(&box, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&box, &press);
            QApplication::sendEvent(&box, &release);
        }
    }
}

bool showFirstRecord(const QString& folder) {
    if (!acc::selectFolder(folder)) return false;
    idle();
    return acc::clickRow(mainWindow().MainGrid.Model().HeaderRows()) && RecordNow.id > 0;
}

}  // namespace

TEST(Accept, S35LabelShowsItsWholeText) {
    // The text a user types under Special > Text (the code page's letters).
    const QString typed = QStringLiteral("Budget (net):\nin \u20ac per month, Zo\u00eb's rate");
    bool grown = false;
    std::string canvasFault;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        acc::clickFormInTree(d, "Clients");
        const Shown country = shownElement(d, "Country", kElLabel);
        if (!country.control) {
            canvasFault = "the Clients form has no label Country";
            return;
        }
        const int heightBefore = country.control->widget().height();
        QWidget& label = country.control->widget();
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(4, label.height() / 2));
        idle();
        if (!acc::clickPage(d, "spec")) {
            canvasFault = "the Special page did not show";
            return;
        }
        auto* text = d.findChild<TextBoxM*>(QStringLiteral("LText11"));
        if (!text || !text->isVisible()) {
            shot("s35_label_no_text_box");
            canvasFault = "the label's Text box is not shown (selected kind " + std::to_string(DesState.SelKind) +
                          (text ? ", the box hidden)" : ", no box)");
            return;
        }
        text->setFocus(Qt::MouseFocusReason);
        typeInto(*text, typed);
        idle();
        shot("s35_label_text_canvas");
        grown = label.height() > heightBefore;
        if (!showsWhole(*country.control)) canvasFault = "the canvas shows the label cut";
        const FormRec* form = frHostForm(d);
        const ElementRec& el = form->elements[static_cast<size_t>(country.index)];
        if (el.height < uiPxToTwips(label.height()) || el.width < uiPxToTwips(label.width()))
            canvasFault += " the stored size is smaller than the label shown";
    });
    ASSERT_TRUE(acc::openDesigner(walk));
    EXPECT_EQ(canvasFault, "");
    EXPECT_TRUE(grown) << "the label stayed one line high";

    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    MainForm& m = mainWindow();
    const Shown country = shownElement(m, "Country", kElLabel);
    ASSERT_NE(country.control, nullptr);
    shot("s35_label_text_record");
    const auto* label = dynamic_cast<const Label*>(country.control);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->text().indexOf(QStringLiteral("Zo\u00eb's rate")), -1) << label->text().toStdString();
    EXPECT_TRUE(showsWhole(*country.control)) << "the record shows the label cut: " << label->width() << "x"
                                              << label->height();
}

TEST(Accept, S35RichTextBarGoesWithEscapeAndLeaving) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Translators")));
    MainForm& m = mainWindow();
    const Shown cv = shownElement(m, "CV", kElRichText);
    ASSERT_NE(cv.control, nullptr) << "the Translators form has no CV box";
    ASSERT_NE(m.RtfBar, nullptr);
    PicBox& bar = m.RtfBar->RTBox;
    QWidget& box = cv.control->widget();
    // The box in view first, as a user scrolls to it.
    for (int i = 0; i < 10 && !m.BackPic.rect().contains(m.BackPic.mapFromGlobal(onScreen(box).bottomRight())); ++i)
        acc::xWheelAt(onScreen(m.BackPic).center(), 2, true);
    const QPoint inBox = onScreen(box).center();
    acc::xClickAt(inBox, 1);
    ASSERT_TRUE(ACC_EVENTUALLY(bar.isVisible())) << "no tool bar after a click into the box";
    shot("s35_rtf_bar_shown");
    const QRect area = onScreen(m.BackPic), shownBar = onScreen(bar);
    EXPECT_GE(shownBar.left(), area.left());
    EXPECT_LE(shownBar.right(), area.right()) << "the bar reaches past the form area";
    EXPECT_FALSE(shownBar.intersects(onScreen(box).adjusted(0, bar.height(), 0, 0)))
        << "the bar covers the box below its first line";

    acc::xKeys({QStringLiteral("Escape")});
    EXPECT_TRUE(ACC_EVENTUALLY(!bar.isVisible())) << "the bar stays after Escape";
    shot("s35_rtf_bar_escape");
    acc::xClickAt(inBox, 1);
    EXPECT_TRUE(ACC_EVENTUALLY(bar.isVisible())) << "the bar does not come back with a click into the box";

    bool barWhileDesigning = true, barAfterCanvasClick = true;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        // Gone once the designer has the focus.
        barWhileDesigning = !acc::waitFor([&] { return !bar.isVisible(); });
        acc::clickFormInTree(d, "Translators");
        const Shown canvasCv = shownElement(d, "CV", kElRichText);
        if (canvasCv.control) {
            QTest::mouseClick(&canvasCv.control->widget(), Qt::LeftButton, {},
                              canvasCv.control->widget().rect().center());
            idle();
        }
        shot("s35_rtf_bar_designer");
        barAfterCanvasClick = bar.isVisible();
    });
    ASSERT_TRUE(acc::openDesigner(walk));
    EXPECT_FALSE(barWhileDesigning) << "the record's bar stays while the designer is open";
    EXPECT_FALSE(barAfterCanvasClick) << "a click into the canvas's box shows the record's bar";
}

TEST(Accept, S35WheelOverTheFormScrollsIt) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Translators")));
    MainForm& m = mainWindow();
    ASSERT_TRUE(m.VScroll1.isVisible()) << "the Translators form fits its pane: nothing to scroll";
    ASSERT_EQ(m.VScroll1.Value(), 0);
    const int formTop = m.MainPic.y();
    // Over a label of the form (it leaves the wheel to the form), one in
    // view at the top of the form and scrolled down alike.
    const Shown label = shownElement(m, "Photo", kElLabel);
    ASSERT_NE(label.control, nullptr);
    acc::xWheelAt(onScreen(label.control->widget()).center(), 3, true);
    shot("s35_wheel_over_form");
    EXPECT_EQ(m.VScroll1.Value(), std::min(9, m.VScroll1.Max())) << "three notches, three steps each";
    EXPECT_LT(m.MainPic.y(), formTop) << "the form did not move";

    const int before = m.VScroll1.Value();
    acc::xWheelAt(onScreen(m.VScroll1).center(), 1, false);
    EXPECT_EQ(m.VScroll1.Value(), std::max(0, before - 3)) << "a notch over the scroll bar";
    acc::xWheelAt(onScreen(label.control->widget()).center(), 5, false);
    EXPECT_EQ(m.VScroll1.Value(), 0);
    EXPECT_EQ(m.MainPic.y(), formTop) << "the form is back at its top";
}
