// F1 anywhere in the program (see helpkey.h).
#include "ui/helpkey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QVariant>

#include <memory>
#include <utility>

#include "core/textable.h"

namespace {

constexpr char kTopicProperty[] = "kzmHelpTopic";
// The topic of the window a window was last opened from.
constexpr char kOpenerTopicProperty[] = "kzmOpenerHelpTopic";
// The finder of a window lives in a child object, so it goes with the window.
constexpr char kFinderProperty[] = "kzmHelpFinder";  // the child's object name

class FinderHolder : public QObject {
public:
    FinderHolder(QObject* parent, HelpTopicFinder f) : QObject(parent), finder(std::move(f)) {}
    HelpTopicFinder finder;
};

// The topic of the innermost HelpTopicScope alive, "" for none.
std::string& scopedTopic() {
    static std::string topic;
    return topic;
}

std::function<void(const std::string&)>& shower() {
    static std::function<void(const std::string&)> s;
    return s;
}

// The caption of a button without its "&" access marks.
QString plain(QString text) {
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// A visible, enabled Help button of window, or nullptr.
QAbstractButton* helpButtonOf(QWidget* window) {
    const QString help = plain(QString::fromStdString(txtGetOr(5, 0, "Help")));
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        const QString name = b->objectName();
        if (name == QLatin1String("HelpButt") || name == QLatin1String("GetHelpButt") || plain(b->text()) == help)
            return b;
    }
    return nullptr;
}

class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !shower()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // The key reaches the focus widget and then its parents: act once,
        // on the first widget it is sent to.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
        const std::string topic = uiHelpTopicFor(focus);
        if (topic.empty()) {
            if (QAbstractButton* button = helpButtonOf(focus->window())) {
                button->click();
                return true;
            }
        }
        shower()(topic.empty() ? focus->window()->property(kOpenerTopicProperty).toString().toStdString() : topic);
        return true;
    }
};

}  // namespace

void uiSetHelpTopic(QWidget& window, const std::string& topic) {
    window.setProperty(kTopicProperty, QString::fromStdString(topic));
}

void uiSetHelpTopicFinder(QWidget& window, HelpTopicFinder finder) {
    if (auto* old = window.findChild<FinderHolder*>(QLatin1String(kFinderProperty), Qt::FindDirectChildrenOnly))
        delete old;
    auto* holder = new FinderHolder(&window, std::move(finder));
    holder->setObjectName(QLatin1String(kFinderProperty));
}

HelpTopicScope::HelpTopicScope(std::string topic) : previous_(std::exchange(scopedTopic(), std::move(topic))) {}

HelpTopicScope::~HelpTopicScope() { scopedTopic() = std::move(previous_); }

void uiInheritHelpTopic(QWidget& window, QWidget* opener) {
    if (!scopedTopic().empty()) {
        window.setProperty(kOpenerTopicProperty, QString::fromStdString(scopedTopic()));
        return;
    }
    // Shown again from itself: it keeps the topic of its opening.
    if (opener && opener->window() == &window) return;
    // Each opening names its own opener's topic: a window kept between
    // openings (a shared chooser) never keeps the topic of an earlier one,
    // such as the calendar's scope.
    std::string topic;
    if (opener) {
        topic = uiHelpTopicFor(opener);
        if (topic.empty()) topic = opener->window()->property(kOpenerTopicProperty).toString().toStdString();
    }
    window.setProperty(kOpenerTopicProperty, QString::fromStdString(topic));
}

std::string uiHelpTopicFor(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* holder = w->findChild<FinderHolder*>(QLatin1String(kFinderProperty), Qt::FindDirectChildrenOnly)) {
            if (holder->finder) {
                const std::string topic = holder->finder(widget);
                if (!topic.empty()) return topic;
            }
        }
        const QVariant named = w->property(kTopicProperty);
        if (named.isValid() && !named.toString().isEmpty()) return named.toString().toStdString();
        if (w->isWindow()) break;
    }
    return {};
}

void uiInstallHelpKey(std::function<void(const std::string&)> show) {
    static HelpKeyFilter* filter = nullptr;
    shower() = std::move(show);
    if (!filter && qApp) {
        filter = new HelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}
