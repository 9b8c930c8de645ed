// The program's own window for a picture file (see picwindow.h).
#include "ui/picwindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "ui/modal.h"

namespace {

struct PictureWindow {
    QPointer<QWidget> window;
    QScrollArea* area = nullptr;
    QLabel* picture = nullptr;
};

PictureWindow& pictureWindowState() {
    static PictureWindow w;
    return w;
}

void makePictureWindow() {
    PictureWindow& w = pictureWindowState();
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QLatin1String(kPictureWindowObjectName));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    w.area = new QScrollArea(window);
    w.area->setAlignment(Qt::AlignCenter);
    w.area->setFrameShape(QFrame::NoFrame);
    w.picture = new QLabel;
    w.area->setWidget(w.picture);
    layout->addWidget(w.area);
    QObject::connect(window, &QObject::destroyed, [] {
        PictureWindow& s = pictureWindowState();
        s.area = nullptr;
        s.picture = nullptr;
    });
    // Escape closes the window, as it closes the program's dialogs.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    w.window = window;
}

// The picture of the file, read by its content; null when it is none.
QImage readPictureFile(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

bool uiShowPictureWindow(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    const QImage image = readPictureFile(path);
    if (image.isNull()) return false;
    PictureWindow& w = pictureWindowState();
    if (!w.window) makePictureWindow();
    // One pixel of the picture to one pixel of the screen.
    const qreal ratio = w.window->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    w.picture->setPixmap(pixmap);
    w.picture->resize(pixmap.deviceIndependentSize().toSize());
    w.window->setWindowTitle(info.fileName());
    // Asked for from a window that runs modally (a record window), the
    // picture must not open behind it, blocked by it.
    const Qt::WindowModality modality = uiModalDepth() > 0 ? Qt::ApplicationModal : Qt::NonModal;
    if (w.window->windowModality() != modality) {
        if (w.window->isVisible()) w.window->hide();
        w.window->setWindowModality(modality);
    }
    // The picture's size where the screen has room, in its middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize wanted = w.picture->size() + QSize(2, 2);
        w.window->resize(std::min(wanted.width(), area.width() * 9 / 10),
                         std::min(wanted.height(), area.height() * 9 / 10));
        w.window->move(area.center() - w.window->rect().center());
    }
    w.window->show();
    w.window->raise();
    w.window->activateWindow();
    return true;
}

void uiClosePictureWindow() {
    PictureWindow& w = pictureWindowState();
    if (!w.window) return;
    delete w.window.data();
}
