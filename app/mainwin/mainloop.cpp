// The main window's load and main-loop timers (see mainloop.h).
#include "mainwin/mainloop.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QPainter>

#include <exception>

#include "core/dblog.h"
#include "core/partext.h"
#include "dialogs/launchers.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/sheeteditor.h"
#include "forms/formglobals.h"
#include "forms/rtfbar.h"
#include "mainwin/deferred.h"
#include "mainwin/formarea.h"
#include "mainwin/htmlcmds.h"
#include "mainwin/mainform.h"
#include "mainwin/persecond.h"
#include "mainwin/statusnav.h"
#include "mainwin/treeevents.h"
#include "forms/showrecord.h"
#include "mainwin/statusline.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/modeltables.h"
#include "records/recaccess.h"
#include "ui/geometry.h"
#include "ui/subclass.h"
#include "views/foldermenu.h"
#include "views/rootopen.h"
#include "views/rootsettings.h"

namespace {

MainLoopHooks makeLoopDefaults() {
    MainLoopHooks h;
    h.mainWindowActive = [] { return mwMainFormLoaded() && QApplication::activeWindow() == &mwMainForm(); };
    h.activateMainWindow = [] {
        if (!mwMainFormLoaded()) return;
        mwMainForm().raise();
        mwMainForm().activateWindow();
    };
    return h;
}

// True while a network drain runs (a nested tick returns at once).
bool gDraining = false;

// The tab strip's height: 25 pixels.
constexpr int kTabStripPixels = 25;
// The form background: 15000 twips high with a grey line down its left.
constexpr int kBackPicHeight = 15000;
// The properties dialog's page of a folder.
constexpr int16_t kFolderPropertiesPage = 4;

// RootNow opened again: no record preselected, or the current one.
void reopenRoot(bool withRecord) { frSetRoot(RootNow.id, withRecord ? RecordNow.id : 0, 0); }

void runFolderProperties(bool calendarTab) {
    if (adFolderAccessLevel(RootNow, CurrentUserIndex, 3) < 3) return;
    OptionsDialogApi* dialog = suFreeOptionsDialog();
    // Every instance already shown: nothing to show it on.
    if (!dialog) return;
    dialog->data.SetFocusOnCalendarTab = calendarTab;
    suShowOptionsDialog(*dialog, kFolderPropertiesPage);
    reopenRoot(false);
}

void runFolderQuery() {
    const int32_t current = ParGetNum(RootNow.props, "root_query");
    const int32_t chosen = suPickQuery(current, "edit", "", 0, false);
    ParSet(RootNow.props, "root_query", std::to_string(chosen));
    // The choice is kept in the stored folder, which the reopen reads.
    neSaveFolder(RootNow.id, RootNow, false);
    reopenRoot(false);
}

void runSheetEditor() {
    FolderRec folder = RootNow;
    const std::string current = frRootSheet(folder);
    const int32_t sheetId = ParGetNum(current, "ts_id");
    const int32_t index = grSheetIndexById(TableSheetList, sheetId);
    // The current sheet is not in the table: nothing to edit.
    if (index < 0 || index >= static_cast<int32_t>(TableSheetList.texts.size())) return;
    std::string& sheet = TableSheetList.texts[static_cast<size_t>(index)];
    const std::string answer =
        suEditTableSheet(sheet, false, false, false, sheetId != kDefaultSheetId, 0);
    if (answer == "delete") {
        frDelTableSheet(static_cast<int16_t>(index));
        RootNow.tableSheetId = kDefaultSheetId;
        frSetAddMenus();
        reopenRoot(true);
        return;
    }
    sheet = answer;
    ParSet(sheet, "ts_new", "");
    if (!SheetEditCancelFlag) {
        frSetAddMenus();
        reopenRoot(true);
    }
}

}  // namespace

MainLoopHooks& mainLoopHooks() {
    static MainLoopHooks hooks = makeLoopDefaults();
    return hooks;
}

void mainLoopHooksReset() { mainLoopHooks() = makeLoopDefaults(); }

int mwCalendarFirstDay(int firstDay) {
    // Sunday .. Saturday as 1 .. 7; Qt counts Monday 1 .. Sunday 7.
    const int systemFirst = firstDay % 7 + 1;
    const int today = QDate::currentDate().dayOfWeek() % 7 + 1;
    const auto countedFrom = [today](int d) { return (today - d + 7) % 7 + 1; };
    for (int d = 1; d <= 7; ++d)
        if (countedFrom(d) == countedFrom(systemFirst)) return d;
    return 1;
}

void mwLoadMainLoop(MainForm& m) {
    // 1. The tree shows the menu icons.
    m.MainList.SetImageList(&m.MenuIm);
    // 3. The please-wait panel at the top left, the window's width.
    m.PleaseWaitPic.Move(0, 0, uiPxToTwips(m.width()), m.PleaseWaitPic.Height());
    // 4. The application's icon.
    m.setWindowIcon(QApplication::windowIcon());
    // 6. The form background with its grey line down the left edge.
    m.BackPic.SetHeight(kBackPicHeight);
    m.BackPic.SetAutoRedraw(true);
    mwDrawFormAreaLine(m.BackPic);
    // 7. Wheel turns over the form area (the form and the fields that leave
    // the wheel to it) step its vertical scroll bar, then the focus goes
    // back to the form area.
    sysWheelHook(&m.BackPic);
    WheelRoute route;
    route.matches = [back = QPointer<QWidget>(&m.BackPic)](QWidget* receiver) {
        return back && receiver == back.data();
    };
    route.bar = [bar = QPointer<ScrollBar>(&m.VScroll1)]() -> QScrollBar* {
        return bar && bar->Visible() ? bar.data() : nullptr;
    };
    route.refocus = &m.BackPic;
    sysWheelSetRoute(kWheelMainFormArea, std::move(route));
    // 8. The template rich-text box is the bar's box until a form's box
    // takes the focus.
    if (m.RtfBar) {
        if (RichTextBox* box = m.SomeRTF.find(32000)) rtfSetActiveBox(*box, *m.RtfBar);
    }
    // 9. The layout menu.
    m.mnuFolderLayout->menuAction()->setVisible(true);
    // 10. The calendar (its date picker follows it from when it is made,
    // MainForm::xDates); the work day is not marked.
    m.xCal.SetWorkDayTimes(QTime(0, 0, 0), QTime(0, 0, 0));
    // 11. The page tabs across the screen's width.
    m.FormsSwitch.Move(0, 0, uiScreenWidthTwips(), uiPxToTwips(kTabStripPixels));
    // 13. The calendar's week starts as the system's does.
    m.xCal.SetFirstDayOfWeek(mwCalendarFirstDay(static_cast<int>(QLocale::system().firstDayOfWeek())));

    // The timers, running from now on.
    m.netProcessBufferTimer.SetInterval(1);
    m.bbTimer.SetInterval(10);
    m.PopupClickTimer.SetInterval(10);
    m.animTimer.SetInterval(50);
    m.RootHTMLTimer.SetInterval(50);
    m.SecTimer.SetInterval(1000);
    // The pollers tick only while the program is in use or they have work;
    // the second's housekeeping and the database timers keep real time.
    m.netProcessBufferTimer.SetPolling();
    m.bbTimer.SetPolling([] { return ServerBlocked; });
    m.PopupClickTimer.SetPolling([&m] { return !m.PopupClickTimerAct.empty(); });
    m.animTimer.SetPolling([] {
        return ActivateMainFlag || FolderOpenCountdown > 0 || !StatusNow.Message.empty() || StatusNow.IdleSteps < 10;
    });
    m.RootHTMLTimer.SetPolling();
}

void mwNetDrainTick() {
    if (gDraining) return;
    gDraining = true;
    struct Reset {
        ~Reset() { gDraining = false; }
    } reset;
    mainLoopHooks().netProcessQueue();
}

void mwPopupClickTick() {
    MainForm& m = mwMainForm();
    if (m.PopupClickTimerAct.empty()) return;
    const std::string word = m.PopupClickTimerAct;
    m.PopupClickTimerAct.clear();
    if (word == "root_prop" || word == "root_propc") {
        runFolderProperties(word == "root_propc");
    } else if (word == "query") {
        runFolderQuery();
    } else if (word == "root_ts") {
        runSheetEditor();
    }
}

void mwAnimTick() {
    MainForm& m = mwMainForm();
    mwPleaseWait().endIfLeft();
    if (ActivateMainFlag) {
        mainLoopHooks().activateMainWindow();
        if (mainLoopHooks().mainWindowActive()) ActivateMainFlag = false;
    }
    if (ImportSourceOpen) return;
    if (FolderOpenCountdown > 0) {
        --FolderOpenCountdown;
        if (FolderOpenCountdown == 0 && m.MainList.isEnabled()) mwOpenSelectedFolder(m);
    }
    mwStatusTick();
}

// ---- The window's handlers: each runs guarded. ----------------------------

void MainForm::netProcessBufferTimer_Timer() { mwGuarded("netProcessBufferTimer", mwNetDrainTick); }
void MainForm::bbTimer_Timer() { mwGuarded("bbTimer", mwDeferredTick); }
void MainForm::PopupClickTimer_Timer() { mwGuarded("PopupClickTimer", mwPopupClickTick); }
void MainForm::animTimer_Timer() { mwGuarded("animTimer", mwAnimTick); }
void MainForm::RootHTMLTimer_Timer() { mwGuarded("RootHTMLTimer", mwHtmlCommandTick); }
void MainForm::SecTimer_Timer() { mwGuarded("SecTimer", mwSecondTick); }

void MainForm::RecRefreshLab_Click() {
    mwGuarded("RecRefreshLab", [] {
        int32_t id = RecordNow.id;
        frSetRecord(id, 0, 0, 0);
    });
}

void MainForm::ccErrButt_Click(int index) {
    mwGuarded("ccErrButt", [index] { mwCalcErrorButton(index); });
}

void MainForm::FormArea_Click() { mwGuarded("BackPic", mwFormAreaClick); }
