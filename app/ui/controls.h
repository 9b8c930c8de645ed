// The control classes every window is built of.
//
// Each control derives from the Qt widget it stands for and adds what the
// model needs: a `Tag` text, geometry in twips, model colours, a FontRec, item
// data in lists, the index of the control in its control array, and the
// events Click and Change raised by the rules of ui/events.h (also when code
// changes a value; never when a value is set to what it already is).
//
// Accessors use the model's property names: `Left()` reads, `SetLeft(v)`
// writes. Texts are the model's bytes (see ui/uitext.h); lengths are twips
// relative to the parent's client area; colours are model colours.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "core/fontrec.h"
#include "ui/geometry.h"

// A process-unique number standing for a widget's window handle (given on
// first ask, never reused during the run; 0 for no widget).
int32_t uiHwnd(const QWidget* widget);

// The background a read-only (Locked) text box paints instead of back: the
// button face for the window background a box has by default, as the
// program's other read-only boxes; a colour of the box's own, a shade
// darker. So a box that ignores typing shows it before a key is pressed.
QColor uiReadOnlyBack(int32_t back);

// What every control adds to its Qt widget.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    // Free text of the program's own use.
    std::string Tag;

    // Index of the control in its control array; -1 when it is in none.
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // Geometry in twips (kept as whole pixels, so a value reads back rounded
    // to a multiple of 15).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    // Moves and, for a width or height of 0 or more, sizes the control.
    void Move(int left, int top, int width = -1, int height = -1);

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // Whether a Locked text control shows the read-only look (default
    // true). The form designer turns it off: its canvas locks every field
    // and shows them as designed.
    void SetReadOnlyLook(bool shown);

    int32_t BackColor() const { return back_; }
    void SetBackColor(int32_t colour);
    int32_t ForeColor() const { return fore_; }
    void SetForeColor(int32_t colour);

    const FontRec& Font() const { return font_; }
    void SetFont(const FontRec& font);

    int32_t hWnd() const { return uiHwnd(&self_); }
    QWidget& widget() const { return self_; }

protected:
    // self: the Qt widget this control is; back and fore: the initial colours
    // and the palette roles they paint.
    Control(QWidget& self, int32_t back, QPalette::ColorRole backRole, int32_t fore,
            QPalette::ColorRole foreRole);
    // Called after a colour or the font changed.
    virtual void appearanceChanged() {}
    // True for a text control that is read-only (Locked) now.
    virtual bool lockedText() const { return false; }
    // True while the control shows the read-only look (a Locked text box
    // whose look is not turned off): its background is then uiReadOnlyBack
    // of its BackColor.
    bool showsReadOnly() const { return readOnlyLook_ && lockedText(); }
    // Paints the colours again (after the read-only state changed).
    void applyColours();
    // For a text control whose read-only state changed (QEvent::
    // ReadOnlyChange): the colours again, and the pointer over its text
    // an arrow while it is read-only (no text cursor inviting typing).
    void readOnlyChanged(QWidget& textArea, bool readOnly);

private:

    QWidget& self_;
    int index_ = -1;
    int32_t back_;
    int32_t fore_;
    QPalette::ColorRole backRole_;
    QPalette::ColorRole foreRole_;
    FontRec font_;
    bool readOnlyLook_ = true;
};

// Single-line text box. Change fires whenever the text changes.
class TextBox : public QLineEdit, public Control {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(std::string_view text);
    // Caret position (characters before the caret) and selection.
    int SelStart() const;
    void SetSelStart(int position);
    int SelLength() const;
    void SetSelLength(int length);
    // A locked box ignores typing and shows the read-only look
    // (uiReadOnlyBack), however it was made read-only.
    bool Locked() const { return isReadOnly(); }
    void SetLocked(bool locked) { setReadOnly(locked); }
    // Most characters the box takes; 0 is no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // "" shows the text; any other text shows each character as its first
    // character ("*").
    const std::string& PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(std::string_view mask);
    // True from the user's first key in the box until the editing ends
    // (Return or the focus leaving the box); EditingEnded then fires.
    bool UserEditing() const { return userEditing_; }

signals:
    void Change();
    // The user finished editing (Return or the focus left the box).
    void EditingEnded();

protected:
    // User input marks the box as being edited before the text changes.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool lockedText() const override { return isReadOnly(); }

private:
    void endEditing();

    bool userEditing_ = false;
    int maxLength_ = 0;
    std::string passwordChar_;
};

// List of items with data. Shared by ComboBox and ListBox.
class ListItems {
public:
    virtual ~ListItems() = default;
    // Adds an item at index (-1: at the end); NewIndex() tells where.
    // Adding never changes the selected item.
    virtual void AddItem(std::string_view text, int index = -1) = 0;
    // Removes an item; removing the selected item leaves none selected.
    virtual void RemoveItem(int index) = 0;
    // Removes every item; none selected.
    virtual void Clear() = 0;
    virtual int ListCount() const = 0;
    // Item text; "" for an index out of range.
    virtual std::string List(int index) const = 0;
    virtual void SetList(int index, std::string_view text) = 0;
    virtual int32_t ItemData(int index) const = 0;
    virtual void SetItemData(int index, int32_t data) = 0;
    // Selected item, -1 for none.
    virtual int ListIndex() const = 0;
    // Selects an item (-1: none); an index out of range selects none.
    virtual void SetListIndex(int index) = 0;
    int NewIndex() const { return newIndex_; }

protected:
    int newIndex_ = -1;
};

// Combo box: editable (a drop-down combo) or a drop-down list. Click fires
// when the selected item changes, Change when the edit text changes; Enter
// in an editable combo never adds the typed text to the list. The wheel
// turns the list only while the box has the focus; otherwise the turn is
// passed to the windows under the box (parent first) until one takes it.
class ComboBox : public QComboBox, public Control, public ListItems {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr, bool editable = false);

    void AddItem(std::string_view text, int index = -1) override;
    void RemoveItem(int index) override;
    void Clear() override;
    int ListCount() const override { return count(); }
    std::string List(int index) const override;
    void SetList(int index, std::string_view text) override;
    int32_t ItemData(int index) const override;
    void SetItemData(int index, int32_t data) override;
    int ListIndex() const override { return currentIndex(); }
    void SetListIndex(int index) override;

    // The edit text (a drop-down list: the selected item's text).
    std::string Text() const;
    // Sets the edit text; on a drop-down list selects the item with exactly
    // that text (none when there is none).
    void SetText(std::string_view text);

signals:
    void Click();
    void Change();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void restoreAfterInsert(int selected, const QString& text);
};

// List box with item data; Click fires when the selected item changes.
class ListBox : public QListWidget, public Control, public ListItems {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void AddItem(std::string_view text, int index = -1) override;
    void RemoveItem(int index) override;
    void Clear() override;
    int ListCount() const override { return count(); }
    std::string List(int index) const override;
    void SetList(int index, std::string_view text) override;
    int32_t ItemData(int index) const override;
    void SetItemData(int index, int32_t data) override;
    int ListIndex() const override { return currentRow(); }
    void SetListIndex(int index) override;
    // Moves the item at from to the place to, keeping whether it is
    // selected, and makes it the current item; false (nothing moves) when
    // either place is outside the list.
    bool MoveItem(int from, int to);
    // 0 one item, 1 simple and 2 extended multi-selection.
    int MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(int mode);
    // 0 flat, 1 three-dimensional (a sunken frame).
    int Appearance() const { return appearance_; }
    void SetAppearance(int appearance);

signals:
    void Click();

private:
    int multiSelect_ = 0;
    int appearance_ = 1;
};

// Check box with the values 0 (off), 1 (on) and 2 (grey); Click fires when
// the value changes.
class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int value);
    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // 0 flat, 1 three-dimensional.
    int Appearance() const { return appearance_; }
    void SetAppearance(int appearance);
    // 0 the box left of the caption, 1 right of it.
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);

signals:
    void Click();

private:
    int appearance_ = 1;
    int alignment_ = 0;
};

// Option button: one of a group of choices (the buttons sharing a parent
// exclude each other). Click fires when it becomes the chosen one (by the
// user or by code); DblClick on a double click; KeyPress with the character
// of a key typed on it.
class OptionButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    // Chooses the button (true) or clears it (false, also when its group
    // would keep one button chosen).
    void SetValue(bool value);
    std::string Caption() const;
    void SetCaption(std::string_view caption);

signals:
    void Click();
    void DblClick();
    void KeyPress(int keyAscii);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Scroll bar; Change fires when the value changes.
class ScrollBar : public QScrollBar, public Control {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    int Value() const { return value(); }
    // Sets the value; a value outside Min..Max is refused (returns false and
    // changes nothing).
    bool SetValue(int value);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetMin(int v) { setMinimum(v); }
    void SetMax(int v) { setMaximum(v); }
    int SmallChange() const { return singleStep(); }
    int LargeChange() const { return pageStep(); }
    void SetSmallChange(int v) { setSingleStep(v); }
    void SetLargeChange(int v) { setPageStep(v); }

signals:
    void Change();

protected:
    // A wheel turn over the bar steps it as a turn over its view does: a
    // notch (120) three small changes, against the turn's sign.
    void wheelEvent(QWheelEvent* event) override;
};

// Push button; Click fires when it is pressed, also through Press().
class CommandButton : public QPushButton, public Control {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr);
    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // Presses the button from code (fires Click).
    void Press();
    // The picture on the face (null: none).
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // 3 the picture beside the caption, 4 centred (over an empty caption);
    // other values as 4.
    int PictureAlignment() const { return pictureAlignment_; }
    void SetPictureAlignment(int alignment);

signals:
    void Click();

private:
    QImage picture_;
    int pictureAlignment_ = 4;
};

// Text label: wraps its caption within its width; Click on a mouse click.
class Label : public QLabel, public Control {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // 0 transparent, 1 opaque (the default).
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int style);
    // 0 left, 1 right, 2 centre.
    void SetAlignment(int alignment);
    // With auto size on, every caption and font change makes the label as
    // wide as its text: a right-aligned label keeps its right edge, any
    // other its left edge.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    // The least width (pixels) that shows every line of the caption without
    // wrapping, and the height (pixels) the caption takes wrapped at a width:
    // the label's frame, margins and indent counted, empty lines at the
    // caption's end not.
    int TextWidthPx() const;
    int TextHeightPx(int widthPx) const;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A colour change fills the background again: a transparent label stays
    // transparent.
    void appearanceChanged() override;

private:
    void fitText();

    int backStyle_ = 1;
    bool autoSize_ = false;
};

// Titled group frame.
class Frame : public QGroupBox, public Control {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);
    std::string Caption() const;
    void SetCaption(std::string_view caption);
};

// Rectangle, square, oval, circle and rounded shapes drawn with a border and
// an optional fill.
class Shape : public QWidget, public Control {
    Q_OBJECT
public:
    enum Kind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4,
                RoundedSquare = 5 };
    explicit Shape(QWidget* parent = nullptr);
    int ShapeKind() const { return kind_; }
    void SetShapeKind(int kind);
    int32_t BorderColor() const { return border_; }
    void SetBorderColor(int32_t colour);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    int32_t FillColor() const { return fill_; }
    void SetFillColor(int32_t colour);
    // 0 solid, 1 transparent (the default).
    int FillStyle() const { return fillStyle_; }
    void SetFillStyle(int style);
    // The border's line: 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
    // 5 dash-dot-dot, 6 solid inside the shape; others as 1.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // 0 transparent (the default), 1 filled with the back colour.
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int style);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The back colour fills the shape (by BackStyle), never the rectangle.
    void appearanceChanged() override;

private:
    int kind_ = Rectangle;
    int32_t border_ = 0;
    int borderWidth_ = 1;
    int32_t fill_ = 0;
    int fillStyle_ = 1;
    int borderStyle_ = 1;
    int backStyle_ = 0;
};

// A picture shown at its size or stretched to the control, inside an
// optional frame (QFrame's); Click on a click.
class ImageCtl : public QFrame, public Control {
    Q_OBJECT
public:
    explicit ImageCtl(QWidget* parent = nullptr);
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    // 1 design mode (the control only shows its picture), 0 run mode.
    int SwitchModeValue() const { return switchMode_; }
    void SwitchMode(int mode) { switchMode_ = mode == 1 ? 1 : 0; }
    // Whether the control takes the focus (Tab and clicks).
    bool CanFocused() const { return focusPolicy() != Qt::NoFocus; }
    void SetCanFocused(bool can) { setFocusPolicy(can ? Qt::StrongFocus : Qt::NoFocus); }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool stretch_ = false;
    int switchMode_ = 0;
};

// An indexed array of menu items in a menu, created on first use in the order
// of their indexes. Click(index) fires when an item is chosen.
class MenuArray : public QObject {
    Q_OBJECT
public:
    explicit MenuArray(QMenu& menu);
    // The item of an index, created (visible, enabled) when first asked for.
    QAction& Item(int index);
    bool Exists(int index) const;
    // Removes an item.
    void Unload(int index);
    void SetCaption(int index, std::string_view caption);
    std::string Caption(int index) const;
    QMenu& menu() const { return menu_; }

signals:
    void Click(int index);

private:
    QMenu& menu_;
    std::map<int, QPointer<QAction>> items_;
};

// Makes items from..to of an array; the listed ones are separators.
void uiMenuItems(MenuArray& array, int from, int to, std::initializer_list<int> separators = {});
// A single entry, or a separator, of a menu, with an object name (so that
// menus can be found by name).
QAction* uiMenuEntry(QMenu& menu, const char* name);
QAction* uiMenuSeparator(QMenu& menu, const char* name);
