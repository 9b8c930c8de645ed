// The formula editor's window: loading (captions, function menus, month
// names), the opening (prepare), the formula box's notifications, the field,
// function, special and variable buttons, the deferred function insertion,
// Cancel and the close box, Help, the layout, the one cfInstance and the
// dialog launcher (codeform.h).
#include "designer/codeform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>

#include <algorithm>
#include <memory>

#include "core/ccmath.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "designer/tfform.h"
#include "dialogs/fonts.h"
#include "dialogs/help.h"
#include "dialogs/menuicons.h"
#include "formula/mathcatalog.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

// Controls as designed, in twips.
constexpr int kCfMargin = 120;
constexpr int kCfPanelHeight = 960;
// The insert buttons sit inside the panel: 540 + 345 ends at 885, which leaves 75 twips below them
// in the 960 panel.
constexpr int kCfButtonTop = 540;
constexpr int kCfInsWidth = 1080;
constexpr int kCfInsHeight = 345;
constexpr int kCfInsGap = 45;
// The argument help under the insert buttons, the formula box below it.
constexpr int kCfFrameTop = kCfPanelHeight + 60;
constexpr int kCfFrameHeight = 300;
constexpr int kCfTipTop = kCfFrameTop + kCfFrameHeight + 60;
constexpr int kCfTipHeight = 480;
constexpr int kCfArgTop = kCfTipTop + kCfTipHeight + 60;
constexpr int kCfArgHeight = 900;
// Each band starts where the one above ends plus a gap, so changing one height moves everything
// below it: frame 1020, tip 1380, argument list 1920, formula box 2940.
constexpr int kCfCodeTop = kCfArgTop + kCfArgHeight + 120;
constexpr int kCfCodeHeight = 2400;
constexpr int kCfLabelWidth = 1500;
constexpr int kCfButtonWidth = 1215;
constexpr int kCfButtonHeight = 375;
// Seven button slots of 1080 + 45 plus both margins: 7875 + 240 = 8115 twips, just under the
// design width of 8400.
constexpr int kCfMinWidth = 7 * (kCfInsWidth + kCfInsGap) + 2 * kCfMargin;
constexpr int kCfMinHeight = 5200;
constexpr int kCfTimerMs = 10;
constexpr const char* kCfHelpTopic = "fe.htm";
// The special menu of each mode: catalog group and button caption.
struct cfSpecialMode {
    int16_t mode;
    int16_t group;
    int16_t text;
    int16_t line;
};
constexpr cfSpecialMode kCfSpecialModes[] = {
    {kCodeModeReport, 4, 1632, 0}, {kCodeModeAction, 5, 1358, 1}, {kCodeModeText, 6, 1773, 1}};

// Null means that the mode has no special menu, as for the field, designer and rule modes;
// fillSpecialMenu then hides the button.
const cfSpecialMode* cfSpecialOf(int16_t mode) {
    for (const cfSpecialMode& s : kCfSpecialModes)
        if (s.mode == mode) return &s;
    return nullptr;
}

// Turns a function code back into its catalog row, the reverse of the kMathFirstCode + row stored
// in the menu entries. A code outside the table gives null, so callers must test the result.
const MathCatalogRow* cfCatalogRow(int16_t code) {
    const int row = code - kMathFirstCode;
    if (row < 0 || row >= kMathCatalogRows) return nullptr;
    return &MathCatalog.rows[static_cast<size_t>(row)];
}

// The pointer lives inside the function, so it exists from the first call on. It may hold no form:
// codeForm fills it and codeUnloadForm empties it again.
std::unique_ptr<CodeForm>& cfInstance() {
    static std::unique_ptr<CodeForm> form;
    return form;
}

}  // namespace

CodeForm::CodeForm() {
    setObjectName(QStringLiteral("CodeForm"));
    setModal(true);
    // Must come before loadWindow, which goes through these pointers to align and place the two
    // labels.
    UpdatingLab = {&updatingLab0_, &updatingLab1_};
    loadWindow();
}

CodeForm::~CodeForm() = default;

// ---- Loading ----------------------------------------------------------------

void CodeForm::loadWindow() {
    PendingFuncSS.clear();
    setWindowTitle(uiToWidget(txtGet(1130, 1)));
    resize(uiTwipsToPx(kCodeDesignWidth), uiTwipsToPx(kCodeDesignHeight));
    setMinimumSize(uiTwipsToPx(kCfMinWidth), uiTwipsToPx(kCfMinHeight));

    PanelPic.setObjectName(QStringLiteral("PanelPic"));
    PanelPic.setAutoFillBackground(true);
    PanelPic.setBackgroundRole(QPalette::Button);
    Label1.Move(kCfMargin, 60, kCodeDesignWidth - 2 * kCfMargin, 450);
    Label1.SetCaption(txtGet(1130, 3) + "\r\n" + txtGet(1130, 4));
    struct Button {
        CommandButton* button;
        const char* name;
        int16_t line;
    };
    const Button inserts[] = {{&EButt, "EButt", 4},   {&F0Butt, "F0Butt", 1}, {&F1Butt, "F1Butt", 2},
                              {&F2Butt, "F2Butt", 3}, {&VButt, "VButt", 5},   {&SpecButt, "SpecButt", -1},
                              {&InsMisc, "InsMisc", -1}};
    int i = 0;
    for (const Button& b : inserts) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        // Slots are 1125 twips apart: EButt at 120, F0Butt at 1245, and so on to InsMisc at 6870.
        b.button->Move(kCfMargin + i * (kCfInsWidth + kCfInsGap), kCfButtonTop, kCfInsWidth, kCfInsHeight);
        b.button->setAutoDefault(false);
        // A line of -1 leaves the caption unset here; SpecButt gets its caption in
        // fillSpecialMenu, as it depends on the mode.
        if (b.line >= 0) b.button->SetCaption(txtGet(1135, b.line));
        ++i;
    }
    InsMisc.Move(InsMisc.Left(), kCfButtonTop, kCfInsWidth + 600, kCfInsHeight);
    SpecButt.SetVisible(false);
    InsMisc.SetVisible(false);

    CodeText.setObjectName(QStringLiteral("CodeText"));
    CodeText.Move(kCfMargin, kCfCodeTop, kCodeDesignWidth - 2 * kCfMargin, kCfCodeHeight);
    CodeText.installEventFilter(this);
    // Qt sends key events to the text widget but mouse events to its viewport, so eventFilter has
    // to watch both.
    CodeText.viewport()->installEventFilter(this);
    connect(&CodeText, &QPlainTextEdit::textChanged, this, [this] { boxNotified(); });

    FuncFrame.setObjectName(QStringLiteral("FuncFrame"));
    FuncFrame.Move(kCfMargin, kCfFrameTop, kCodeDesignWidth - 2 * kCfMargin, kCfFrameHeight);
    Label2.Move(kCfMargin, kCfTipTop, kCfLabelWidth, 255);
    Label2.SetCaption(txtGet(1147, 0));
    TipText.setObjectName(QStringLiteral("TipText"));
    TipText.Move(kCfMargin + kCfLabelWidth, kCfTipTop, kCodeDesignWidth - 2 * kCfMargin - kCfLabelWidth, kCfTipHeight);
    TipText.setWordWrap(true);
    TipText.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3.Move(kCfMargin, kCfArgTop, kCfLabelWidth, 255);
    Label3.SetCaption(txtGet(1147, 1));
    ArgList.setObjectName(QStringLiteral("ArgList"));
    ArgList.Move(kCfMargin + kCfLabelWidth, kCfArgTop, kCodeDesignWidth - 2 * kCfMargin - kCfLabelWidth, kCfArgHeight);
    connect(&ArgList, &ListBox::Click, this, [this] {
        // Filling the list may change its selection; without this test that would move the caret
        // while the tables are being shown.
        if (ArgListFilling) return;
        const int i = ArgList.ListIndex();
        if (i < 0 || i + 1 >= kCodeArgSlots) return;
        // Row i is argument i, kept in slot i + 1. Starts count from 1 and setCaret from 0, hence
        // the -1: row 0 with ArgStartI[1] = 7 and ArgLenN[1] = 3 selects three characters from
        // offset 6.
        setCaret(ArgStartI[static_cast<size_t>(i + 1)] - 1, ArgLenN[static_cast<size_t>(i + 1)]);
    });
    connect(&ArgList, &QListWidget::itemDoubleClicked, this, [this] {
        if (ArgList.ListIndex() < 0) return;
        // The call is analysed again first, so that the picker works on the argument at the
        // present caret and not on an older analysis.
        ParseCallAt(caret() + 1, false);
        InsertConstant(false);
    });

    struct Bottom {
        CommandButton* button;
        const char* name;
        int16_t text;
        int16_t line;
    };
    const Bottom bottoms[] = {{&HelpButt, "HelpButt", 5, 0},
                              {&OkButt, "OkButt", 1130, 2},
                              {&RealOkButt, "RealOkButt", 3, 0},
                              {&CancelButt, "CancelButt", 4, 0}};
    for (const Bottom& b : bottoms) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        // Only the size and a provisional top matter here; applyLayout sets the real places,
        // counted from the right edge.
        b.button->Move(0, kCfCodeTop + kCfCodeHeight + 120, kCfButtonWidth, kCfButtonHeight);
        b.button->setAutoDefault(false);
        b.button->SetCaption(txtGet(b.text, b.line));
    }

    UpdatingPic.setObjectName(QStringLiteral("UpdatingPic"));
    UpdatingPic.setAutoFillBackground(true);
    UpdatingPic.setVisible(false);
    updatingLab0_.setObjectName(QStringLiteral("UpdatingLab0"));
    updatingLab1_.setObjectName(QStringLiteral("UpdatingLab1"));
    for (Label* l : UpdatingLab) {
        l->SetAlignment(2);
        l->Move(0, 0, kCodeDesignWidth, 300);
    }
    updatingLab0_.SetCaption(txtGet(1132, 0));

    // The menus.
    mnuTip0.setObjectName(QStringLiteral("mnuTip0"));
    mnuTip1.setObjectName(QStringLiteral("mnuTip1"));
    mnuTip2.setObjectName(QStringLiteral("mnuTip2"));
    mnuE.setObjectName(QStringLiteral("mnuE"));
    mnuPrn.setObjectName(QStringLiteral("mnuPrn"));
    mnuSave.setObjectName(QStringLiteral("mnuSave"));
    for (int k = 0; k < 4; ++k) mnuSave2.SetCaption(k, txtGet(1140, static_cast<int16_t>(k)));
    buildFunctionMenus();
    for (MenuArray* a : {&mnuFunc0, &mnuFunc1, &mnuFunc2, &mnuPrn2})
        connect(a, &MenuArray::Click, this, [a, this](int i) { PendingFuncSS = a->Item(i).data().toString().toStdString(); });
    connect(&mnuE2, &MenuArray::Click, this, [this](int i) {
        if (CodeFormI < 0) return;
        // The entry carries the element's id, and the name is looked up in the form by that id at
        // the click, so the inserted text does not depend on how the caption was prepared for the
        // menu.
        const int32_t id = static_cast<int32_t>(ccVal(mnuE2.Item(i).data().toString().toStdString()));
        InsertCode("[" + frGetEl(id, FormsTable[static_cast<size_t>(CodeFormI + 1)]).name + "]");
    });
    connect(&mnuSave2, &MenuArray::Click, this, [this](int i) { saveEntry(i); });

    connect(&EButt, &CommandButton::Click, this, [this] { eButtClick(); });
    connect(&F0Butt, &CommandButton::Click, this, [this] { funcButtClick(0); });
    connect(&F1Butt, &CommandButton::Click, this, [this] { funcButtClick(1); });
    connect(&F2Butt, &CommandButton::Click, this, [this] { funcButtClick(2); });
    connect(&SpecButt, &CommandButton::Click, this, [this] { specButtClick(); });
    connect(&VButt, &CommandButton::Click, this, [this] { vButtClick(); });
    connect(&InsMisc, &CommandButton::Click, this, [this] { InsertConstant(false); });
    connect(&OkButt, &CommandButton::Click, this, [this] { saveClick(); });
    connect(&RealOkButt, &CommandButton::Click, this, [this] { okClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { cancelClick(); });
    connect(&HelpButt, &CommandButton::Click, this, [this] { helpClick(); });

    MonthSS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    suApplyCharSet(CodeText);

    PopupTimer.setInterval(kCfTimerMs);
    connect(&PopupTimer, &QTimer::timeout, this, [this] { popupTimerTick(); });
    // The timer runs from loading on and is not stopped when the window hides; a tick with nothing
    // pending returns at once.
    PopupTimer.start();
    applyLayout();
}

// One pass over the catalog per menu: group 3 math and logic, 1 dates, 2
// data. Item 0 is the hidden template; the data menu never offers its first
// function (the field function, inserted through the field menu instead).
void CodeForm::buildFunctionMenus() {
    struct Pass {
        MenuArray* items;
        int16_t group;
    };
    const Pass passes[] = {{&mnuFunc0, 3}, {&mnuFunc1, 1}, {&mnuFunc2, 2}};
    for (const Pass& p : passes) {
        p.items->Item(0);
        // Numbering starts after the template, and next grows only for accepted rows, so the
        // entries have no gaps. Loops that stop at the first missing index rely on this.
        int next = 1;
        for (int row = 0; row < kMathCatalogRows; ++row) {
            const MathCatalogRow& r = MathCatalog.rows[static_cast<size_t>(row)];
            if (r.name.empty() || r.kind != p.group) continue;
            p.items->SetCaption(next, r.text1);
            QAction& item = p.items->Item(next);
            item.setData(QString::number(kMathFirstCode + row));
            item.setVisible(true);
            ++next;
        }
        p.items->Item(0).setVisible(false);
        // This hides the entry for good: prepare only enables or disables function entries and
        // does not touch their visibility.
        if (p.group == 2 && p.items->Exists(1)) p.items->Item(1).setVisible(false);
    }
}

// ---- The opening --------------------------------------------------------------

void CodeForm::prepare(const CodeFormRequest& request) {
    // The tag keeps the value as it came in, even when the box shows another text or opens empty,
    // so an opening that accepts nothing hands the same value back.
    Tag = request.formula;
    CodeElIDNow = request.elementId;
    // Setting the text fires textChanged. The form, mode and element still belong to the previous
    // opening at this point, so the analysis is held back by the counter.
    ++boxWriting_;
    // A formula value shows its formula text; a plain text is the formula.
    std::string shown = neIsMathValue(Tag) ? neMathValueText(Tag) : Tag;
    if (txtTrimBlanks(shown) == "0") shown.clear();
    CodeText.SetText(shown);
    --boxWriting_;
    // Entry 0 of the forms table is not a form of the editor, so form i sits at i + 1. With a
    // table of 4 entries the indexes 0 to 2 are accepted; anything else becomes -1, no form.
    const bool formOk = request.formIndex >= 0 && request.formIndex + 1 < static_cast<int32_t>(FormsTable.size());
    CodeFormI = static_cast<int16_t>(formOk ? request.formIndex : -1);
    CodeMode = request.mode;
    CodeElINow = CodeFormI >= 0 ? frElIndex(CodeElIDNow, FormsTable[static_cast<size_t>(CodeFormI + 1)]) : -1;
    // Needs CodeFormI from above, just as fillSpecialMenu below needs CodeMode.
    fillFieldMenu();
    EButt.SetEnabled(CodeFormI >= 0);
    for (MenuArray* a : {&mnuFunc0, &mnuFunc1, &mnuFunc2}) {
        for (int i = 1; a->Exists(i); ++i) {
            const MathCatalogRow* r = cfCatalogRow(static_cast<int16_t>(ccVal(a->Item(i).data().toString().toStdString())));
            // Starred functions can be chosen only when there is a form. The state is set again at
            // every opening, since the same menus serve openings with and without one.
            a->Item(i).setEnabled(!(r && r->starred != 0) || CodeFormI >= 0);
        }
    }
    fillSpecialMenu();
    bool save = CodeMode == kCodeModeField || CodeMode == kCodeModeDesigner;
    if (save && CodeElINow >= 0) {
        const FormRec& form = FormsTable[static_cast<size_t>(CodeFormI + 1)];
        // An element whose "mathstatic" property is not 0 gets no Save button. When the element is
        // not found, the mode alone decides.
        save = ParGetNum(form.elements[static_cast<size_t>(CodeElINow)].props, "mathstatic") == 0;
    }
    OkButt.SetVisible(save);
    // The window is reused, so the mark of an earlier Cancel must go or codeEditFormula would
    // report this opening as cancelled too.
    CancelButt.Tag.clear();
}

void CodeForm::fillFieldMenu() {
    // The template is shown before the old entries are unloaded, so the menu is not left without a
    // visible item in between.
    mnuE2.Item(0).setVisible(true);
    for (int i = 1; mnuE2.Exists(i); ++i) mnuE2.Unload(i);
    int next = 1;
    if (CodeFormI >= 0) {
        const FormRec& form = FormsTable[static_cast<size_t>(CodeFormI + 1)];
        // Takes the smaller of the stored count and the real vector size, with a negative count
        // read as 0, so the loop cannot run past the elements.
        const size_t n = std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
        for (size_t e = 0; e < n; ++e) {
            const ElementRec& el = form.elements[e];
            if (!neElementHoldsData(el, false)) continue;
            mnuE2.SetCaption(next, glCaptionText(el.name));
            mnuE2.Item(next).setData(QString::number(el.id));
            mnuE2.Item(next).setVisible(true);
            ++next;
        }
    }
    // The template stays visible (and empty) when no field was added: a
    // menu must keep one visible item.
    if (next > 1) mnuE2.Item(0).setVisible(false);
}

void CodeForm::fillSpecialMenu() {
    const cfSpecialMode* special = cfSpecialOf(CodeMode);
    SpecButt.SetVisible(special != nullptr);
    // Entries of an earlier mode may stay in the menu here; the button that opens it is hidden.
    if (!special) return;
    SpecButt.SetCaption(txtGet(special->text, special->line));
    int next = 1;
    for (int row = 0; row < kMathCatalogRows; ++row) {
        const MathCatalogRow& r = MathCatalog.rows[static_cast<size_t>(row)];
        if (r.name.empty() || r.kind != special->group) continue;
        mnuPrn2.SetCaption(next, r.text1);
        mnuPrn2.Item(next).setData(QString::number(kMathFirstCode + row));
        mnuPrn2.Item(next).setVisible(true);
        ++next;
    }
    // Entries are reused between modes, not unloaded. If an earlier mode filled 9 and this one 5,
    // next is 6 and entries 6 to 9 are hidden.
    for (int i = next; mnuPrn2.Exists(i); ++i) mnuPrn2.Item(i).setVisible(false);
    mnuPrn2.Item(0).setVisible(false);
}

// ---- The formula box ----------------------------------------------------------

void CodeForm::setCodeText(const std::string& text) {
    ++boxWriting_;
    CodeText.SetText(text);
    --boxWriting_;
}

// The start of the selection, whichever way it was dragged; with nothing selected it is the caret
// itself. It counts from 0.
int32_t CodeForm::caret() const { return CodeText.textCursor().selectionStart(); }

int32_t CodeForm::selLength() const {
    const QTextCursor c = CodeText.textCursor();
    return std::abs(c.position() - c.anchor());
}

// Both ends are held inside the text and a negative length counts as 0. In a text of 10
// characters, offset 8 with length 5 selects only the last two.
void CodeForm::setCaret(int32_t offset, int32_t length) {
    const int32_t size = static_cast<int32_t>(CodeText.toPlainText().size());
    const int32_t from = std::clamp(offset, 0, size);
    QTextCursor c = CodeText.textCursor();
    ++boxWriting_;
    c.setPosition(from);
    c.setPosition(std::clamp(from + std::max(length, 0), 0, size), QTextCursor::KeepAnchor);
    CodeText.setTextCursor(c);
    --boxWriting_;
}

void CodeForm::boxNotified() {
    // ParseCallAt counts positions from 1, the caret from 0. The counter, not a flag, lets guarded
    // writes nest: analysis resumes when the outermost one is done.
    if (boxWriting_ == 0) ParseCallAt(caret() + 1, false);
}

bool CodeForm::eventFilter(QObject* watched, QEvent* event) {
    const bool box = watched == &CodeText || watched == CodeText.viewport();
    if (box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Insert opens the picker for the argument at the caret; with Shift the call is only
        // analysed. Returning true keeps the key from the text widget in both cases, so its own
        // handling of Insert does not run.
        if (key->key() == Qt::Key_Insert) {
            ParseCallAt(caret() + 1, false);
            if (!(key->modifiers() & Qt::ShiftModifier)) InsertConstant(false);
            return true;
        }
    }
    // Arrow keys and clicks move the caret without changing the text, so textChanged misses them.
    // These events are only observed and still go on to the box.
    if (box && (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease ||
                event->type() == QEvent::FocusIn)) {
        boxNotified();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Buttons and menus --------------------------------------------------------

void CodeForm::popupBeside(QMenu& menu, QWidget& button) {
    uiPopupMenuAt(menu, button.mapToGlobal(QPoint(button.width(), 0)));
}

void CodeForm::eButtClick() {
    if (CodeFormI >= 0) popupBeside(mnuE, EButt);
}

// The index picks menu and button alike and is not checked: it must be 0, 1 or 2.
void CodeForm::funcButtClick(int menu) {
    QMenu* menus[] = {&mnuTip0, &mnuTip1, &mnuTip2};
    CommandButton* buttons[] = {&F0Butt, &F1Butt, &F2Butt};
    popupBeside(*menus[menu], *buttons[menu]);
}

void CodeForm::specButtClick() { uiPopupMenuAt(mnuPrn, QCursor::pos()); }

void CodeForm::vButtClick() {
    TFForm& tf = tfSharedForm();
    // The text form is shared, so the formula box is named as its target again before each popup.
    tf.SetTextOutObj(CodeText, false);
    tf.PopupVars();
    CodeText.setFocus();
}

void CodeForm::popupTimerTick() {
    if (PendingFuncSS.empty()) return;
    const auto code = static_cast<int16_t>(ccVal(PendingFuncSS));
    // Cleared before the insertion: if a picker runs its own event loop, the timer keeps ticking
    // there and would insert the same function a second time.
    PendingFuncSS.clear();
    InsertFunction(code);
}

void CodeForm::InsertFunction(int16_t code) {
    const MathCatalogRow* r = cfCatalogRow(code);
    if (!r || r->name.empty()) return;
    InsertCode(r->name + "()");
    // Steps back over the closing bracket, so that the arguments go between the brackets.
    setCaret(caret() - 1);
    ParseCallAt(caret() + 1, false);
    const int32_t start = caret();
    bool offering = true;
    // Each argument is offered a picker until one returns false; from then on only the commas are
    // added. A function of three arguments with nothing picked becomes "F(,,)", and one without
    // arguments stays "F()".
    for (int k = 0; k < r->maxArgs; ++k) {
        if (offering) offering = InsertConstant(true);
        ParseCallAt(caret() + 1, false);
        if (k < r->maxArgs - 1) InsertCode(",");
    }
    // Back to just after the opening bracket, with a fresh analysis, so that the help shows the
    // first argument.
    setCaret(start);
    ParseCallAt(caret() + 1, false);
}

void CodeForm::cancelClick() {
    // A save entry running keeps the window: the user waits for it.
    if (saving_) return;
    // Set before hiding, so that the mark is in place when the modal wait ends and codeEditFormula
    // reads it.
    CancelButt.Tag = "1";
    hide();
}

void CodeForm::helpClick() { suShowHelp(kCfHelpTopic); }

void CodeForm::closeEvent(QCloseEvent* event) {
    // The close box cancels; the window is hidden, not closed.
    event->ignore();
    cancelClick();
}

void CodeForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyLayout();
}

void CodeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CodeText.setFocus();
}

void CodeForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Losing activation sends the same event type, so the test lets only the gain move the focus
    // to the formula box.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) CodeText.setFocus();
}

// ---- Layout ---------------------------------------------------------------------

void CodeForm::applyLayout() {
    const int px = TwipsPerPixelX;
    const int py = TwipsPerPixelY;
    // The window size comes in pixels while Move and SetWidth take twips, so everything below is
    // computed in twips.
    const int w = uiPxToTwips(width());
    const int h = uiPxToTwips(height());
    PanelPic.setGeometry(0, 0, width(), uiTwipsToPx(kCfPanelHeight));
    UpdatingPic.setGeometry(0, 0, width(), height());
    // The two labels meet at the middle of the window: with h = 6600 and a height of 300 they
    // start at 3000 and 3300.
    updatingLab0_.Move(0, h / 2 - updatingLab0_.Height(), w);
    updatingLab1_.Move(0, updatingLab0_.Top() + updatingLab0_.Height(), w);
    FuncFrame.SetWidth(std::max(0, w - FuncFrame.Left() - 7 * px));
    // Derived from the frame's new width, so the frame must be sized first. At 15 twips per pixel
    // and w = 8400 the frame gets 8400 - 120 - 105 = 8175 and the list 8175 - 1620 - 105 = 6450.
    ArgList.SetWidth(std::max(0, FuncFrame.Width() - ArgList.Left() - 7 * px));
    TipText.SetWidth(ArgList.Width());
    const int codeWidth = std::clamp(std::max(0, w - CodeText.Left() - 7 * px), 100, 100000);
    // The box takes the height left after the button row and 16 pixels, 8 above the buttons and 8
    // below. At 15 twips per pixel and h = 6600: 6600 - 2940 - 375 - 240 = 3045. The lower bound
    // of 100 covers a very small window.
    const int codeHeight = std::clamp(std::max(0, h - CodeText.Top() - OkButt.Height() - 16 * py), 100, 100000);
    CodeText.Move(CodeText.Left(), CodeText.Top(), codeWidth, codeHeight);
    const int buttonTop = CodeText.Top() + CodeText.Height() + 8 * py;
    CancelButt.Move(w - CancelButt.Width() - 7 * px, buttonTop);
    // The row is built from the right, each button placed from its neighbour, so Cancel must be
    // moved first. Save comes last, and hiding it leaves no hole between the others.
    RealOkButt.Move(CancelButt.Left() - CancelButt.Width() - 7 * px, buttonTop);
    OkButt.Move(RealOkButt.Left() - OkButt.Width() - 7 * px, buttonTop);
    HelpButt.Move(CodeText.Left(), buttonTop);
    // Shows the help again at the new widths. This also runs during loading, when no call has been
    // analysed yet and FuncNow is still kNoCall.
    ShowArgHelp();
}

// ---- The cfInstance and the launcher ----------------------------------------------

CodeForm& codeForm() {
    std::unique_ptr<CodeForm>& form = cfInstance();
    if (!form) form = std::make_unique<CodeForm>();
    return *form;
}

// Asks without creating the window, unlike codeForm.
bool codeFormLoaded() { return cfInstance() != nullptr; }

// References obtained from codeForm earlier are dead after this; the next codeForm call builds a
// new window.
void codeUnloadForm() { cfInstance().reset(); }

EditorAnswer codeEditFormula(const CodeEditorRequest& request) {
    CodeForm& form = codeForm();
    form.prepare(CodeFormRequest{request.value, request.elementId, request.formIndex, request.insertKind});
    if (!request.convertText.empty()) {
        form.ConvertCode(request.convertText);
        // This path does not show the window. The second field, which means cancelled after a
        // modal show, here reports that the conversion left an error text.
        return EditorAnswer{form.Tag, !form.ConvertCodeErr.empty()};
    }
    const int32_t formId =
        form.CodeFormI >= 0 ? FormsTable[static_cast<size_t>(form.CodeFormI + 1)].id : int32_t{-1};
    TFForm& tf = tfSharedForm();
    // The shared text form is tied to this opening's form, or to -1 without one, and then to the
    // formula box before the window appears.
    tf.Init({}, formId, {});
    tf.SetTextOutObj(form.CodeText, false);
    uiShowModal(form);
    // The window is hidden but still alive, so its tag and the cancel mark can be read after the
    // modal show.
    return EditorAnswer{form.Tag, form.CancelButt.Tag == "1"};
}
