// The tool bar control: picture buttons by key (see toolbar.h).
#include "ui/toolbar.h"

#include <QPixmap>

#include "ui/imagelist.h"
#include "ui/uitext.h"

namespace {

// Keeps a row of tool buttons and gaps in one vector, whose order is also the order on screen.
// Callers name a button by key; find turns the key into an entry and tool gives its button widget,
// or nullptr for a separator. Adding, clearing, hiding and resizing all end in relayout, which
// places the visible widgets again from the left. A click, by mouse or through Press, comes out as
// ButtonClick with the key.
constexpr int32_t kToolbarFace = static_cast<int32_t>(0x8000000F);
constexpr int32_t kToolbarText = static_cast<int32_t>(0x80000012);
constexpr int kSeparatorPx = 8;

}  // namespace

Toolbar::Toolbar(QWidget* parent)
    : QWidget(parent), Control(*this, kToolbarFace, QPalette::Window, kToolbarText, QPalette::WindowText) {
    resize(200, buttonHeightPx_);
}

// The vector deletes the widgets before the QWidget base is destroyed; each one leaves its
// parent's child list as it goes, so none is deleted twice.
Toolbar::~Toolbar() = default;

const Toolbar::Button* Toolbar::find(std::string_view key) const {
    // An empty key finds nothing even when keyless separators exist, so AddButton's duplicate
    // check lets any number of them in.
    if (key.empty()) return nullptr;
    for (const Button& b : buttons_)
        if (b.key == key) return &b;
    return nullptr;
}

Toolbar::Button* Toolbar::find(std::string_view key) {
    return const_cast<Button*>(static_cast<const Toolbar*>(this)->find(key));
}

QToolButton* Toolbar::tool(const Button& b) const {
    // The cast holds because AddButton creates a QToolButton for every style but the separator,
    // which gets a plain QWidget.
    return b.style == tbrSeparator ? nullptr : static_cast<QToolButton*>(b.widget.get());
}

void Toolbar::SetImageList(const ImageList* images) {
    images_ = images;
    for (Button& b : buttons_) applyImage(b);
}

void Toolbar::applyImage(Button& b) {
    QToolButton* t = tool(b);
    if (!t) return;
    const QImage img = images_ && !b.imageKey.empty() ? images_->Image(b.imageKey) : QImage();
    t->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    if (!img.isNull()) t->setIconSize(img.size());
}

bool Toolbar::AddButton(std::string_view key, std::string_view imageKey, std::string_view toolTip,
                        ButtonStyle style) {
    if (style != tbrSeparator && key.empty()) return false;
    if (find(key)) return false;
    Button b;
    b.key = std::string(key);
    b.imageKey = std::string(imageKey);
    b.style = style;
    if (style == tbrSeparator) {
        b.widget = std::make_unique<QWidget>(this);
    } else {
        auto t = std::make_unique<QToolButton>(this);
        t->setAutoRaise(true);
        t->setCheckable(style == tbrCheck);
        t->setFocusPolicy(Qt::NoFocus);
        t->setToolTip(uiToWidget(toolTip));
        // The handler keeps its own copy of the key: entries move when the vector grows, so a
        // reference into one would dangle.
        const std::string k = b.key;
        connect(t.get(), &QToolButton::clicked, this, [this, k] { emit ButtonClick(k); });
        b.widget = std::move(t);
    }
    // A child added to a bar already on screen stays hidden until it is shown.
    b.widget->show();
    buttons_.push_back(std::move(b));
    applyImage(buttons_.back());
    relayout();
    return true;
}

void Toolbar::AddSeparator() { AddButton("", "", "", tbrSeparator); }

void Toolbar::ClearButtons() {
    buttons_.clear();
    relayout();
}

bool Toolbar::HasButton(std::string_view key) const { return find(key) != nullptr; }

int Toolbar::Value(std::string_view key) const {
    const Button* b = find(key);
    QToolButton* t = b && b->style == tbrCheck ? tool(*b) : nullptr;
    return t && t->isChecked() ? 1 : 0;
}

void Toolbar::SetValue(std::string_view key, int value) {
    Button* b = find(key);
    QToolButton* t = b && b->style == tbrCheck ? tool(*b) : nullptr;
    // setChecked does not emit clicked, so a change by code raises no ButtonClick.
    if (t) t->setChecked(value != 0);
}

bool Toolbar::ButtonEnabled(std::string_view key) const {
    const Button* b = find(key);
    return b && b->widget->isEnabled();
}

void Toolbar::SetButtonEnabled(std::string_view key, bool enabled) {
    if (Button* b = find(key)) b->widget->setEnabled(enabled);
}

bool Toolbar::ButtonVisible(std::string_view key) const {
    const Button* b = find(key);
    return b && b->visible;
}

void Toolbar::SetButtonVisible(std::string_view key, bool visible) {
    Button* b = find(key);
    if (!b || b->visible == visible) return;
    b->visible = visible;
    b->widget->setVisible(visible);
    relayout();
}

std::string Toolbar::ToolTip(std::string_view key) const {
    const Button* b = find(key);
    QToolButton* t = b ? tool(*b) : nullptr;
    return t ? uiFromWidget(t->toolTip()) : std::string();
}

void Toolbar::SetToolTip(std::string_view key, std::string_view toolTip) {
    const Button* b = find(key);
    if (QToolButton* t = b ? tool(*b) : nullptr) t->setToolTip(uiToWidget(toolTip));
}

int Toolbar::ButtonWidth() const { return uiPxToTwips(buttonWidthPx_); }
int Toolbar::ButtonHeight() const { return uiPxToTwips(buttonHeightPx_); }

void Toolbar::SetButtonSize(int widthTwips, int heightTwips) {
    buttonWidthPx_ = std::max(1, uiTwipsToPx(widthTwips));
    buttonHeightPx_ = std::max(1, uiTwipsToPx(heightTwips));
    relayout();
}

int Toolbar::ButtonLeft(std::string_view key) const {
    const Button* b = find(key);
    return b && b->visible ? uiPxToTwips(b->widget->x()) : -1;
}

void Toolbar::Press(std::string_view key) {
    Button* b = find(key);
    QToolButton* t = b ? tool(*b) : nullptr;
    if (!t || !b->visible || !t->isEnabled() || !isEnabled()) return;
    // click() toggles a check button first and then emits clicked, so ButtonClick handlers read
    // the new Value.
    t->click();
}

QToolButton* Toolbar::ButtonWidget(std::string_view key) const {
    const Button* b = find(key);
    return b ? tool(*b) : nullptr;
}

void Toolbar::relayout() {
    // With 23-pixel buttons, a button, a separator and a button start at 0, 23 and 31; hiding the
    // first moves the others to 0 and 8. A hidden widget keeps its old geometry, which is why
    // ButtonLeft tests the flag.
    int x = 0;
    for (Button& b : buttons_) {
        if (!b.visible) continue;
        const int w = b.style == tbrSeparator ? kSeparatorPx : buttonWidthPx_;
        b.widget->setGeometry(x, 0, w, buttonHeightPx_);
        x += w;
    }
}
