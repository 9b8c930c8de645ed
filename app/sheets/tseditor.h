// The table-sheet editor window: edits one table sheet (a parameter string
// of "ts_" and "cr_" keys) in place in its public text tsParSS while a preview
// grid shows the result live. Five pages: the column list with the current
// column's panel, rows, header, background, and sort and grouping (only when
// asked for). Four sheet buttons rename, copy to the form's sheet buffer,
// paste from it and delete the sheet.
//
// The window is opened only through the shared dialogs' opener
// (dialogs/sheeteditor.h), which sets tsParSS, calls Init, shows the window
// modally and reads tsParSS and the Tag of CancelButt ("1" cancelled, ""
// accepted) afterwards. Nothing is written to the database by the window.
//
// The pickers and dialogs the window opens belong to the shared dialogs
// above this library; they are reached through tsEditorHooks(), which the
// dialogs library fills in (dlgInstallSheetEditor).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/fontrec.h"
#include "grids/gridview.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/tabstrip.h"

// Object name of the window (tests script it by this name).
inline constexpr char kTsFormObjectName[] = "tsForm";

struct TsEditorHooks {
    // The colour picker on colour: the chosen colour; cancelled set true
    // when the user cancelled (the colour is then the one given). Default:
    // cancelled.
    std::function<int32_t(int32_t colour, bool& cancelled)> pickColor;
    // The font dialog on font: the chosen font; cancelled set true (and the
    // given font returned) when the user cancelled. Default: cancelled.
    std::function<FontRec(const FontRec& font, bool& cancelled)> chooseFont;
    // The candidate columns of sheet, locked ones included: per row its key
    // ("ffff" + id) and its text (Chr(8), the state digit, the title).
    // Default: none.
    std::function<void(const std::string& sheet, std::vector<std::string>& keys,
                       std::vector<std::string>& texts)>
        listSheetColumns;
    // The colour-rules dialog on the rules of column columnId inside sheet
    // (form formId); true when confirmed, sheet then holding the new rules.
    // Default: false (cancelled).
    std::function<bool(std::string& sheet, const std::string& columnId, int32_t formId)>
        editColorRules;
    // The sort-key dialog on a sort text of form formId (system fields
    // offered): the edited text. Default: the text given.
    std::function<std::string(const std::string& sortText, int32_t formId)> editSortKeys;
    // The group-totals wizard for grouping level level on a copy of sheet:
    // true when finished, sheet then holding the wizard's text. Default:
    // false, sheet unchanged.
    std::function<bool(std::string& sheet, int level)> groupTotalsWizard;
    // The picture picker on a picture code: the chosen code (the given one
    // when cancelled). Default: the code given.
    std::function<std::string(const std::string& code)> pickPicture;
    // Opens a help topic. Default: nothing.
    std::function<void(const std::string& topic)> showHelp;
    // The system beep. Default: QApplication::beep.
    std::function<void()> beep;
};

// The hooks in use (defaults until replaced) and their reset.
TsEditorHooks& tsEditorHooks();
void tsEditorHooksReset();

// Number of items of the row-height list: the standard height, the factors
// 1.5 to 5, and the last item.
inline constexpr int kTsRowHeightItems = 9;
// Least width of a column written back from the preview, twips.
inline constexpr int kTsLeastColumnWidth = 120;
// Position of the first sheet column in the preview (three hidden key
// columns come first).
inline constexpr int kTsFirstSheetPosition = 3;

class tsForm : public QDialog {
    Q_OBJECT
public:
    tsForm();
    ~tsForm() override;

    // The sheet under edit: set by the opener before Init, read after the
    // window closed; "delete" after the sheet was deleted.
    std::string tsParSS;

    // Prepares the window for the sheet in tsParSS: stores the flags,
    // empties the cancel signal, drops columns of deleted elements, shows
    // the options of the page set and the print flag (for print: the screen
    // background keys are cleared), adds the tabs (the sort tab with
    // showSort or showGroup), loads every control with change events
    // ignored, fills the column and group lists, writes the group defaults
    // when ts_gr_font0 is empty, and starts with no current column and the
    // first list row. The preview is built at the next activation.
    void Init(bool showSort, bool showGroup, bool forPrint);
    // Rebuilds the column list from tsParSS; with setCurCol the row of the
    // current column becomes the list's current row, in view.
    void SetList(bool setCurCol);
    // Enables the paste button exactly while the sheet's form holds a
    // copied sheet.
    void updateTSBuffButts();

    // ---- Window state.
    int32_t SheetFormI = -1;            // FormsTable position of ts_form_id, -1 none
    int32_t CurColID = 0;               // current column, 0 none
    std::vector<int32_t> SelColIDs;     // selected columns in list order
    int32_t SelColN = 0;
    bool MultiSel = false;
    bool EventsOff = false;
    bool PreviewFrozen = false;
    bool FirstActivation = false;
    bool ShowSort = false;
    bool ShowGroup = false;
    bool ForPrint = false;
    bool PanelFilling = false;

    // ---- Controls (the pages: TS_Frame items 1 cols, 2 rows, 4 sort,
    // 5 background, 6 header).
    TabStrip MainTab{this};
    ControlArray<PicBox> TS_Frame;
    Grid TS_Grid{this};
    ControlArray<CommandButton> tsBuffButt;
    CommandButton OkButt{this};
    CommandButton CancelButt{this};  // Tag: "1" cancelled, "" accepted
    CommandButton HelpButt{this};

    // Columns page.
    Grid ts_Cols;
    ControlArray<PicBox> tsColSep;
    ControlArray<Label> ts_Lab;
    ComboBox AlignCombo;
    ControlArray<PicBox> TS_ColCol;
    ControlArray<CommandButton> TS_Butt;
    TextBox ts_ColText;
    CheckBox ts_LockCheck;
    ControlArray<CommandButton> tsMoveButt;

    // Rows, header and background pages.
    ControlArray<PicBox> tsRSep;
    CheckBox tsSelHide;
    CheckBox tsSelGradCheck;
    CheckBox ts_FitLastCheck;
    ComboBox TS_RowHeightCombo;
    CheckBox ts_RecIntCheck;
    ControlArray<TextBox> ts_RecIntText;
    ControlArray<CheckBox> ts_HeaderCheck;
    ControlArray<CheckBox> ts_Check;
    CheckBox ts_GridCheck;
    CheckBox tsGrid3DCheck;
    ComboBox ts_RowsTransp;
    CommandButton ts_BackPic;

    // Sort and grouping page.
    ControlArray<PicBox> tsSortSep;
    CommandButton SortButt;
    ControlArray<ComboBox> ts_GrCombo;
    ControlArray<Label> ts_grLab;
    ControlArray<CommandButton> ts_grHFFont;
    ControlArray<PicBox> ts_grHFBackCol;
    ControlArray<PicBox> ts_grHFForeCol;
    ControlArray<CommandButton> ts_grSumButt;
    CheckBox ts_GroupCollapse;

    // ---- Operations the pages share (public for the opener and tests).
    // Rebuilds the preview from tsParSS (nothing while PreviewFrozen).
    void RefreshPreview();
    // Writes the preview's order and widths into tsParSS, then adds and
    // removes preview columns to match the list's states 1 and 0.
    void SyncPreviewCols();
    // The preview column (number) whose key is CurColID; 0 when none.
    int CurPreviewColumn() const;
    // Fills the current column's panel (nothing while EventsOff); unless
    // noRefresh, also rebuilds the preview.
    void ShowCurCol(bool noRefresh);
    // Re-captions the window: text 850/0, " - " and ts_name.
    void SetEditorCaption();
    // Fills group list level (0, then also 1).
    void FillGroupCombo(int level);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void loadCaptions();
    QWidget* pageOf(int frameItem);
    void firstActivation();
    void showPage();
    void setSectionVisible(int section, bool visible);
    void paintColourButton(PicBox& box, int32_t colour);
    int32_t rowColumnId(int32_t row) const;
    int rowState(int32_t row) const;

    // Columns page (column list and style buttons).
    void colsKeyPress(int& keyAscii);
    void colsMouseUp();
    void colsRowChanged();
    void SetSelColsPar(const std::string& key, const std::string& value);
    void alignClick();
    void colourClick(int item);
    void buttClick(int item);
    void fitRowHeight();
    void applyToAllColumns();
    void checkClick();
    void backPicClick();

    // Preview and current column.
    void previewHeaderClick(int col);
    void previewBeforeRowChange(bool& cancel);
    void previewMouseUp();
    void previewColumnMove(int col, int position, bool& cancel);
    void moveClick(int item);
    void colTextChange();
    void lockClick();

    // Sort and grouping page.
    void sortClick();
    void groupComboClick(int level);
    void groupColourClick(bool back, int item);
    void groupFontClick(int item);
    void groupCollapseClick();
    void groupSumClick(int level);

    // Rows, header and background options.
    void plainOptionClick(const char* key, int value);
    void headerCheckClick();
    void gridCheckClick();
    void recIntCheckClick();
    void recIntTextChange(int item);
    void rowHeightClick();
    void rowsTranspClick();

    // Sheet buffer buttons.
    void buffClick(int item);
    void okClick();
    void cancelClick();

    bool moveGuard_ = false;
    int pendingCellCol_ = 0;  // preview column clicked in a data row
};

// The one editor window of the run, made on first use; tsUnloadEditorWindow
// destroys it (end of the run, tests).
tsForm& tsEditorWindow();
void tsUnloadEditorWindow();
bool tsEditorWindowLoaded();
