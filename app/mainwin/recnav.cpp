// The record bar's navigation (see recnav.h).
#include "mainwin/recnav.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>

#include <utility>

#include "grids/gridview.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "sheets/gridevents.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "views/captions.h"

namespace {

// Size of the arrows and of the counter between them (pixels): the counter
// holds "9999/9999".
constexpr int kNavButtonPx = 20;
constexpr int kNavCounterPx = 76;
constexpr int kNavHeightPx = 18;

QToolButton* navButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QToolButton(parent);  // the bar owns it
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(kNavButtonPx, kNavHeightPx);
    return b;
}

}  // namespace

bool mwStepRecord(MainForm& m, int delta) {
    Grid& grid = m.MainGrid;
    if (!grid.MoveBy(delta)) {
        QApplication::beep();
        return false;
    }
    // The row's record is made current as after an arrow key in the list:
    // the record shown is left (and stored) first.
    bool cancel = false;
    grOnSelectRecord(grid, cancel, false, false, false);
    frUpdateRecordCount();
    return true;
}

void mwAttachRecordNav(MainForm& m) {
    auto* bar = new QWidget(&m.RecordBarPic);  // the record bar owns it
    bar->setObjectName(QStringLiteral("RecNavBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QToolButton* prev = navButton(bar, "RecNavPrev", "<");
    auto* counter = new Label(bar);
    counter->setObjectName(QStringLiteral("RecNavLab"));
    counter->SetBackStyle(0);
    counter->SetAlignment(2);
    counter->setFixedSize(kNavCounterPx, kNavHeightPx);
    counter->setAlignment(Qt::AlignCenter);
    QToolButton* next = navButton(bar, "RecNavNext", ">");
    row->addWidget(prev);
    row->addWidget(counter);
    row->addWidget(next);
    bar->setFixedSize(2 * kNavButtonPx + kNavCounterPx, kNavHeightPx);
    bar->hide();
    QObject::connect(prev, &QToolButton::clicked, &m, [&m] { mwGuarded("RecNavPrev", [&m] { mwStepRecord(m, -1); }); });
    QObject::connect(next, &QToolButton::clicked, &m, [&m] { mwGuarded("RecNavNext", [&m] { mwStepRecord(m, 1); }); });
    // The keys work only while the bar is on screen (with the list shown
    // they stay the list's and the text boxes'), also at either end, where
    // they beep rather than reach another control.
    for (const auto& [key, delta] : {std::pair{Qt::Key_PageUp, -1}, std::pair{Qt::Key_PageDown, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), bar);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &m,
                         [&m, delta] { mwGuarded("RecNavKey", [&m, delta] { mwStepRecord(m, delta); }); });
    }
    MainSurface& s = mainSurface();
    s.RecNavBar = bar;
    s.RecNavLab = counter;
    s.RecNavPrev = prev;
    s.RecNavNext = next;
}
