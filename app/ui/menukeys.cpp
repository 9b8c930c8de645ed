// Access keys for menu items (see menukeys.h).
#include "ui/menukeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QVariant>
#include <QWidgetAction>

namespace {

// The properties that remember a given key: the text before and after.
constexpr char kPlainText[] = "uiKeyPlainText";
constexpr char kKeyedText[] = "uiKeyKeyedText";

// The part of a caption that names the item (a tab starts the shortcut).
qsizetype nameLength(const QString& caption) {
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    return tab < 0 ? caption.size() : tab;
}

bool keyable(QChar c) { return c.isLetterOrNumber(); }

// The position of the free character to mark in caption, -1 when none.
qsizetype freeKeyAt(const QString& caption, const QSet<QChar>& used) {
    const qsizetype n = nameLength(caption);
    // Word starts first, then any letter or digit.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = caption.at(i);
            if (c == QLatin1Char('&')) {
                ++i;  // "&&" is a plain "&"
                continue;
            }
            if (!keyable(c) || used.contains(c.toLower())) continue;
            const bool wordStart = i == 0 || !caption.at(i - 1).isLetterOrNumber();
            if (pass == 0 && !wordStart) continue;
            return i;
        }
    }
    return -1;
}

// An Alt chord no access key or shortcut took: it reaches a control as a
// plain key press, and a text box would type its letter over what the user
// typed (Alt+P replacing a selected name with "p").
bool strayAltChord(QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (qobject_cast<QMenu*>(watched) || watched->inherits("QMenuBar")) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

class MenuKeysFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched)) uiGiveAccessKeys(*menu);
        // A window's menu bar: its menus' titles may change while it shows
        // (a count after them), and each change gets its key again.
        if (type == QEvent::Show || type == QEvent::ActionChanged || type == QEvent::ActionAdded)
            if (auto* bar = qobject_cast<QMenuBar*>(watched); bar && !giving_) {
                giving_ = true;
                uiGiveAccessKeys(*bar);
                giving_ = false;
            }
        return false;
    }

private:
    bool giving_ = false;   // the keys' own text changes are not handled again
};

// Such a chord types nothing anywhere.
class AltChordGuard final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override { return strayAltChord(watched, event); }
};

}  // namespace

qsizetype uiAccessKeyAt(const QString& caption) {
    const qsizetype n = nameLength(caption);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (caption.at(i) != QLatin1Char('&')) continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

std::vector<QString> uiWithAccessKeys(const std::vector<QString>& captions) {
    // A key written in a caption stays unless an earlier caption has it:
    // that caption loses its mark and is given a free key as one without.
    QSet<QChar> used;
    std::vector<QString> out = captions;
    for (QString& c : out) {
        const qsizetype at = uiAccessKeyAt(c);
        if (at < 0) continue;
        if (!used.contains(c.at(at).toLower())) used.insert(c.at(at).toLower());
        else c.remove(at - 1, 1);
    }
    for (QString& c : out) {
        if (uiAccessKeyAt(c) >= 0) continue;
        const qsizetype at = freeKeyAt(c, used);
        if (at < 0) continue;
        used.insert(c.at(at).toLower());
        c.insert(at, QLatin1Char('&'));
    }
    return out;
}

void uiGiveAccessKeys(QWidget& menu) {
    std::vector<QAction*> items;
    std::vector<QString> captions;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction*>(a) || a->text().isEmpty()) continue;
        items.push_back(a);
        captions.push_back(a->text());
    }
    const std::vector<QString> keyed = uiWithAccessKeys(captions);
    for (size_t i = 0; i < items.size(); ++i) {
        if (keyed[i] == captions[i]) continue;
        items[i]->setProperty(kPlainText, captions[i]);
        items[i]->setProperty(kKeyedText, keyed[i]);
        items[i]->setText(keyed[i]);
    }
}

QString uiTextWithoutGivenKey(const QAction& item) {
    const QString text = item.text();
    const QVariant keyed = item.property(kKeyedText);
    if (keyed.isValid() && keyed.toString() == text) return item.property(kPlainText).toString();
    return text;
}

void uiMenuAccessKeysInstall() {
    static MenuKeysFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new MenuKeysFilter(qApp);
    qApp->installEventFilter(filter);
}

void uiAltChordGuardInstall() {
    static AltChordGuard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new AltChordGuard(qApp);
    qApp->installEventFilter(guard);
}
