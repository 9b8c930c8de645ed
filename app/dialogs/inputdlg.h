// The input dialog and its launchers: one small modal window that asks for a
// line of text, a multi-line text, a password, a file name, a variable name,
// or a choice between two or three options. Every launcher makes a fresh
// window, shows it modally, reads the answer and destroys it; nested dialogs
// sit 400 twips further right and down per depth. The launchers of the
// text-formula editor and the icon picker live here too and open those
// windows through dialogTargets().
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <string>

#include "core/services.h"
#include "ui/controls.h"

// Number of input windows alive (places nested dialogs).
extern int16_t InputDialogDepth;

class InputForm : public QDialog {
    Q_OBJECT
public:
    // Counts itself into InputDialogDepth, sets the captions and places
    // itself at the screen centre + depth x 400 twips.
    InputForm();
    ~InputForm() override;

    Label Label1{this};
    TextBox Text1{this};
    QPlainTextEdit MText{this};
    QWidget TValFrame{this};
    std::array<QRadioButton*, 3> TValOpt{};  // children of TValFrame
    CommandButton OkButt{this};
    CommandButton CancelButt{this};
    CommandButton BrowseButt{this};  // Tag: the file filter
    CommandButton VarButt{this};
    CommandButton FieldButt{this};   // always hidden
    CheckBox GlobVarCheck{this};
    // The answer: the default until OK puts the typed text here.
    std::string Tag;

    // OK: a ticked GlobVarCheck makes the typed name a global variable of
    // the database (bbMakeGlobalVarName); LastDialogCancel "";
    // Tag = the visible box's text; hidden.
    void confirm();
    // Cancel: LastDialogCancel "1", Tag kept, hidden.
    void cancel();
    // The selected option (0..2).
    int selectedOption() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // A double-click on an option selects it and confirms.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browse();
    void layoutButtons();
};

// Puts a window into a mode: "text" (nothing more shown), "tval" (two
// options, the first selected), "3val" (three options, the first selected).
// All boxes, the options frame, Browse and the global check are hidden first.
void suSetInputMode(InputForm& form, const std::string& mode);

// The program's input-box service (suInputBox of core): the prompt, the
// default in the one-line or the multi-line box (masked with "*" for a
// password), Browse shown for a filter longer than one character.
class DialogInputBox final : public InputBoxService {
public:
    std::string inputBox(const std::string& prompt, const std::string& defaultText, bool password,
                         const std::string& browseFilter, bool multiLine,
                         bool& cancelled) override;
    std::string inputBoxFor(int textPage, const std::string& prompt, const std::string& defaultText,
                            bool& cancelled) override;
};

// Registers the service (and routes dialogTargets().inputBox through it).
void dlgInstallInputBox();

// Asks for a variable name (prompt "" : text 2150/1) with the variables
// button and the global check; the typed name, or text when cancelled
// (LastDialogCancel tells).
std::string suInputTextFormula(const std::string& text, const std::string& prompt = {});
// 0 or 1 for the chosen option, -1 when cancelled. A replayed "tval" answer
// is returned without a window and not recorded; otherwise the result is
// recorded ("tval", prompt, result).
int suAskTwoOptions(const std::string& prompt, const std::string& caption1,
                    const std::string& caption2);
// 0, 1 or 2, -1 when cancelled; the window is 360 twips taller. Neither
// replays nor records.
int suAskThreeOptions(const std::string& prompt, const std::string& caption1,
                      const std::string& caption2, const std::string& caption3);

// The text-formula editor on text: the edited text, or text when cancelled;
// LastDialogCancel "1" when cancelled, else "".
std::string suEditTextFormula(const std::string& text, int32_t formId,
                              const std::string& comment);
// The icon picker: the chosen code ("" for no icon), or code when
// cancelled. The picture picker: the chosen picture code, or code. Both save
// the open database's head afterwards (icons may have been added or deleted).
std::string suPickIcon(const std::string& code, bool allowNoIcon);
std::string suPickPicture(const std::string& code);
