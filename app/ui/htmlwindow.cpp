// The program's own window for local HTML pages (see htmlwindow.h).
#include "ui/htmlwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "ui/htmlview.h"
#include "ui/modal.h"
#include "ui/urlopen.h"

namespace {

// The window's first size in pixels.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct HtmlWindow {
    QPointer<QWidget> window;
    HtmlView* view = nullptr;
    QString folder;  // pages of this folder open in the window
};

HtmlWindow& state() {
    static HtmlWindow w;
    return w;
}

bool isPage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

// A link of the shown page: another page of the folder opens in the window.
void followLink(const QUrl& link) {
    HtmlWindow& w = state();
    if (!w.view || uiIsWebOrMailUrl(link) || link.scheme() == QLatin1String(kHtmlCommandScheme)) return;
    const QUrl target = QUrl(w.view->LocationUrl()).resolved(link);
    if (!target.isLocalFile()) return;
    const QString path = QFileInfo(target.toLocalFile()).absoluteFilePath();
    if (!isPage(path) || QFileInfo(path).absolutePath() + QLatin1Char('/') != w.folder) return;
    w.view->Navigate(path);
    if (!w.view->documentTitle().isEmpty()) w.window->setWindowTitle(w.view->documentTitle());
}

void make() {
    HtmlWindow& w = state();
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QLatin1String(kHtmlWindowObjectName));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    w.view = new HtmlView(window);
    layout->addWidget(w.view);
    QObject::connect(w.view, &QTextBrowser::anchorClicked, window, [](const QUrl& link) { followLink(link); });
    QObject::connect(window, &QObject::destroyed, [] { state().view = nullptr; });
    // Escape closes the window, as it closes the program's dialogs.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    window->resize(kWidth, kHeight);
    w.window = window;
}

}  // namespace

bool uiShowHtmlWindow(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return false;
    HtmlWindow& w = state();
    if (!w.window) make();
    if (!w.view->Navigate(info.absoluteFilePath())) {
        if (!w.window->isVisible()) uiCloseHtmlWindow();
        return false;
    }
    w.folder = info.absolutePath() + QLatin1Char('/');
    w.window->setWindowTitle(w.view->documentTitle().isEmpty() ? info.fileName() : w.view->documentTitle());
    // Asked for from a window that runs modally (a dialog's Help button),
    // the page must not open behind that window, blocked by it: it then
    // runs modal itself, above the dialog, until the user closes it.
    const Qt::WindowModality modality = uiModalDepth() > 0 ? Qt::ApplicationModal : Qt::NonModal;
    if (w.window->windowModality() != modality) {
        if (w.window->isVisible()) w.window->hide();
        w.window->setWindowModality(modality);
    }
    if (!w.window->isVisible()) {
        // Whole on the screen, in its middle.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            w.window->resize(std::min(kWidth, area.width() * 9 / 10), std::min(kHeight, area.height() * 8 / 10));
            w.window->move(area.center() - w.window->rect().center());
        }
    }
    w.window->show();
    w.window->raise();
    w.window->activateWindow();
    return true;
}

void uiCloseHtmlWindow() {
    HtmlWindow& w = state();
    if (!w.window) return;
    delete w.window.data();
    w.view = nullptr;
}
