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
struct FormRec;

// The caption of the form choice for a relation's related records.
inline constexpr int16_t kPickRelatedFormText = 7131;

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

    // The choosers and editors behind the kind pages' buttons and the
    // prompts of element creation.
    // The value format for a field type (cancelled: format).
    std::function<std::string(const std::string& format, int16_t type)> editFormat;
    // The formula editor on value with the insert kind, the 0-based form
    // index and the element id (cancelled: value, and the flag).
    std::function<std::string(const std::string& value, int16_t insertKind, int32_t formIndex, int32_t elementId,
                              bool& cancelled)>
        editCode;
    // The image import settings: the JPEG and size choices and the size
    // text, changed in place; false when cancelled.
    std::function<bool(int16_t& jpeg, int16_t& size, std::string& sizeText)> editImageImport;
    // A picture of the database's library (cancelled: code).
    std::function<std::string(const std::string& code)> pickPicture;
    // A folder (cancelled: current).
    std::function<int32_t(int32_t current, const std::string& caption)> selectFolder;
    // A form's id; -1 when cancelled.
    std::function<int32_t(int32_t current, const std::string& caption)> pickForm;
    // A field of form formId under the filter ("" none, "onlyrel",
    // "combo"): its id; current when cancelled (cancelled set) or when the
    // chooser had nothing to offer (empty set, its message shown).
    std::function<int32_t(int32_t formId, int32_t current, const std::string& caption, const std::string& filter,
                          bool& cancelled, bool& empty)>
        pickField;
    // The input-record settings edited in a whole parameter text.
    std::function<std::string(const std::string& settings)> editInputRecord;
    // The table-sheet editor on a parameter text (cancelled: sheet).
    std::function<std::string(const std::string& sheet)> editTableSheet;
    // The columns of a new table sheet chosen and ordered (cancelled flag).
    std::function<std::string(const std::string& sheet, bool& cancelled)> pickSheetColumns;
    // An action edited as a script with predefined variable names
    // (cancelled: the action as given, and the flag).
    std::function<std::string(const std::string& action, const std::string& predefined, bool& cancelled)>
        editActionScript;
    // One of three options, -1 when cancelled.
    std::function<int(const std::string& prompt, const std::string& first, const std::string& second,
                      const std::string& third)>
        askThreeOptions;
    // A record set chosen as an action parameter of kind 126, starting at
    // value, under label.
    std::function<std::string(const std::string& value, const std::string& label)> pickRecordSet;
    // The record ids a record-set text names.
    std::function<std::vector<int32_t>(const std::string& setText)> resolveRecordSet;
};
KindDialogs& edKindDialogs();
void edResetKindDialogs();
// Puts the shared choosers and editors into the table (edResetKindDialogs
// does it with the rest).
void edFillKindChoosers(KindDialogs& dialogs);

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
    // The flag's format button.
    CommandButton* FButt0 = nullptr;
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

// The handlers of the kind pages' buttons.
// Text fields: 0 the format, 1 the formula of a formula field, 2 help.
void TFormatButtClick(int index);
// The calculation mode's caption, then the panel stored.
void TMathComboClick();
// The image import settings of an image field.
void ImFButtClick();
// The picture of a static image.
void StImButtClick();
// The link and grid buttons: folders, forms, fields, the input-record
// settings and the table sheet.
void BButtClick(int index);
// The script run when links of the grid's relation set change.
void oc2ButtClick();
// The combo's value source chosen anew.
void CInitComboClick();
// The flag's format.
void FButtClick();
// The caption of a formula field's formula button: its formula text.
std::string edFormulaCaption(const FormRec& form, int32_t elementId);
