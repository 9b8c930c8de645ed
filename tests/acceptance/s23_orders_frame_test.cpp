// Acceptance check of the demo's Orders form as an order shows it in the
// main window: every frame drawn on the form holds something to see (the
// bureau's logo), so the form shows no empty box without caption or
// content. See docs/acceptance.md.
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/records.h"
#include "ui/geometry.h"

namespace {

using acc::mainWindow;
using acc::settle;
using acc::shot;

// The rectangle of w in the coordinates of canvas (an ancestor of it).
QRect rectIn(const QWidget& canvas, const QWidget& w) { return {w.mapTo(&canvas, QPoint(0, 0)), w.size()}; }

// Pixels of image within inner that stand out from the colour back (the
// three channels together differ by more than 90).
int inkPixels(const QImage& image, const QRect& inner, QColor back) {
    int n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                    std::abs(c.blue() - back.blue()) > 90)
                ++n;
        }
    return n;
}

TEST(Accept, S23OrdersFormShowsNoEmptyFrame) {
    MainForm& m = mainWindow();
    // The open orders lie under Orders, shown once it is opened.
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    ASSERT_TRUE(ACC_EVENTUALLY(!m.MainList.findItems(QStringLiteral("Open"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty()));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    settle(300);
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    HostForm* host = frMainHost();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id > 0 && frHostForm(*host) && frHostForm(*host)->name == "Orders"));
    const FormRec& form = *frHostForm(*host);
    const QColor back = uiColor(form.backColour);
    int frames = 0;
    for (int i = 0; i < form.elementCount && static_cast<size_t>(i) < form.elements.size(); ++i) {
        const ElementRec& el = form.elements[static_cast<size_t>(i)];
        if (el.kind != ekShape) continue;
        Control* c = frElObj(*host, i);
        ASSERT_NE(c, nullptr) << el.name << " has no control";
        QWidget& frame = c->widget();
        QWidget* canvas = frame.parentWidget();
        ASSERT_NE(canvas, nullptr);
        ++frames;
        // The form scrolled to its end, where the frame lies, for the
        // picture of the check (the pixels below are read from the form
        // itself, scrolled or not).
        host->VScroll1.SetValue(host->VScroll1.Max());
        settle(200);
        shot("s23-orders-frame-" + std::to_string(frames));
        ASSERT_TRUE(frame.isVisible()) << el.name << " is not shown";
        // The elements the frame holds, shown on the same form.
        const QRect box = rectIn(*canvas, frame);
        std::vector<std::string> held;
        for (int k = 0; k < form.elementCount && static_cast<size_t>(k) < form.elements.size(); ++k) {
            Control* other = k == i ? nullptr : frElObj(*host, k);
            if (!other || !other->widget().isVisible() || !canvas->isAncestorOf(&other->widget())) continue;
            if (box.contains(rectIn(*canvas, other->widget())))
                held.push_back(form.elements[static_cast<size_t>(k)].name);
        }
        EXPECT_FALSE(held.empty()) << "the frame " << el.name << " holds no element";
        // What the frame shows inside its border: more than a tenth of it
        // stands out from the form's colour.
        const QImage shown = canvas->grab(box).toImage();
        const QRect inner = shown.rect().adjusted(6, 6, -6, -6);
        const int ink = inkPixels(shown, inner, back);
        EXPECT_GT(ink, inner.width() * inner.height() / 10)
            << "the frame " << el.name << " shows an empty box (" << ink << " of " << inner.width() * inner.height()
            << " pixels show something)";
    }
    EXPECT_GT(frames, 0) << "the Orders form shows no frame";
}

}  // namespace
