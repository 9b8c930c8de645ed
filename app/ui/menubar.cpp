// A menu bar that hides while all its menus are hidden (see menubar.h).
#include "ui/menubar.h"

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QShortcutEvent>

#include <algorithm>

ShownMenuBar::ShownMenuBar(QWidget* parent) : QMenuBar(parent) { setVisible(false); }

bool ShownMenuBar::HasShownMenu() const {
    const QList<QAction*> all = actions();
    return std::any_of(all.begin(), all.end(), [](const QAction* a) { return a->isVisible() && !a->isSeparator(); });
}

void ShownMenuBar::actionEvent(QActionEvent* event) {
    QMenuBar::actionEvent(event);
    // A menu shown or hidden, added or taken away.
    setVisible(HasShownMenu());
}

bool ShownMenuBar::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        // The bar takes the access keys of all its menus, hidden ones too:
        // only a shown menu's key opens it.
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        const QList<QAction*> all = actions();
        const bool shown = std::any_of(all.begin(), all.end(), [&key](const QAction* a) {
            return a->isVisible() && QKeySequence::mnemonic(a->text()) == key;
        });
        if (!shown) return true;
    }
    return QMenuBar::event(event);
}
