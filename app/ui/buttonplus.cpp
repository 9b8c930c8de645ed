// The button with a drop-down menu.
#include "ui/buttonplus.h"

#include <QAction>

#include "ui/uitext.h"

namespace {
// Puts a keyed menu behind a tool button. AddItem and ClearItems both end in updateMode, which
// picks between a menu button and a plain one, and an entry's key travels as its action's data,
// where ItemKey and ChooseItem read it back.
constexpr int32_t kFace = static_cast<int32_t>(0x8000000F);  // button face
constexpr int32_t kText = static_cast<int32_t>(0x80000012);  // button text
}  // namespace

ButtonPlus::ButtonPlus(QWidget* parent)
    : QToolButton(parent), Control(*this, kFace, QPalette::Button, kText, QPalette::ButtonText) {
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    updateMode();
    connect(this, &QToolButton::clicked, this, [this] {
        if (menu_.actions().isEmpty()) emit Click();
    });
}

void ButtonPlus::updateMode() {
    // A null menu turns the button back into a plain one, whose clicked signal leads to Click.
    setMenu(menu_.actions().isEmpty() ? nullptr : &menu_);
    setPopupMode(QToolButton::InstantPopup);
}

std::string ButtonPlus::Caption() const { return uiFromWidget(text()); }

void ButtonPlus::SetCaption(std::string_view caption) { setText(uiToWidget(caption)); }

void ButtonPlus::AddItem(std::string_view key, std::string_view caption) {
    QAction* action = menu_.addAction(uiToWidget(caption));
    const std::string k(key);
    action->setData(QString::fromStdString(k));
    // The lambda owns a copy of the key, as the caller's view may be gone by then.
    connect(action, &QAction::triggered, this, [this, k] { emit MenuClick(k); });
    updateMode();
}

void ButtonPlus::ClearItems() {
    menu_.clear();
    updateMode();
}

std::string ButtonPlus::ItemKey(int position) const {
    const auto actions = menu_.actions();
    if (position < 0 || position >= actions.size()) return {};
    return actions[position]->data().toString().toStdString();
}

bool ButtonPlus::ChooseItem(std::string_view key) {
    if (!isEnabled()) return false;
    for (QAction* action : menu_.actions()) {
        if (action->data().toString().toStdString() == key) {
            // Triggering the action reaches MenuClick through the connection made in AddItem.
            action->trigger();
            return true;
        }
    }
    return false;
}
