// The border of a designed form's element at screen scales that are not
// whole: every one of its four lines covers device pixels inside the box,
// on a scrolling multi-line box and a list (whose viewport lies inside the
// frame) and on a label, wherever the box stands, and the box's contents
// stay inside the line.
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <string>

#include "ui/controls.h"
#include "ui/elframe.h"
#include "ui/textboxm.h"

namespace {

constexpr QRgb kParent = 0xFF00FF00;  // pure green, never a frame or a box colour

// A box of the kind on a green parent, bordered by uiSetElementBorder.
struct Scene {
    QWidget parent;
    QWidget* box = nullptr;
};

std::unique_ptr<Scene> scene(const std::function<QWidget*(QWidget&)>& make, QRect geometry, int16_t style) {
    auto s = std::make_unique<Scene>();
    s->parent.resize(220, 140);
    s->parent.setAutoFillBackground(true);
    QPalette p = s->parent.palette();
    p.setColor(QPalette::Window, QColor::fromRgb(kParent));
    s->parent.setPalette(p);
    s->box = make(s->parent);
    s->box->setGeometry(geometry);
    if (style >= 0) uiSetElementBorder(*s->box, style);
    s->parent.show();
    return s;
}

// The parent drawn at a device scale, as the screen draws it.
QImage drawnAt(QWidget& w, double scale) {
    QImage img((QSizeF(w.size()) * scale).toSize(), QImage::Format_ARGB32);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::red);
    w.render(&img);
    return img;
}

// Whether a device pixel whose centre lies in the logical rectangle (its
// right and bottom edges not included) has the colour.
bool anyPixelOf(const QImage& img, const QRectF& logical, double scale, const QColor& colour) {
    const QRectF d(logical.topLeft() * scale, logical.size() * scale);
    for (int y = static_cast<int>(d.top()); y <= static_cast<int>(d.bottom()); ++y)
        for (int x = static_cast<int>(d.left()); x <= static_cast<int>(d.right()); ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const bool inside = cx >= d.left() && cx < d.right() && cy >= d.top() && cy < d.bottom();
            if (inside && img.valid(x, y) && img.pixel(x, y) == colour.rgb()) return true;
        }
    return false;
}

TEST(ElementFrame, LinesAreOnePixelInsideTheBox) {
    const auto lines = uiFrameLines(QSize(50, 20));
    EXPECT_EQ(lines[0], QRect(0, 0, 1, 20));
    EXPECT_EQ(lines[1], QRect(0, 0, 50, 1));
    EXPECT_EQ(lines[2], QRect(49, 0, 1, 20));
    EXPECT_EQ(lines[3], QRect(0, 19, 50, 1));
    for (const QRect& r : uiFrameLines(QSize(0, 20))) EXPECT_TRUE(r.isEmpty());
}

TEST(ElementFrame, EveryLineShowsAtFractionalScales) {
    struct Kind {
        const char* name;
        std::function<QWidget*(QWidget&)> make;
    };
    const Kind kinds[] = {
        {"multi-line text", [](QWidget& p) { return new TextBoxM(&p); }},
        {"list", [](QWidget& p) { return new ListBox(&p); }},
        {"label", [](QWidget& p) {
             auto* l = new Label(&p);
             l->SetCaption("Notes");
             l->SetBackStyle(1);
             return l;
         }},
    };
    const char* const lineNames[] = {"left", "top", "right", "bottom"};
    std::string failures;
    for (const Kind& k : kinds)
        for (int16_t style : {int16_t(1), int16_t(2)})
            for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0})
                for (const QRect g : {QRect(10, 10, 100, 51), QRect(11, 11, 101, 52), QRect(13, 12, 99, 47)}) {
                    auto s = scene(k.make, g, style);
                    const QImage img = drawnAt(s->parent, scale);
                    const QColor colour = style == 1 ? s->box->palette().color(s->box->foregroundRole())
                                                     : uiSunkenFrameColor();
                    const auto lines = uiFrameLines(g.size());
                    for (int i = 0; i < 4; ++i) {
                        // The line, in the parent's coordinates, with its middle
                        // third only (the corners belong to two lines).
                        QRectF line = QRectF(lines[static_cast<size_t>(i)]).translated(g.topLeft());
                        if (i % 2 == 0)
                            line.adjust(0, g.height() / 3.0, 0, -g.height() / 3.0);
                        else
                            line.adjust(g.width() / 3.0, 0, -g.width() / 3.0, 0);
                        if (!anyPixelOf(img, line, scale, colour))
                            failures += std::string("\n") + k.name + ", border " + std::to_string(style) +
                                        ", scale " + std::to_string(scale) + ", box at " + std::to_string(g.x()) +
                                        "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
                                        std::to_string(g.height()) + ": no " + lineNames[i] + " line (" +
                                        img.pixelColor((line.center() * scale).toPoint()).name().toStdString() + ")";
                    }
                    // Nothing of the frame outside the box: the parent beside it
                    // stays green (the pixel the box's edge cuts is the box's).
                    for (const QRectF edge : {QRectF(g.left() - 2, g.top() + 2, 1, g.height() - 4),
                                              QRectF(g.left() + g.width() + 1, g.top() + 2, 1, g.height() - 4)})
                        if (anyPixelOf(img, edge, scale, colour))
                            failures += std::string("\n") + k.name + ": frame colour outside the box at scale " +
                                        std::to_string(scale);
                }
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST(ElementFrame, StylesSwitchAndContentsStayInside) {
    QWidget parent;
    parent.resize(100, 60);
    TextBoxM box(&parent);
    box.setGeometry(0, 0, 80, 40);
    parent.show();
    EXPECT_EQ(uiElementBorder(box), 0);
    uiSetElementBorder(box, 1);
    EXPECT_EQ(uiElementBorder(box), 1);
    EXPECT_GE(box.viewport()->geometry().left(), 1) << "the text lies inside the line";
    EXPECT_LE(box.viewport()->geometry().right(), 80 - 2);
    uiSetElementBorder(box, 2);
    EXPECT_EQ(uiElementBorder(box), 2);
    uiSetElementBorder(box, 7);
    EXPECT_EQ(uiElementBorder(box), 2) << "an unknown style changes nothing";
    uiSetElementBorder(box, 0);
    EXPECT_EQ(uiElementBorder(box), 0);
    EXPECT_EQ(box.frameStyle(), int(QFrame::NoFrame));
    // A one-line box draws its own frame: left alone.
    TextBox line(&parent);
    uiSetElementBorder(line, 1);
    EXPECT_EQ(uiElementBorder(line), 0);
}

TEST(ElementFrame, LayerTakesNoInputAndStaysOnTop) {
    QWidget parent;
    parent.resize(200, 100);
    TextBoxM box(&parent);
    box.setGeometry(5, 5, 120, 60);
    uiSetElementBorder(box, 2);
    parent.show();
    box.resize(150, 70);
    QWidget* top = nullptr;
    for (QObject* o : box.children())
        if (auto* w = qobject_cast<QWidget*>(o)) top = w;  // the last child paints last
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(top->geometry(), box.rect()) << "the layer follows the box's size";
    EXPECT_EQ(box.childAt(60, 30), box.viewport()) << "a click reaches the text";
}

}  // namespace
