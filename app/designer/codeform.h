// The formula editor: the one modal window, loaded once and hidden between
// uses, in which a math formula is written in its readable (shown) form:
// fields as "[Price]", variables as "[$rate]", names of forms, fields,
// lists, queries and texts between bars inside function arguments. It
// follows the call around the caret with an argument help and pickers,
// converts the shown text into the compiler's text, and saves the formula
// of a formula field into the form's new records or into stored records.
//
// The routines live in several files:
//   codeform.cpp    loading, the opening (prepare), Cancel, layout, menus
//   codecall.cpp    insertion, the call analysis, hints and argument help
//   codepick.cpp    the argument pickers
//   codeconvert.cpp the conversion (ConvertShownCode, ConvertCode)
//   codesave.cpp    Save with its four scopes and OK
#pragma once

#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/compiledformula.h"
#include "dialogs/targets.h"
#include "formula/compiler.h"
#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"

class QCloseEvent;

// Designed client size of the window, in twips.
inline constexpr int kCodeDesignWidth = 8400;
inline constexpr int kCodeDesignHeight = 6600;

// The modes of an opening: what the formula belongs to.
inline constexpr int16_t kCodeModeField = 0;     // a record's formula field
inline constexpr int16_t kCodeModeReport = 1;    // a report item
inline constexpr int16_t kCodeModeDesigner = 2;  // a formula element in the designer
inline constexpr int16_t kCodeModeAction = 3;    // an action or format parameter; the import
inline constexpr int16_t kCodeModeRule = 4;      // a query rule
inline constexpr int16_t kCodeModeText = 5;      // a text formula or an export template

// Slots of the argument tables (entry k + 1 is argument k).
inline constexpr int kCodeArgSlots = 34;
// Calls analysed to this many arguments at most; the help lists 6.
inline constexpr int kCodeMaxArgs = 33;
inline constexpr int kCodeShownArgs = 6;
// FuncNow outside any catalog call.
inline constexpr int16_t kNoCatalogName = -1;
inline constexpr int16_t kNoCall = -2;
// True when FuncNow names a catalog function (a token code, not -1 or -2).
constexpr bool isCatalogCall(int16_t code) { return code < kNoCall; }

// One opening: the formula (a formula value or a plain formula text, "" for
// none), the element whose formula it is (-1 none), the 0-based index of
// its form in the forms table (-1 none) and the mode.
struct CodeFormRequest {
    std::string formula;
    int32_t elementId = -1;
    int32_t formIndex = -1;
    int16_t mode = 0;
};

class CodeForm : public QDialog {
    Q_OBJECT
public:
    CodeForm();
    ~CodeForm() override;

    // ---- Controls -----------------------------------------------------------
    QWidget PanelPic{this};
    Label Label1{&PanelPic};
    CommandButton EButt{&PanelPic};
    CommandButton F0Butt{&PanelPic};
    CommandButton F1Butt{&PanelPic};
    CommandButton F2Butt{&PanelPic};
    CommandButton VButt{&PanelPic};
    CommandButton SpecButt{&PanelPic};
    CommandButton InsMisc{&PanelPic};
    TextBoxM CodeText{this};
    PicBox FuncFrame{this};
    Label Label2{this};
    Label TipText{this};
    Label Label3{this};
    ListBox ArgList{this};
    CommandButton HelpButt{this};
    CommandButton OkButt{this};       // Save
    CommandButton RealOkButt{this};   // OK
    CommandButton CancelButt{this};   // Tag "1" after Cancel or the close box
    QWidget UpdatingPic{this};
    std::array<Label*, 2> UpdatingLab{};
    QTimer PopupTimer;

    QMenu mnuTip0, mnuTip1, mnuTip2;  // math and logic, date, data functions
    MenuArray mnuFunc0{mnuTip0};
    MenuArray mnuFunc1{mnuTip1};
    MenuArray mnuFunc2{mnuTip2};
    QMenu mnuE;
    MenuArray mnuE2{mnuE};
    QMenu mnuPrn;
    MenuArray mnuPrn2{mnuPrn};
    QMenu mnuSave;
    MenuArray mnuSave2{mnuSave};

    // ---- The command channel and public results ----------------------------
    // In: the formula; out: the accepted formula value after OK.
    std::string Tag;
    int32_t CodeElIDNow = -1;
    int32_t CodeElINow = -1;
    std::string preCompiledSS;
    std::string preCompileErrSS;
    std::string ConvertCodeErr;

    // Sets the window up for one opening (the initialisation): the formula
    // into CodeText ("0" opens empty), the form, mode and element, the field
    // and special menus, the enabled functions, the Save button; the cancel
    // tag emptied.
    void prepare(const CodeFormRequest& request);
    // Converts and compiles the prepared formula without showing the window
    // (convertText "txr_import" also remaps ids); the tag becomes the new
    // value when that succeeded, else ConvertCodeErr says why.
    void ConvertCode(const std::string& convertText);

    // ---- State ---------------------------------------------------------------
    int16_t CodeFormI = -1;
    int16_t CodeMode = 0;
    std::array<std::string, 12> MonthSS;
    std::string PendingFuncSS;
    int16_t FuncNow = kNoCall;
    std::string FuncNameSS;
    int16_t ArgsN = 0;
    int16_t ArgINow = 0;
    std::array<int32_t, kCodeArgSlots> ArgStartI{};
    std::array<int32_t, kCodeArgSlots> ArgLenN{};
    std::array<std::string, kCodeArgSlots> ArgSS;
    bool ArgListFilling = false;
    int16_t ArgKindNow = 0;
    std::string ArgTextSS;
    std::string ConvertedSS;

    // ---- The formula box -----------------------------------------------------
    std::string codeText() const { return CodeText.Text(); }
    void setCodeText(const std::string& text);
    int32_t caret() const;
    int32_t selLength() const;
    void setCaret(int32_t offset, int32_t length = 0);

    // ---- Insertion, analysis and help (codecall.cpp) ------------------------
    void InsertCode(const std::string& text);
    void ParseCallAt(int32_t position, bool quiet);
    // The hint of argument k and whether it is valid.
    std::string CheckArg(int k, bool& valid);
    void ShowArgHelp();
    int32_t FormIdOfArg(const std::string& text) const;
    int32_t QueryIdOfArg(const std::string& text) const;
    int32_t ArgFormId(int16_t code, int k, const std::string& previous, bool quiet);
    std::string ArgValueSS(int32_t position, bool keep);
    std::string SelectArg();
    void ReplaceArg(const std::string& text);
    static std::string StripBars(const std::string& text);
    // The catalog kind of argument k of the analysed function (0 past the
    // table or outside a catalog call).
    uint8_t argKind(int k) const;

    // ---- Pickers (codepick.cpp) ----------------------------------------------
    bool InsertConstant(bool noFallback);
    bool PickFormArg();
    bool PickFieldArg();
    bool PickFolderArg();
    bool PickRecordArg();
    bool PickListArg();
    bool PickQueryArg();
    bool PickTextArg();

    // ---- Conversion (codeconvert.cpp) ----------------------------------------
    std::string ConvertShownCode(const std::string& mode);

    // ---- Saving (codesave.cpp) -----------------------------------------------
    void saveClick();
    void saveEntry(int entry);
    void okClick();
    // Records stored by the last save entry.
    int32_t savedCount() const { return savedCount_; }
    bool saving() const { return saving_; }

    // ---- Menus and buttons (codeform.cpp) ------------------------------------
    void InsertFunction(int16_t code);
    void popupTimerTick();
    void eButtClick();
    void funcButtClick(int menu);
    void specButtClick();
    void vButtClick();
    void cancelClick();
    void helpClick();
    void applyLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();
    void buildFunctionMenus();
    void fillFieldMenu();
    void fillSpecialMenu();
    void popupBeside(QMenu& menu, QWidget& button);
    // The formula box's notifications analyse the call at the caret unless
    // the editor writes into the box itself.
    void boxNotified();
    bool recordStep(int32_t recordId, const std::string& value);
    bool compileShown(CompiledFormula& compiled, std::string& error) const;
    // The compiler's message with its position moved from the converted
    // text (ConvertedSS) to the shown one, so that it counts what the user
    // wrote ("[Discount] * * 2": the "*" at 12).
    std::string compileMessage(const CompileResult& result) const;

    Label updatingLab0_{&UpdatingPic};
    Label updatingLab1_{&UpdatingPic};
    int boxWriting_ = 0;
    bool saving_ = false;
    int32_t savedCount_ = 0;
    // For each character of the last converted text, its 0-based place in
    // the shown text; empty when that conversion failed.
    std::vector<int32_t> convertedFrom_;
};

// The one instance of the run, loaded on first use; the unloader destroys
// it (program end, tests).
CodeForm& codeForm();
bool codeFormLoaded();
void codeUnloadForm();

// The editor as the dialog launchers' code editor: prepare, then either
// ConvertCode or a modal show with the text-formula editor pointed at the
// formula box; the tag and the cancel state come back.
EditorAnswer codeEditFormula(const CodeEditorRequest& request);
