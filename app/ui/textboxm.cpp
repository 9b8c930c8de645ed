// Multi-line text box (see textboxm.h).
#include "ui/textboxm.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

#include "ui/events.h"
#include "ui/storedbox.h"
#include "ui/uitext.h"

namespace {

// A change of text, typed or set by code, reaches textChangedHere, which cuts it to the limit and
// then compares it with the last text noted before emitting Change. Text and SetText convert
// between the widget's text and bytes with the page uiTargetPage gives for the box. A key press in
// an unlocked box opens an edit, and losing the focus closes it.
constexpr int32_t kMultiWindowBack = static_cast<int32_t>(0x80000005);
constexpr int32_t kMultiWindowText = static_cast<int32_t>(0x80000008);

// Characters of text that fit into limit model characters (a line break is
// CR LF, two of them).
qsizetype fittingLength(const QString& text, int limit) {
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        used += text[i] == QLatin1Char('\n') ? 2 : 1;
        // A line break that would only half fit is left out whole: with limit 3, "ab", a break and
        // "cd" count 1, 2, 4, and the result is 2.
        if (used > limit) return i;
    }
    return text.size();
}

}  // namespace

TextBoxM::TextBoxM(QWidget* parent)
    : QPlainTextEdit(parent),
      Control(*this, kMultiWindowBack, QPalette::Base, kMultiWindowText, QPalette::Text) {
    connect(this, &QPlainTextEdit::textChanged, this, &TextBoxM::textChangedHere);
    setTabChangesFocus(true);
}

std::string TextBoxM::Text() const { return uiFromWidget(toPlainText(), uiTargetPage(*this)); }

void TextBoxM::SetText(std::string_view text) {
    uiForgetTold(*this);
    const QString shown = uiToWidget(text, uiTargetPage(*this));
    // Leaving an equal text alone keeps the cursor and the undo history, which setPlainText
    // resets.
    if (shown == toPlainText()) return;
    setPlainText(shown);
}

void TextBoxM::SetMaxLength(int length) {
    maxLength_ = std::max(0, length);
    enforceLimit();
}

bool TextBoxM::enforceLimit() {
    if (maxLength_ == 0) return false;
    const QString now = toPlainText();
    const qsizetype fit = fittingLength(now, maxLength_);
    if (fit >= now.size()) return false;
    cutting_ = true;
    {
        QSignalBlocker block(this);
        setPlainText(now.left(fit));
    }
    cutting_ = false;
    // setPlainText leaves the cursor at the start, so it is moved to where the cut text ends.
    moveCursor(QTextCursor::End);
    return true;
}

void TextBoxM::textChangedHere() {
    if (cutting_) return;
    enforceLimit();
    const QString now = toPlainText();
    // Compared after the cut: with limit 3 and "abc" in the box, a "d" typed at the end is cut off
    // again and no Change is emitted.
    if (now == lastText_) return;
    lastText_ = now;
    if (uiEventFor(CtlKind::TextBox, CtlChange::Text)) emit Change();
}

void TextBoxM::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) userEditing_ = true;
    // Tab leaves the box (the focus chain takes it before this); Ctrl+Tab,
    // which the text control would refuse as a shortcut, types the tab.
    if (tabChangesFocus() && event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        if (!isReadOnly()) insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBoxM::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange) readOnlyChanged(*viewport(), isReadOnly());
}

void TextBoxM::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A popup such as the context menu takes the focus only for a while, so the edit stays open.
    if (event->reason() == Qt::PopupFocusReason || !userEditing_) return;
    // Cleared before the signal, so that a handler reads UserEditing as false.
    userEditing_ = false;
    emit EditingEnded();
}
