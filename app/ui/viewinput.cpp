// Mouse and key arguments of the item views.
#include "ui/viewinput.h"

#include <QPixmap>

#include "ui/imagelist.h"
#include "ui/uitext.h"

// Turns Qt's mouse and key values into the integers and stored bytes the model uses, and
// image-list keys into icons. The functions share no state; button and shift codes are bits joined
// by OR, so Shift with Alt gives 5.
int uiShiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

int uiMouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int uiMouseButtons(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int uiKeyAscii(const QKeyEvent& event) {
    QString text = event.text();
    if (text.isEmpty()) return 0;
    QChar c = text.at(0);
    if (c.unicode() < 32) {
        // Return, Backspace, Escape and Ctrl+letter type control characters;
        // Tab moves the focus and types nothing here.
        return c.unicode() == '\t' ? 0 : c.unicode();
    }
    // Delete's character 127 and half of a surrogate pair are not printable, so both give 0.
    if (!c.isPrint()) return 0;
    std::string bytes = uiFromWidget(QString(c));
    // The cast keeps bytes above 127 positive: 0xE9 gives 233, not -23 where char is signed.
    return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
}

QIcon uiImageListIcon(const ImageList* images, std::string_view key) {
    if (!images || key.empty()) return {};
    QImage img = images->Image(key);
    if (img.isNull()) return {};
    return QIcon(QPixmap::fromImage(img));
}
