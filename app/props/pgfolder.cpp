// The folder properties page (4): the folder open in the main window, its
// name, colour, icon and information text, what its view shows (content
// type), the list/form layout, the record type it takes, the blocking of
// record operations, its own tool bar and its two scripts. The page reads
// RootNow when it opens and writes it back on Apply; the calendar tabs of a
// calendar folder are pgcalendar.cpp.
#include "actions/actionline.h"
#include "actions/scriptlines.h"
#include "actions/varnames.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/toolbar.h"
#include "core/vbnum.h"
#include "dialogs/datepick.h"
#include "dialogs/dlgutil.h"
#include "dialogs/inputdlg.h"
#include "dialogs/pickers.h"
#include "dialogs/scriptlaunch.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "records/folderops.h"
#include "records/onechange.h"
#include "props/optionsform.h"
#include "props/pglists.h"
#include "props/prinstall.h"
#include "ui/ctlutil.h"
#include "ui/panels.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/uitext.h"
#include "views/dbcmds.h"
#include "views/foldercmds.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

namespace {

// Content types of a folder's view.
constexpr int kContentList = 0;
constexpr int kContentHtml = 1;
constexpr int kContentQuery = 2;
constexpr int kContentCalendar = 3;
// The tool bar slot of the folder's own tool bar.
constexpr size_t kFolderToolbar = 1;

const char* const kBlockKeys[5] = {"root_block_drag", "root_block_delete", "root_block_add", "root_block_clone",
                                   "root_block_reorder"};


// The names the HTML page editor offers while it edits a folder's page.
std::optional<VarNameLists>& htmlPageNames() {
    static std::optional<VarNameLists> names;
    return names;
}

// "Folder id:", the caption of the page's read-only id line.
constexpr int kFolderIdText = 8640;

}  // namespace

std::optional<VarNameLists> prHtmlPageVarNames() { return htmlPageNames(); }

void OptionsForm::buildFolderPage() {
    for (size_t i = 0; i < RootFrame3.size(); ++i) RootFrame3[i] = new PicBox(this);
    for (size_t i = 0; i < RootLab.size(); ++i) RootLab[i] = nullptr;
    const auto lab = [this](size_t i, QWidget* parent, int left, int top, int width) {
        RootLab[i] = new Label(parent);
        RootLab[i]->Move(left, top, width, 300);
    };
    // "rootp": name, icon and colour, information, tool bar.
    lab(0, &RootFrame1, 120, 150, 1500);
    RootNamText.Move(1700, 120, 4600, 315);
    lab(1, &RootFrame1, 120, 600, 1500);
    RootIco.Move(1700, 510, 480, 450);
    RootCol.Move(2280, 555, 600, 360);
    RootSep.Move(120, 1080, 6200, 300);
    RootInfText.Move(120, 1440, 6200, 315);
    lab(3, &RootFrame1, 120, 2010, 1500);
    RootToolbarCombo.Move(1700, 1980, 2700, 315);
    RootToolbarButt.Move(4500, 1950, 1800, 375);
    for (int i = 0; i < 3; ++i) RootToolbarCombo.AddItem("");
    RootIdLab.Move(120, 2490, 1500, 300);
    RootIdLab.setObjectName(QStringLiteral("RootIdLab"));
    RootIdText.Move(1700, 2460, 1500, 315);
    RootIdText.setObjectName(QStringLiteral("RootIdText"));
    RootIdText.setReadOnly(true);
    // "rootp3": the content.
    PicBox& content = *RootFrame3[1];
    RootContCombo = new ComboBox(&content);
    RootContCombo->Move(120, 120, 3000, 315);
    for (int i = 0; i < 6; ++i) RootContCombo->AddItem("");
    lab(4, &content, 120, 570, 1500);
    RootContentLayoutCombo = new ComboBox(&content);
    RootContentLayoutCombo->Move(1700, 540, 3000, 315);
    for (int i = 0; i < 3; ++i) RootContentLayoutCombo->AddItem("");
    RootHTMLText = new TextBox(&content);
    RootHTMLText->Move(1700, 540, 2900, 315);
    for (size_t i = 0; i < RootHTMLButt.size(); ++i) RootHTMLButt[i] = new CommandButton(&content);
    RootHTMLButt[0]->Move(4700, 510, 1600, 375);
    RootHTMLButt[2]->Move(1700, 930, 3000, 375);
    lab(6, &content, 120, 990, 1500);
    RootRecTypeCombo = new ComboBox(&content);
    RootRecTypeCombo->Move(1700, 960, 3000, 315);
    RootRecPic = new PicBox(&content);
    RootRecPic->Move(120, 1380, 6200, 1020);
    for (size_t i = 0; i < RootRecCheck.size(); ++i) {
        RootRecCheck[i] = new CheckBox(RootRecPic);
        RootRecCheck[i]->Move(i % 2 == 0 ? 60 : 3120, 60 + static_cast<int>(i / 2) * 330, 3000, 300);
    }
    lab(2, &content, 120, 570, 1500);
    RootHTMLButt[3]->Move(120, 2490, 4200, 375);
    // "rootp4": the scripts, each check box over the width of the page (its
    // caption is long) with its button below it.
    PicBox& scripts = *RootFrame3[0];
    for (size_t i = 0; i < 2; ++i) {
        RootScriptCheck[i] = new CheckBox(&scripts);
        RootScriptCheck[i]->Move(120, 150 + static_cast<int>(i) * 960, 6000, 300);
    }
    RootHTMLButt[1]->setParent(&scripts);
    RootHTMLButt[4]->setParent(&scripts);
    RootHTMLButt[1]->Move(420, 510, 2000, 375);
    RootHTMLButt[4]->Move(420, 1470, 2000, 375);
    buildCalendarTabs();

    // Captions and fixed lists.
    const std::pair<size_t, std::pair<int, int>> captions[] = {
        {0, {251, 0}}, {1, {251, 1}}, {2, {252, 0}}, {3, {245, 0}}, {4, {2820, 0}}, {6, {3060, 1}}};
    for (const auto& [i, t] : captions) RootLab[i]->SetCaption(txtGet(t.first, prLine(t.second)));
    for (int i = 0; i < 3; ++i) RootContCombo->SetList(i, txtGet(270, prLine(i)));
    // The calendar, chart and no-view entries.
    for (int i = 3; i < 6; ++i) RootContCombo->SetList(i, txtGet(6740, prLine(i - 3)));
    for (int i = 0; i < 3; ++i) RootToolbarCombo.SetList(i, txtGet(247, prLine(i)));
    for (int i = 0; i < 3; ++i) RootContentLayoutCombo->SetList(i, txtGet(2821, prLine(i)));
    glSetCaption(RootScriptCheck[0], txtGet(2395, 0));
    glSetCaption(RootScriptCheck[1], txtGet(2395, 2));
    for (size_t i = 0; i < 5; ++i) glSetCaption(RootRecCheck[i], txtGet(3970, prLine(static_cast<int>(i))));
    RootToolbarButt.SetCaption(txtGet(248, 0));
    RootIdLab.SetCaption(txtGet(kFolderIdText, 0));
    const std::pair<int, int> buttons[] = {{252, 1}, {2395, 1}, {271, 0}, {271, 1}, {2395, 1}};
    for (size_t i = 0; i < 5; ++i) RootHTMLButt[i]->SetCaption(txtGet(buttons[i].first, prLine(buttons[i].second)));
    SetSeparator(RootSep, txtGet(251, 2), false, false, false, "arsel", -1);

    connect(RootContCombo, &ComboBox::Click, this, [this] { RootContComboClick(); });
    connect(&RootToolbarCombo, &ComboBox::Click, this, [this] { RootToolbarComboClick(); });
    connect(&RootToolbarButt, &CommandButton::Click, this, [this] { RootToolbarButtClick(); });
    connect(&RootCol, &PicBox::Click, this, [this] { RootColClick(); });
    connect(&RootIco, &CommandButton::Click, this, [this] { RootIcoClick(); });
    for (int i = 0; i < 2; ++i)
        connect(RootScriptCheck[static_cast<size_t>(i)], &CheckBox::Click, this, [this, i] { RootScriptCheckClick(i); });
    for (int i = 0; i < 5; ++i)
        connect(RootHTMLButt[static_cast<size_t>(i)], &CommandButton::Click, this, [this, i] { RootHTMLButtClick(i); });
}

void OptionsForm::initFolder() {
    const std::string& props = RootNow.props;
    // 1.
    HelpButt.SetVisible(true);
    ApplyButt.SetEnabled(true);
    setWindowTitle(uiToWidget(txtGet(250, 0) + ": " + RootNow.name));
    // 2.
    RootNamText.SetText(RootNow.name);
    RootIdText.SetText(std::to_string(RootNow.id));
    RootCol.SetBackColor(RootNow.backColour);
    glDrawDropButton(RootCol, RootNow.backColour, true);
    RootIco.Tag = RootNow.icon;
    glSetButtonIcon(RootIco, RootNow.icon);
    RootInfText.SetText(ParGet(props, "info"));
    // 3.
    RootHTMLText->SetText(ParGet(props, "html_text"));
    prSelectPosition(*RootContentLayoutCombo, ParGetNum(props, "root_layout"));
    RootToolbarButt.Tag = ParGet(props, "root_toolbar");
    prSelectPosition(RootToolbarCombo, ParGetNum(props, "root_toolbar_show"));
    RootToolbarComboClick();
    RootScriptCheck[0]->SetValue(static_cast<int>(ccValLng(ParGet(props, "root_script_run"))) == 1 ? 1 : 0);
    RootScriptCheck[1]->SetValue(static_cast<int>(ccValLng(ParGet(props, "root_script_reorder"))) == 1 ? 1 : 0);
    RootScriptCheckClick(0);
    RootScriptCheckClick(1);
    RootHTMLButt[1]->Tag = ParGet(props, "root_script");
    RootHTMLButt[4]->Tag = ParGet(props, "root_script_reorder_sc");
    RootHTMLButt[2]->Tag = ParGet(props, "root_query");
    RootHTMLButt[3]->Tag = ParGet(props, "root_norecmsg");
    // 4.
    RootRecTypeCombo->Clear();
    RootRecTypeCombo->AddItem(txtGet(3060, 0));
    RootRecTypeCombo->SetItemData(0, 0);
    glFillFormList(*RootRecTypeCombo, ParGetNum(props, "root_rectype"), true);
    if (RootRecTypeCombo->ListIndex() < 0) RootRecTypeCombo->SetListIndex(0);
    // 5. An absent content type is decided now and kept, Cancel or not.
    if (ParGet(props, "root_content_type").empty())
        ParSet(RootNow.props, "root_content_type", RootHTMLText->Text().empty() ? "0" : "1");
    const int32_t type = ParGetNum(RootNow.props, "root_content_type");
    // The rules run even when the position is the one already selected.
    if (RootContCombo->ListIndex() == type) RootContComboClick();
    prSelectPosition(*RootContCombo, type);
    // 6. The tabs by the stored type.
    MainTab.AddTab("rootp", txtGet(240, 0));
    switch (type) {
    case kContentList: MainTab.AddTab("rootp3", txtGet(3070, 0)); break;
    case kContentHtml: MainTab.AddTab("rootp3", txtGet(3070, 2)); break;
    case kContentQuery: MainTab.AddTab("rootp3", txtGet(3070, 1)); break;
    case kContentCalendar:
        MainTab.AddTab("rootp3a", txtGet(3070, 3));
        MainTab.AddTab("rootp3b", txtGet(3070, 6));
        MainTab.AddTab("rootp3d", txtGet(3070, 4));
        MainTab.AddTab("rootp3c", txtGet(3070, 5));
        break;
    default: break;
    }
    MainTab.AddTab("rootp4", txtGet(250, 2));
    // The blocking boxes show this folder's keys whatever its type: Apply
    // writes them for every type, so a box left from another folder would
    // be stored into this one.
    for (size_t i = 0; i < 5; ++i)
        RootRecCheck[i]->SetValue(static_cast<int>(ccValLng(ParGet(RootNow.props, kBlockKeys[i]))) == 1 ? 1 : 0);
    if (type == kContentCalendar) {
        initCalendar();
    } else {
        data.SetFocusOnCalendarTab = false;
        // A choice of the calendar type on this opening starts a new
        // calendar (no record type), never one left from another folder.
        CalRestoring = true;
        CalCombo[0]->Clear();
        CalCombo[0]->Tag = "0";
        CalRestoring = false;
    }
}

void OptionsForm::RootContComboClick() {
    const int v = RootContCombo->ListIndex();
    RootHTMLButt[0]->SetVisible(v == kContentHtml);
    RootHTMLText->SetVisible(v == kContentHtml);
    RootHTMLButt[2]->SetVisible(v == kContentQuery);
    RootLab[2]->SetVisible(v == kContentHtml);
    for (Control* c : std::initializer_list<Control*>{RootHTMLButt[3], RootRecPic, RootLab[6], RootRecTypeCombo})
        c->SetVisible(v == kContentList);
    RootContentLayoutCombo->SetVisible(v == kContentList || v == kContentQuery);
    RootLab[4]->SetVisible(v == kContentList || v == kContentQuery);
    RootRecPic->lower();
    // A folder with records keeps listing them whatever view is chosen: the
    // user learns it at the choice, not only at Apply.
    // The list then goes back to what the folder will show, so that the
    // page is never left blank under another choice.
    if (!InitRunning && v != kContentList && RootNow.recordCount > 0) {
        suMsgBox(txtGet(2397, 2), vbInformation);
        RootContCombo->SetListIndex(kContentList);
        return;
    }
    if (v == kContentQuery && !neQueryExists(static_cast<int32_t>(ccValLng(RootHTMLButt[2]->Tag))))
        RootHTMLButtClick(2);
}

void OptionsForm::RootScriptCheckClick(int index) {
    const size_t i = static_cast<size_t>(index);
    RootHTMLButt[i == 0 ? 1 : 4]->SetEnabled(RootScriptCheck[i]->Value() == 1);
}

void OptionsForm::RootToolbarComboClick() { RootToolbarButt.SetEnabled(RootToolbarCombo.ListIndex() == 1); }

void OptionsForm::RootToolbarButtClick() {
    // The editor works on slot 1; the main window's folder tool bar keeps
    // what it showed until the folder opens again.
    const ToolbarRec kept = UserToolbars[kFolderToolbar];
    UserToolbars[kFolderToolbar] = glTextToToolbar(RootToolbarButt.Tag);
    cmdEditToolbar(static_cast<int16_t>(kFolderToolbar), 0);
    RootToolbarButt.Tag = glToolbarToText(UserToolbars[kFolderToolbar]);
    UserToolbars[kFolderToolbar] = kept;
}

void OptionsForm::RootColClick() {
    const int32_t colour = suPickColor(RootCol.BackColor());
    RootCol.SetBackColor(colour);
    glDrawDropButton(RootCol, colour, true);
    glSetButtonIcon(RootIco, RootIco.Tag);
}

void OptionsForm::RootIcoClick() {
    RootIco.Tag = suPickIcon(RootIco.Tag, false);
    glSetButtonIcon(RootIco, RootIco.Tag);
}

void OptionsForm::RootHTMLButtClick(int index) {
    switch (index) {
    case 0: {
        // The page text may use the database's variables and the locals the
        // before-showing script sets.
        VarNameLists lists;
        bbClearVarNameLists(lists);
        bbLoadGlobalVarNames(lists.global);
        bbLoadStaticVarNames(lists.statics);
        std::string key;
        ActionParams params;
        if (bbParseActionLine(RootHTMLButt[1]->Tag, key, params) && key == "script" && params[0].size() > 1) {
            ScriptLines lines;
            if (bbScriptFromText(params[0], lines))
                bbCollectScriptVarNames(lines, static_cast<int32_t>(lines.size()), lists.local);
        }
        htmlPageNames() = std::move(lists);
        RootHTMLText->SetText(suEditTextFormula(RootHTMLText->Text(), -1, ""));
        htmlPageNames().reset();
        break;
    }
    case 1:
    case 4: {
        CommandButton& b = *RootHTMLButt[static_cast<size_t>(index)];
        b.Tag = suEditActionScript(b.Tag, "");
        break;
    }
    case 2: {
        const int32_t chosen =
            suPickQuery(static_cast<int32_t>(ccValLng(RootHTMLButt[2]->Tag)), "", "", -1, true);
        RootHTMLButt[2]->Tag = std::to_string(chosen);
        // No query: the folder falls back to a record list.
        if (!neQueryExists(chosen)) RootContCombo->SetListIndex(kContentList);
        break;
    }
    case 3: RootHTMLButt[3]->Tag = suEditTextFormula(RootHTMLButt[3]->Tag, -1, ""); break;
    default: break;
    }
}

bool OptionsForm::applyFolder() {
    // A folder needs a name: refused as a new folder's is, with the General
    // tab shown and nothing stored, so the dialog stays open on the name.
    if (adRefuseEmptyFolderName(RootNamText.Text())) {
        MainTab.SetSelectedKey("rootp");
        suSetFocus(&RootNamText);
        return false;
    }
    std::string& props = RootNow.props;
    // 1. A record type the folder's records contradict is refused.
    const int32_t chosen =
        RootRecTypeCombo->ListIndex() >= 0 ? RootRecTypeCombo->ItemData(RootRecTypeCombo->ListIndex()) : 0;
    bool refused = false;
    if (chosen != ParGetNum(props, "root_rectype") && chosen != 0) {
        for (int32_t i = 0; i < RootNow.recordCount && i < static_cast<int32_t>(RootNow.recordIds.size()); ++i) {
            RecordRec record;
            neLoadAdRec(RootNow.recordIds[static_cast<size_t>(i)], record, false, false);
            if (record.formId != chosen) {
                const int32_t at = frFormIndex(chosen);
                const std::string name = at >= 0 ? FormsTable[static_cast<size_t>(at)].name : std::string();
                suMsgBox(glMsgArg(txtGet(3060, 2), std::string_view(name)), vbExclamation);
                refused = true;
                break;
            }
        }
    }
    if (!refused) ParSet(props, "root_rectype", std::to_string(chosen));
    // 2.
    RootNow.name = RootNamText.Text();
    RootNow.backColour = RootCol.BackColor();
    RootNow.icon = RootIco.Tag;
    // 3.
    ParSet(props, "info", RootInfText.Text());
    ParSet(props, "html_text", RootHTMLText->Text());
    ParSet(props, "root_script_run", std::to_string(RootScriptCheck[0]->Value()));
    ParSet(props, "root_script_reorder", std::to_string(RootScriptCheck[1]->Value()));
    ParSet(props, "root_script", RootHTMLButt[1]->Tag);
    ParSet(props, "root_script_reorder_sc", RootHTMLButt[4]->Tag);
    ParSet(props, "root_query", RootHTMLButt[2]->Tag);
    ParSet(props, "root_norecmsg", RootHTMLButt[3]->Tag);
    ParSet(props, "root_content_type", prPositionText(*RootContCombo, props, "root_content_type"));
    ParSet(props, "root_toolbar", RootToolbarButt.Tag);
    ParSet(props, "root_toolbar_show", prPositionText(RootToolbarCombo, props, "root_toolbar_show"));
    ParSet(props, "root_layout", prPositionText(*RootContentLayoutCombo, props, "root_layout"));
    // 4. A calendar without a record type keeps its calendar keys unwritten
    // but the folder's other settings are stored all the same.
    if (RootContCombo->ListIndex() == kContentCalendar) applyCalendar();
    // 5.
    for (size_t i = 0; i < 5; ++i) ParSet(props, kBlockKeys[i], std::to_string(RootRecCheck[i]->Value()));
    // 6. One change: one the disk refused is told in one plain sentence,
    // RootNow is read back as the store holds it and the dialog stays open
    // with what the user entered.
    OneStoreChange change(StoreChangeKind::ChangeFolder);
    neSaveFolder(RootNow.id, RootNow, false);
    if (!change.stored()) return false;
    cmdUpdateFolderNode(RootNow);
    if (RecordNow.id > 0 && frMainHost()) frShowRecAccess(RecordNow, *frMainHost());
    frSetRoot(RootNow.id, RecordNow.id, 0);
    return true;
}
