// The main window's no-database state, database state and the preparation of
// the work mode (see workmode.h).
#include "mainwin/workmode.h"
#include "mainwin/treeevents.h"

#include <QMenu>

#include <utility>

#include "core/dblog.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "designer/designerform.h"
#include "dialogs/dlgutil.h"
#include "dialogs/fonts.h"
#include "dialogs/options.h"
#include "dialogs/optpages.h"
#include "dialogs/recwindows.h"
#include "dialogs/selectfield.h"
#include "forms/attform.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/rtfbar.h"
#include "mainwin/linkstrip.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "mainwin/statusline.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/calcfields.h"
#include "records/queries.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/selectact.h"
#include "scriptwin/timerform.h"
#include "sheets/mainsurface.h"
#include "sheets/tseditor.h"
#include "ui/geometry.h"
#include "views/captions.h"
#include "views/foldercmds.h"
#include "views/foldermenu.h"
#include "views/foldertree.h"
#include "views/iconpicker.h"
#include "views/mymenu.h"
#include "views/notify.h"
#include "views/panestate.h"
#include "views/queryview.h"
#include "views/reccmds.h"
#include "views/resultpanes.h"
#include "views/rootopen.h"
#include "persist/lookups.h"
#include "views/viewstate.h"

bool PreparingWorkMode = false;
int16_t WorkModePrepareCount = 0;

namespace {

// VB system colours: the application workspace and the button face.
constexpr int32_t kSysAppWorkspace = static_cast<int32_t>(0x8000000C);
constexpr int32_t kSysButtonFace = static_cast<int32_t>(0x8000000F);
// The database's main folder.
constexpr int32_t kWorkModeMainFolder = 3;

WorkModeHooks makeDefaults() {
    WorkModeHooks h;
    h.buildRecordBar = [] { mwBuildRecordBar(); };
    h.netShowStatus = [] {};
    h.extensionHook = [](const std::string&, const std::string&) {};
    return h;
}

std::vector<UnloadableWindow> defaultUnloadList() {
    // The order in which the windows go; those whose module lies below the
    // main window are registered here, the others by their modules.
    return {
        {"AttForm", attFormUnload},
        {"AreaForm", {}},
        {"CodeForm", {}},
        {"DBProps", {}},
        {"FindForm", {}},
        {"ImForm", {}},
        {"InputIcoForm", frUnloadIconPicker},
        {"IntroForm", {}},
        {"NetForm", {}},
        {"OptionsForm", suUnloadOptionsDialog},
        {"ParserForm", {}},
        {"PrinterForm", {}},
        {"RecordForm", {}},
        {"ReportForm", {}},
        {"ScriptForm", swUnloadScriptForm},
        {"SelectActForm", suUnloadSelectActForm},
        {"SelectFieldForm", suUnloadSelectFieldForm},
        {"SlideForm", {}},
        {"SortForm", {}},
        {"TextOutForm", {}},
        {"TipForm", {}},
        {"TimerForm", swUnloadTimerForm},
        {"TFForm", {}},
        {"tsForm", tsUnloadEditorWindow},
        {"WizardForm", {}},
        {"LoginForm", {}},
        {"v10Form", {}},
    };
}

// Sets the window's back colour (a VB colour) on its client area.
void setWindowBackColour(MainForm& m, int32_t colour) {
    m.WindowBackColor = colour;
    QPalette p = m.MainClient->palette();
    p.setColor(QPalette::Window, uiColor(colour));
    m.MainClient->setPalette(p);
    m.MainClient->setAutoFillBackground(true);
}

// Clears PreparingWorkMode when the preparation is left, however it is left.
struct PreparingGuard {
    PreparingGuard() { PreparingWorkMode = true; }
    ~PreparingGuard() { PreparingWorkMode = false; }
    PreparingGuard(const PreparingGuard&) = delete;
    PreparingGuard& operator=(const PreparingGuard&) = delete;
};

}  // namespace

WorkModeHooks& workModeHooks() {
    static WorkModeHooks hooks = makeDefaults();
    return hooks;
}

void workModeHooksReset() { workModeHooks() = makeDefaults(); }

std::vector<UnloadableWindow>& mwUnloadableWindows() {
    static std::vector<UnloadableWindow> list = defaultUnloadList();
    return list;
}

void mwSetWindowUnloader(const std::string& name, std::function<void()> unload) {
    for (UnloadableWindow& w : mwUnloadableWindows())
        if (w.name == name) w.unload = std::move(unload);
}

void mwUnloadableWindowsReset() { mwUnloadableWindows() = defaultUnloadList(); }

void mwUnloadAllForms() {
    // A copy: an unload routine may register or change rows.
    const std::vector<UnloadableWindow> list = mwUnloadableWindows();
    for (const UnloadableWindow& w : list) {
        if (!w.unload) continue;
        try {
            w.unload();
        } catch (...) {
            // One window's failure never keeps the others loaded.
        }
    }
}

void mwDesignerHook() {
    RecordWindowsStale = -1;
    workModeHooks().extensionHook("designer", "designerPrepareEditMode");
    edShowDesigner();
}

void mwSetNoDatabaseState() {
    MainForm& m = mwMainForm();
    // 1. A folder opening still counted down from a click before the close
    // has nothing left to open (it would ask for access with nobody
    // logged in).
    FolderOpenCountdown = 0;
    NoDatabaseOpen = true;
    NoDatabase = -1;
    QueryToolbarShown = 0;
    CurrentUserIndex = -1;
    // 2.
    m.mnuView->menuAction()->setEnabled(false);
    // 3.
    for (QWidget* w : {static_cast<QWidget*>(&m.ReportList), static_cast<QWidget*>(&m.ReportPic),
                       static_cast<QWidget*>(&m.MainList), static_cast<QWidget*>(&m.TreeWB),
                       static_cast<QWidget*>(&m.MainGrid), static_cast<QWidget*>(&m.MReportList)})
        w->hide();
    // The closed database's record list leaves the hidden grid: a folder of
    // a million records holds tens of megabytes of rows, given back here.
    m.MainGrid.Model().RemoveAllRows();
    coReleaseFreedMemory();
    // 4. The form area out of sight.
    m.BackPic.SetLeft(-m.BackPic.Width() - 2000);
    // 5.
    for (QWidget* w : {static_cast<QWidget*>(&m.ubPic[0]), static_cast<QWidget*>(&m.ccErrPic),
                       static_cast<QWidget*>(&m.RootInfPic), static_cast<QWidget*>(&m.ubPic[1]),
                       static_cast<QWidget*>(&m.ubPic[2]), static_cast<QWidget*>(&m.MReportPic),
                       static_cast<QWidget*>(&m.HScroll1), static_cast<QWidget*>(&m.VScroll1),
                       static_cast<QWidget*>(&m.RootsPic), static_cast<QWidget*>(&m.PleaseWaitText)})
        w->hide();
    // 6.
    setWindowBackColour(m, kSysAppWorkspace);
    // 7.
    m.mnuMyMenu->menuAction()->setVisible(false);
    // 8.
    mwEnableMenus(false);
    mwApplyMenuRights();
    m.mnuFile->menuAction()->setEnabled(true);
    // 9.
    mwStatusTick();
    frSetCaption();
    // 10.
    mwApplyFileMenuRights(false);
    // 11. The form of the closed database leaves the window.
    frUnloadEls(m);
    ShownFormI = -1;
    ShownFormID = 0;
    m.MainPic.setEnabled(false);
    m.MainStatus.hide();
    for (int i = 0; i <= m.DragPic.UBound(); ++i)
        if (m.DragPic.Exists(i)) m.DragPic[i].hide();
    // The notification panel goes with the database's panes (its entries
    // stay queued behind the status bar's counter).
    m.NotifyPic.hide();
}

void mwSetDatabaseState() {
    MainForm& m = mwMainForm();
    NoDatabaseOpen = false;
    NoDatabase = 0;
    m.mnuView->menuAction()->setEnabled(true);
    m.MainPic.setEnabled(true);
    m.MainList.show();
    mwEnableMenus(true);
    mwApplyFileMenuRights(true);
    setWindowBackColour(m, kSysButtonFace);
}

void mwPrepareWorkMode(bool) {
    MainForm& m = mwMainForm();
    // 1.
    ++WorkModePrepareCount;
    PreparingGuard preparing;
    // 2. Read again by the lock routine of the form runtime each time it
    // locks an element; kept in the head's property string.
    // 3.
    suClearEditedRecords();
    // 4.
    HostNow = &m;
    if (m.RtfBar) rtfInitBar(*m.RtfBar);
    // 5.
    const GroupRec* group = neCurrentGroup();
    const bool blocked = group && ParGetNum(group->props, "block_root") != 0;
    GroupMayEditFolders = blocked ? 0 : -1;
    // 6.
    QueryToolbarShown = 0;
    // (The window has no separate folder-tree frame: MainList is shown by
    // the database state.)
    m.mnuFile->menuAction()->setEnabled(true);
    // 7.
    UserToolbars[kUserToolbarMain] = Head.toolbar;
    if (mainSurface().mwDrawUserToolbar) mainSurface().mwDrawUserToolbar(kUserToolbarMain);
    // 8.
    if (WorkModePrepareCount == 1) workModeHooks().buildRecordBar();
    // 9.
    for (int16_t i = 0, n = frGetObjN(m, kElText); i < n; ++i)
        if (m.SomeText.Exists(i)) {
            m.SomeText[i].SetLocked(false);
            m.SomeText[i].setEnabled(true);
        }
    for (int16_t i = 0, n = frGetObjN(m, kElMultiText); i < n; ++i)
        if (m.SomeTextM.Exists(i)) {
            m.SomeTextM[i].SetLocked(false);
            m.SomeTextM[i].setEnabled(true);
        }
    for (int16_t i = 0, n = frGetObjN(m, kElCombo); i < n; ++i) {
        if (m.SomeCombo.Exists(i)) m.SomeCombo[i].hide();
        if (m.ComboPic.Exists(i)) m.ComboPic[i].hide();
    }
    // 10. The form runtime draws on the current host's MainPic.
    // 11.
    txtDebugLog("Prepare Work Mode, lstUpdateList...");
    lstUpdateList();
    frSetAddMenus();
    ieBuildMyMenu();
    ccClearCalcError();
    // 12. No form is shown yet: the controls of the form shown before (of
    // this or of the database closed before) are removed, so that a form
    // placed next shows only its own elements.
    RecordNow.id = -1;
    frUnloadEls(m);
    ShownFormI = -1;
    ShownFormID = 0;
    // 13.
    suApplyFont(ListFont, m.MainList);
    // 14.
    m.HScroll1.SetValue(0);
    m.VScroll1.SetValue(0);
    // 15.
    m.ReportList.Model().RemoveAllRows();
    m.MReportList.Model().RemoveAllRows();
    frForgetQueryResults();
    // 16.
    txtDebugLog("Loading Root 3...");
    neLoadFolder(kWorkModeMainFolder, RootNow, false, false);
    // 17. A main folder without subfolders opens nothing.
    txtDebugLog("Setting Root RootNow.SubRootID(0)...");
    if (RootNow.subfolderCount > 0 && !RootNow.subfolderIds.empty()) frSetRoot(RootNow.subfolderIds[0], 0, 0);
    // 18.
    txtDebugLog("Setting Root - done");
    // 19.
    m.ubPic[0].show();
    m.RecNLab.show();
    // 20.
    txtDebugLog("frSetReportList...");
    frSetReportList();
    adUpdateResultMenu();
    // 21.
    txtDebugLog("frSetReport...");
    // The results pane's switch is kept with the database (shown unless the
    // database stored it off).
    ViewQueryRes = Head.viewQueryRes != 0 ? -1 : 0;
    int16_t show = ViewQueryRes;
    int16_t noArrange = -1;
    frSetReport(show, noArrange);
    // 22.
    m.SetViewMenu();
    // 23.
    mwApplyWorkModeRights();
    // 24.
    txtDebugLog("OnlyOneRecSelected...");
    OnlyOneRecSelected(false);
    cmdRestoreExpandedFolders();
    // 25.
    txtDebugLog("Prepare db mode...");
    mwSetDatabaseState();
    workModeHooks().netShowStatus();
    // 26.
    txtDebugLog("frSetCaption...");
    frSetCaption();
    frDrawNotifyPanel();
    // 27.
    if (m.isVisible()) suSetFocus(&m.MainList);
    // 28.
    ElEventsMuted = 0;
    PreparingWorkMode = false;
    // 29. The form pane's width comes from the database before the layout.
    txtDebugLog("Form_OnSize...");
    frInitRightPaneWidth(Head.formWidth);
    // The pane sizes are checked again against this database's forms.
    PaneSizesChecked = false;
    m.DoFormResize();
}

void mwInstallWorkMode() {
    DbSessionHooks& s = dbSessionHooks();
    s.prepareWorkMode = [](bool flag) { mwPrepareWorkMode(flag); };
    s.showFolderRecord = [](int32_t folderId, int32_t recordId) {
        if (folderId > 0 && neIsFolderId(folderId)) frSetRoot(folderId, recordId, 0);
    };
    s.setNoDatabaseState = [] { mwSetNoDatabaseState(); };
}

void MainForm::SetViewMenu() {
    for (int i : {0, 1, 3, 4}) mnuView2.Item(i).setCheckable(true);
    mnuView2.Item(0).setChecked(ViewFolders != 0);
    mnuView2.Item(1).setChecked(ViewRecords != 0);
    mnuView2.Item(4).setChecked(ViewToolbar != 0);
    mnuView2.Item(3).setChecked(ViewStatusBar != 0);
    mnuView2.Item(6).setEnabled(ViewRecords != 0);
}
