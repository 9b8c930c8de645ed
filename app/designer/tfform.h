// The text-formula editor: a modal window that edits a text in which
// bracket expressions stand for record fields ("[Price]"), variables
// ("[$total]", system variables "[$_date]"), math formulas ("[%...]") and
// formats ("[Price^...]"), plus HTML page actions ("<!function {a}!>...").
// Its insert buttons and menus write that syntax into the text at the caret.
//
// Two uses:
//  - as a dialog (suEditTextFormula through dialogTargets().editTextFormula):
//    a fresh window per edit, Init, shown modally, the result read from Tag
//    and the cancel state from CancelButt.Tag ("1" cancelled), then
//    destroyed;
//  - as a menu provider for other windows' boxes (the input dialog's
//    variables button, the action dialog's variable pickers): the one shared
//    instance (tfSharedForm) is set up with Init("", -1, ""), pointed at the
//    caller's box with SetTextOutObj, and asked for PopupVars or SetFormat.
//    A box registered with clear-before-paste gets the bare name in place of
//    its whole text ("total", "_date", "Price").
#pragma once

#include <QDialog>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <map>
#include <string>

#include "actions/varnames.h"
#include "dialogs/targets.h"
#include "ui/controls.h"
#include "ui/textboxm.h"

class QCloseEvent;

// Designed client size of the window, in twips.
inline constexpr int kTfDesignWidth = 7800;
inline constexpr int kTfDesignHeight = 5400;

class TFForm : public QDialog {
    Q_OBJECT
public:
    TFForm();
    ~TFForm() override;

    QWidget PanelPic{this};           // the insert buttons' bar
    Label Label1{&PanelPic};
    CommandButton InsFieldButt{&PanelPic};
    CommandButton InsVarButt{&PanelPic};
    CommandButton InsMathButt{&PanelPic};
    CommandButton FormatButt{&PanelPic};
    CommandButton InsHTMLAct{&PanelPic};
    Label CommentLab{this};
    TextBoxM CodeText{this};
    CommandButton HelpButt{this};
    CommandButton OkButt{this};
    CommandButton CancelButt{this};   // Tag "1" after Cancel or the close box

    QMenu mnuInsField;
    MenuArray mnuInsField2{mnuInsField};
    QMenu mnuInsVar;
    QMenu mnuInsVarD;                 // predefined (user-function parameters)
    QMenu mnuInsVarL;                 // local
    QMenu mnuInsVarG;                 // global
    QMenu mnuInsVarS;                 // system
    QMenu mnuInsVarT;                 // static
    MenuArray mnuInsVarD2{mnuInsVarD};
    MenuArray mnuInsVarL2{mnuInsVarL};
    MenuArray mnuInsVarG2{mnuInsVarG};
    MenuArray mnuInsVarS2{mnuInsVarS};
    MenuArray mnuInsVarT2{mnuInsVarT};

    // The result: the text given to Init until OK puts CodeText's text here.
    std::string Tag;

    // Prepares the window for one use: the variable names (see tfform.cpp),
    // the caption, the comment over the text (hidden when empty), the form
    // whose fields the field menu offers (-1 none), CodeText and Tag :=
    // text, the cancel tag emptied, CodeText the insertion target, and the
    // variable and field menus rebuilt.
    void Init(const std::string& text, int32_t formId, const std::string& comment);
    // Makes box (a one-line or multi-line text box) the insertion target;
    // clearBeforePaste: an insertion replaces its whole text by the bare
    // name. The flag is kept per box.
    void SetTextOutObj(QWidget& box, bool clearBeforePaste);
    // Fills the field menu with the names of the current form's elements
    // that hold data, in element order; item 0 always stays.
    void SetInsFieldButt();
    // Sets the format of the bracket expression around the target's caret
    // through the format editor; no such expression: text 2303/0.
    void SetFormat();
    // Inserts "[%" + the code editor's formula + "]" unless it was
    // cancelled; the target is kept across the editor's run.
    void InsMath();
    // Shows the variable menu / the field menu at the mouse position.
    void PopupVars();
    void PopupFields();
    // Inserts "[$" + name + "]".
    void InsVar(const std::string& name);
    // Inserts text into the target (see SetTextOutObj for the bare name);
    // otherwise it replaces the target's selection and takes the focus.
    void InsText(const std::string& text);

    // The buttons' work, as a click does it.
    void insFieldClick();
    void insVarClick();
    void htmlActionClick();
    void okClick();
    void cancelClick();
    void helpClick();

    // State the callers and tests read.
    int32_t formIndex() const { return formIndex_; }
    QWidget* textOutObj() const { return target_; }
    const VarNameLists& varNames() const { return names_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadVarNames();
    void fillVarMenus();
    void applyLayout();
    // Pops a menu at the right edge of button, level with its top.
    void popupBeside(QMenu& menu, QWidget& button);
    // Shows the variable menu's "no variables" line when none of its
    // submenus is shown.
    void updateNoVarsItem();
    // One function of the HTML action appended to text; false when the
    // user cancelled a value (nothing is inserted then). picked tells
    // whether a function was chosen at all.
    // Appends a page command chosen from the list of commands with its
    // argument; picked when one was added, false only when an argument's
    // input was cancelled (nothing chosen is true, not picked).
    bool appendCommand(std::string& text, bool& picked);
    bool appendFunction(std::string& text, bool& picked);

    QAction* noVars_ = nullptr;   // disabled line of an empty variable menu
    QPointer<QWidget> target_;
    std::map<const QWidget*, bool> clearBeforePaste_;
    int32_t formIndex_ = -1;
    VarNameLists names_;
};

// The shared instance that serves other windows as a menu provider, loaded
// on first use; the unload routine destroys it (program end, tests).
TFForm& tfSharedForm();
void tfUnloadSharedForm();

// The text-formula editor as a dialog: a fresh window set up with Init,
// shown modally and destroyed; the edited text, or cancelled.
EditorAnswer tfEditTextFormula(const TextFormulaRequest& request);
