// The border of a designed form's element, painted above the element's own
// children as whole logical pixels inside its box.
#include "ui/elframe.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace {

constexpr const char* kLayerName = "ElementFrameLayer";

// The layer over a framed control: it covers the control, takes no input and
// is kept above every other child, so it paints last.
class FrameLayer : public QWidget {
public:
    FrameLayer(QWidget& box, int16_t style) : QWidget(&box), style_(style) {
        setObjectName(QLatin1String(kLayerName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        box.installEventFilter(this);
        follow();
        show();
    }

    int16_t style() const { return style_; }
    void setStyle(int16_t style) {
        style_ = style;
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::ChildAdded:
            case QEvent::LayoutRequest: follow(); break;
            case QEvent::PaletteChange: update(); break;
            default: break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        const auto* box = parentWidget();
        if (!box) return;
        const QColor colour = style_ == 1 ? box->palette().color(box->foregroundRole()) : uiSunkenFrameColor();
        QPainter p(this);
        for (const QRect& line : uiFrameLines(size())) p.fillRect(line, colour);
    }

private:
    // Covers the box and stands above the children added since.
    void follow() {
        const auto* box = parentWidget();
        if (!box) return;
        if (geometry() != box->rect()) setGeometry(box->rect());
        raise();
    }

    int16_t style_;
};

FrameLayer* layerOf(const QWidget& control) {
    return control.findChild<FrameLayer*>(QLatin1String(kLayerName), Qt::FindDirectChildrenOnly);
}

}  // namespace

std::array<QRect, 4> uiFrameLines(QSize size) {
    if (size.isEmpty()) return {};
    const int w = size.width(), h = size.height();
    return {QRect(0, 0, 1, h), QRect(0, 0, w, 1), QRect(w - 1, 0, 1, h), QRect(0, h - 1, w, 1)};
}

QColor uiSunkenFrameColor() { return QApplication::palette().color(QPalette::Window).darker(130); }

void uiSetElementBorder(QWidget& control, int16_t style) {
    auto* frame = qobject_cast<QFrame*>(&control);
    if (!frame || style < 0 || style > 2) return;
    // The box's own frame keeps the room for the line, so its contents lie
    // inside it; the layer draws the line itself.
    switch (style) {
    case 0: frame->setFrameStyle(QFrame::NoFrame); break;
    case 1:
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        break;
    default: frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); break;
    }
    FrameLayer* layer = layerOf(control);
    if (style == 0) {
        delete layer;
        return;
    }
    if (layer)
        layer->setStyle(style);
    else
        new FrameLayer(control, style);  // owned by the control
}

int16_t uiElementBorder(const QWidget& control) {
    const FrameLayer* layer = layerOf(control);
    return layer ? layer->style() : 0;
}
