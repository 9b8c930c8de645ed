// A button with a drop-down menu: entries added by key and caption, a
// notice (MenuClick) naming the chosen entry's key. A click on the button
// face opens the menu; a button without entries is a plain button (Click).
#pragma once

#include <QMenu>
#include <QToolButton>

#include <string>
#include <string_view>

#include "ui/controls.h"

class ButtonPlus : public QToolButton, public Control {
    Q_OBJECT
public:
    explicit ButtonPlus(QWidget* parent = nullptr);

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // Appends a menu entry.
    void AddItem(std::string_view key, std::string_view caption);
    void ClearItems();
    int ItemCount() const { return static_cast<int>(menu_.actions().size()); }
    std::string ItemKey(int position) const;
    // Chooses the entry of key as the user does (fires MenuClick); false
    // when there is none or the button is disabled.
    bool ChooseItem(std::string_view key);
    QMenu& Menu() { return menu_; }

signals:
    void MenuClick(const std::string& key);
    void Click();

private:
    void updateMode();
    QMenu menu_;
};
