// The action dialog: the modal window in which the user sets the parameters
// of one action and, while a script line is edited, names the variable that
// receives the action's result. The action itself is chosen before the
// dialog opens; the dialog only edits its parameters.
//
// Protocol: the caller fills the shared current action (CurrentAction),
// writes the result variable's name into VarText, calls Init and shows the
// window modally (uiShowModal). When the window has hidden itself the caller
// reads CancelButt.Tag ("1": cancelled, the line stays as it was; "": OK,
// CurrentAction holds the edited action) and VarText's text. One instance
// serves the whole run (selectActForm()); OK, Cancel and the close box hide
// it, so its controls keep their values for the caller.
//
// Rows: one per catalog parameter (at most five). Each row has a separator
// bar with the parameter's caption (ParPic), a value label (ParLab) with its
// drawn value box, a "..." pick button (parButt) and a reset button
// (parButtX); by kind an editor lies over the value label: multi-line
// formula edit (kinds 1, 115, 117), single-line formula edit (118, 135),
// variable-name box (150) or choice list (200). Field references (the field
// kinds) show the form in the value label and the element in ParLab2.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "actions/currentaction.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"

struct ActionDef;
class ImageList;
class QCloseEvent;

// What the action dialog asks of the windows above it.
struct SelectActHooks {
    // Whether the script editor window is shown; the result row shows only
    // then. Default: false.
    std::function<bool()> scriptFormVisible;
    // The form designer's element image list, from which field-reference
    // rows draw the element's icon. Default: none (nullptr), no icon.
    std::function<ImageList*()> editorImages;
};
SelectActHooks& selectActHooks();
// Restores the defaults (tests).
void selectActHooksReset();

inline constexpr int kActRows = 5;
inline constexpr int kActChoiceItems = 51;
// Designed client size and row spacing, in twips.
inline constexpr int kActDesignWidth = 6600;
inline constexpr int kActDesignHeight = 3600;
inline constexpr int kActRowStep = 750;
inline constexpr int kActResultRowExtra = 500;

class SelectActForm : public QDialog {
    Q_OBJECT
public:
    SelectActForm();
    ~SelectActForm() override;

    // The window's own drawing surface (value boxes and their icons).
    PicBox Surface{this};
    ControlArray<PicBox> ParPic;
    ControlArray<Label> ParLab;
    ControlArray<Label> ParLab2;
    ControlArray<TextBox> ParText;
    ControlArray<TextBoxM> ParTextM;
    ControlArray<ComboBox> ParCombo;
    ControlArray<TextBox> VarPText;
    ControlArray<CommandButton> parButt;
    ControlArray<CommandButton> parButtX;
    Label NoParLab{this};
    PicBox VarPic{this};
    PicBox VarPic2{&VarPic};
    Label VarLab{&VarPic};
    TextBox VarText{&VarPic};   // the result variable's name
    CommandButton VarButt{&VarPic};
    PicBox DownFramePic{this};
    PicBox DownPic{&DownFramePic};
    CommandButton HelpButt{&DownFramePic};
    CommandButton OkButt{&DownFramePic};
    CommandButton CancelButt{&DownFramePic};   // Tag "1" after Cancel / close box

    // Prepares the dialog for the action in CurrentAction: the cancel tag is
    // emptied; "var_mathn" and "var_strn" lose their last letter and move p1
    // into p2 (in CurrentAction itself); the working copy takes the record
    // (an empty key becomes "show") and the rows, caption, height and result
    // row are set up. moreSS is kept and has no effect.
    void Init(const std::string& moreSS);
    // The display word of a category code ("FLD" "Field", ...; exact
    // compare of the whole text; "" for any other text).
    static std::string GetBeutyActType(const std::string& code);

    // The buttons' work, as a click does it.
    // OK: strips "[$", "]" and "[" from variable-name values, redisplays,
    // asks about empty required values (only Yes goes on), copies the
    // working action into CurrentAction and hides.
    void okClick();
    // Cancel: tag "1" and hidden; CurrentAction keeps what it held.
    void cancelClick();
    // Opens the catalog entry's help topic.
    void helpClick();
    // The "..." button of row i (also a click on its value label).
    void parButtClick(int i);
    // The reset button of row i: empties p_i.
    void parButtXClick(int i);
    // The element label of a field-reference row: picks another element of
    // the same form.
    void parLab2Click(int i);
    // The "..." button of the result row: picks a variable into VarText
    // without the system variables.
    void varButtClick();

    // State the callers and tests read.
    const CurrentActionRec& workingAction() const { return work_; }
    int16_t catalogIndex() const { return actionIndex_; }
    // The full text of choice item j of row i ("" when none).
    const std::string& choiceItem(int row, int item) const;
    // The design height and the height the last set-up gave, in twips.
    int designHeight() const { return designHeight_; }
    int formHeight() const;
    // The MoreSS argument of the last Init (kept, never read).
    const std::string& moreText() const { return moreSS_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The catalog entry of the working key; nullptr while the catalog is
    // empty.
    ActionDef* actionDef() const;
    void loadRows();
    void SetParRows();
    void ShowParValues();
    void drawValueBox(int i);
    void drawFieldRef(int i, int32_t formId, int32_t elementId);
    void placeResultRow(bool show);
    void ParHintClear(QWidget& edit, int row);
    void ParHintRestore(QWidget& edit, int row);
    void storeTyped(int row, QWidget& edit, const std::string& text);
    void selectChoice(int row, int item);
    std::string editText(QWidget& edit) const;
    void setEditText(QWidget& edit, const std::string& text);

    CurrentActionRec work_;
    int16_t actionIndex_ = 0;
    bool setupGuard_ = false;
    std::array<std::array<std::string, kActChoiceItems>, kActRows> choices_{};
    int designHeight_ = kActDesignHeight;
    int designFrameTop_ = 0;
    int height_ = kActDesignHeight;
    std::string moreSS_;
};

// The one dialog of the run, loaded at its first use.
SelectActForm& selectActForm();
bool selectActFormLoaded();
// Unloads it (the main window's unload-all; tests); the next use loads it
// again.
void suUnloadSelectActForm();

// Registers the dialog with the shared dialogs: the action-dialog target
// (dialogs/targets.h) and its answer to windowShown("SelectActForm").
void scwInstallSelectAct();
