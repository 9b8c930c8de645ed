// The script editor window: set-up, Init for its uses, layout, splitter,
// closing, and the debugger view's variables and current line.
#include "scriptwin/scriptform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <memory>

#include "actions/actionline.h"
#include "actions/describe.h"
#include "actions/dispatcher.h"
#include "actions/ftpcreds.h"
#include "actions/scriptrun.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/help.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "scriptwin/scripthtml.h"
#include "scriptwin/scriptlist.h"
#include "sheets/presets.h"
#include "ui/geometry.h"
#include "ui/storedbox.h"
#include "ui/imagelist.h"
#include "ui/keys.h"
#include "ui/modal.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Design places (twips) of the controls the layout keeps in place.
constexpr int kSfMargin = 60;
constexpr int kSfBarHeight = 390;   // the tool bars above the panes
// With a bar height of 390 the panes start at 450 twips. The list and the debugger's variables
// frame use the same top, so they line up with the tree strip.
constexpr int kSfPaneTop = kSfBarHeight + 60;
// Starting width only: the splitter changes the strip's own width later, and LayoutWindow works
// from that, not from this constant.
constexpr int kSfTreeStripWidth = 3300;
constexpr int kSfTreeTop = 870;
constexpr int kSfButtonHeight = 375;
constexpr int kSfPanelHeight = 495;
constexpr int kSfSepWidth = 120;
constexpr int kSfSplitMin = 2700;   // narrowest tree pane
constexpr int kSfSplitSpare = 1000; // the list keeps at least this much

QString sfText(const std::string& text) { return uiToWidget(text); }

// A null action is skipped silently, so a menu entry that buildMenus has not made yet would simply
// stay without text.
void sfSetCaption(QAction* action, int16_t id, int16_t line) {
    if (action) action->setText(sfText(txtGet(id, line)));
}
void sfSetMenuCaption(QMenu& menu, int16_t id, int16_t line) { menu.setTitle(sfText(txtGet(id, line))); }

// Holder of the program-wide form. The pointer is a local static, built on the first call and
// empty until swScriptForm fills it. swUnloadScriptForm destroys the form but leaves the holder
// usable, so a later swScriptForm makes a new one.
std::unique_ptr<ScriptForm>& sfInstance() {
    static std::unique_ptr<ScriptForm> form;
    return form;
}

}  // namespace

// Sets up what stays the same for the window's whole life: controls, menus, captions and
// connections. What differs between uses is left to Init, which runs again at each opening. Places
// are in twips and many are only starting values that LayoutWindow replaces.
ScriptForm::ScriptForm() {
    setObjectName(QStringLiteral("ScriptForm"));
    setSizeGripEnabled(true);
    // Controls named for tests and the window checks.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {&ruleBar, "ruleBar"}, {&sLineList, "sLineList"}, {&TreeStrip, "TreeStrip"},
             {&TreeFrame, "TreeFrame"}, {&BrowseTree, "BrowseTree"}, {&ScriptTree, "ScriptTree"},
             {&ScriptUFTree, "ScriptUFTree"}, {&EmptyScriptPic, "EmptyScriptPic"}, {&VSepPic, "VSepPic"},
             {&TreeCloseButt, "TreeCloseButt"}})
        w->setObjectName(QLatin1String(name));
    // Must come before loadCaptions and the connections below, since both work through the action
    // pointers that are set here.
    buildMenus();
    ruleBar.Move(kSfMargin, 0, 6000, kSfBarHeight);
    ruleBar.SetImageList(uiMenuImages());
    // The loop index is also the line in text 1796, so the order of the keys must follow that
    // text. The keys double as picture keys and are repeated in kBarSigns.
    for (int i = 0; i < 6; ++i) {
        static const char* const keys[] = {"add_action", "add_variable", "add_rule", "add_goto", "add_comment", "del"};
        ruleBar.AddButton(keys[i], keys[i], txtGet(1796, static_cast<int16_t>(i)));
    }
    ruleBar.AddButton("ufline", "", {}, Toolbar::tbrSeparator);
    ruleBar.AddButton("ufprops", "ufprops", txtGet(1796, 6));
    DebugBar.Move(kSfMargin, 0, 6000, kSfBarHeight);
    DebugBar.SetImageList(uiMenuImages());
    // The digit in the key is the answer code that the ButtonClick handler passes on, while the
    // texts count from 0: "debug3" takes text 2380/2 and answers 3.
    for (int i = 1; i <= 5; ++i)
        DebugBar.AddButton("debug" + std::to_string(i), "debug" + std::to_string(i),
                           txtGet(2380, static_cast<int16_t>(i - 1)));
    // The trees and their frame are siblings of the strip, not its children, so the strip goes to
    // the bottom of the stack to keep it from covering them.
    TreeStrip.lower();
    TreeStrip.Move(kSfMargin, kSfPaneTop, kSfTreeStripWidth, 3000);
    TreeFrame.Move(kSfMargin + 60, kSfTreeTop, kSfTreeStripWidth - 100, 2500);
    TreeFrame.setFlat(true);
    for (TreeViewCtl* tree : {&BrowseTree, &ScriptTree, &ScriptUFTree})
        tree->Move(kSfMargin + 60, kSfTreeTop + 60, kSfTreeStripWidth - 200, 2400);
    TreeCloseButt.Move(kSfMargin + kSfTreeStripWidth - 300, kSfPaneTop, 300, 300);
    TreeCloseButt.SetCaption("x");
    DebugVarsFrame.Move(kSfMargin, kSfPaneTop, kSfTreeStripWidth, 3000);
    DebugVarsSep.Move(0, 0, kSfTreeStripWidth, 300);
    DebugVarsList.Move(60, 360, kSfTreeStripWidth - 120, 2500);
    sLineList.Move(kSfMargin + kSfTreeStripWidth + kSfSepWidth, kSfPaneTop, 6000, 4000);
    VSepPic.setCursor(Qt::SizeHorCursor);
    // The bar has no mouse handling of its own here; eventFilter turns presses and moves on it
    // into the splitter drag.
    VSepPic.installEventFilter(this);
    StandartPanelPic.Move(0, 0, 3900, kSfPanelHeight);
    OkButt.Move(0, 60, 1200, kSfButtonHeight);
    CancelButt.Move(1300, 60, 1200, kSfButtonHeight);
    HelpButt.Move(2600, 60, 1200, kSfButtonHeight);
    DebugPanelPic.Move(0, 0, 1500, kSfPanelHeight);
    DebugButt.Move(0, 60, 1400, kSfButtonHeight);
    // The button strips are rows of buttons on the window's face, without a
    // frame of their own; the empty script's box has one plain line all round
    // (a sunken panel showed only its dark top and left edges).
    StandartPanelPic.SetBorderStyle(0);
    DebugPanelPic.SetBorderStyle(0);
    EmptyScriptPic.setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    EmptyScriptPic.setLineWidth(1);
    EmptyScriptPic.Move(0, 0, 4200, 1500);
    esLab.Move(120, 120, 3960, 600);
    esLab.setAlignment(Qt::AlignCenter);
    ActionButt.Move(900, 840, 2400, kSfButtonHeight);
    SHTreeButt.Move(kSfMargin, 0, 1800, kSfButtonHeight);
    DelLineButt.Move(0, 0, 1200, kSfButtonHeight);
    DelLineButt.SetVisible(false);
    OkButt.setDefault(true);
    OkButt.setAutoDefault(true);
    loadCaptions();

    // Window load: Paste waits for lines on the clipboard; the user
    // functions menu shows; the debugger's variables list.
    mnuEdit2.Item(2).setEnabled(false);
    mnuUFunctions.menuAction()->setVisible(true);
    grSetupPlainList(DebugVarsList, 2.0f);
    {
        // The columns are added in the order fillDebugVars writes them: name as column 1, value as
        // column 2.
        GridStore& m = DebugVarsList.Model();
        m.SetHeaderRows(1);
        for (auto [key, line] : {std::pair{"name", 1}, std::pair{"value", 2}}) {
            const int col = m.AddColumn(key);
            m.Column(col).caption = txtGet(2388, static_cast<int16_t>(line));
            m.Column(col).width = 1500;
            m.Column(col).style.font.name = "Courier";
        }
        DebugVarsList.SetStretchLastColumn(true);
    }
    BrowseTree.SetImageList(uiMenuImages());
    swSetupLineList(sLineList);

    connect(&OkButt, &CommandButton::Click, this, &ScriptForm::OkClick);
    connect(&CancelButt, &CommandButton::Click, this, &ScriptForm::CancelClick);
    connect(&HelpButt, &CommandButton::Click, this, &ScriptForm::HelpClick);
    // Gives the same answer as the bar's "debug1" button and as closing the window in the debugger
    // view.
    connect(&DebugButt, &CommandButton::Click, this, [this] { CloseDebugWnd(1); });
    connect(&SHTreeButt, &CommandButton::Click, this, &ScriptForm::ToggleTreePane);
    connect(&TreeCloseButt, &CommandButton::Click, this, &ScriptForm::ToggleTreePane);
    connect(&TreeStrip, &TabStrip::Click, this, &ScriptForm::ApplyTreeTab);
    connect(&DebugBar, &Toolbar::ButtonClick, this, [this](const std::string& key) {
        // Accepts exactly "debug" and one digit from 1 to 5, so no other key can produce an answer
        // code; "debug4" becomes 4.
        if (key.size() == 6 && key.rfind("debug", 0) == 0 && key[5] >= '1' && key[5] <= '5')
            CloseDebugWnd(static_cast<int16_t>(key[5] - '0'));
    });
    connect(mnuSave, &QAction::triggered, this, &ScriptForm::OkClick);
    connect(mnuQuit, &QAction::triggered, this, &ScriptForm::CancelClick);
    connect(mnuScriptHTML, &QAction::triggered, this, &ScriptForm::ExportHtml);
    connect(mnuHelp2, &QAction::triggered, this, &ScriptForm::HelpClick);
    connect(&mnuDebug2, &MenuArray::Click, this, [this](int index) {
        // The indexes are those given in buildMenus; 2 and 4 are separators and have nothing to
        // run.
        switch (index) {
        case 0: DebugStart(false); break;
        case 1: DebugStart(true); break;
        case 3: ToggleBreakpoint(); break;
        case 5: ToggleStopOnBreakpoints(); break;
        default: break;
        }
    });

    wireLineEditing();
    wireTrees();

    // The menu bar's height is added because LayoutWindow takes it off again, which leaves about
    // 6600 twips for the client area.
    resize(uiTwipsToPx(10200), uiTwipsToPx(6600) + MenuBar.sizeHint().height());
}

ScriptForm::~ScriptForm() = default;

// Creates the menus and entries without text; loadCaptions fills them in afterwards. The order of
// the calls is the order on screen, and the array indexes used here return in loadCaptions and in
// the click handlers, so they have to change together.
void ScriptForm::buildMenus() {
    // LayoutWindow places the bar itself and reserves its height, which needs a bar inside the
    // window rather than the platform's shared one.
    MenuBar.setNativeMenuBar(false);
    MenuBar.addMenu(&mnuScript);
    mnuSave = mnuScript.addAction(QString());
    mnuScriptHTML = mnuScript.addAction(QString());
    mnuDelete = mnuScript.addAction(QString());
    mnuLine123 = mnuScript.addSeparator();
    mnuQuit = mnuScript.addAction(QString());
    MenuBar.addMenu(&mnuDebug);
    for (int i = 0; i <= 5; ++i) mnuDebug2.Item(i);
    mnuDebug2.Item(2).setSeparator(true);
    mnuDebug2.Item(4).setSeparator(true);
    mnuDebug2.Item(5).setCheckable(true);
    mnuDebug2.Item(0).setShortcut(QKeySequence(Qt::Key_F5));
    mnuDebug2.Item(1).setShortcut(QKeySequence(Qt::Key_F8));
    mnuDebug2.Item(3).setShortcut(QKeySequence(Qt::Key_F9));
    MenuBar.addMenu(&mnuEditM);
    mnuEdit = mnuEditM.addAction(QString());
    mnuHS = mnuEditM.addAction(QString());
    mnuHS->setShortcut(QKeySequence(Qt::Key_F2));
    mnuCommentLine = mnuEditM.addAction(QString());
    mnuCommentLine->setShortcut(QKeySequence(Qt::Key_F4));
    mnuEditM.addSeparator();
    for (int i = 0; i <= 3; ++i) mnuEdit2.Item(i);
    MenuBar.addMenu(&mnuAdd);
    mnuAdd2.Item(0);
    mnuAdd2.Item(1);
    mnuAdd.addMenu(&mnuAddIf);
    // Index 6 is left out on purpose of the numbering: the index is also the line in text 1783
    // and, plus 1, the value of PendingLineCommand, so closing the gap would shift both.
    // loadCaptions walks the same list.
    for (int i : {2, 3, 4, 5, 7}) mnuAddIf2.Item(i);
    mnuAdd.addMenu(&mnuAddVar);
    for (int i = 0; i <= 4; ++i) mnuAddVar2.Item(i);
    mnuAdd.addMenu(&mnuAddGoTo);
    for (int i = 0; i <= 5; ++i) mnuAddGoTo2.Item(i);
    MenuBar.addMenu(&mnuUFunctions);
    mnuUFIns = mnuUFunctions.addAction(QString());
    mnuUFNew = mnuUFunctions.addAction(QString());
    mnuUFEdit = mnuUFunctions.addAction(QString());
    // The pointer is kept so that Init can hide this separator together with the two entries below
    // it when no user function is edited.
    mnuLineUF = mnuUFunctions.addSeparator();
    mnuUFProps = mnuUFunctions.addAction(QString());
    mnuUFDelete = mnuUFunctions.addAction(QString());
    MenuBar.addMenu(&mnuHelp);
    mnuHelp2 = mnuHelp.addAction(QString());
    mnuHelp2->setShortcut(QKeySequence(Qt::Key_F1));
}

// Runs once, from the constructor. The captions of OK, Cancel and the quit entry are missing here
// because they depend on the use, and Init sets them each time.
void ScriptForm::loadCaptions() {
    DebugButt.SetCaption(txtGet(2380, 0));
    sfSetMenuCaption(mnuDebug, 2385, 0);
    for (int i = 0; i <= 5; ++i) mnuDebug2.SetCaption(i, txtGet(2386, static_cast<int16_t>(i)));
    for (int i = 0; i <= 4; ++i) mnuAddVar2.SetCaption(i, txtGet(4820, static_cast<int16_t>(i)));
    sfSetCaption(mnuDelete, 2360, 0);
    HelpButt.SetCaption(txtGet(5, 0));
    sfSetMenuCaption(mnuHelp, 5, 0);
    sfSetCaption(mnuHelp2, 5, 1);
    ActionButt.SetCaption(txtGet(1796, 0) + "...");
    esLab.SetCaption(txtGet(1792, 0));
    SHTreeButt.SetCaption(txtGet(2272, 0));
    sfSetCaption(mnuUFProps, 2201, 0);
    sfSetCaption(mnuUFDelete, 2206, 0);
    sfSetMenuCaption(mnuUFunctions, 2200, 0);
    sfSetCaption(mnuUFIns, 2200, 1);
    sfSetCaption(mnuUFNew, 2200, 2);
    sfSetCaption(mnuUFEdit, 2200, 3);
    sfSetCaption(mnuHS, 1784, 3);
    sfSetCaption(mnuCommentLine, 1784, 4);
    sfSetCaption(mnuEdit, 1784, 1);
    DelLineButt.SetCaption(txtGet(1784, 2));
    sfSetMenuCaption(mnuScript, 1782, 0);
    sfSetCaption(mnuSave, 1782, 1);
    sfSetMenuCaption(mnuAdd, 1783, 0);
    for (int i : {2, 3, 4, 5, 7}) mnuAddIf2.SetCaption(i, txtGet(1783, static_cast<int16_t>(i)));
    mnuAdd2.SetCaption(0, txtGet(1790, 0));
    mnuAdd2.SetCaption(1, txtGet(1790, 2));
    sfSetMenuCaption(mnuAddIf, 1790, 1);
    sfSetMenuCaption(mnuAddVar, 1790, 3);
    sfSetMenuCaption(mnuAddGoTo, 1790, 4);
    for (int i = 0; i <= 5; ++i) mnuAddGoTo2.SetCaption(i, txtGet(1795, static_cast<int16_t>(i)));
    sfSetMenuCaption(mnuEditM, 1787, 0);
    for (int i = 0; i <= 3; ++i) mnuEdit2.SetCaption(i, txtGet(1787, static_cast<int16_t>(i + 1)));
    sfSetCaption(mnuScriptHTML, 2625, 0);
}

namespace {

// The editor's bar buttons and the sign drawn for each when the open
// database's icons have no picture of that key.
struct BarSign {
    // Must equal the picture key given to AddButton in the constructor; otherwise the sign is
    // added under a key no button asks for.
    const char* key;
    // UTF-8 text, decoded by barSign when it is drawn.
    const char* sign;
};
// Covers each picture key of both bars. A new bar button needs a row here as well, or it has no
// fallback picture.
constexpr BarSign kBarSigns[] = {
    {"add_action", "+"}, {"add_variable", "x="}, {"add_rule", "?"}, {"add_goto", "\u2192"},
    {"add_comment", "//"}, {"del", "\u2715"}, {"ufprops", "f"}, {"debug1", "\u25B6"},
    {"debug2", "\u2193"}, {"debug3", "\u21B7"}, {"debug4", "\u25A0"}, {"debug5", "\u23F5"},
};

QImage barSign(const char* sign) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the sign is painted over it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 60, 130));
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8(sign));
    return image;
}

// Gives the bar buttons a picture: the database's own when it has one,
// else the drawn sign, so that no button shows empty.
void sfEnsureBarPictures(Toolbar& ruleBar, Toolbar& debugBar) {
    // An index of 0 is taken as a missing picture. Only such keys are added, so pictures of the
    // database are not replaced, although this runs at each Init.
    ImageList* images = uiMenuImages();
    if (!images) return;
    for (const BarSign& b : kBarSigns)
        if (images->IndexOf(b.key) == 0) images->Add(b.key, barSign(b.sign));
    ruleBar.SetImageList(images);
    debugBar.SetImageList(images);
}

}  // namespace

// Works in stages whose order matters. It first puts everything back to the plain editor, since
// one window serves several uses in turn, then applies the designer or debugger differences, then
// lets a user function's body replace the text. Only after that are lines, trees and tabs loaded,
// the debugger's line marked and the window laid out. Besides an action line, actSS may be the
// keywords "script_designer" or "debug".
void ScriptForm::Init(const std::string& actSS, int32_t uFunctionID, const std::string& newVars) {
    // A working copy, because the two keywords are not action lines and must be emptied before the
    // text is parsed, while actSS itself is still compared below.
    std::string work = actSS;
    sfEnsureBarPictures(ruleBar, DebugBar);
    UserFunctionID = uFunctionID;

    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    sfSetCaption(mnuQuit, 1782, 3);
    IsScriptDesigner = false;
    // Enabled again only in the last branch, so the designer and the debugger view leave OK
    // disabled as well as hidden.
    OkButt.SetEnabled(false);
    // OK, Cancel and Help from the panel's left; the designer has no OK
    // (its Cancel, captioned OK, closes it and stores the shown script).
    OkButt.SetVisible(true);
    CancelButt.SetLeft(1300);
    HelpButt.SetLeft(2600);
    StandartPanelPic.SetWidth(3900);
    DebugView = false;
    ruleBar.SetVisible(true);
    StandartPanelPic.SetVisible(true);
    DebugBar.SetVisible(false);
    DebugPanelPic.SetVisible(false);
    DebugVarsFrame.SetVisible(false);

    // Becomes true only for a debugger stop whose lines did not change since the last one; then
    // the list, trees and tabs stay as they are and only the marked line moves.
    bool keepLines = false;
    if (actSS == "script_designer") {
        CancelButt.SetCaption(txtGet(372, 0));
        sfSetCaption(mnuQuit, 2355, 2);
        IsScriptDesigner = true;
        OkButt.SetVisible(false);
        CancelButt.SetLeft(0);
        HelpButt.SetLeft(1300);
        StandartPanelPic.SetWidth(2600);
        work.clear();
        ScriptDesignerIDNow.clear();
    } else if (actSS == "debug") {
        DebugView = true;
        DebugPanelPic.SetVisible(true);
        DebugBar.SetVisible(true);
        DebugVarsFrame.SetVisible(true);
        StandartPanelPic.SetVisible(false);
        ruleBar.SetVisible(false);
        work.clear();
        // The flag is read and cleared together, so one change causes one rebuild and the next
        // stop can reuse the list.
        const bool changed = DebugLines.changed;
        DebugLines.changed = false;
        fillDebugVars();
        keepLines = !changed;
    } else {
        OkButt.SetEnabled(true);
    }

    for (QMenu* menu : {&mnuScript, &mnuDebug, &mnuEditM, &mnuAdd, &mnuUFunctions})
        menu->menuAction()->setEnabled(!DebugView);
    SHTreeButt.SetVisible(!DebugView);
    ShowScriptTree = !DebugView;
    mnuLine123->setVisible(!IsScriptDesigner);
    mnuSave->setVisible(!IsScriptDesigner);
    mnuDebug.menuAction()->setVisible(IsScriptDesigner);

    SetDebugMode(static_cast<int16_t>(ParGetNum(Head.props, "script_debug_mode")));

    const bool function = UserFunctionID > 0;
    mnuUFDelete->setVisible(function);
    mnuUFProps->setVisible(function);
    mnuLineUF->setVisible(function);
    ruleBar.SetButtonVisible("ufprops", function);
    ruleBar.SetButtonVisible("ufline", function);
    if (function) {
        // The table position is looked up from the id at each opening. If the result lies outside
        // the table, the body is empty and the window opens without lines.
        UserFunctionIndex = suUserFunctionIndex(UserFunctionID);
        work = UserFunctionIndex >= 0 && static_cast<size_t>(UserFunctionIndex) < UserFunctionList.items.size()
                   ? UserFunctionList.items[static_cast<size_t>(UserFunctionIndex)].action
                   : std::string{};
    }

    // Needs the designer and debugger flags and UserFunctionIndex, so it cannot run before they
    // are set above.
    SetFormCaption();

    if (!keepLines) {
        if (!work.empty()) {
            // OpenedAction receives the parsed line and is also what CancelClick hands back. A
            // line with a key other than "script" has its p0 dropped, so it opens without lines.
            bbActionRecFromLine(work, OpenedAction);
            if (OpenedAction.key != "script")
                OpenedAction.p[0].clear();
            else
                PredefinedVars = OpenedAction.p[1];
        } else {
            OpenedAction.p[0].clear();
        }
        ScriptLineCount = 0;
        // A text of no or one character counts as no script and is not given to the reader.
        if (OpenedAction.p[0].size() > 1) {
            // A text the reader refuses opens as an empty script, so that OK
            // never stores the previous script's lines in this place.
            ScriptLines read;
            if (bbScriptFromText(OpenedAction.p[0], read)) {
                Lines = std::move(read);
                // The count has 16 bits, so it is capped: 40000 lines read give 32767 instead of a
                // number that wraps to a negative one.
                ScriptLineCount = static_cast<int16_t>(std::min<size_t>(Lines.size(), INT16_MAX));
            }
        }
        // Lines still holds the previous use's script when nothing was read, because the window is
        // reused.
        if (ScriptLineCount == 0) Lines.clear();
        if (!newVars.empty()) PredefinedVars = newVars;
        // Set even when the text was empty or had another key, so that a cancelled edit still
        // hands back a script record.
        OpenedAction.key = "script";

        swSetupLineList(sLineList);
        if (DebugView) {
            // Takes the smaller of the stated count and the lines really held, and at least 0: a
            // count of 12 with 10 lines gives 10, a count of -1 gives 0. The copy below relies on
            // this, as it would otherwise run past the end.
            ScriptLineCount = static_cast<int16_t>(std::clamp<int32_t>(
                std::min<int32_t>(DebugLines.count, static_cast<int32_t>(DebugLines.lines.size())), 0,
                INT16_MAX));
            Lines.assign(DebugLines.lines.begin(), DebugLines.lines.begin() + ScriptLineCount);
        }
        RefreshLineList(-1);
        SetScriptTree();
        // Tabs are built anew because the browse tab exists only in the designer, where it comes
        // first.
        TreeStrip.ClearTabs();
        if (IsScriptDesigner) {
            SetBrowseList();
            TreeStrip.AddTab("browse", txtGet(2355, 0));
        }
        TreeStrip.AddTab("vars", txtGet(2273, 0));
        TreeStrip.AddTab("ufs", txtGet(2273, 1));
        // Only ever widens the pane, so a width chosen with the splitter survives the next
        // opening. It has to follow AddTab, since the minimum depends on the tabs' size.
        TreeStrip.SetWidth(std::max(TreeStrip.Width(), treePaneMinWidth()));
        ApplyTreeTab();
    }

    swSetDebugSelection(sLineList, DebugView);
    if (DebugView) {
        // The old mark needs removing only when the rows were kept, as rebuilt rows start fresh.
        // For example, after a stop at row 3 and now at row 5, row 3 is unmarked, row 5 marked and
        // LastDebugRow becomes 5.
        if (keepLines && LastDebugRow >= 0 && LastDebugRow < ScriptLineCount)
            swMarkStoppedLine(sLineList, Lines, ScriptLineCount, LastDebugRow, false);
        sLineList.Model().ClearSelection();
        const int32_t current = DebugLines.currentLine;
        SelectLine(static_cast<int16_t>(current));
        swMarkStoppedLine(sLineList, Lines, ScriptLineCount, current, true);
        LastDebugRow = current;
    }

    // Comes after the flags and tabs are settled, because the layout reads ShowScriptTree,
    // DebugView and the strip's width.
    LayoutWindow();
    mnuDelete->setEnabled(IsScriptDesigner);
    EditCommand(-1);
}

// Lists the variables of the stopped run: those of the debugged script first, then global, then
// static ones. Nothing is merged, so a name present in two frames gets two rows.
void ScriptForm::fillDebugVars() {
    GridStore& m = DebugVarsList.Model();
    m.RemoveAllRows();
    for (const VarFrame* frame : {&DebugVarFrame, &GlobalVars, &StaticVars}) {
        for (const VarEntry& e : frame->entries) {
            // Data rows count from 1: with none yet the first entry becomes row 1, and the row
            // must exist before its cells are set.
            const int32_t row = m.DataRows() + 1;
            m.SetDataRows(row);
            m.SetCell(row, 1, bbVarRef(e.name));
            m.SetCell(row, 2, e.value);
        }
    }
}

void ScriptForm::SaveScript() {
    // Clear FTP passwords of older lines are kept for this user, never in
    // the saved script.
    for (ScriptLine& line : Lines) bbMoveActionLineSecrets(line.text);
    // The text is built from the same Lines the loop above changes in place, so the loop has to
    // run first. Only ScriptLineCount lines are passed on as the script.
    CurrentAction.key = "script";
    CurrentAction.p[0] = bbScriptToText(ScriptLineCount, Lines);
    CurrentAction.p[1] = PredefinedVars;
}


int16_t ScriptForm::sLineNow() const {
    const GridStore& m = sLineList.Model();
    if (m.DisplayRows() == 0) return -1;
    const int32_t index = sLineList.RowIndex();
    // A list with rows but no current one counts as being on the first line, so -1 strictly means
    // an empty list.
    return index < 0 ? int16_t{0} : static_cast<int16_t>(index);
}

// Starts from empty lists so that names of deleted lines do not linger, then gathers them by
// origin. The shared copy stays filled until OkClick or CancelClick empties it.
void ScriptForm::SetVL3() {
    NameLists = VarNameLists{};
    bbLoadGlobalVarNames(NameLists.global);
    bbLoadStaticVarNames(NameLists.statics);
    bbCollectScriptVarNames(Lines, ScriptLineCount, NameLists.local);
    bbCollectUserFunctionVarNames(NameLists.userFunction, UserFunctionID, PredefinedVars);
    SharedVarNameLists = NameLists;
}


void ScriptForm::SetDebugMode(int16_t isDebug) {
    ParSet(Head.props, "script_debug_mode", std::to_string(isDebug));
    // Any value other than 1 leaves the entry without a tick, though it is stored as given.
    mnuDebug2.Item(5).setChecked(isDebug == 1);
}

void ScriptForm::CloseDebugWnd(int16_t code) {
    // Set before the window is hidden, because hiding ends the modal run and the opener reads the
    // code right after it.
    DebugCloseRes = code;
    if (DebugFromDesigner)
        DebugFromDesignerGo = true;
    else
        hide();
}

void ScriptForm::RefreshLineList(int16_t s) {
    GridStore& m = sLineList.Model();
    sLineList.SetRedraw(false);
    m.RemoveAllRows();
    // Guards against a count larger than the lines held, so ShowLine is not asked for a line that
    // is not there.
    const int32_t count = std::min<int32_t>(ScriptLineCount, static_cast<int32_t>(Lines.size()));
    m.SetDataRows(count);
    for (int32_t i = 0; i < count; ++i) ShowLine(sLineList, Lines, count, i);
    // With 5 lines, s = 2 selects index 2, while s = 7 or s = -1 selects index 4, the last one.
    if (count > 0) SelectLine(s < 0 || s >= count ? static_cast<int16_t>(count - 1) : s);
    const bool any = count > 0;
    mnuEdit->setEnabled(any);
    DelLineButt.SetEnabled(any);
    // Paste, item 2, is left out: it depends on the line clipboard rather than on this script, and
    // EditCommand(-1) updates it.
    for (int i : {0, 1, 3}) mnuEdit2.Item(i).setEnabled(any);
    sLineList.SetRedraw(true);
    EmptyScriptPic.SetVisible(!any);
    // The panel is a sibling of the list and lies in the middle of its area, so it has to be
    // brought to the front to be seen.
    if (!any) EmptyScriptPic.raise();
}

void ScriptForm::SelectLine(int16_t index) {
    // An index outside the list changes nothing, so callers may pass an unchecked one, as Init
    // does with the debugger's current line.
    if (index < 0 || index >= sLineList.Model().DisplayRows()) return;
    sLineList.SetRowIndex(index);
    sLineList.EnsureVisible(index);
}

bool ScriptForm::CheckScript() {
    const ScriptCheckFailure failure = swCheckScriptLines(Lines, ScriptLineCount);
    if (failure.line < 0) return true;
    // Selected before the message opens, so that the offending line can be seen behind it.
    SelectLine(static_cast<int16_t>(failure.line));
    suMsgBox(failure.message, vbExclamation);
    return false;
}

// The uses are tested in a fixed order, with the designer first, so its title wins over the
// others. A user function is titled with its name and parameter list.
void ScriptForm::SetFormCaption() {
    std::string caption;
    if (IsScriptDesigner) {
        caption = txtGet(1780, 0) + " - " + ScriptTitle;
    } else if (DebugView) {
        caption = txtGet(2390, 0);
    } else if (UserFunctionID <= 0) {
        caption = txtGet(1780, 0);
    } else {
        const UserFunctionRec* f =
            UserFunctionIndex >= 0 && static_cast<size_t>(UserFunctionIndex) < UserFunctionList.items.size()
                ? &UserFunctionList.items[static_cast<size_t>(UserFunctionIndex)]
                : nullptr;
        caption = f ? f->name : std::string{};
        caption += " (";
        // With parn 2, the names parname0 and parname1 follow each other with a comma between
        // them; with parn 0 the brackets stay empty. A function not found gives an empty name and
        // no parameters.
        const int32_t parn = f ? ParGetNum(f->props, "parn") : 0;
        for (int32_t i = 0; i < parn; ++i) {
            if (i > 0) caption += ", ";
            caption += bbVarRef(ParGet(f->props, "parname" + std::to_string(i)));
        }
        caption += ")";
    }
    setWindowTitle(sfText(caption));
}

// The three trees lie at the same place, so at most one may show. With the pane hidden, or no
// matching tab, none does.
void ScriptForm::ApplyTreeTab() {
    const std::string key = TreeStrip.SelectedKey();
    ScriptUFTree.SetVisible(key == "ufs" && ShowScriptTree);
    ScriptTree.SetVisible(key == "vars" && ShowScriptTree);
    BrowseTree.SetVisible(key == "browse" && ShowScriptTree);
}

void ScriptForm::ToggleTreePane() {
    ShowScriptTree = !ShowScriptTree;
    // LayoutWindow only hides trees and never shows one, so the tree of the chosen tab has to be
    // brought back here when the pane opens.
    ApplyTreeTab();
    LayoutWindow();
    ParSet(Head.props, "def_scripttree_show", ShowScriptTree ? "True" : "False");
}

// Places everything by hand, as the form uses no Qt layout. The tree strip's width is the one free
// value, set by the splitter, and the remaining widths and positions to its right follow from it
// and the client size. Sizes are kept from going negative in a very small window.
void ScriptForm::LayoutWindow() {
    const int menuPx = MenuBar.sizeHint().height();
    MenuBar.setGeometry(0, 0, width(), menuPx);
    Client.setGeometry(0, menuPx, width(), std::max(0, height() - menuPx));
    const int W = uiPxToTwips(Client.width());
    const int H = uiPxToTwips(Client.height());
    auto nonNeg = [](int v) { return std::max(0, v); };

    TreeFrame.SetVisible(ShowScriptTree);
    TreeStrip.SetVisible(ShowScriptTree);
    TreeCloseButt.SetVisible(ShowScriptTree);
    if (!ShowScriptTree) {
        BrowseTree.SetVisible(false);
        ScriptTree.SetVisible(false);
        ScriptUFTree.SetVisible(false);
    }
    const int cancelH = CancelButt.Height();
    TreeStrip.SetHeight(nonNeg(H - TreeStrip.Top() - cancelH - 240));
    TreeFrame.SetWidth(nonNeg(TreeStrip.Width() - 100));
    // The frame starts 420 twips below the strip's top (870 against 450), so taking off 450 ends
    // it 30 above the strip's bottom.
    TreeFrame.SetHeight(nonNeg(TreeStrip.Height() - 450));
    for (TreeViewCtl* tree : {&ScriptTree, &ScriptUFTree, &BrowseTree}) {
        tree->SetLeft(TreeFrame.Left());
        tree->SetWidth(nonNeg(TreeFrame.Width() - 100));
        tree->SetHeight(TreeFrame.Height());
    }
    TreeCloseButt.SetLeft(TreeStrip.Left() + TreeStrip.Width() - TreeCloseButt.Width());
    // It shares its row with the strip's tabs and must lie above the strip to be clickable.
    TreeCloseButt.raise();

    // The debugger view hides the strip, but the strip's size still serves as the pane's, so the
    // splitter works the same way in both views.
    DebugVarsFrame.SetWidth(nonNeg(TreeStrip.Width() - 20));
    DebugVarsFrame.SetHeight(TreeStrip.Height());
    DebugVarsList.SetWidth(nonNeg(DebugVarsFrame.Width() - 120));
    DebugVarsList.SetHeight(nonNeg(DebugVarsFrame.Height() - DebugVarsList.Top()));
    if (DebugView) {
        DebugVarsSep.SetWidth(DebugVarsFrame.Width());
        SetSeparator(DebugVarsSep, txtGet(2388, 0), false, false, false, "arsel", -1);
    }

    int x = 0;
    if (ShowScriptTree || DebugView) {
        // With the starting values this is 60 + 3300 + 120 = 3480, and the splitter bar fills the
        // gap from 3360 up to it. Without a left pane the list starts at 0.
        x = TreeStrip.Left() + TreeStrip.Width() + kSfSepWidth;
        VSepPic.Move(x - kSfSepWidth, 0, kSfSepWidth, uiPxToTwips(Client.height()));
        VSepPic.SetVisible(true);
    } else {
        VSepPic.SetVisible(false);
    }
    sLineList.SetLeft(x);
    sLineList.SetWidth(nonNeg(W - x));
    // Leaves room for the button row. For a client height of 6600, a top of 450 and buttons of
    // 375, the list is 5535 high and ends at 5985; the panel starts at 6105 and its buttons, 60
    // further down, end at 6540.
    sLineList.SetHeight(nonNeg(H - sLineList.Top() - cancelH - 240));
    EmptyScriptPic.Move(sLineList.Left() + (sLineList.Width() - EmptyScriptPic.Width()) / 2,
                        sLineList.Top() + (sLineList.Height() - EmptyScriptPic.Height()) / 2);
    DelLineButt.SetLeft(sLineList.Left() + sLineList.Width() - DelLineButt.Width());
    const int panelTop = sLineList.Top() + sLineList.Height() + 120;
    StandartPanelPic.Move(W - StandartPanelPic.Width() - 120, panelTop);
    DebugPanelPic.Move(W - DebugPanelPic.Width() - 120, panelTop);
    // This button sits on the client area, not in the panel, so the panel's own top is added to
    // bring it level with Cancel.
    SHTreeButt.SetTop(StandartPanelPic.Top() + CancelButt.Top());
}

int ScriptForm::treePaneMinWidth() const {
    // Tabs needing 2600 give 2600 + 60 + 300 = 2960, which is used; tabs needing 2000 give 2360,
    // and the fixed minimum of 2700 applies.
    return std::max(kSfSplitMin, uiPxToTwips(TreeStrip.sizeHint().width()) + kSfMargin + TreeCloseButt.Width());
}

void ScriptForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutWindow();
}

bool ScriptForm::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed, so the list still handles its own resize after the line heights
    // are fitted.
    if (watched == sLineList.viewport() && event->type() == QEvent::Resize) swFitLineHeights(sLineList);
    if (watched == &sLineList && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Releases produced by a held key are ignored, so a command runs once per key press. The
        // event is consumed only when lineListKeyUp used the key.
        if (!key->isAutoRepeat() && lineListKeyUp(uiVkFromQtKey(key->key()))) return true;
    }
    if (watched == &VSepPic) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (mouse && event->type() == QEvent::MouseButtonPress) {
            // Measured within the bar, not the window: it records where on the bar the pointer
            // took hold.
            splitDragX_ = uiPxToTwips(static_cast<int>(mouse->position().x()));
            splitDragging_ = true;
            return true;
        }
        if (mouse && event->type() == QEvent::MouseMove && splitDragging_) {
            const int x = uiPxToTwips(static_cast<int>(mouse->position().x()));
            const int widest = uiPxToTwips(Client.width()) - kSfSplitSpare;
            // The bar moves with the strip, so the difference is just the movement since the last
            // step. Taken hold of at 60 with the strip 3300 wide, a pointer at 210 gives 3450; the
            // layout then shifts the bar by 150 and the pointer is at 60 again.
            const int wanted = TreeStrip.Width() + x - static_cast<int>(splitDragX_);
            // The upper limit is applied last and so wins over the minimum: a client width of 3000
            // allows 2000, even though the pane's minimum is 2700. The outer 0 covers windows
            // narrower than the spare width.
            TreeStrip.SetWidth(std::max(0, std::min(std::max(wanted, treePaneMinWidth()), widest)));
            LayoutWindow();
            return true;
        }
        if (mouse && event->type() == QEvent::MouseButtonRelease) {
            splitDragging_ = false;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Both checks return before anything is stored, so a refused script leaves the window open with
// its edits. The result and the empty Tag are in place before hide, since openers read them once
// the modal run ends.
void ScriptForm::OkClick() {
    // What the window's boxes hold is stored: a letter the database lacks
    // is refused here, the box keeping what was typed.
    if (uiRefuseUnfitIn(*this)) return;
    if (!CheckScript()) return;
    SharedVarNameLists = VarNameLists{};
    CancelButt.Tag.clear();
    SaveScript();
    hide();
}

void ScriptForm::CancelClick() {
    // The answer may be no, in which case the window stays open and nothing below has happened.
    if (!ScriptClose()) return;
    CancelButt.Tag = "1";
    // Puts back the record as Init read it, so edits made in Lines do not reach the opener.
    CurrentAction = OpenedAction;
    SharedVarNameLists = VarNameLists{};
    hide();
}

void ScriptForm::HelpClick() { suShowHelp("scripts.htm"); }

void ScriptForm::ExportHtml() { swExportScriptHtml(sLineList.Model()); }

// In the debugger view closing still has to answer the stop, and it gives the same code as the
// panel's button; elsewhere it counts as Cancel.
void ScriptForm::closeBox() {
    if (DebugView)
        CloseDebugWnd(1);
    else
        CancelClick();
}

void ScriptForm::closeEvent(QCloseEvent* event) {
    // Qt must not close the window by itself: CancelClick may refuse, and otherwise it or
    // CloseDebugWnd does the hiding after recording the outcome.
    event->ignore();
    closeBox();
}

// QDialog calls this for Escape. The base version would hide the window without setting the Tag or
// the debugger's answer.
void ScriptForm::reject() { closeBox(); }

ScriptForm& swScriptForm() {
    auto& form = sfInstance();
    if (!form) form = std::make_unique<ScriptForm>();
    return *form;
}

// References obtained from swScriptForm are invalid after this. Calling it with no form made does
// nothing.
void swUnloadScriptForm() { sfInstance().reset(); }

// Lets callers ask without making the form, which swScriptForm would do.
bool swScriptFormLoaded() { return static_cast<bool>(sfInstance()); }

std::string swEditActionScript(const std::string& actionLine, const std::string& predefined) {
    ScriptForm& form = swScriptForm();
    form.Init(actionLine, 0, predefined);
    uiShowModal(form);
    // Returns the caller's own text rather than one rebuilt from the record, so a cancelled edit
    // changes not even its form. After OK, SaveScript has filled CurrentAction, which is turned
    // into a line here.
    if (form.CancelButt.Tag == "1") return actionLine;
    return bbActionRecLine(CurrentAction);
}
