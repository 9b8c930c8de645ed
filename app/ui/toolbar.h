// The tool bar control: a row of small picture buttons reached by key, as
// the windows' formatting and editor bars use it. Each button has a unique
// key, a picture from an image list (by the picture's key), a tool tip and
// a style: a push button, a check button that stays pressed until clicked
// again, or a separator (a gap). Buttons sit side by side from the bar's
// left edge in the order added; a hidden button takes no room.
//
// ButtonClick(key) fires when the user clicks an enabled button (a check
// button has already changed its value) and through Press(key). Setting a
// value, enabling or showing a button by code fires nothing.
#pragma once

#include <QToolButton>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"

class ImageList;

class Toolbar : public QWidget, public Control {
    Q_OBJECT
public:
    enum ButtonStyle { tbrDefault = 0, tbrCheck = 1, tbrSeparator = 3 };

    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    // The image list the buttons take their pictures from (not owned; it
    // must outlive the bar or be replaced first). Setting it again renews
    // every button's picture.
    void SetImageList(const ImageList* images);

    // Adds a button at the end. key: unique ("" is allowed for separators
    // only); imageKey: the picture's key in the image list ("" or an unknown
    // key: no picture); toolTip: model text. Returns false and adds nothing
    // when the key is already used, or is empty on a button that is not a
    // separator.
    bool AddButton(std::string_view key, std::string_view imageKey, std::string_view toolTip = {},
                   ButtonStyle style = tbrDefault);
    // A separator without a key.
    void AddSeparator();
    // Removes every button.
    void ClearButtons();
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    bool HasButton(std::string_view key) const;

    // The value of a check button: 1 pressed, 0 released (0 for other
    // buttons and unknown keys). Setting a value other than 0 presses it;
    // on a push button, a separator or an unknown key nothing changes.
    int Value(std::string_view key) const;
    void SetValue(std::string_view key, int value);
    // Enabled and visible state of one button (false for an unknown key;
    // setting an unknown key does nothing). A hidden button takes no room.
    bool ButtonEnabled(std::string_view key) const;
    void SetButtonEnabled(std::string_view key, bool enabled);
    bool ButtonVisible(std::string_view key) const;
    void SetButtonVisible(std::string_view key, bool visible);
    std::string ToolTip(std::string_view key) const;
    void SetToolTip(std::string_view key, std::string_view toolTip);

    // Size of each button, twips (default 23 x 22 pixels); a separator is
    // 8 pixels wide.
    int ButtonWidth() const;
    int ButtonHeight() const;
    void SetButtonSize(int widthTwips, int heightTwips);
    // Left edge of a visible button inside the bar, twips; -1 for a hidden
    // button or an unknown key.
    int ButtonLeft(std::string_view key) const;

    // Clicks a button from code as the user would: nothing on a disabled,
    // hidden or unknown button or a separator; a check button changes its
    // value; then ButtonClick fires.
    void Press(std::string_view key);
    // The button widget of a key (tests click it); nullptr for none.
    QToolButton* ButtonWidget(std::string_view key) const;

signals:
    void ButtonClick(const std::string& key);

private:
    struct Button {
        std::string key;
        std::string imageKey;
        ButtonStyle style = tbrDefault;
        bool visible = true;
        std::unique_ptr<QWidget> widget;  // a QToolButton, or an empty gap
    };
    const Button* find(std::string_view key) const;
    Button* find(std::string_view key);
    QToolButton* tool(const Button& b) const;
    void applyImage(Button& b);
    void relayout();

    std::vector<Button> buttons_;
    const ImageList* images_ = nullptr;
    int buttonWidthPx_ = 23;
    int buttonHeightPx_ = 22;
};
