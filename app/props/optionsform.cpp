// The properties dialog's frame: load step, Init and its common tail,
// placement, the tab switch, OK, Apply, Cancel, Help and the close box.
#include "props/optionsform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>

#include <ctime>
#include <random>

#include "core/fonttext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/help.h"
#include "dialogs/menuicons.h"
#include "dialogs/options.h"
#include "persist/head.h"
#include "ui/geometry.h"
#include "ui/storedbox.h"
#include "ui/uitext.h"
#include "ui/modal.h"
#include "ui/panels.h"
#include "ui/separator.h"

namespace {

// Design size of the client area and of the tab strip (twips).
constexpr int kClientWidth = 6855;
constexpr int kClientHeight = 4215;
// The strip starts at 120, so it ends at 120 + 3495 = 3615 twips. That leaves 105 twips before the
// button row, which load() puts at 3720.
constexpr int kTabHeight = 3495;

// A plain narrowing cast without a range check. The callers here pass loop counters of 0 to 3.
int16_t line(int n) { return static_cast<int16_t>(n); }

// The main window the dialog is centred on; nullptr without one.
QWidget* mainWindow() {
    // Takes the first visible QMainWindow in the order Qt lists the top-level widgets; hidden ones
    // are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

// A page type that is no page at all.
bool noPage(int16_t page) { return page < 1 || page > 20 || page == 8 || page == 9 || page == 15; }

}  // namespace

// Connects the frame's controls to their handlers, then lets load() build the pages. No page is
// chosen yet: that waits for Setup, whose text change in actText runs Init.
OptionsForm::OptionsForm() {
    setObjectName("OptionsForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(uiTwipsToPx(kClientWidth), uiTwipsToPx(kClientHeight));
    actText.hide();
    connect(&actText, &TextBox::Change, this, [this] { Init(); });
    connect(&MainTab, &TabStrip::Click, this, [this] { MainTabClick(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { OkClick(); });
    connect(&ApplyButt, &CommandButton::Click, this, [this] { ApplyClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelClick(); });
    connect(&HelpButt, &CommandButton::Click, this, [this] { HelpClick(); });
    // The timer stays off until a reconnect page needs it.
    ReconnectTimer.SetEnabled(false);
    load();
}

OptionsForm::~OptionsForm() = default;

// Runs once per window, from the constructor. The order matters: the build functions create the
// controls behind the pointer arrays, which start out null, and both tabFrames() and
// loadCaptions() rely on those pointers. Everything is hidden at the end; Init and MainTabClick
// show what a page needs.
void OptionsForm::load() {
    suEnsureMenuIcon("arsel");  // the separators' icon, from the database's icons
    setWindowTitle(uiToWidget(txtGet(300, 0)));
    // 120 + 6615 = 6735, which leaves the same margin of 120 twips at the right of the 6855 wide
    // client area.
    MainTab.Move(120, 120, 6615, kTabHeight);
    MainTab.setExpanding(false);
    HelpButt.Move(120, 3720, 1215, 375);
    OkButt.Move(2880, 3720, 1215, 375);
    CancelButt.Move(4200, 3720, 1215, 375);
    ApplyButt.Move(5520, 3720, 1215, 375);
    OkButt.setDefault(true);
    // A new page needs its build call here, before the first use of tabFrames(), or its array
    // entries there would still be null.
    buildDesignerPages();
    buildFormatPage();
    buildImagePage();
    buildRuleSetPage();
    buildColourRulesPage();
    buildSheetPage();
    buildFolderPage();
    buildAccessPage();
    buildInputRecPage();
    buildViewOptionsPage();
    buildFileSetPage();
    buildSmallPages();
    buildReconnectPage();
    buildExportPage();
    buildReportPage();
    // The frames over the tab strip, in their load order.
    for (PicBox* frame : tabFrames()) glFramePanel(*frame, MainTab);
    MainTab.setObjectName(QStringLiteral("MainTab"));
    for (PicBox* frame : tabFrames()) frame->setObjectName(QStringLiteral("OptPage"));
    glThemePanel(*RootRecPic);
    // The pages with a frame of their own lie over the whole tab strip.
    for (PicBox* frame : {&RuleSetFrame, &ColRuleFrame, &ReconnectFrame})
        frame->setObjectName(QStringLiteral("OwnPage"));
    for (PicBox* frame : {&RuleSetFrame, &ColRuleFrame}) {
        // The height 3615 is the lower edge of the tab strip, so these two frames cover the strip
        // and leave the button row free.
        frame->Move(0, 0, kClientWidth, 3615);
        glThemePanel(*frame);
    }
    // This frame takes the whole client area, the button row included.
    ReconnectFrame.Move(0, 0, kClientWidth, kClientHeight);
    glThemePanel(ReconnectFrame);
    loadCaptions();
    PleaseWaitFrame.Move(120, 120, 6615, 600);
    SetSeparator(PleaseWaitFrame, "", false, true, false, "", -1);
    PleaseWaitFrame.SetVisible(false);
    for (PicBox* frame : tabFrames()) frame->SetVisible(false);
    for (PicBox* frame : {&RuleSetFrame, &ColRuleFrame, &ReconnectFrame}) frame->SetVisible(false);
    // Puts the strip under its sibling widgets, so that the page frames laid over it are not
    // covered by it.
    MainTab.lower();
}

// The frames that belong to a tab, without the three pages that have a frame of their own. Call it
// only after the build functions. A frame added here also needs its key in the table of
// MainTabClick; FormatFrame is the exception, as FormatTab looks after it.
std::vector<PicBox*> OptionsForm::tabFrames() {
    return {&SheetPropFrame, &AdvViewFrame,    &FontsFrame,      &feFrame,          &arFrame,
            &RootFrame1,     &AccessFrame,     &AccessAddFrame,  RootFrame3[0],     RootFrame3[1],
            RootFrame3[2],   RootFrame3[3],    RootFrame3[4],    RootFrame3[5],     &RSFrame1,
            &RSFrame2,       &RSFrame3,        &ImageFieldFrame, &UFFrame,          &toPropFrame,
            &toMailFrame,    &toMailAdvFrame,  RecInputFrame[0], RecInputFrame[1],  RecInputFrame[2],
            &VAFrame,        &FilesFrame,      &FormatFrame,     UpdateFrame[0],    UpdateFrame[1]};
}

// Fills in the texts that stay the same from one opening to the next. It runs once, from load(),
// whereas the captions of OK, Cancel, Help and Apply are set again at each Init.
void OptionsForm::loadCaptions() {
    // Page 1.
    GridX.SetCaption(txtGet(310, 1));
    GridY.SetCaption(txtGet(310, 2));
    glSetCaption(&ShowGrid, txtGet(310, 3));
    FontButt.SetCaption(txtGet(320, 1));
    SetSeparator(*feSep[0], txtGet(310, 0), false, false, false, "arsel", -1);
    SetSeparator(*feSep[1], txtGet(320, 0), false, false, false, "arsel", -1);
    // Page 2.
    glSetCaption(&aeGridCheck, txtGet(310, 3));
    for (int i = 0; i < 3; ++i) ArLab[static_cast<size_t>(i)]->SetCaption(txtGet(1660, line(i)));
    ArFontButt.SetCaption(txtGet(210, 3));
    SetSeparator(*aeSep[0], txtGet(320, 0), false, false, false, "arsel", -1);
    SetSeparator(*aeSep[1], txtGet(310, 0), false, false, false, "arsel", -1);
    arCombo.Clear();
    arCombo.AddItem(txtGet(1661, 2));
    arCombo.AddItem(txtGet(1661, 3));
    // Page 5.
    FormatLab[0]->SetCaption(txtGet(1594, 0));
    FormatLab[2]->SetCaption(txtGet(1594, 2));
    SetSeparator(*FormatPic[1], txtGet(1594, 1), false, false, false, "arsel", -1);
    SetSeparator(*FormatPic[0], txtGet(1596, 1), false, false, false, "arsel", -1);
    // Page 6.
    ImLabel0.SetCaption(txtGet(152, 4));
    for (size_t i = 0; i < 3; ++i) {
        JPEGOption[i]->setText(uiToWidget(txtGet(153, line(static_cast<int>(i)))));
        SizeOption[i]->setText(uiToWidget(txtGet(153, line(static_cast<int>(i)))));
    }
    SetSeparator(*ImPic[0], txtGet(152, 2), false, false, false, "arsel", -1);
    SetSeparator(*ImPic[1], txtGet(152, 3), false, false, false, "arsel", -1);
    // Page 7.
    RuleSetLab[2]->SetCaption(txtGet(1246, 0));
    RuleSetLab[3]->SetCaption(txtGet(1243, 0));
    ruleButt[0]->SetCaption(txtGet(1244, 0));
    // Index 1 is left out because that place belongs to ruleMenu, which gets its three entries
    // below.
    ruleButt[2]->SetCaption(txtGet(1244, 1));
    ruleButt[3]->SetCaption(txtGet(1244, 2));
    ruleButt[4]->SetCaption(txtGet(1244, 3));
    ruleMenu.ClearItems();
    for (int i = 0; i < 3; ++i) ruleMenu.AddItem(std::to_string(i + 1), txtGet(1245, line(i)));
    // Page 18.
    ColRuleLab1.SetCaption(txtGet(3230, 0));
    ColRuleAddButt.SetCaption(txtGet(3230, 1));
    // Page 10.
    glSetCaption(toLab[1], txtGet(1770, 1));
    toMailBCCText->setToolTip(uiToWidget(txtGet(1764, 2)));
    // Page 12.
    for (size_t i = 0; i < 3; ++i) FilesAddButt[i]->SetCaption(txtGet(2248, line(static_cast<int>(i))));
    FilesMaskButt.SetCaption(txtGet(2250, 0));
    FilesDelButt.SetCaption(txtGet(2250, 1));
    // Page 13.
    for (int i = 0; i < 3; ++i) glSetCaption(ufLab[static_cast<size_t>(i)], txtGet(2201, line(i + 1)));
    glSetCaption(ufLab[3], txtGet(2203, 0));
    for (size_t i = 0; i < 3; ++i) glSetCaption(ufParLab[i], "Arg " + std::to_string(i + 1) + ":");
    glSetCaption(&ufRetCheck, txtGet(2203, 1));
    ufRetText.setToolTip(uiToWidget(txtGet(2203, 2)));
    // Page 17.
    glSetCaption(UpdLab[0], txtGet(2862, 0));
    glSetCaption(UpdLab[1], txtGet(2862, 4));
    glSetCaption(UpdCheck[0], txtGet(2862, 1));
    glSetCaption(UpdCheck[1], txtGet(2862, 2));
    // Page 20.
    glSetCaption(SheetPropCheck[0], txtGet(6000, 0));
    SheetPropLab[0]->SetCaption(txtGet(6000, 1));
    glSetCaption(SheetPropCheck[1], txtGet(6010, 0));
    SheetPropButt[0]->SetCaption(txtGet(6010, 1));
    SheetPropLab[1]->SetCaption(txtGet(6020, 0));
    SheetPropButt[1]->SetCaption(txtGet(6020, 1));
}

// Chooses the page by way of the hidden text box: the page number goes into its Tag, and the
// changed text sets off Init. The generator and the counter are static, so all instances of the
// dialog share them. The counter alone makes each text new, even when the seconds and the random
// number repeat: "37_512_4" is followed by "37_512_5" at worst.
void OptionsForm::Setup(int16_t page) {
    static std::mt19937 random(static_cast<unsigned>(std::time(nullptr)));
    static unsigned counter = 0;
    // Must come before SetText, because Init reads the page number from this Tag.
    actText.Tag = std::to_string(page);
    // A text that differs from the one before, so that its change runs Init.
    actText.SetText(std::to_string(std::time(nullptr) % 60) + "_" + std::to_string(random() % 100000) + "_" +
                    std::to_string(++counter));
}

void OptionsForm::ShowModal() { uiShowModal(*this); }

// Centres the dialog on the main window, working in twips. With a main window 12000 wide at x =
// 1000 and a dialog 6855 wide, left is (12000 - 6855) / 2 + 1000 = 3572. Without a main window the
// position is 0, 0. A dialog opened over the first one is shifted from it instead.
void OptionsForm::placeDialog() {
    const int width = uiPxToTwips(this->width());
    const int height = uiPxToTwips(this->height());
    int left = 0;
    int top = 0;
    if (QWidget* main = mainWindow()) {
        const QRect r = main->frameGeometry();
        left = (uiPxToTwips(r.width()) - width) / 2 + uiPxToTwips(r.x());
        top = (uiPxToTwips(r.height()) - height) / 2 + uiPxToTwips(r.y());
    }
    // The first instance may not exist yet, may be this very window or may be hidden; in each of
    // these cases the centred position stands.
    const OptionsDialogApi* first = OptionsDialogs[0].get();
    if (first && first != this && first->Visible()) {
        // The shared interface offers no position, so the cast gets at the window behind it.
        const auto* firstForm = dynamic_cast<const OptionsForm*>(first);
        if (firstForm) {
            left = uiPxToTwips(firstForm->x()) + 600;
            top = uiPxToTwips(firstForm->y()) + 600;
        }
    }
    move(uiTwipsToPx(left), uiTwipsToPx(top));
}

// Lays the window out anew for each opening. The same window serves one page after another, so
// what an earlier page left behind (cancel mark, buttons, tabs, own frames) is reset before the
// page's branch runs, and the common tail follows the branch because it selects among the tabs the
// branch added.
void OptionsForm::Init() {
    // 1. Buttons.
    data.cancelTag.clear();
    // The defaults for the button row are set ahead of the page branch, so that a branch can still
    // change them.
    HelpButt.SetVisible(false);
    ApplyButt.SetVisible(true);
    ApplyButt.SetEnabled(true);
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    HelpButt.SetCaption(txtGet(5, 0));
    ApplyButt.SetCaption(txtGet(9, 0));
    // 2., 3.
    MainTab.ClearTabs();
    OptTypeNow = static_cast<int16_t>(ccVal(actText.Tag));
    // A count-down of an earlier reconnect page ends with any other page.
    if (OptTypeNow != 19) ReconnectTimer.Tag.clear();
    // 4. Height: fixed by the first Init; the width never changes.
    if (InitialHeight == 0) InitialHeight = uiPxToTwips(height());
    MainTab.SetHeight(kTabHeight);
    // The pages are laid out for this size: the window keeps it (and the
    // desktop offers no resize handle for it).
    setFixedSize(width(), uiTwipsToPx(InitialHeight));
    // 5. The pages with a frame of their own.
    MainTab.SetVisible(true);
    // These three are shown by page type and not by a tab. At most one condition holds, and the
    // other frames, perhaps left visible by the previous page, are hidden.
    RuleSetFrame.SetVisible(OptTypeNow == 7);
    ColRuleFrame.SetVisible(OptTypeNow == 18);
    ReconnectFrame.SetVisible(OptTypeNow == 19);
    // 6., 7.
    placeDialog();
    // Stays set through the page branch and the common tail, so the tab switch made by the tail
    // also runs under it.
    InitRunning = true;
    // 8. The page branch.
    bool ownTab = false;
    switch (OptTypeNow) {
    case 1: initDesigner(); break;
    case 2: initAreaEditor(); break;
    case 3: initReport(); break;
    case 10: initExport(); break;
    case 12: initFileSet(); break;
    case 13: initUserFunction(); break;
    case 17: initUpdatePackage(); break;
    case 19: initReconnect(); break;
    // The only branch that marks its tab as chosen already; the tail then selects none over it.
    case 5: initFormat(); ownTab = true; break;
    case 6: initImageField(); break;
    case 4: initFolder(); break;
    case 7: initRuleSet(); break;
    case 11: initInputRec(); break;
    case 14: initViewOptions(); break;
    case 16: initAccess(); break;
    case 18: initColourRules(); break;
    case 20: initSheet(); break;
    default:
        // The numbers 8, 9, 15 and those outside 1 to 20 end here, since each other number has its
        // case. The common tail still runs for them, but selects no tab.
        if (noPage(OptTypeNow)) suReportFault("Options", "no page for settings kind " + std::to_string(OptTypeNow));
        break;
    }
    // 9. The common tail; 10.
    commonTail(!ownTab && !noPage(OptTypeNow) && MainTab.TabCount() > 0);
    InitRunning = false;
}

// The part of Init shared by all page types. With selectTab false, the requested tab number in
// data is neither used nor reset.
void OptionsForm::commonTail(bool selectTab) {
    // Designer settings from the options.
    fillDesigner();
    // The fonts page's copies.
    FontCopies[1] = ProgramOptions.font1;
    // The index of a copy is also the index of its button in FontButtN; index 0 is not filled.
    FontCopies[2] = ProgramOptions.font2;
    FontCopies[3] = Head.font;  // the folder tree's font
    FontCopies[4] = ProgramOptions.font4;
    FontCopies[5] = ProgramOptions.font5;
    for (size_t i = 1; i <= 5; ++i) FontButtN[i]->SetCaption(suFontDescription(FontCopies[i], 1));
    // Area-editor settings from the options.
    fillAreaEditor();
    if (selectTab) {
        // The requested tab counts from 1, with 0 for no wish, while TabKey counts from 0. With
        // three tabs, 2 gives TabKey(1), while 0 and 5 both become 1 and give TabKey(0).
        int index = data.MainTabSelectedInd;
        // A number beyond the last tab opens the first, as 0 does.
        if (index < 1 || index > MainTab.TabCount()) index = 1;
        // The request is good for one opening; the next starts at the first tab unless a number is
        // set again.
        data.MainTabSelectedInd = 0;
        const std::string key = MainTab.TabKey(index - 1);
        // Selecting the tab already selected fires no click: switch once.
        if (MainTab.SelectedKey() == key) MainTabClick();
        else MainTab.SetSelectedKey(key);
    }
    // The button row at the bottom of the client area.
    const int top = uiPxToTwips(height()) - ApplyButt.Height() - 100;
    for (CommandButton* b : {&ApplyButt, &OkButt, &CancelButt, &HelpButt}) b->SetTop(top);
}

// Shows the frame that belongs to the selected tab and hides the others. A click that arrives
// while a switch is still under way is ignored, so the handler cannot nest.
void OptionsForm::MainTabClick() {
    if (switching_ > 0) return;
    ++switching_;
    const std::string key = MainTab.SelectedKey();
    // The key picks the frame, not the position of the tab, so a page may add its tabs in any
    // order. A key that is not listed and does not begin with "form" leaves all tab frames hidden.
    // Note that "rootp4" is entry 0 of RootFrame3, and the "rootp3" keys are entries 1 to 5.
    const std::pair<const char*, PicBox*> frames[] = {
        {"sheet_prop", &SheetPropFrame}, {"fonts", &FontsFrame},        {"editor", &feFrame},
        {"areaeditor", &arFrame},        {"imf_props", &ImageFieldFrame}, {"rootp", &RootFrame1},
        {"rootp3", RootFrame3[1]},       {"rootp3a", RootFrame3[2]},     {"rootp3b", RootFrame3[3]},
        {"rootp3c", RootFrame3[4]},      {"rootp3d", RootFrame3[5]},     {"rootp4", RootFrame3[0]},
        {"access", &AccessFrame},        {"accessadd", &AccessAddFrame}, {"inputrec0", RecInputFrame[0]},
        {"inputrec1", RecInputFrame[1]}, {"inputrec2", RecInputFrame[2]}, {"va", &VAFrame},
        {"advv", &AdvViewFrame},         {"fileset", &FilesFrame},       {"ufprops", &UFFrame},
        {"update0", UpdateFrame[0]},     {"update1", UpdateFrame[1]},    {"to_props", &toPropFrame},
        {"to_mail", &toMailFrame},       {"to_maila", &toMailAdvFrame},  {"rs_gen", &RSFrame1},
        {"rs_lay", &RSFrame3},           {"rs_prn", &RSFrame2},
    };
    for (const auto& [frameKey, frame] : frames) frame->SetVisible(key == frameKey);
    // rfind with position 0 tests for a prefix. The format tabs share one frame, so it is missing
    // from the table: other keys hide it here, and for a "form" key FormatTab gets the kind taken
    // from the key.
    if (key.rfind("form", 0) != 0) FormatFrame.SetVisible(false);
    else FormatTab(suKeyNumber(key));
    // Has to be reached on every path after the increment; an early return in between would make
    // the dialog ignore all later tab clicks.
    --switching_;
}

// Hands the page's settings over and tells whether the dialog may close. Besides the check of the
// texts, only pages 4 and 10 can refuse, through the result of their own apply functions.
bool OptionsForm::ApplyPage() {
    // Every page's names and texts are stored: one with a letter the
    // database lacks is refused before anything is, its box keeping it.
    if (uiRefuseUnfitIn(*this)) return false;
    switch (OptTypeNow) {
    case 1: applyDesigner(); break;
    case 2: applyAreaEditor(); break;
    case 3: applyReport(); break;
    case 10: return applyExport();
    // Puts the list only into the page data, where the opener finds it.
    case 12: data.files = FilesGetFromList(); break;
    case 13: applyUserFunction(); break;
    case 17: applyUpdatePackage(); break;
    case 5: applyFormat(); break;
    case 6: applyImageField(); break;
    case 4: return applyFolder();
    case 7: applyRuleSet(); break;
    case 11: applyInputRec(); break;
    case 14: applyViewOptions(); break;
    case 20: applySheet(); break;
    // Pages 16, 18 and 19 have no apply branch, so OK just hides the window for them.
    default: break;
    }
    return true;
}

// Hides the window instead of closing it: close() would go through closeEvent, which marks the
// page as cancelled. After a refusal the dialog stays open.
void OptionsForm::OkClick() {
    if (ApplyPage()) hide();
}

// The result is not needed, as the dialog stays open either way.
void OptionsForm::ApplyClick() { ApplyPage(); }

// Puts back the two area-editor options from the values kept in the Tags of their controls. The
// Tags are meaningful for page 2 only, hence the early return for other pages.
void OptionsForm::restoreAreaOptions() {
    if (OptTypeNow != 2) return;
    ProgramOptions.dim = static_cast<int16_t>(ccVal(arCombo.Tag));
    ProgramOptions.argrid = ccVal(GridSlider.Tag);
}

// Also reached by Escape, through reject(). The mark is set before the window is hidden, so that
// the opener finds it when it goes on.
void OptionsForm::CancelClick() {
    data.cancelTag = "1";
    restoreAreaOptions();
    hide();
}

// Opens the help topic of the current page. A page without a topic, such as 17, leaves the string
// empty and nothing opens.
void OptionsForm::HelpClick() {
    std::string topic;
    switch (OptTypeNow) {
    case 4: topic = "folderprops.htm"; break;
    case 5: {
        // Indexed by the format kind, 0 to 5; several kinds share a topic, as 1 and 2 do.
        static const char* formats[] = {"format_math.htm", "format_date.htm", "format_date.htm",
                                        "format_math.htm", "format_text.htm", "format_rset.htm"};
        const int32_t kind = suKeyNumber(MainTab.SelectedKey());
        // Guards the array: a key giving any other number leaves the topic empty.
        if (kind >= 0 && kind <= 5) topic = formats[kind];
        break;
    }
    case 7: topic = "rule.htm"; break;
    case 11: topic = "record_sel.htm"; break;
    case 1: topic = "forms_designer.htm"; break;
    case 2: topic = "rs_options.htm"; break;
    case 3: topic = "rs_options.htm"; break;
    case 6: topic = "forms_designer.htm"; break;
    case 10: topic = "to_editor.htm"; break;
    case 12: topic = "importing.htm#templates"; break;
    case 13: topic = "scripts.htm#vars"; break;
    case 14: topic = "folders.htm"; break;
    case 16: topic = "users.htm#rights"; break;
    case 18: topic = "ts_editor.htm#colours"; break;
    case 19: topic = "sharing.htm#lost"; break;
    case 20: topic = "forms_designer.htm"; break;
    default: break;
    }
    if (!topic.empty()) suShowHelp(topic);
}

void OptionsForm::closeEvent(QCloseEvent* event) {
    // An empty Tag means that no reconnect count-down is running.
    ReconnectTimer.Tag.clear();
    // The close box cancels and hides; the opener still reads the page.
    // Page 2 also puts its options back, as Cancel does, so that the next
    // save does not write what the user backed out of.
    data.cancelTag = "1";
    restoreAreaOptions();
    // Keeps Qt from closing the window itself; hide() below takes it off the screen and the object
    // can be used for the next page.
    event->ignore();
    hide();
}
