// The text-formula editor's window: its controls and layout, Init, the
// insert buttons and menus, Set Format, Math Formula, the HTML action, OK,
// Cancel, Help, the shared menu-provider instance and the dialog launcher
// (tfform.h).
#include "designer/tfform.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <memory>

#include "actions/sharednames.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "designer/tfhooks.h"
#include "dialogs/choosers.h"
#include "dialogs/codeedit.h"
#include "dialogs/fonts.h"
#include "dialogs/help.h"
#include "dialogs/listdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/scriptlaunch.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "ui/helpkey.h"
#include "ui/geometry.h"
#include "ui/storedbox.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

// The page commands offered by the HTML action button: show a folder, run a
// stored query, run a user function.
constexpr int kPageCommandKinds = 8324;

// Controls as designed, in twips.
constexpr int kMargin = 120;
constexpr int kPanelHeight = 930;
constexpr int kLabelHeight = 420;
constexpr int kInsertTop = 510;
constexpr int kInsertWidth = 1395;
constexpr int kInsertHeight = 345;
constexpr int kInsertGap = 60;
constexpr int kCommentTop = kPanelHeight + 90;
constexpr int kCommentHeight = 255;
constexpr int kCommentGap = 120;   // between the comment and the text
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
// The smallest client size the window may be made.
constexpr int kMinWidth = 5 * (kInsertWidth + kInsertGap) + 2 * kMargin;
constexpr int kMinHeight = 3000;
// The code editor's insert kind of a math formula in a text formula.
constexpr int16_t kMathInsertKind = 5;
// The format editor's type of a bracket-expression format.
constexpr int16_t kBracketFormatType = 1;
constexpr const char* kHelpTopic = "text_formulas.htm";
// Own texts: the field menu's only item when the form has no field; the
// tooltips of the buttons whose editors are not built yet.
constexpr int16_t kNoFieldsText = 6500;
constexpr int16_t kNoMathEditorText = 6502;
constexpr int16_t kNoFormatEditorText = 6503;
constexpr int16_t kNoVariablesText = 6504;

// Enables button when its editor is built; otherwise disables it with
// the tooltip text tip.
void enableFor(CommandButton& button, bool built, int16_t tip) {
    button.setEnabled(built);
    button.setToolTip(built ? QString() : uiToWidget(txtGet(tip, 0)));
}

// ---- The target box: a one-line (QLineEdit) or a multi-line
// (QPlainTextEdit) text box.

QString boxText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) return multi->toPlainText();
    return {};
}

void setBoxText(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(text);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) multi->setPlainText(text);
}

// The caret as a count of the characters before it.
int boxCaret(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->cursorPosition();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) return multi->textCursor().position();
    return 0;
}

// The end of the selection, the caret without one: a selected "[Price]"
// counts as the expression whichever way it was selected.
int boxSelectionEnd(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->hasSelectedText() ? line->selectionEnd() : line->cursorPosition();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) return multi->textCursor().selectionEnd();
    return 0;
}

void boxSelect(QWidget* box, int from, int to) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setSelection(from, to - from);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor c = multi->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        multi->setTextCursor(c);
    }
}

void boxSetCaret(QWidget* box, int position) { boxSelect(box, position, position); }

// Replaces the selection by text (inserts at the caret without one).
void boxInsertAtCaret(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->insert(text);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) multi->insertPlainText(text);
}

void fillNames(MenuArray& items, const NameList& list) {
    const int n = std::clamp<int>(list.count, 0, static_cast<int>(list.names.size()));
    for (int i = 0; i < n; ++i) {
        items.SetCaption(i, list.names[static_cast<size_t>(i)]);
        items.Item(i).setVisible(true);
    }
    // Items beyond the list stay loaded but hidden.
    for (int i = n; items.Exists(i); ++i) items.Item(i).setVisible(false);
    items.menu().menuAction()->setVisible(n > 0);
}

std::unique_ptr<TFForm>& sharedInstance() {
    static std::unique_ptr<TFForm> form;
    return form;
}

}  // namespace

TFForm::TFForm() {
    setObjectName(QStringLiteral("TFForm"));
    setModal(true);
    // F1 here and in the choosers it opens (the HTML action's list) opens
    // this editor's page.
    uiSetHelpTopic(*this, kHelpTopic);
    setWindowTitle(uiToWidget(txtGet(2290, 0)));
    resize(uiTwipsToPx(kTfDesignWidth), uiTwipsToPx(kTfDesignHeight));
    setMinimumSize(uiTwipsToPx(kMinWidth), uiTwipsToPx(kMinHeight));

    PanelPic.setObjectName(QStringLiteral("PanelPic"));
    PanelPic.setAutoFillBackground(true);
    PanelPic.setBackgroundRole(QPalette::Button);
    Label1.Move(kMargin, 60, kTfDesignWidth - 2 * kMargin, kLabelHeight);
    Label1.SetCaption(txtGet(1130, 3) + "\r\n" + txtGet(1130, 4));
    CommandButton* inserts[] = {&InsFieldButt, &InsVarButt, &InsMathButt, &FormatButt, &InsHTMLAct};
    for (int i = 0; i < 5; ++i) {
        inserts[i]->Move(kMargin + i * (kInsertWidth + kInsertGap), kInsertTop, kInsertWidth, kInsertHeight);
        inserts[i]->setAutoDefault(false);
    }
    InsFieldButt.setObjectName(QStringLiteral("InsFieldButt"));
    InsVarButt.setObjectName(QStringLiteral("InsVarButt"));
    InsMathButt.setObjectName(QStringLiteral("InsMathButt"));
    FormatButt.setObjectName(QStringLiteral("FormatButt"));
    InsHTMLAct.setObjectName(QStringLiteral("InsHTMLAct"));
    InsFieldButt.SetCaption(txtGet(2300, 1));
    InsVarButt.SetCaption(txtGet(2300, 0));
    InsMathButt.SetCaption(txtGet(2300, 2));
    FormatButt.SetCaption(txtGet(2300, 3));
    InsHTMLAct.SetCaption(txtGet(2305, 0));

    CommentLab.Move(kMargin, kCommentTop, kTfDesignWidth - 2 * kMargin, kCommentHeight);
    CommentLab.SetVisible(false);
    CodeText.setObjectName(QStringLiteral("CodeText"));
    CodeText.Move(kMargin, kCommentTop, kTfDesignWidth - 2 * kMargin, 3000);
    suApplyCharSet(CodeText);
    CodeText.installEventFilter(this);
    // The text is written out as it stands: Tab types a tab.
    CodeText.setTabChangesFocus(false);

    HelpButt.setObjectName(QStringLiteral("HelpButt"));
    OkButt.setObjectName(QStringLiteral("OkButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    for (CommandButton* b : {&HelpButt, &OkButt, &CancelButt}) {
        b->Move(0, 0, kButtonWidth, kButtonHeight);
        b->setAutoDefault(false);
    }
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    HelpButt.SetCaption(txtGet(5, 0));

    // The menus.
    mnuInsField.setObjectName(QStringLiteral("mnuInsField"));
    mnuInsField.setTitle(uiToWidget(txtGet(2295, 1)));
    mnuInsVar.setObjectName(QStringLiteral("mnuInsVar"));
    mnuInsVar.setTitle(uiToWidget(txtGet(2295, 0)));
    struct Sub {
        QMenu* menu;
        const char* name;
        int16_t line;
    };
    const Sub subs[] = {{&mnuInsVarD, "mnuInsVarD", 0}, {&mnuInsVarL, "mnuInsVarL", 1},
                        {&mnuInsVarG, "mnuInsVarG", 2}, {&mnuInsVarS, "mnuInsVarS", 3},
                        {&mnuInsVarT, "mnuInsVarT", 4}};
    for (const Sub& s : subs) {
        s.menu->setObjectName(QString::fromLatin1(s.name));
        s.menu->setTitle(uiToWidget(txtGet(2270, s.line)));
        mnuInsVar.addMenu(s.menu);
    }
    noVars_ = mnuInsVar.addAction(uiToWidget(txtGet(kNoVariablesText, 0)));
    noVars_->setObjectName(QStringLiteral("noVars"));
    noVars_->setEnabled(false);
    noVars_->setVisible(false);
    // The system variables, once: their names without the underscore.
    const std::vector<std::string>& system = bbSystemVarNames();
    for (size_t i = 0; i < system.size(); ++i) mnuInsVarS2.SetCaption(static_cast<int>(i), system[i]);

    connect(&mnuInsField2, &MenuArray::Click, this,
            [this](int i) {
                // The caption shows the field's name with its "&" doubled.
                InsText("[" + glReplaceAll(mnuInsField2.Caption(i), "&&", "&") + "]");
            });
    for (MenuArray* a : {&mnuInsVarD2, &mnuInsVarL2, &mnuInsVarG2, &mnuInsVarT2})
        connect(a, &MenuArray::Click, this, [this, a](int i) { InsVar(a->Caption(i)); });
    connect(&mnuInsVarS2, &MenuArray::Click, this, [this](int i) { InsVar("_" + mnuInsVarS2.Caption(i)); });

    connect(&InsFieldButt, &CommandButton::Click, this, [this] { insFieldClick(); });
    connect(&InsVarButt, &CommandButton::Click, this, [this] { insVarClick(); });
    connect(&InsMathButt, &CommandButton::Click, this, [this] { InsMath(); });
    connect(&FormatButt, &CommandButton::Click, this, [this] { SetFormat(); });
    connect(&InsHTMLAct, &CommandButton::Click, this, [this] { htmlActionClick(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { okClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { cancelClick(); });
    connect(&HelpButt, &CommandButton::Click, this, [this] { helpClick(); });

    target_ = &CodeText;
    applyLayout();
}

TFForm::~TFForm() = default;

// ---- Init -------------------------------------------------------------------

// The variable names, first match wins: the names handed to the action
// dialog while it is shown; the names the script editor publishes when it
// names a predefined, local or global variable; the names of the properties
// dialog's HTML page editor while it shows them; else the database's
// global and static variables.
void TFForm::loadVarNames() {
    const VarNameLists& shared = SharedVarNameLists;
    if (dialogTargets().windowShown("SelectActForm")) {
        names_ = shared;
        return;
    }
    if (shared.userFunction.count > 0 || shared.local.count > 0 || shared.global.count > 0) {
        names_ = shared;
        return;
    }
    if (std::optional<VarNameLists> page = tfHooks().htmlPageVarNames()) {
        names_ = std::move(*page);
        return;
    }
    names_ = VarNameLists{};
    bbClearVarNameLists(names_);
    bbLoadGlobalVarNames(names_.global);
    bbLoadStaticVarNames(names_.statics);
}

void TFForm::fillVarMenus() {
    fillNames(mnuInsVarD2, names_.userFunction);
    fillNames(mnuInsVarG2, names_.global);
    fillNames(mnuInsVarT2, names_.statics);
    fillNames(mnuInsVarL2, names_.local);
}

void TFForm::Init(const std::string& text, int32_t formId, const std::string& comment) {
    loadVarNames();
    setWindowTitle(uiToWidget(txtGet(2290, 0)));
    if (!comment.empty()) {
        CommentLab.SetCaption(comment);
        CommentLab.SetVisible(true);
        CodeText.SetTop(CommentLab.Top() + CommentLab.Height() + kCommentGap);
    } else {
        CommentLab.SetVisible(false);
        CodeText.SetTop(CommentLab.Top());
    }
    formIndex_ = frFormIndex(formId);
    CodeText.SetText(text);
    Tag = text;
    CancelButt.Tag.clear();
    target_ = &CodeText;
    clearBeforePaste_[&CodeText] = false;
    fillVarMenus();
    InsFieldButt.setEnabled(true);
    enableFor(InsMathButt, tfHooks().mathEditorBuilt(), kNoMathEditorText);
    enableFor(FormatButt, tfHooks().formatEditorBuilt(), kNoFormatEditorText);
    SetInsFieldButt();
    applyLayout();
}

void TFForm::SetTextOutObj(QWidget& box, bool clearBeforePaste) {
    if (clearBeforePaste_.find(&box) == clearBeforePaste_.end() && &box != &CodeText) {
        // Forget the box when it goes, so that a later box at its address
        // starts without its flag.
        connect(&box, &QObject::destroyed, this, [this, key = &box] { clearBeforePaste_.erase(key); });
    }
    target_ = &box;
    clearBeforePaste_[&box] = clearBeforePaste;
}

void TFForm::SetInsFieldButt() {
    if (formIndex_ < 1 || static_cast<size_t>(formIndex_) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex_)];
    int j = 0;
    const size_t n = std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
    for (size_t e = 0; e < n; ++e) {
        const ElementRec& el = form.elements[e];
        if (!neElementHoldsData(el, false)) continue;
        mnuInsField2.SetCaption(j, glCaptionText(el.name));
        mnuInsField2.Item(j).setVisible(true);
        mnuInsField2.Item(j).setEnabled(true);
        ++j;
    }
    if (j == 0) {
        // Item 0 stays; without a field it says so and inserts nothing.
        mnuInsField2.SetCaption(0, txtGet(kNoFieldsText, 0));
        mnuInsField2.Item(0).setVisible(true);
        mnuInsField2.Item(0).setEnabled(false);
        j = 1;
    }
    for (int i = j; mnuInsField2.Exists(i); ++i) mnuInsField2.Item(i).setVisible(false);
}

// ---- Insertions -------------------------------------------------------------

void TFForm::InsVar(const std::string& name) { InsText("[$" + name + "]"); }

void TFForm::InsText(const std::string& text) {
    QWidget* box = target_;
    if (!box) return;
    const auto flag = clearBeforePaste_.find(box);
    if (flag != clearBeforePaste_.end() && flag->second) {
        // The bare name: "[Price]" gives "Price", "[$total]" "total",
        // "[%a+b]" "a+b".
        const bool marked = text.find('%') != std::string::npos || text.find('$') != std::string::npos;
        const size_t head = marked ? 2 : 1;
        const std::string inner = text.size() > head ? text.substr(head, text.size() - head - 1) : std::string();
        setBoxText(box, uiToWidget(inner));
        return;
    }
    boxInsertAtCaret(box, uiToWidget(text));
    box->setFocus();
}

void TFForm::popupBeside(QMenu& menu, QWidget& button) {
    uiPopupMenuAt(menu, button.mapToGlobal(QPoint(button.width(), 0)));
}

void TFForm::updateNoVarsItem() {
    bool any = false;
    for (QMenu* sub : {&mnuInsVarD, &mnuInsVarL, &mnuInsVarG, &mnuInsVarS, &mnuInsVarT})
        any = any || sub->menuAction()->isVisible();
    noVars_->setVisible(!any);
}

void TFForm::PopupVars() {
    updateNoVarsItem();
    uiPopupMenuAt(mnuInsVar, QCursor::pos());
}

void TFForm::PopupFields() { uiPopupMenuAt(mnuInsField, QCursor::pos()); }

void TFForm::insFieldClick() {
    if (formIndex_ < 1) {
        const int32_t formId = suPickForm(0, {}, txtGet(2302, 0));
        if (formId < 1) return;
        formIndex_ = frFormIndex(formId);
        if (formIndex_ < 1) return;
        SetInsFieldButt();
    }
    popupBeside(mnuInsField, InsFieldButt);
}

void TFForm::insVarClick() {
    updateNoVarsItem();
    popupBeside(mnuInsVar, InsVarButt);
}

void TFForm::SetFormat() {
    QWidget* box = target_;
    if (!box) return;
    QString text = boxText(box);
    const int caret = std::clamp(boxSelectionEnd(box), 0, static_cast<int>(text.size()));
    // The bracket expression around the caret: the nearest "[" left of it
    // with no "]" between them (the caret just after the "]" still counts),
    // and the first "]" after that "[".
    int open = -1, close = -1;
    const int left = caret > 0 ? text.lastIndexOf(QLatin1Char('['), caret - 1) : -1;
    if (left >= 0) {
        const int right = text.indexOf(QLatin1Char(']'), left + 1);
        if (right >= 0 && right >= caret - 1) {
            open = left;
            close = right;
        }
    }
    if (open < 0) {
        suMsgBox(txtGet(2303, 0), vbInformation);
        box->setFocus();
        return;
    }
    boxSelect(box, open, close + 1);
    const int hat = text.indexOf(QLatin1Char('^'), open);
    const bool hasFormat = hat >= 0 && hat < close;
    const std::string current = hasFormat ? uiFromWidget(text.mid(hat + 1, close - hat - 1)) : std::string();
    const std::string format = suEditFormat(current, kBracketFormatType);
    if (hasFormat && format.empty()) {
        text.remove(hat, close - hat);  // "(no format)": the "^" goes too
    } else if (hasFormat) {
        text.replace(hat + 1, close - hat - 1, uiToWidget(format));
    } else if (!format.empty()) {
        text.insert(close, QLatin1Char('^') + uiToWidget(format));
    }
    if (text != boxText(box)) {
        setBoxText(box, text);
        boxSetCaret(box, caret);
    }
    box->setFocus();
}

void TFForm::InsMath() {
    const QPointer<QWidget> kept = target_;
    CodeEditorPublic.cancelTag = "1";
    CodeEditorPublic.preCompiledSS.clear();
    suEditCode({}, kMathInsertKind, formIndex_, 0, {});
    target_ = kept;
    if (CodeEditorPublic.cancelTag == "1") return;
    InsText("[%" + CodeEditorPublic.preCompiledSS + "]");
}

// ---- The HTML action --------------------------------------------------------

bool TFForm::appendCommand(std::string& text, bool& picked) {
    picked = false;
    // The page commands: show a folder, run a stored query, run a user
    // function; each asks for its argument with its own chooser.
    const std::string kinds = txtGet(kPageCommandKinds, 0) + "\r\n" + txtGet(kPageCommandKinds, 1) + "\r\n" +
                              txtGet(kPageCommandKinds, 2);
    const std::string chosen = suPickLine(kinds, txtGet(2305, 0));
    // Nothing chosen adds nothing (as a function list left without a choice).
    if (chosen.empty()) return true;
    if (chosen == txtGet(kPageCommandKinds, 0)) {
        const int32_t folder = suSelectFolder(-1, chosen, false, false, "");
        if (SelectRootCancelTag == "1" || folder <= 0) return true;
        text += "select_root {" + std::to_string(folder) + "}";
        picked = true;
        return true;
    }
    if (chosen == txtGet(kPageCommandKinds, 1)) {
        const int32_t query = suPickQuery(-1, chosen, "", -1, false);
        if (query <= 0) return true;
        text += "run_query {" + std::to_string(query) + "}";
        picked = true;
        return true;
    }
    return appendFunction(text, picked);
}

bool TFForm::appendFunction(std::string& text, bool& picked) {
    picked = false;
    const int32_t id = suPickUserFunction(-1, "");
    const int16_t index = id > 0 ? suUserFunctionIndex(id) : static_cast<int16_t>(-1);
    if (index < 0 || index >= static_cast<int16_t>(UserFunctionList.items.size())) return true;
    picked = true;
    const UserFunctionRec& f = UserFunctionList.items[static_cast<size_t>(index)];
    text += f.name;
    const int32_t count = ParGetNum(f.props, "parn");
    if (count > 0) text += " {";
    for (int32_t k = 0; k < count; ++k) {
        const std::string n = std::to_string(k);
        const std::string value =
            suInputBox(ParGet(f.props, "parname" + n) + "(" + ParGet(f.props, "pardesc" + n) + "):", "");
        if (LastDialogCancel == "1") return false;
        if (k > 0) text += "},{";
        text += value;
    }
    if (count > 0) text += "}";
    return true;
}

void TFForm::htmlActionClick() {
    std::string text = "<!";
    bool picked = false;
    if (!appendCommand(text, picked) || !picked) return;
    if (suMsgBox(txtGet(2305, 1), vbYesNoCancel + vbQuestion) == vbYes) {
        text += "/";
        if (!appendCommand(text, picked)) return;
    }
    text += "!>" + txtGet(2305, 2) + "</a>";
    InsText(text);
}

// ---- OK, Cancel, Help, events ----------------------------------------------

void TFForm::okClick() {
    // What the window's boxes hold is stored: a letter the database lacks
    // is refused here, the box keeping what was typed.
    if (uiRefuseUnfitIn(*this)) return;
    Tag = CodeText.Text();
    hide();
}

void TFForm::cancelClick() {
    CancelButt.Tag = "1";
    hide();
}

void TFForm::helpClick() { suShowHelp(kHelpTopic); }

void TFForm::closeEvent(QCloseEvent* event) {
    // The close box cancels; the window is hidden, not closed.
    event->ignore();
    cancelClick();
}

void TFForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyLayout();
}

void TFForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CodeText.setFocus();
}

void TFForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Coming back to the window puts the user into the text again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) CodeText.setFocus();
}

bool TFForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &CodeText && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && !(key->modifiers() & Qt::ShiftModifier)) {
            insFieldClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFForm::applyLayout() {
    const int px = TwipsPerPixelX;
    const int py = TwipsPerPixelY;
    const int w = uiPxToTwips(width());
    const int h = uiPxToTwips(height());
    PanelPic.setGeometry(0, 0, width(), uiTwipsToPx(kPanelHeight));
    Label1.Move(kMargin, 60, std::max(0, w - 2 * kMargin), kLabelHeight);
    CommentLab.Move(kMargin, kCommentTop, std::max(0, w - 2 * kMargin), kCommentHeight);
    const int left = CodeText.Left();
    const int top = CodeText.Top();
    CodeText.Move(left, top, std::max(0, w - left - 7 * px), std::max(0, h - top - OkButt.Height() - 16 * py));
    const int buttonTop = CodeText.Top() + CodeText.Height() + 8 * py;
    CancelButt.Move(w - CancelButt.Width() - 7 * px, buttonTop);
    OkButt.Move(CancelButt.Left() - OkButt.Width() - 7 * px, buttonTop);
    HelpButt.Move(CodeText.Left(), buttonTop);
}

// ---- The shared instance and the dialog ------------------------------------

TFForm& tfSharedForm() {
    std::unique_ptr<TFForm>& form = sharedInstance();
    if (!form) form = std::make_unique<TFForm>();
    return *form;
}

void tfUnloadSharedForm() { sharedInstance().reset(); }

EditorAnswer tfEditTextFormula(const TextFormulaRequest& request) {
    TFForm form;
    form.Init(request.text, request.formId, request.comment);
    uiShowModal(form);
    EditorAnswer answer;
    answer.cancelled = form.CancelButt.Tag == "1";
    answer.value = answer.cancelled ? request.text : form.Tag;
    return answer;
}
