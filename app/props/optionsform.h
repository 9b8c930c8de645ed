// The properties dialog: one window class, three instances (so that a page
// can open another page over itself), showing one page chosen by a page
// type number. This module is the frame every page shares: the load step
// (frames, captions, fixed lists), Init with its common tail, the tab
// switch, OK, Apply, Cancel, Help and the close box. Each page has its own
// module (pg*.cpp) with its Init branch, handlers and apply branch.
//
// Pages: 1 designer settings, 2 area-editor settings, 3 report print
// settings, 4 folder properties (with the calendar tabs), 5 format, 6 image
// field, 7 rule set, 10 export template settings, 11 input-record settings,
// 12 file set, 13 user-function properties, 14 fonts and view options,
// 16 access rights, 17 update package, 18 colour rules, 19 reconnect,
// 20 sheet properties; 8, 9, 15 and numbers outside 1..20 are no page
// (a fault report: logged, the user notified, no box).
#pragma once

#include <QDialog>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/fontrec.h"
#include "dialogs/optpages.h"
#include "grids/gridview.h"
#include "persist/model.h"
#include "queries/rulegrid.h"
#include "ui/buttonplus.h"
#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/tabstrip.h"
#include "ui/textboxm.h"
#include "ui/timers.h"

// Seconds the reconnect page counts before its first attempt, and again
// after an attempt that failed.
inline constexpr int32_t kReconnectFirstSeconds = 20;
inline constexpr int32_t kReconnectAgainSeconds = 15;
// The counts in use: the constants above (a test that waits for an attempt
// sets them shorter).
extern int32_t ReconnectFirstSeconds;
extern int32_t ReconnectAgainSeconds;

class OptionsForm : public QDialog, public OptionsDialogApi {
    Q_OBJECT
public:
    OptionsForm();
    ~OptionsForm() override;

    // The page data (QWidget has a member of that name too).
    using OptionsDialogApi::data;

    // OptionsDialogApi.
    bool Visible() const override { return isVisible(); }
    void Setup(int16_t page) override;
    void ShowModal() override;

    // Lays the dialog out for the page type in actText.Tag.
    void Init();
    // The tab switch: shows the frame of the selected tab.
    void MainTabClick();
    // The current page's apply branch; true: the dialog may close.
    bool ApplyPage();
    void OkClick();
    void ApplyClick();
    void CancelClick();
    void HelpClick();

    int16_t OptTypeNow = 0;
    bool InitRunning = false;
    int InitialHeight = 0;  // twips; fixed by the first Init
    FontRec StandFontCopy;
    std::array<FontRec, 6> FontCopies{};  // 1..5 used

    // ---- Frame.
    TextBox actText{this};  // hidden trigger: Tag page type, Text change runs Init
    TabStrip MainTab{this};
    CommandButton HelpButt{this};
    CommandButton OkButt{this};
    CommandButton CancelButt{this};
    CommandButton ApplyButt{this};
    TimerCtl ReconnectTimer{this};
    PicBox PleaseWaitFrame{this};

    // ---- Page 1: designer settings.
    PicBox feFrame{this};
    std::array<PicBox*, 2> feSep{};
    Label GridX{&feFrame};
    Label GridY{&feFrame};
    TextBox GridXT{&feFrame};
    TextBox GridYT{&feFrame};
    CheckBox ShowGrid{&feFrame};
    Label FontLab{&feFrame};
    CommandButton FontButt{&feFrame};

    // ---- Fonts page (14): the font buttons the common tail describes.
    PicBox FontsFrame{this};
    std::array<CommandButton*, 6> FontButtN{};  // FontButt1..FontButt5 at 1..5
    std::array<Label*, 6> FontLabN{};           // FontLab1..FontLab5 at 1..5
    // ---- Page 14: view options.
    PicBox VAFrame{this};
    CheckBox VACheck{&VAFrame};
    TextBox VAText{&VAFrame};
    CommandButton VAButt{&VAFrame};
    PicBox AdvViewFrame{this};
    std::array<Label*, 2> avLab{};
    std::array<ComboBox*, 2> avCombo{};
    std::array<CheckBox*, 3> avCheck{};
    CommandButton GridEditButt{&AdvViewFrame};

    // ---- Page 4: folder properties.
    PicBox RootFrame1{this};
    std::array<PicBox*, 6> RootFrame3{};
    std::array<Label*, 21> RootLab{};
    TextBox RootNamText{&RootFrame1};
    CommandButton RootIco{&RootFrame1};
    PicBox RootCol{&RootFrame1};
    PicBox RootSep{&RootFrame1};
    TextBox RootInfText{&RootFrame1};
    ComboBox RootToolbarCombo{&RootFrame1};
    CommandButton RootToolbarButt{&RootFrame1};
    // The folder's id, read-only (a link written by hand names it).
    Label RootIdLab{&RootFrame1};
    TextBox RootIdText{&RootFrame1};
    ComboBox* RootContCombo = nullptr;
    ComboBox* RootContentLayoutCombo = nullptr;
    ComboBox* RootRecTypeCombo = nullptr;
    TextBox* RootHTMLText = nullptr;
    PicBox* RootRecPic = nullptr;
    std::array<CheckBox*, 5> RootRecCheck{};
    std::array<CommandButton*, 5> RootHTMLButt{};
    std::array<CheckBox*, 2> RootScriptCheck{};
    // ---- Page 4: the calendar tabs.
    std::array<ComboBox*, 11> CalCombo{};
    std::array<CommandButton*, 8> CalButt{};
    std::array<CheckBox*, 5> CalCheck{};
    std::array<TextBox*, 2> CalTF{};
    bool CalRestoring = false;
    bool CalFormByProgram = false;
    bool CalDeriving = false;

    // ---- Page 16: access rights.
    PicBox AccessFrame{this};
    PicBox AccessAddFrame{this};
    PicBox aSepPic0{&AccessFrame};
    std::array<Label*, 4> aInfoLab{};
    std::array<CommandButton*, 2> aButt{};
    CheckBox NoParentAccessCheck{&AccessFrame};
    Grid aGrid{&AccessFrame};
    CheckBox RootHideSDK{&AccessAddFrame};
    std::string AccessPParSS;

    // ---- Page 11: input-record settings.
    std::array<PicBox*, 3> RecInputFrame{};
    std::array<CheckBox*, 8> InputRecCheck{};
    std::array<Label*, 8> InputRecLab{};
    std::array<CommandButton*, 8> InputRecButt{};
    std::array<TextBox*, 3> InputRecText{};
    ComboBox* InputRecCombo = nullptr;

    // ---- Page 2: area-editor settings.
    PicBox arFrame{this};
    std::array<PicBox*, 2> aeSep{};
    CheckBox aeGridCheck{&arFrame};
    std::array<Label*, 3> ArLab{};
    ComboBox arCombo{&arFrame};
    ScrollBar GridSlider{Qt::Horizontal, &arFrame};  // the up-down, 1..20
    Label GridLab{&arFrame};
    CommandButton ArFontButt{&arFrame};

    // ---- Page 5: format editor.
    PicBox FormatFrame{this};
    TextBox FormatText{&FormatFrame};
    TextBox FTestText{&FormatFrame};
    TextBox FormatSampleText{&FormatFrame};
    ListBox FormatExList{&FormatFrame};
    std::array<Label*, 3> FormatLab{};
    std::array<PicBox*, 2> FormatPic{};

    // ---- Page 6: image field.
    PicBox ImageFieldFrame{this};
    std::array<PicBox*, 2> ImPic{};
    std::array<QRadioButton*, 3> JPEGOption{};
    std::array<QRadioButton*, 3> SizeOption{};
    Label ImLabel0{&ImageFieldFrame};
    TextBox ImSizeText{&ImageFieldFrame};

    // ---- Page 7: rule set (own frame).
    PicBox RuleSetFrame{this};
    std::array<Label*, 4> RuleSetLab{};
    ComboBox RuleSetFormCombo{&RuleSetFrame};
    Grid RulesGrid{&RuleSetFrame};
    std::array<CommandButton*, 7> ruleButt{};  // 1 is the menu button below
    ButtonPlus ruleMenu{&RuleSetFrame};         // ruleButt(1): "1", "2", "3"
    std::array<CommandButton*, 3> ruleBuffButt{};
    RuleSet WorkRuleSet;
    int16_t PendingRuleKind = 0;
    RuleGridHost ruleHost() const;

    // ---- Page 18: colour rules (own frame).
    PicBox ColRuleFrame{this};
    Label ColRuleLab1{&ColRuleFrame};
    std::vector<std::unique_ptr<Label>> ColRuleRLab;
    std::vector<std::unique_ptr<PicBox>> ColRuleAPic;
    std::vector<std::unique_ptr<PicBox>> ColRuleBPic;
    std::vector<std::unique_ptr<CommandButton>> ColRuleDelButt;
    ScrollBar CRScroll{Qt::Vertical, &ColRuleFrame};
    CommandButton ColRuleAddButt{&ColRuleFrame};
    void SetColRules();
    void SetColRulesScroll();
    void ColRuleAddClick();
    void ColRuleDelClick(int k);
    void ColRuleRLabClick(int k);
    void ColRulePicClick(int k, bool second);

    // ---- Page 19: reconnect (own frame). ReconnectTimer's Tag holds the
    // seconds left; "" while no count-down runs.
    PicBox ReconnectFrame{this};
    std::array<Label*, 4> ReconnectLab{};  // 0, 2 and 3 used
    std::array<CommandButton*, 2> ReconnectButt{};
    void ReconnectTimerTick();
    void ReconnectButtClick(int index);

    // ---- Page 12: file set.
    PicBox FilesFrame{this};
    ListBox FilesList{&FilesFrame};
    std::array<CommandButton*, 3> FilesAddButt{};
    CommandButton FilesMaskButt{&FilesFrame};
    CommandButton FilesDelButt{&FilesFrame};
    void FilesSetList(const std::string& files);
    std::string FilesGetFromList() const;
    void FilesAddButtClick(int index);
    void FilesMaskButtClick();
    void FilesDelButtClick();

    // ---- Page 13: user-function properties.
    PicBox UFFrame{this};
    std::array<Label*, 4> ufLab{};
    TextBox ufNameText{&UFFrame};
    std::array<Label*, 3> ufParLab{};
    std::array<TextBox*, 3> ufParText{};
    std::array<TextBox*, 3> ufParDescText{};
    CheckBox ufRetCheck{&UFFrame};
    TextBox ufRetText{&UFFrame};

    // ---- Page 17: update package.
    std::array<PicBox*, 2> UpdateFrame{};
    std::array<Label*, 2> UpdLab{};
    std::array<TextBox*, 3> UpdText{};
    std::array<CheckBox*, 2> UpdCheck{};
    TextBoxM* UpdContentText = nullptr;  // the recorded steps, one a line
    void UpdCheckClick(int index);

    // ---- Page 10: export template settings (edits TextOutTmpNow).
    PicBox toPropFrame{this};
    PicBox toMailFrame{this};
    PicBox toMailAdvFrame{this};
    std::array<Label*, 3> toLab{};
    TextBox toNamText{&toPropFrame};
    PicBox toSepPic{&toPropFrame};
    Label FileExtLab{&toPropFrame};
    ComboBox ExtText{&toPropFrame, true};
    CheckBox ReturnCheck{&toPropFrame};
    TextBox BRText{&toPropFrame};
    CheckBox HTMLRepCheck{&toPropFrame};
    CheckBox NoOpenCheck{&toPropFrame};
    CheckBox WordCreateCheck{&toPropFrame};
    PicBox toMailPic{&toPropFrame};
    CommandButton toMailAttButt{&toMailPic};
    std::array<QRadioButton*, 3> toMailTypeOpt{};
    std::array<PicBox*, 4> toMailSepPic{};
    std::array<Label*, 5> toMailLab{};  // 1..4 used
    std::array<TextBox*, 4> toSMTP_Text{};
    CheckBox* toSMTPACheck = nullptr;
    CommandButton* toSMTPTest = nullptr;
    Label PleaseWaitLab{&PleaseWaitFrame};
    std::array<CheckBox*, 3> toMailCheck{};  // 0 and 2 used
    std::array<QRadioButton*, 3> BCCOption{};
    TextBox* toMailBCCText = nullptr;
    void toSetting(const char* key, const std::string& value);
    void ReturnCheckClick();
    void toMailAttButtClick();
    // Shows the file set's description under "Attached files:" (hidden when empty).
    void showAttachedFiles(const std::string& fileset);
    void toMailTypeOptClick(int index);
    void BCCOptionClick(int index);
    void toSMTPTestClick();
    // The SMTP password is never kept in the template: a typed one is kept
    // for this user at OK (persist/smtpcreds.h). The settings as the page
    // opened (their server and login name the password kept so far).
    std::string toTypedPassword;
    std::string toOpenedSettings;
    void toShowPasswordState();
    bool applyExport();

    // ---- Page 3: report print settings (edits prnTmpSS).
    std::string prnTmpSS;
    bool RSAutoSet = false;
    PicBox RSFrame1{this};
    PicBox RSFrame2{this};
    PicBox RSFrame3{this};
    std::array<Label*, 3> RSLab{};
    TextBox RSText{&RSFrame1};
    CheckBox RSDefCheck{&RSFrame1};
    CheckBox RSSysCheck{&RSFrame1};
    std::array<PicBox*, 2> RSSep{};
    CheckBox RSGroupCheck{&RSFrame1};
    ComboBox prnGroupCombo{&RSFrame1};
    CheckBox RSGroupBreakCheck{&RSFrame1};
    CheckBox RSSortCheck{&RSFrame1};
    CommandButton RSSortButt{&RSFrame1};
    CheckBox TitleCheck{&RSFrame3};
    CheckBox OneRecPageCheck{&RSFrame3};
    ComboBox RSColCombo{&RSFrame3};
    std::array<QRadioButton*, 2> ColOpt{};
    CommandButton RSColHelp{&RSFrame3};
    std::array<PicBox*, 4> prnSep{};
    std::array<Label*, 4> marLab{};
    std::array<TextBox*, 4> marText{};
    CommandButton prnInfoButt{&RSFrame2};
    CommandButton PrinterButt{&RSFrame2};
    TextBoxM* prnInfoText = nullptr;
    std::array<std::string, 4> rsMarginTwips_{};  // the stored margins
    std::array<std::string, 4> rsMarginShown_{};  // as the opening showed them
    void RSGroupCheckClick();
    void prnGroupComboClick();
    void RSSortCheckClick();
    void RSSortButtClick();
    void RSCheckClick(CheckBox& box, const char* key);
    void OneRecPageCheckClick();
    void RSColComboClick();
    void ColOptClick(int index);
    void marTextChange(int index);
    void PrinterButtClick();
    void prnInfoButtClick();

    // ---- Page 20: sheet properties.
    PicBox SheetPropFrame{this};
    TextBox SheetPropText{&SheetPropFrame};
    std::array<CheckBox*, 2> SheetPropCheck{};
    PicBox SheetPropPic{&SheetPropFrame};
    std::array<CommandButton*, 2> SheetPropButt{};
    std::array<Label*, 2> SheetPropLab{};

    // Page handlers reached by tests as a user's clicks are.
    void ShowGridClick();
    void FontButtClick();
    void aeGridCheckClick();
    void arComboClick();
    void GridSliderChange();
    void ArFontButtClick();
    void FormatTab(int32_t kind);
    void FormatExListClick();
    void FormatExListDblClick();
    void FormatTextChange();
    void JPEGOptionClick(int i);
    void SizeOptionClick(int i);
    void RuleSetFormComboClick();
    void RuleMenuChosen(int16_t kind);
    void SheetPropCheckClick();
    void SheetPropPicClick();
    void SheetPropButtClick(int index);
    // Page 4.
    void RootContComboClick();
    void RootScriptCheckClick(int index);
    void RootToolbarComboClick();
    void RootToolbarButtClick();
    void RootColClick();
    void RootIcoClick();
    void RootHTMLButtClick(int index);
    // Page 4, calendar.
    void CalButtClick(int index);
    void CalCheckClick(int index);
    void CalComboClick(int index);
    void CalSourceToForm();
    void CalCreateCaption();
    void CalKeepDateFields(int index);
    void CalResizeRule();
    // Page 16.
    void UpdateAccess();
    void aButtClick(int index);
    void NoParentAccessCheckClick();
    void RootHideSDKClick();
    void aGridClick(int32_t rowIndex, int col);
    // Page 11.
    bool TestInputRec(std::string& parSS, bool silentOnWarnings);
    void InputRecResetFilter();
    void InputRecUpdateState();
    void InputRecCheckClick(int index);
    void InputRecButtClick(int index);
    void InputRecComboClick();
    // Page 14.
    void FontButtNClick(int n);
    void avCheckClick(int index);
    void GridEditButtClick();
    void VAButtClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape cancels, as the Cancel button does.
    void reject() override { CancelClick(); }

private:
    void load();
    void loadCaptions();
    void commonTail(bool anyTab);
    void placeDialog();
    void restoreAreaOptions();
    // Page branches of Init and of ApplyPage.
    void initDesigner();
    void initAreaEditor();
    void fillDesigner();
    void fillAreaEditor();
    void applyDesigner();
    void applyAreaEditor();
    void initFormat();
    void applyFormat();
    void initImageField();
    void applyImageField();
    void initRuleSet();
    void applyRuleSet();
    void initColourRules();
    void initSheet();
    void applySheet();
    void buildDesignerPages();
    void buildFormatPage();
    void buildImagePage();
    void buildRuleSetPage();
    void buildColourRulesPage();
    void buildSheetPage();
    std::vector<PicBox*> tabFrames();
    void buildFolderPage();
    void buildCalendarTabs();
    void buildAccessPage();
    void buildInputRecPage();
    void buildViewOptionsPage();
    void buildFileSetPage();
    void buildSmallPages();
    void buildReconnectPage();
    void buildExportPage();
    void buildReportPage();
    void initFileSet();
    void initUserFunction();
    void applyUserFunction();
    void initUpdatePackage();
    void applyUpdatePackage();
    void initReconnect();
    void initExport();
    void initReport();
    void applyReport();
    void initFolder();
    void initCalendar();
    bool applyFolder();
    bool applyCalendar();
    void initAccess();
    void initInputRec();
    void applyInputRec();
    void initViewOptions();
    void applyViewOptions();
    void showInputRecPreview();
    void makeColourRow(size_t i);
    SheetRec* sheet();
    std::string colourKey(const char* what, int32_t i = -1) const;

    int switching_ = 0;
};
