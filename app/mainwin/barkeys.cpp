// The access keys of the main window's menu bar (see barkeys.h).
#include "mainwin/barkeys.h"

#include <QAction>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTimer>

#include <vector>

#include "ui/menukeys.h"

namespace {

// The title text a keying set and the text it had before, so that the next
// keying starts from the title's own text; and every title's text as the
// last keying left it, to tell a title changed since.
constexpr const char* kKeyedTitle = "kzmKeyedTitle";
constexpr const char* kPlainTitle = "kzmPlainTitle";
constexpr const char* kSeenTitle = "kzmSeenTitle";
// True while mwGiveMenuBarKeys sets the titles.
bool gKeying = false;

}  // namespace

void mwGiveMenuBarKeys(QMenuBar& bar) {
    std::vector<QAction*> titles;
    std::vector<QString> own;
    for (QAction* a : bar.actions()) {
        if (!a->menu()) continue;
        const QVariant keyed = a->property(kKeyedTitle);
        titles.push_back(a);
        own.push_back(keyed.isValid() && keyed.toString() == a->text() ? a->property(kPlainTitle).toString()
                                                                        : a->text());
    }
    const std::vector<QString> wanted = uiWithAccessKeys(own);
    const QScopedValueRollback<bool> keying(gKeying, true);
    for (size_t i = 0; i < titles.size(); ++i) {
        QAction* a = titles[i];
        const bool given = wanted[i] != own[i];
        a->setProperty(kPlainTitle, given ? QVariant(own[i]) : QVariant());
        a->setProperty(kKeyedTitle, given ? QVariant(wanted[i]) : QVariant());
        if (a->text() != wanted[i]) a->setText(wanted[i]);
        a->setProperty(kSeenTitle, a->text());
    }
}

void mwKeepMenuBarKeys(QMenuBar& bar) {
    mwGiveMenuBarKeys(bar);
    // One keying after the changes of a turn of the event loop.
    auto* pending = new QTimer(&bar);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, &bar, [&bar] { mwGiveMenuBarKeys(bar); });
    for (QAction* a : bar.actions())
        QObject::connect(a, &QAction::changed, pending, [pending, a] {
            if (!gKeying && a->property(kSeenTitle).toString() != a->text() && !pending->isActive()) pending->start();
        });
}
