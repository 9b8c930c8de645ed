// The program's title in every title bar (see wintitle.h).
#include "ui/wintitle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Room in the title bar beside the title, pixels: the window icon, the
// minimise, maximise and close buttons and the bar's margins.
constexpr int kTitleBarRoomPx = 120;
// What a widened window keeps free of its screen's width, pixels.
constexpr int kScreenMarginPx = 40;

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

int uiTitleWidthPx(const QString& title) {
    if (title.isEmpty()) return 0;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoomPx;
}

void uiFitWindowToTitle(QWidget& window) {
    if (!window.isWindow()) return;
    int want = uiTitleWidthPx(window.windowTitle());
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) want = std::min(want, screen->availableGeometry().width() - kScreenMarginPx);
    if (want <= window.width()) return;
    if (window.minimumWidth() == window.maximumWidth()) window.setFixedWidth(want);
    else window.resize(want, window.height());
}
