// Multi-line text box: a QPlainTextEdit with the text box's vocabulary and
// event rules (ui/controls.h, ui/events.h). Its text crosses as the model's
// bytes with CR LF between lines; MaxLength is enforced on every change, by
// the user or by code.
//
// Tab and Shift+Tab move the focus to the next or previous control, as in
// every other field, and Ctrl+Tab types a tab character. A box whose text
// is code or a template, where a tab is text, turns this off with
// setTabChangesFocus(false): Tab then types the tab.
#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>

#include "ui/controls.h"

class TextBoxM : public QPlainTextEdit, public Control {
    Q_OBJECT
public:
    explicit TextBoxM(QWidget* parent = nullptr);

    // The text: stored bytes, CR LF between lines.
    std::string Text() const;
    void SetText(std::string_view text);
    bool Locked() const { return isReadOnly(); }
    void SetLocked(bool locked) { setReadOnly(locked); }
    // Most characters the box holds (a line break counts as the two
    // characters CR LF); 0 is no limit. Longer texts are cut at the limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // True from the user's first key until the editing ends (the focus
    // leaves the box); EditingEnded then fires.
    bool UserEditing() const { return userEditing_; }

signals:
    // The text changed (by the user or by code; not when set to itself).
    void Change();
    void EditingEnded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A locked box shows the read-only look (uiReadOnlyBack).
    void changeEvent(QEvent* event) override;
    bool lockedText() const override { return isReadOnly(); }

private:
    void textChangedHere();
    // Cuts the text to MaxLength; true when it did.
    bool enforceLimit();

    int maxLength_ = 0;
    bool userEditing_ = false;
    bool cutting_ = false;
    QString lastText_;
};
