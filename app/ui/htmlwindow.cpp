// The program's own window for local HTML pages (see htmlwindow.h).
#include "ui/htmlwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/textable.h"
#include "ui/htmlview.h"
#include "ui/modal.h"
#include "ui/urlopen.h"

namespace {

// The window's first size in pixels.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The smallest size a stored size may give.
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;
// Captions: lines 0 Back, 1 Forward, 2 Contents.
constexpr int16_t kHtmlWindowTexts = 7990;

struct Place {
    QString path;      // absolute
    QString fragment;  // "" for the top of the page
};

// The top-level window: tells the size memory its size as it closes.
class HtmlWindowWidget : public QWidget {
public:
    HtmlWindowWidget() : QWidget(nullptr, Qt::Window) {}
    std::function<void(QSize)> closing;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (closing) closing(size());
        QWidget::closeEvent(event);
    }
};

struct HtmlWindow {
    QPointer<HtmlWindowWidget> window;
    HtmlView* view = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    QString folder;  // pages of this folder open in the window
    std::vector<Place> history;
    size_t at = 0;  // history[at] is shown
    std::function<QSize()> readSize;
    std::function<void(QSize)> writeSize;
};

HtmlWindow& state() {
    static HtmlWindow w;
    return w;
}

bool isPage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

void updateButtons() {
    HtmlWindow& w = state();
    if (!w.back) return;
    w.back->setEnabled(w.at > 0);
    w.forward->setEnabled(w.at + 1 < w.history.size());
}

// Shows place in the view; false when its page cannot be read.
bool showPlace(const Place& place) {
    HtmlWindow& w = state();
    const bool samePage = w.view->LocationUrl() == QUrl::fromLocalFile(place.path).toString();
    if (!samePage && !w.view->Navigate(place.path)) return false;
    if (place.fragment.isEmpty()) w.view->verticalScrollBar()->setValue(0);
    else w.view->scrollToAnchor(place.fragment);
    const QString title = w.view->documentTitle();
    w.window->setWindowTitle(title.isEmpty() ? QFileInfo(place.path).fileName() : title);
    return true;
}

// Shows place and makes it the newest entry of the history (what was ahead
// of the shown entry is dropped, as a browser does).
bool go(const Place& place) {
    HtmlWindow& w = state();
    if (!showPlace(place)) return false;
    if (!w.history.empty() && w.history[w.at].path == place.path && w.history[w.at].fragment == place.fragment) {
        updateButtons();
        return true;
    }
    if (!w.history.empty()) w.history.resize(w.at + 1);
    w.history.push_back(place);
    w.at = w.history.size() - 1;
    updateButtons();
    return true;
}

void step(int by) {
    HtmlWindow& w = state();
    const long target = static_cast<long>(w.at) + by;
    if (target < 0 || target >= static_cast<long>(w.history.size())) return;
    if (showPlace(w.history[static_cast<size_t>(target)])) w.at = static_cast<size_t>(target);
    updateButtons();
}

void showContents() {
    HtmlWindow& w = state();
    if (!w.folder.isEmpty()) go({w.folder + QStringLiteral("index.html"), QString()});
}

// A link of the shown page: another page of the folder, or an anchor of
// this one, opens in the window.
void followLink(const QUrl& link) {
    HtmlWindow& w = state();
    if (!w.view || uiIsWebOrMailUrl(link) || link.scheme() == QLatin1String(kHtmlCommandScheme)) return;
    const QUrl target = QUrl(w.view->LocationUrl()).resolved(link);
    if (!target.isLocalFile()) return;
    const QString path = QFileInfo(target.toLocalFile()).absoluteFilePath();
    if (!isPage(path) || QFileInfo(path).absolutePath() + QLatin1Char('/') != w.folder) return;
    go({path, target.fragment()});
}

QPushButton* addButton(QHBoxLayout& row, const char* name, int16_t line, const char* fallback) {
    auto* b = new QPushButton(QString::fromStdString(txtGetOr(kHtmlWindowTexts, line, fallback)));
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);  // the keys stay with the page
    row.addWidget(b);
    return b;
}

void make() {
    HtmlWindow& w = state();
    auto* window = new HtmlWindowWidget;
    window->setObjectName(QLatin1String(kHtmlWindowObjectName));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->closing = [](QSize size) {
        if (state().writeSize) state().writeSize(size);
    };
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    w.back = addButton(*row, kHtmlBackObjectName, 0, "Back");
    w.forward = addButton(*row, kHtmlForwardObjectName, 1, "Forward");
    QPushButton* contents = addButton(*row, kHtmlContentsObjectName, 2, "Contents");
    row->addStretch(1);
    layout->addLayout(row);
    w.view = new HtmlView(window);
    layout->addWidget(w.view, 1);
    QObject::connect(w.view, &QTextBrowser::anchorClicked, window, [](const QUrl& link) { followLink(link); });
    QObject::connect(w.back, &QPushButton::clicked, window, [] { step(-1); });
    QObject::connect(w.forward, &QPushButton::clicked, window, [] { step(1); });
    QObject::connect(contents, &QPushButton::clicked, window, [] { showContents(); });
    QObject::connect(window, &QObject::destroyed, [] {
        HtmlWindow& s = state();
        s.view = nullptr;
        s.back = s.forward = nullptr;
        s.history.clear();
        s.at = 0;
    });
    // Escape closes the window, as it closes the program's dialogs; Alt+Left
    // and Alt+Right step through the pages as in a browser.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    auto* backKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), window);
    QObject::connect(backKey, &QShortcut::activated, window, [] { step(-1); });
    auto* forwardKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), window);
    QObject::connect(forwardKey, &QShortcut::activated, window, [] { step(1); });
    window->resize(kWidth, kHeight);
    w.window = window;
    updateButtons();
}

// The size to open with: the stored one, else the default, never more than
// the screen offers.
QSize openingSize(const QRect& area) {
    HtmlWindow& w = state();
    QSize size(kWidth, kHeight);
    const QSize stored = w.readSize ? w.readSize() : QSize();
    if (stored.width() >= kMinWidth && stored.height() >= kMinHeight) size = stored;
    return {std::min(size.width(), area.width() * 9 / 10), std::min(size.height(), area.height() * 9 / 10)};
}

}  // namespace

bool uiShowHtmlWindow(const QString& path, const QString& fragment) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return false;
    HtmlWindow& w = state();
    const bool fresh = !w.window;
    if (fresh) make();
    w.folder = info.absolutePath() + QLatin1Char('/');
    if (!go({info.absoluteFilePath(), fragment})) {
        if (fresh || !w.window->isVisible()) uiCloseHtmlWindow();
        return false;
    }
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
            w.window->resize(openingSize(area));
            w.window->move(area.center() - w.window->rect().center());
        }
    }
    w.window->show();
    w.window->raise();
    w.window->activateWindow();
    // The page is laid out for the window's width only now: the anchor is
    // found again there.
    if (!fragment.isEmpty()) w.view->scrollToAnchor(fragment);
    return true;
}

void uiCloseHtmlWindow() {
    HtmlWindow& w = state();
    if (!w.window) return;
    delete w.window.data();
    w.view = nullptr;
}

void uiSetHtmlWindowSizeMemory(std::function<QSize()> read, std::function<void(QSize)> write) {
    HtmlWindow& w = state();
    w.readSize = std::move(read);
    w.writeSize = std::move(write);
}
