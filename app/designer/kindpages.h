// The kind pages of the property panel: each element kind's own controls
// on PrivateFrame(kind + 2), their load and store branches registered in
// the panel's branch table, and the handlers of those controls (the combo's
// list editor, the relation-set choice, the size box, the database-wide
// rich-text toolbar settings). The dialogs they open stand behind one
// replaceable table so that tests can answer them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CheckBox;
class ComboBox;
class CommandButton;
class DesignerForm;
class Label;
class TextBox;
class TextBoxM;

// The dialogs of the kind pages; the shared dialogs until replaced.
struct KindDialogs {
    // A free multi-line text edited under label (cancelled: text).
    std::function<std::string(const std::string& text, const std::string& label)> editListText;
    // The line chosen of a CR LF text; cancelled is nullopt-like: the flag.
    std::function<std::string(const std::string& lines, const std::string& caption, bool& cancelled)> pickLine;
    // A relation set 0..9 chosen among names (-1: cancelled).
    std::function<int32_t(const std::vector<std::string>& names, int32_t current)> pickRelSet;
    // A text typed for prompt starting at text (cancelled: nullopt as the
    // flag).
    std::function<std::string(const std::string& prompt, const std::string& text, bool& cancelled)> askText;
    // A yes/no question; true for Yes.
    std::function<bool(const std::string& text)> askYesNo;
};
KindDialogs& edKindDialogs();
void edResetKindDialogs();

// The kind pages' controls of one designer window, made on its first use.
struct KindPages {
    // Kind 0, image.
    ComboBox* ICombo2 = nullptr;
    CommandButton* ImFButt0 = nullptr;
    Label* ILab2[2] = {};
    // Kind 1, label.
    TextBoxM* LText1_1 = nullptr;
    // Kind 2, text field.
    TextBox* TFormatText = nullptr;
    CommandButton* TFormatButt[3] = {};
    Label* TLabel2[3] = {};
    TextBox* TSizeText = nullptr;
    CheckBox* MathElDisableCheck1 = nullptr;
    ComboBox* TMathCombo0 = nullptr;
    // Kind 3, link field.
    TextBox* bEmptyText = nullptr;
    Label* BLab[5] = {};
    TextBox* BText0 = nullptr;
    ComboBox* FileExtCombo = nullptr;
    // Kind 4, combo.
    CheckBox* CCheck1 = nullptr;
    ComboBox* cSortCombo = nullptr;
    Label* CLab[3] = {};
    CommandButton* CEditList = nullptr;
    CommandButton* CInitCombo = nullptr;
    // Kind 5, flag.
    CheckBox* FCheck1 = nullptr;
    CheckBox* FCheck2 = nullptr;
    TextBox* FText0 = nullptr;
    // Kind 6, multi-line text.
    TextBox* MText1 = nullptr;
    ComboBox* MTextSpellCombo = nullptr;
    // Kind 7, list.
    TextBoxM* PText1 = nullptr;
    CheckBox* PCheck1 = nullptr;
    // Kind 8, button.
    CheckBox* RBHideCaptionCheck = nullptr;
    // Kind 9, grid.
    Label* RelSetLab = nullptr;
    CheckBox* OneWayCheck = nullptr;
    // Kind 10, action text.
    ComboBox* RBCombo0 = nullptr;
    Label* RBLab5 = nullptr;
    // Kind 12, static image.
    CommandButton* StImButt0 = nullptr;
    // Kind 13, rich text.
    ComboBox* RTFCombo[3] = {};
};
// The pages of the designer window d (built on the first call).
KindPages& edKindPages(DesignerForm& d);

// A check box loaded from a stored flag (ticked for any number but 0); a
// value other than "0" and "1" is written back unchanged until the box is
// clicked.
void edLoadCheck(CheckBox& box, const std::string& props, const char* key);
std::string edCheckText(const CheckBox& box);

// Registers the load and store branches of kinds 0..13.
void edInstallKindPages();

// The combo's list editor for the panel's element: its own list, or the
// per-value lists of a combo that follows another combo.
void EditComboList();
// The relation set of the grid in the panel chosen and named; then the
// conflict check.
void RelSetLabClick();
// Whether another grid of the panel's form links the same related form
// through the same set; at most one such conflict is reported, Yes reopens
// the choice (true: the choice was reopened).
bool CheckRelSet();
