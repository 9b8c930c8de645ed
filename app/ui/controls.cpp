// The control classes every window is built of.
#include "ui/controls.h"
#include "ui/storedbox.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

#include "ui/elframe.h"
#include "ui/events.h"
#include "ui/longtext.h"
#include "ui/menukeys.h"
#include "ui/shownlines.h"
#include "ui/uitext.h"

namespace {

// The literal is above the largest positive int32_t, so the cast turns it into a negative number.
// The other system colours below are negative in the same way, as are back_ and fore_ while they
// hold one, so a test such as colour >= 0 would reject them.
constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000F);
constexpr int32_t kWindowBack = static_cast<int32_t>(0x80000005);
constexpr int32_t kWindowText = static_cast<int32_t>(0x80000008);
constexpr int32_t kButtonText = static_cast<int32_t>(0x80000012);
constexpr int32_t kGrayText = static_cast<int32_t>(0x80000011);
constexpr char kHwndProperty[] = "kzm_hwnd";

// Holds the number given out last. uiHwnd adds 4 before it uses it, so the first widget gets 1004
// and the next 1008, and 0 stays free to mean no widget.
int32_t gNextHwnd = 1000;

// Raises the event that the rules give for a change, through emitter.
template <class Emit>
void fire(CtlKind kind, CtlChange change, Emit emitter) {
    // A change for which uiEventFor gives no event ends here and the emitter is not run. The
    // emitters in this file take the event but ignore it, since each one can emit a single signal.
    if (auto e = uiEventFor(kind, change)) emitter(*e);
}

}  // namespace

// A number is made at the first question and kept as a dynamic property of the widget, so later
// questions about the same widget give the same answer. The const_cast is there because storing
// the property changes a widget that the caller may hold as const.
int32_t uiHwnd(const QWidget* widget) {
    if (!widget) return 0;
    QVariant v = widget->property(kHwndProperty);
    if (v.isValid()) return v.toInt();
    gNextHwnd += 4;
    const_cast<QWidget*>(widget)->setProperty(kHwndProperty, gNextHwnd);
    return gNextHwnd;
}

// ---- Control ---------------------------------------------------------------

Control::Control(QWidget& self, int32_t back, QPalette::ColorRole backRole, int32_t fore,
                 QPalette::ColorRole foreRole)
    : self_(self), back_(back), fore_(fore), backRole_(backRole), foreRole_(foreRole) {
    font_.name = "MS Sans Serif";
    font_.size = 8;
    self_.setFont(uiFont(font_));
    // Colours are applied directly, without appearanceChanged, because a derived class is not
    // constructed yet and its own version could not run. Shape and ImageCtl therefore switch the
    // background fill off in their own constructors, after this one has switched it on.
    applyColours();
}

// The widget's pixels are the only record of place and size. Each call converts anew, so a value
// read back is that of the pixel the control landed on and may differ from the twips that were
// set.
int Control::Left() const { return uiPxToTwips(self_.x()); }
int Control::Top() const { return uiPxToTwips(self_.y()); }
int Control::Width() const { return uiPxToTwips(self_.width()); }
int Control::Height() const { return uiPxToTwips(self_.height()); }
void Control::SetLeft(int twips) { self_.move(uiTwipsToPx(twips), self_.y()); }
void Control::SetTop(int twips) { self_.move(self_.x(), uiTwipsToPx(twips)); }
void Control::SetWidth(int twips) { self_.resize(std::max(0, uiTwipsToPx(twips)), self_.height()); }
void Control::SetHeight(int twips) { self_.resize(self_.width(), std::max(0, uiTwipsToPx(twips))); }

// A negative width or height means keep the present one, whereas SetWidth and SetHeight turn a
// negative size into 0. A negative left or top is an ordinary position and is applied.
void Control::Move(int left, int top, int width, int height) {
    self_.move(uiTwipsToPx(left), uiTwipsToPx(top));
    int w = width >= 0 ? uiTwipsToPx(width) : self_.width();
    int h = height >= 0 ? uiTwipsToPx(height) : self_.height();
    self_.resize(w, h);
}

// isHidden answers for the control itself. With isVisible, a control that is meant to be shown
// would read as invisible as long as its window is not on the screen.
bool Control::Visible() const { return !self_.isHidden(); }
void Control::SetVisible(bool visible) { self_.setVisible(visible); }
// Unlike Visible, this also depends on the parents: Qt reports a control inside a disabled parent
// as disabled, so it can read false right after SetEnabled(true).
bool Control::Enabled() const { return self_.isEnabled(); }
void Control::SetEnabled(bool enabled) { self_.setEnabled(enabled); }

// The hook has to come last. applyColours switches the background fill on for controls that paint
// with the Window role, and Label and Shape use appearanceChanged to put their own fill rule back.
void Control::SetBackColor(int32_t colour) {
    back_ = colour;
    applyColours();
    appearanceChanged();
}

void Control::SetForeColor(int32_t colour) {
    fore_ = colour;
    applyColours();
    appearanceChanged();
}

void Control::SetFont(const FontRec& font) {
    font_ = font;
    self_.setFont(uiFont(font_));
    appearanceChanged();
}

QColor uiReadOnlyBack(int32_t back) {
    if (back == kWindowBack) return uiColor(kButtonFace);
    // darker(112) divides the brightness by 1.12, so a value of 224 becomes 200. The window
    // background is handled above because it has a system colour of its own for this look.
    return uiColor(back).darker(112);
}

void Control::SetReadOnlyLook(bool shown) {
    // Only a locked text control changes its look: every other control
    // keeps its colours (and its own fill rules) untouched.
    const bool before = showsReadOnly();
    // showsReadOnly depends on this flag, so it is asked once before and once after the
    // assignment. The palette is rebuilt just when the two answers differ.
    readOnlyLook_ = shown;
    if (showsReadOnly() != before) applyColours();
}

// Meant to be called once the widget has its new state, because applyColours asks showsReadOnly
// again. The text area is a separate argument since the cursor belongs to the widget the user
// points at, which for TextBox is the box itself.
void Control::readOnlyChanged(QWidget& textArea, bool readOnly) {
    applyColours();
    textArea.setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void Control::applyColours() {
    QPalette p = self_.palette();
    // setColor without a group writes the colour for the active, inactive and disabled states at
    // once, so a disabled control keeps its back colour. The fore colour is set group by group
    // below because there the disabled state differs.
    p.setColor(backRole_, showsReadOnly() ? uiReadOnlyBack(back_) : uiColor(back_));
    // The fore colour for an enabled control; a disabled one writes in the
    // system's grey text colour, so that a user sees it cannot be used.
    p.setColor(QPalette::Active, foreRole_, uiColor(fore_));
    // Set like the active group, so that the text does not change colour when the window loses the
    // focus.
    p.setColor(QPalette::Inactive, foreRole_, uiColor(fore_));
    p.setColor(QPalette::Disabled, foreRole_, uiColor(kGrayText));
    self_.setPalette(p);
    if (backRole_ == QPalette::Window) {
        // A check box paints the Button role by default: it fills with the
        // colour given here, as a label does.
        self_.setBackgroundRole(QPalette::Window);
        // This runs at each change of colour or read-only look, not just once. A control that must
        // stay transparent has to switch the fill off again afterwards.
        self_.setAutoFillBackground(true);
    }
}

// ---- TextBox ---------------------------------------------------------------

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent), Control(*this, kWindowBack, QPalette::Base, kWindowText, QPalette::Text) {
    // textChanged comes for typing and for setText alike, so Change is raised for both.
    // textEdited, connected next, comes from the user alone and is one of the ways userEditing_
    // gets set.
    connect(this, &QLineEdit::textChanged, this, [this] {
        fire(CtlKind::TextBox, CtlChange::Text, [this](CtlEvent) { emit Change(); });
    });
    connect(this, &QLineEdit::textEdited, this, [this] { userEditing_ = true; });
    connect(this, &QLineEdit::editingFinished, this, &TextBox::endEditing);
}

void TextBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // Reacting to Qt's event instead of wrapping setReadOnly means that colours and cursor follow
    // whichever way the box gets locked or unlocked.
    if (event->type() == QEvent::ReadOnlyChange) readOnlyChanged(*this, isReadOnly());
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The flag is set before the base class handles the key, so handlers of Change that run during
    // that call already find the edit open. Any key but Enter sets it, even an arrow key that
    // alters no text.
    if (!isReadOnly() && !enter) userEditing_ = true;
    QLineEdit::keyPressEvent(event);
    // QLineEdit holds back editingFinished when the input is not acceptable, for example to a
    // validator. This call ends the edit on Enter in that case too; if the signal did come, the
    // flag is already clear and nothing happens twice.
    if (enter) endEditing();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus lost to a popup, such as the box's own context menu, is a passing one: the user comes
    // back to the same edit, so it is not ended.
    if (event->reason() != Qt::PopupFocusReason) endEditing();
}

// Reached from editingFinished, from Enter and from the loss of focus, often more than once for
// one edit. The flag lets the first through and stops the rest. It is cleared before the signal,
// so a handler that moves the focus away does not raise EditingEnded again.
void TextBox::endEditing() {
    if (!userEditing_) return;
    userEditing_ = false;
    emit EditingEnded();
}

namespace {

// Shows a password box's characters as one given character.
class PasswordMaskStyle : public QProxyStyle {
public:
    explicit PasswordMaskStyle(QChar mask) : mask_(mask) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        // Qt asks the style, not the line edit, which character stands for a hidden one. Every
        // other hint goes on to the base style, so the box otherwise looks as before.
        if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    QChar mask_;
};

}  // namespace

// maxLength_ keeps 0 for no limit, while Qt gets the largest int: -5 is stored as 0 and does not
// limit the box. Qt cuts a text that is already longer than a new limit.
void TextBox::SetMaxLength(int length) {
    maxLength_ = std::max(0, length);
    // Qt's 0 would block typing: no limit is the largest length.
    setMaxLength(maxLength_ == 0 ? std::numeric_limits<int>::max() : maxLength_);
}

// Keeps the first byte of the mask, so "*#" becomes "*". An empty mask shows the text again; a
// mask style set earlier stays in place without effect, because its character matters in Password
// mode alone.
void TextBox::SetPasswordChar(std::string_view mask) {
    passwordChar_ = mask.empty() ? std::string() : std::string(mask.substr(0, 1));
    if (passwordChar_.empty()) {
        setEchoMode(QLineEdit::Normal);
        return;
    }
    const QString shown = uiToWidget(passwordChar_);
    auto* style = new PasswordMaskStyle(shown.isEmpty() ? QChar('*') : shown.front());
    // setStyle does not take ownership, so the style is made a child of the box and is deleted
    // with it.
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    // Text composed through an input method need not arrive as a key press, so the edit is marked
    // here too. As in keyPressEvent, this comes before the base class changes the text; dropEvent
    // does the same for dropped text.
    if (!isReadOnly()) userEditing_ = true;
    QLineEdit::inputMethodEvent(event);
}

void TextBox::dropEvent(QDropEvent* event) {
    if (!isReadOnly()) userEditing_ = true;
    QLineEdit::dropEvent(event);
}

std::string TextBox::Text() const {
    // A box that shows just the start of a long text has the whole text kept elsewhere. That one
    // must win, or reading the box and writing it back would cut the text to its visible start.
    if (const std::string* whole = uiTextBoxLongText(*this)) return *whole;
    return uiFromWidget(text(), uiTargetPage(*this));
}

void TextBox::SetText(std::string_view text) {
    uiForgetTold(*this);
    // A text the box cannot hold whole (longer than its MaxLength, or too
    // long for one line) shows its start. Counted in bytes first: a text of
    // fewer bytes has fewer characters.
    const qsizetype room = std::min<qsizetype>(kTextBoxLongChars, maxLength());
    // The byte count is a cheap first test, and the conversion runs only when it fails. With a
    // room of 10, a text of 12 bytes that converts to 6 characters passes the first test but not
    // the second, and is set whole below.
    if (static_cast<qsizetype>(text.size()) > room && uiToWidget(text).size() > room) {
        // Showing the start fires Change through the box's text; a new text
        // behind the same start fires it here.
        const QString shownBefore = this->text();
        // The text now comes from code, so an edit the user had begun is dropped: leaving the box
        // afterwards raises no EditingEnded unless the user edits again.
        userEditing_ = false;
        if (uiTextBoxShowStart(*this, text) && this->text() == shownBefore)
            fire(CtlKind::TextBox, CtlChange::Text, [this](CtlEvent) { emit Change(); });
        return;
    }
    QString t = uiToWidget(text, uiTargetPage(*this));
    // uiTextBoxEndStart stands first in the || so that it runs whatever the comparison would give.
    // If it returns false and the text is equal, the box is left alone, and its cursor and
    // selection stay as they are.
    if (uiTextBoxEndStart(*this) || t != this->text()) {
        setText(t);
        // A text set by code shows its start, as a box a user has not
        // entered yet does: Qt leaves the cursor at the end, which scrolls a
        // text wider than the box to its last words. A box the user types
        // in keeps its cursor where Qt put it.
        if (!hasFocus()) setCursorPosition(0);
    }
}

int TextBox::SelStart() const {
    // Within a selection the cursor may stand at either end, depending on the direction it was
    // made in, so the start is taken from the selection and not from the cursor.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextBox::SetSelStart(int position) {
    deselect();
    // A position outside the text goes to the nearest end: 50 in a text of 10 characters becomes
    // 10, and -1 becomes 0.
    setCursorPosition(std::clamp(position, 0, static_cast<int>(text().size())));
}

int TextBox::SelLength() const { return hasSelectedText() ? selectedText().size() : 0; }

void TextBox::SetSelLength(int length) {
    // Read before deselect, because afterwards SelStart answers with the cursor, which may have
    // stood at the end of the selection. With the start at 3 in a text of 10 characters, a length
    // of 20 selects the remaining 7.
    int start = SelStart();
    if (length <= 0) {
        deselect();
        setCursorPosition(start);
    } else {
        setSelection(start, std::min<int>(length, text().size() - start));
    }
}

// ---- ComboBox --------------------------------------------------------------

namespace {

// The drop-down list of box is at least as wide as its longest entry (with
// its icon, the frame and a scroll bar), however narrow the box is. Entries
// first..last are measured into the widest kept so far (a long list filled
// entry by entry is measured once); first -1 measures them all again.
void fitListToEntries(QComboBox& box, int first, int last) {
    // The widest entry is remembered as a property of the box itself, so the function needs no
    // member and each box has its own value.
    static const char* const kWidest = "kzm_list_widest";
    QAbstractItemView* view = box.view();
    const QFontMetrics metrics(view->font());
    int widest = first < 0 ? 0 : box.property(kWidest).toInt();
    if (first < 0) {
        first = 0;
        last = box.count() - 1;
    }
    // The second condition keeps the loop inside the list should the given last row lie beyond it.
    // The remembered width can only grow here; it shrinks when the caller passes -1 and measuring
    // starts from 0.
    for (int i = first; i <= last && i < box.count(); ++i) {
        int w = metrics.horizontalAdvance(box.itemText(i));
        if (!box.itemIcon(i).isNull()) w += box.iconSize().width() + 4;
        widest = std::max(widest, w);
    }
    box.setProperty(kWidest, widest);
    // With a widest entry of 200, a frame of 1 and a scroll bar of 14 pixels, the list gets at
    // least 200 + 2 + 16 + 14 = 232. An empty list gets 0, which lifts the minimum.
    const int frame = 2 * view->frameWidth() + 16;
    const int scrollBar = view->verticalScrollBar() ? view->verticalScrollBar()->sizeHint().width() : 0;
    view->setMinimumWidth(widest > 0 ? widest + frame + scrollBar : 0);
}

}  // namespace

ComboBox::ComboBox(QWidget* parent, bool editable)
    : QComboBox(parent), Control(*this, kWindowBack, QPalette::Base, kWindowText, QPalette::Text) {
    setEditable(editable);
    // Enter in a combo one can type in leaves its list alone: what a typed
    // text becomes is the owner's to decide (a form's combo reads it when
    // the field is left).
    if (editable) setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
    // Done before the signals are connected, so a new box raises no Click.
    setCurrentIndex(-1);
    // These connections listen to the model, not to the box. AddItem, RemoveItem and Clear block
    // the signals of the box alone, so the list is still measured while they run.
    QAbstractItemModel* items = model();
    const auto fitAll = [this] { fitListToEntries(*this, -1, -1); };
    connect(items, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitListToEntries(*this, first, last); });
    // The removed row may have been the widest one, which the remembered width cannot tell, so the
    // rest is measured again.
    connect(items, &QAbstractItemModel::rowsRemoved, this, fitAll);
    connect(items, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // Only a new text or icon changes the width (item data does
                // not); a longer text widens the list, a shorter one keeps it.
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::DecorationRole)) return;
                fitListToEntries(*this, from.row(), to.row());
            });
    connect(items, &QAbstractItemModel::modelReset, this, fitAll);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        fire(CtlKind::ComboBox, CtlChange::ListIndex, [this](CtlEvent) { emit Click(); });
    });
    if (editable) {
        // lineEdit exists because the box was made editable above. textEdited reports typing but
        // not setText, which is why SetText raises Change itself and restoreAfterInsert stays
        // silent.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            fire(CtlKind::ComboBox, CtlChange::Text, [this](CtlEvent) { emit Change(); });
        });
    }
}

// The order matters: choosing an index in an editable box writes that entry's text into the field,
// so the text saved by the caller has to be put back afterwards.
void ComboBox::restoreAfterInsert(int selected, const QString& text) {
    setCurrentIndex(selected);
    if (isEditable()) lineEdit()->setText(text);
}

void ComboBox::AddItem(std::string_view text, int index) {
    // Keeps the index changes made by the insertion and its repair from raising Click. Qt may
    // choose an entry on its own when the first one enters an empty box, so index and text are
    // saved before and restored after.
    QSignalBlocker block(this);
    int selected = currentIndex();
    QString edit = currentText();
    int at = (index < 0 || index > count()) ? count() : index;
    insertItem(at, uiToWidget(text));
    // An entry placed at or before the chosen one pushes it down. With entry 1 chosen, inserting
    // at 1 makes it 2, while inserting at 2 leaves it at 1. Without a choice, -1 is below any
    // position and stays.
    if (selected >= at) ++selected;
    restoreAfterInsert(selected, edit);
    newIndex_ = at;
}

void ComboBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) return;
    QSignalBlocker block(this);
    int selected = currentIndex();
    QString edit = currentText();
    // With entry 2 chosen, removing 0 moves the choice to 1, removing 3 leaves it, and removing 2
    // itself ends it with -1. An editable box keeps its text even when the chosen entry goes.
    removeItem(index);
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
    restoreAfterInsert(selected, selected < 0 && !isEditable() ? QString() : edit);
}

void ComboBox::Clear() {
    QSignalBlocker block(this);
    clear();
    setCurrentIndex(-1);
}

std::string ComboBox::List(int index) const {
    if (index < 0 || index >= count()) return {};
    return uiFromWidget(itemText(index));
}

void ComboBox::SetList(int index, std::string_view text) {
    if (index >= 0 && index < count()) setItemText(index, uiToWidget(text));
}

int32_t ComboBox::ItemData(int index) const {
    if (index < 0 || index >= count()) return 0;
    // An entry that was never given data reads as 0, the same answer as for an index outside the
    // list.
    return itemData(index, Qt::UserRole).toInt();
}

void ComboBox::SetItemData(int index, int32_t data) {
    if (index >= 0 && index < count()) setItemData(index, data, Qt::UserRole);
}

void ComboBox::SetListIndex(int index) {
    // An index outside the list clears the choice instead of being refused. Click follows through
    // currentIndexChanged, so it is raised just when the index really changes.
    if (index < -1 || index >= count()) index = -1;
    setCurrentIndex(index);
}

std::string ComboBox::Text() const { return uiFromWidget(currentText()); }

void ComboBox::SetText(std::string_view text) {
    QString t = uiToWidget(text);
    if (!isEditable()) {
        // A list without typing can show nothing but its entries, so the text picks the one that
        // equals it. When there is none, findText gives -1 and the choice is cleared.
        SetListIndex(findText(t, Qt::MatchExactly));
        return;
    }
    if (t == lineEdit()->text()) return;
    lineEdit()->setText(t);
    fire(CtlKind::ComboBox, CtlChange::Text, [this](CtlEvent) { emit Change(); });
}

void ComboBox::wheelEvent(QWheelEvent* event) {
    if (hasFocus()) {
        QComboBox::wheelEvent(event);
        return;
    }
    // Not focused: the turn goes on to the windows under the box, up to the
    // first that takes it.
    event->accept();
    QPointF pos = event->position();
    QPointF global = event->globalPosition();
    // Each round moves one parent up and sends a new event with the position in that parent's
    // coordinates. The check comes before the step, so the window itself is the last to be asked.
    // Accepting the original event above keeps Qt from passing the same turn up as well.
    for (QWidget* w = this; w && !w->isWindow(); ) {
        pos = w->mapToParent(pos);
        w = w->parentWidget();
        QWheelEvent passed(pos, global, event->pixelDelta(), event->angleDelta(), event->buttons(),
                           event->modifiers(), event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(w, &passed);
        if (passed.isAccepted()) return;
    }
}

// ---- ListBox ---------------------------------------------------------------

namespace {

// A click with Shift in a list of simple multi-selection (mode 1) selects
// every item from the one clicked last to the one clicked, as in the
// desktop's lists; a plain click still turns one item on or off. Watches
// the list's viewport, where the clicks land.
class ShiftRangeClicks : public QObject {
public:
    explicit ShiftRangeClicks(ListBox& list) : QObject(&list), list_(list) {
        list.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The mode is read at each press, so the filter can stay installed while SetMultiSelect
        // changes the list.
        if (watched != list_.viewport() || event->type() != QEvent::MouseButtonPress || list_.MultiSelect() != 1)
            return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QMouseEvent*>(event);
        const int row = list_.row(list_.itemAt(press->position().toPoint()));
        if (press->button() != Qt::LeftButton || row < 0) return QObject::eventFilter(watched, event);
        // A press without Shift sets the anchor and then takes its normal course. So does a Shift
        // press when there is no anchor yet, or when the list has become too short for it.
        if (!(press->modifiers() & Qt::ShiftModifier) || anchor_ < 0 || anchor_ >= list_.count()) {
            anchor_ = row;
            return QObject::eventFilter(watched, event);
        }
        // The anchor stays where it is and nothing is deselected: with the anchor at 2, Shift on 5
        // selects 2 to 5, and Shift on 0 then adds 0 and 1.
        for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i) list_.item(i)->setSelected(true);
        // NoUpdate makes the row current without touching the selection just built. Returning true
        // then keeps the press from the list, which would turn the clicked item off again.
        list_.setCurrentRow(row, QItemSelectionModel::NoUpdate);
        return true;
    }

private:
    ListBox& list_;
    int anchor_ = -1;
};

// A click on the item already chosen chooses it again: a user expects what
// such a click does (an entry put into a box) even when the item is
// highlighted already, as a click on another item does. Code setting the
// index the list has fires nothing.
class ClicksOnTheChosenItem : public QObject {
public:
    ClicksOnTheChosenItem(ListBox& list, std::function<void()> click)
        : QObject(&list), list_(list), click_(std::move(click)) {
        list.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_.viewport() && event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            const int row = list_.row(list_.itemAt(press->position().toPoint()));
            // The filter sees the press before the list does, so currentRow is still the old one.
            // A press on another item gives false here and raises its Click through
            // currentRowChanged, so one click does not count twice.
            pressedOnChosen_ = press->button() == Qt::LeftButton && row >= 0 && row == list_.currentRow();
        } else if (watched == list_.viewport() && event->type() == QEvent::MouseButtonRelease) {
            const auto* release = static_cast<QMouseEvent*>(event);
            // Both ends of the click must be on the chosen item; a press that is dragged away and
            // released elsewhere does nothing. The row cannot match as -1 with -1, since the press
            // had to hit an item.
            const bool chosenAgain = pressedOnChosen_ && release->button() == Qt::LeftButton &&
                                     list_.row(list_.itemAt(release->position().toPoint())) == list_.currentRow();
            pressedOnChosen_ = false;
            if (chosenAgain) click_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ListBox& list_;
    std::function<void()> click_;
    bool pressedOnChosen_ = false;
};

}  // namespace

// Click fires when the selected item changes, and when the user clicks the
// item already chosen (ClicksOnTheChosenItem).
ListBox::ListBox(QWidget* parent)
    : QListWidget(parent), Control(*this, kWindowBack, QPalette::Base, kWindowText, QPalette::Text) {
    // Neither helper is stored, because each makes itself a child of the list and is deleted with
    // it.
    new ShiftRangeClicks(*this);
    const auto click = [this] { fire(CtlKind::ListBox, CtlChange::ListIndex, [this](CtlEvent) { emit Click(); }); };
    // Qt runs the filter installed last first, so this one must be made after ShiftRangeClicks.
    // The other way round it would miss the presses that the range selection swallows.
    new ClicksOnTheChosenItem(*this, click);
    connect(this, &QListWidget::currentRowChanged, this, click);
}

void ListBox::AddItem(std::string_view text, int index) {
    // Blocked because inserting and setting the current row again would otherwise raise Click,
    // though the user's choice is still the same item.
    QSignalBlocker block(this);
    int selected = currentRow();
    int at = (index < 0 || index > count()) ? count() : index;
    insertItem(at, uiToWidget(text));
    if (selected >= at) ++selected;
    setCurrentRow(selected);
    newIndex_ = at;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) return;
    QSignalBlocker block(this);
    int selected = currentRow();
    // takeItem removes the item from the list and hands its ownership to the caller, so it has to
    // be deleted here.
    delete takeItem(index);
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
    setCurrentRow(selected);
}

void ListBox::Clear() {
    QSignalBlocker block(this);
    clear();
}

std::string ListBox::List(int index) const {
    if (index < 0 || index >= count()) return {};
    return uiFromWidget(item(index)->text());
}

void ListBox::SetList(int index, std::string_view text) {
    if (index >= 0 && index < count()) item(index)->setText(uiToWidget(text));
}

int32_t ListBox::ItemData(int index) const {
    if (index < 0 || index >= count()) return 0;
    return item(index)->data(Qt::UserRole).toInt();
}

void ListBox::SetItemData(int index, int32_t data) {
    if (index >= 0 && index < count()) item(index)->setData(Qt::UserRole, data);
}

bool ListBox::MoveItem(int from, int to) {
    if (from < 0 || to < 0 || from >= count() || to >= count()) return false;
    // Taken out of the list an item no longer knows its selection.
    const bool selected = item(from)->isSelected();
    QListWidgetItem* moved = takeItem(from);
    // The target counts in the list without the moved item: in A B C D, moving 1 to 3 takes out B
    // and puts it behind D, giving A C D B.
    insertItem(to, moved);
    moved->setSelected(selected);
    // NoUpdate makes the moved item current and leaves the selection of the others, and the state
    // just restored, as they are.
    setCurrentItem(moved, QItemSelectionModel::NoUpdate);
    return true;
}

void ListBox::SetListIndex(int index) {
    if (index < -1 || index >= count()) index = -1;
    setCurrentRow(index);
}

void ListBox::SetMultiSelect(int mode) {
    // Values outside the range go to the nearest mode: -1 becomes 0 and 7 becomes 2. Mode 1 is
    // also the one in which ShiftRangeClicks takes effect.
    multiSelect_ = std::clamp(mode, 0, 2);
    setSelectionMode(multiSelect_ == 1   ? QAbstractItemView::MultiSelection
                     : multiSelect_ == 2 ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
}

void ListBox::SetAppearance(int appearance) {
    appearance_ = appearance == 1 ? 1 : 0;
    // Sunken or one flat line, drawn whole at every screen scale.
    uiSetElementBorder(*this, appearance_ == 1 ? 2 : 1);
}

// ---- CheckBox --------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent)
    : QCheckBox(parent),
      Control(*this, kButtonFace, QPalette::Window, kButtonText, QPalette::WindowText) {
    // stateChanged comes for the user and for SetValue alike, so code that changes the value
    // raises Click too; setting the present value again does not.
    connect(this, &QCheckBox::stateChanged, this, [this] {
        fire(CtlKind::CheckBox, CtlChange::Value, [this](CtlEvent) { emit Click(); });
    });
}

int CheckBox::Value() const {
    switch (checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
    }
}

void CheckBox::SetValue(int value) {
    if (value == 2) setTristate(true);
    // Any value but 1 and 2 clears the box, so SetValue(5) reads back as 0.
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

std::string CheckBox::Caption() const { return uiFromWidget(text()); }
void CheckBox::SetCaption(std::string_view caption) { setText(uiToWidget(caption)); }

void CheckBox::SetAppearance(int appearance) { appearance_ = appearance == 1 ? 1 : 0; }

void CheckBox::SetAlignment(int alignment) {
    alignment_ = alignment == 1 ? 1 : 0;
    // Right to left puts the box after the caption.
    setLayoutDirection(alignment_ == 1 ? Qt::RightToLeft : Qt::LeftToRight);
}

// ---- OptionButton ----------------------------------------------------------

OptionButton::OptionButton(QWidget* parent)
    : QRadioButton(parent),
      Control(*this, kButtonFace, QPalette::Window, kButtonText, QPalette::WindowText) {
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // When the user picks another button of a group, the old one toggles off and the new one
        // on. Ignoring the first of these gives one Click, from the button chosen.
        if (on) fire(CtlKind::OptionButton, CtlChange::Value, [this](CtlEvent) { emit Click(); });
    });
}

void OptionButton::SetValue(bool value) {
    if (value || !isChecked()) {
        setChecked(value);
        return;
    }
    // A chosen button of an exclusive group refuses to be cleared.
    const bool exclusive = autoExclusive();
    // The group rule is lifted just for the clearing and then put back as it was, so a button that
    // was not exclusive before does not become so. Clearing raises no Click, because toggled
    // arrives with false.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
}

std::string OptionButton::Caption() const { return uiFromWidget(text()); }
void OptionButton::SetCaption(std::string_view caption) { setText(uiToWidget(caption)); }

void OptionButton::mouseDoubleClickEvent(QMouseEvent* event) {
    QRadioButton::mouseDoubleClickEvent(event);
    emit DblClick();
}

void OptionButton::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Keys without text, such as the arrows, and characters from 256 up raise no KeyPress; a
    // capital A gives 65. The signal goes out before the base class acts on the key.
    if (!t.isEmpty() && t.at(0).unicode() < 256) emit KeyPress(t.at(0).unicode());
    QRadioButton::keyPressEvent(event);
}

// ---- ScrollBar -------------------------------------------------------------

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent),
      Control(*this, kButtonFace, QPalette::Button, kButtonText, QPalette::ButtonText) {
    setRange(0, 32767);
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        fire(CtlKind::ScrollBar, CtlChange::Value, [this](CtlEvent) { emit Change(); });
    });
}

void ScrollBar::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    const int delta = turn.y() != 0 ? turn.y() : turn.x();
    if (delta == 0) {
        // A turn without any movement is left unaccepted, so it can go on to the parent.
        event->ignore();
        return;
    }
    // Each step moves by the bar's small change and stops at either end.
    const int steps = std::abs(delta) / 60 + 1;
    const int by = (delta > 0 ? -1 : 1) * std::max(1, singleStep());
    // A turn of 120 makes 120 / 60 + 1 = 3 steps. With a small change of 5, the value 12 goes to
    // 7, 2 and 0, and each step that changes the value raises its own Change. A negative turn
    // raises the value.
    for (int i = 0; i < steps; ++i) SetValue(std::clamp(value() + by, minimum(), maximum()));
    event->accept();
}

bool ScrollBar::SetValue(int value) {
    // A value out of range is refused and the bar left alone, where Qt's own setValue would move
    // it to the nearest end. The caller learns of it from the result.
    if (value < minimum() || value > maximum()) return false;
    setValue(value);
    return true;
}

// ---- CommandButton ---------------------------------------------------------

CommandButton::CommandButton(QWidget* parent)
    : QPushButton(parent),
      Control(*this, kButtonFace, QPalette::Button, kButtonText, QPalette::ButtonText) {
    connect(this, &QPushButton::clicked, this, [this] {
        fire(CtlKind::CommandButton, CtlChange::Pressed, [this](CtlEvent) { emit Click(); });
    });
}

std::string CommandButton::Caption() const { return uiFromWidget(text()); }
void CommandButton::SetCaption(std::string_view caption) { setText(uiToWidget(caption)); }
// Goes through Qt's click, so it raises Click by the same path as the mouse and does nothing while
// the button is disabled.
void CommandButton::Press() { click(); }

void CommandButton::SetPicture(const QImage& picture) {
    picture_ = picture;
    setIcon(picture_.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture_)));
    if (!picture_.isNull()) setIconSize(picture_.size());
}

void CommandButton::SetPictureAlignment(int alignment) { pictureAlignment_ = alignment; }

// ---- Label -----------------------------------------------------------------

Label::Label(QWidget* parent)
    : QLabel(parent),
      Control(*this, kButtonFace, QPalette::Window, kButtonText, QPalette::WindowText) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string Label::Caption() const { return uiFromWidget(text()); }
void Label::SetCaption(std::string_view caption) {
    setText(uiShownLines(uiToWidget(caption)));
    fitText();
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fitText();
}

void Label::fitText() {
    if (!autoSize_) return;
    const int w = sizeHint().width();
    if (w == width()) return;
    // The right edge is taken before resizing so that right-aligned text stays in place. A label
    // at 100 with a width of 80 ends at 180; shrunk to 50 it moves to 130. The height is not
    // changed here.
    const int right = x() + width();
    resize(w, height());
    if (alignment() & Qt::AlignRight) move(right - w, y());
}

namespace {

// What a label's text measures like: the caption without the empty lines at
// its end (a label shows its name and then its further lines, which may be
// none).
QString measuredText(const QLabel& label) {
    QString text = label.text();
    while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r')) text.chop(1);
    return text;
}

// The room around the text, as the label lays it out: its contents
// margins, its margin on each side and, in a frame, the indent.
QSize labelExtra(const QLabel& label) {
    int h = 2 * label.margin(), v = 2 * label.margin();
    int indent = label.indent();
    // A negative indent asks for Qt's own, which applies within a frame. With a margin of 3 and an
    // x of 7 pixels it is 7 - 6 = 1, so left-aligned text needs 6 + 1 pixels across besides the
    // contents margins. Centred text gets no indent.
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) - 2 * label.margin();
    if (indent > 0) {
        if (label.alignment() & (Qt::AlignLeft | Qt::AlignRight)) h += indent;
        if (label.alignment() & (Qt::AlignTop | Qt::AlignBottom)) v += indent;
    }
    const QMargins m = label.contentsMargins();
    return {h + m.left() + m.right(), v + m.top() + m.bottom()};
}

// Stands for unlimited room in pixels, so that the rectangle handed to boundingRect does not limit
// the measured text.
constexpr int kLabelMeasureRoom = 1000000;

}  // namespace

int Label::TextWidthPx() const {
    // Without the word wrap flag, lines end just at the line breaks in the caption, so the result
    // is the width of the longest line.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, kLabelMeasureRoom, kLabelMeasureRoom),
                                                  Qt::AlignLeft | Qt::TextExpandTabs, measuredText(*this));
    return text.width() + labelExtra(*this).width();
}

int Label::TextHeightPx(int widthPx) const {
    const QSize extra = labelExtra(*this);
    // widthPx is the whole label's width. With 100 and 8 pixels of extra, the text wraps at 92; a
    // label narrower than its extras is measured at 1 pixel, not at a negative width.
    const int inside = std::max(1, widthPx - extra.width());
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, inside, kLabelMeasureRoom),
                                                  Qt::AlignLeft | Qt::TextExpandTabs | Qt::TextWordWrap,
                                                  measuredText(*this));
    return text.height() + extra.height();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font changes the size hint, so a label that sizes itself is fitted again after the
    // base class has taken the font over.
    if (event->type() == QEvent::FontChange) fitText();
}

void Label::SetBackStyle(int style) {
    backStyle_ = style == 0 ? 0 : 1;
    setAutoFillBackground(backStyle_ == 1);
}

// Puts the fill back after applyColours has switched it on; without this a transparent label would
// turn opaque at its next change of colour.
void Label::appearanceChanged() { setAutoFillBackground(backStyle_ == 1); }

void Label::SetAlignment(int alignment) {
    Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

// ---- Frame -----------------------------------------------------------------

Frame::Frame(QWidget* parent)
    : QGroupBox(parent),
      Control(*this, kButtonFace, QPalette::Window, kButtonText, QPalette::WindowText) {}

std::string Frame::Caption() const { return uiFromWidget(title()); }
void Frame::SetCaption(std::string_view caption) { setTitle(uiToWidget(caption)); }

// ---- Shape -----------------------------------------------------------------

Shape::Shape(QWidget* parent)
    : QWidget(parent),
      Control(*this, kButtonFace, QPalette::Window, kWindowText, QPalette::WindowText) {
    // Undoes the fill that the Control constructor switched on, since paintEvent draws the
    // background itself, inside the shape's outline. The attribute below lets clicks through to
    // whatever lies under the shape.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::SetShapeKind(int kind) { kind_ = std::clamp(kind, 0, 5); update(); }
void Shape::SetBorderColor(int32_t colour) { border_ = colour; update(); }
void Shape::SetBorderWidth(int width) { borderWidth_ = std::max(0, width); update(); }
void Shape::SetFillColor(int32_t colour) { fill_ = colour; update(); }
void Shape::SetFillStyle(int style) { fillStyle_ = style == 0 ? 0 : 1; update(); }
// The limits matter for more than neatness: paintEvent uses this value as an index into kLines,
// whose seven entries are 0 to 6.
void Shape::SetBorderStyle(int style) { borderStyle_ = std::clamp(style, 0, 6); update(); }
void Shape::SetBackStyle(int style) { backStyle_ = style == 1 ? 1 : 0; update(); }
void Shape::appearanceChanged() {
    setAutoFillBackground(false);
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRectF r = rect();
    if (kind_ == Square || kind_ == Circle || kind_ == RoundedSquare) {
        // These kinds use the largest square that fits, in the middle of the control: at 100 by 60
        // the side is 60 and the square starts at x = 20.
        double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    // A pen draws half its width on each side of the path. Pulling the path in by that half, 2
    // pixels for a border of 4, keeps the outer half from being cut off at the control's edge.
    double inset = borderWidth_ / 2.0;
    r.adjust(inset, inset, -inset, -inset);
    static constexpr Qt::PenStyle kLines[] = {Qt::NoPen,       Qt::SolidLine,      Qt::DashLine,
                                              Qt::DotLine,     Qt::DashDotLine,    Qt::DashDotDotLine,
                                              Qt::SolidLine};
    if (borderWidth_ > 0 && borderStyle_ != 0)
        p.setPen(QPen(QBrush(uiColor(border_)), borderWidth_, kLines[borderStyle_]));
    else
        p.setPen(Qt::NoPen);
    // An opaque shape is filled with its back colour, a solid fill style
    // with the fill colour over it.
    p.setBrush(fillStyle_ == 0   ? QBrush(uiColor(fill_))
               : backStyle_ == 1 ? QBrush(uiColor(BackColor()))
                                 : QBrush(Qt::NoBrush));
    // Rectangle and square share the default case, because r has already been made square above
    // where the kind calls for it.
    switch (kind_) {
        case Oval:
        case Circle: p.drawEllipse(r); break;
        case RoundedRectangle:
        case RoundedSquare: p.drawRoundedRect(r, 8, 8); break;
        default: p.drawRect(r); break;
    }
}

// ---- ImageCtl --------------------------------------------------------------

ImageCtl::ImageCtl(QWidget* parent)
    : QFrame(parent),
      Control(*this, kButtonFace, QPalette::Window, kWindowText, QPalette::WindowText) {
    setAutoFillBackground(false);
}

void ImageCtl::SetPicture(const QImage& picture) {
    picture_ = picture;
    // Without stretching, the control takes the size of the picture. An empty picture leaves the
    // size alone, so clearing it does not collapse the control.
    if (!stretch_ && !picture_.isNull()) resize(picture_.size());
    update();
}

void ImageCtl::SetStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

void ImageCtl::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter p(this);
    // The contents rectangle leaves out the frame, which the base class has already drawn, so the
    // picture does not paint over it.
    const QRect inside = contentsRect();
    if (stretch_)
        p.drawImage(inside, picture_);
    else
        p.drawImage(inside.topLeft(), picture_);
}

void ImageCtl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

// ---- MenuArray -------------------------------------------------------------

MenuArray::MenuArray(QMenu& menu) : QObject(&menu), menu_(menu) {}

// Gives the entry with this index and makes it when there is none, so callers need not check
// first. A stored pointer can have become null because its action was deleted elsewhere; such an
// entry is made anew.
QAction& MenuArray::Item(int index) {
    auto it = items_.find(index);
    if (it != items_.end() && it->second) return *it->second;
    auto* action = new QAction(&menu_);  // owned by the menu
    // The new action goes before the next higher index that still has one, so the menu stays in
    // index order however it is filled: with 1 and 5 present, 3 lands before 5. With no higher
    // one, the null pointer makes insertAction append at the end.
    auto next = items_.upper_bound(index);
    while (next != items_.end() && !next->second) ++next;
    menu_.insertAction(next == items_.end() ? nullptr : next->second.data(), action);
    items_[index] = action;
    connect(action, &QAction::triggered, this, [this, index] { emit Click(index); });
    return *action;
}

bool MenuArray::Exists(int index) const {
    auto it = items_.find(index);
    return it != items_.end() && it->second;
}

void MenuArray::Unload(int index) {
    auto it = items_.find(index);
    if (it == items_.end()) return;
    // A deleted QAction takes itself out of its menu. If the action is gone already the pointer is
    // null, and deleting null does nothing; the entry is erased in both cases.
    delete it->second.data();
    items_.erase(it);
}

void MenuArray::SetCaption(int index, std::string_view caption) {
    QAction& a = Item(index);
    // A lone hyphen means a separator line, and Caption gives the hyphen back for one, so a
    // caption read from one entry can be set on another.
    if (caption == "-")
        a.setSeparator(true);
    else
        a.setText(uiToWidget(caption));
}

std::string MenuArray::Caption(int index) const {
    auto it = items_.find(index);
    if (it == items_.end() || !it->second) return {};
    return it->second->isSeparator() ? std::string("-") : uiFromWidget(uiTextWithoutGivenKey(*it->second));
}

void uiMenuItems(MenuArray& array, int from, int to, std::initializer_list<int> separators) {
    // Both ends are included, and a range with from above to makes nothing. Separator numbers
    // outside the range have no effect, because they are compared just with the entries made here.
    for (int i = from; i <= to; ++i) {
        QAction& a = array.Item(i);
        for (int s : separators)
            if (s == i) a.setSeparator(true);
    }
}

QAction* uiMenuEntry(QMenu& menu, const char* name) {
    QAction* a = menu.addAction(QString::fromLatin1(name));
    // The name serves twice, as the first text the user sees and as the object name, which stays
    // the same when the text is changed later and so can be used to find the entry.
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction* uiMenuSeparator(QMenu& menu, const char* name) {
    QAction* a = menu.addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}
