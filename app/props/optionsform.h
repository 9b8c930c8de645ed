// The properties dialog: one window class, three instances (so that a page
// can open another page over itself), showing one page chosen by a page
// type number. This module is the frame every page shares: the load step
// (frames, captions, fixed lists), Init with its common tail, the tab
// switch, OK, Apply, Cancel, Help and the close box. Each page has its own
// module (pg*.cpp) with its Init branch, handlers and apply branch.
//
// Pages built: 1 designer settings, 2 area-editor settings, 4 folder
// properties (with the calendar tabs), 5 format, 6 image field, 7 rule set,
// 11 input-record settings, 14 fonts and view options, 16 access rights,
// 18 colour rules, 20 sheet properties; 8, 9, 15
// and numbers outside 1..20 are no page ("Error: Options"). Any other page
// answers "cancelled" without showing until its page is built.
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
#include "ui/timers.h"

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

    // ---- Page 19: reconnect (own frame; its page is built later).
    PicBox ReconnectFrame{this};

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
    bool pageBuilt() const;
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
    bool shownPage_ = true;
};
