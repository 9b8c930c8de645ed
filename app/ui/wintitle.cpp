// The program's title in every title bar (see wintitle.h).
#include "ui/wintitle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

QString& storedProgramTitle() {
    static QString title;
    return title;
}

// Gives a window shown without a title the program's title.
class WindowTitleFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || !widget->windowTitle().isEmpty()) return false;
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            return false;
        widget->setWindowTitle(uiProgramTitle());
        return false;
    }
};

QPointer<WindowTitleFilter>& installedTitleFilter() {
    static QPointer<WindowTitleFilter> filter;
    return filter;
}

}  // namespace

QString uiProgramTitle() {
    const QString& title = storedProgramTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void uiSetProgramTitle(const QString& title) { storedProgramTitle() = title; }

void uiInstallWindowTitles() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installedTitleFilter()) return;
    auto* filter = new WindowTitleFilter(app);
    app->installEventFilter(filter);
    installedTitleFilter() = filter;
}
