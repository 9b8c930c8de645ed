// The main window's part in the database timers and the system actions.
#include "mainwin/sysacts.h"

#include <QApplication>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/soundplayer.h"
#include "actions/timertick.h"
#include "dialogs/codeedit.h"
#include "dialogs/editors.h"
#include "dialogs/filedialogs.h"
#include "dialogs/help.h"
#include "dialogs/recwindows.h"
#include "export/mailconnect.h"
#include "export/run.h"
#include "forms/propagate.h"
#include "mainwin/mainform.h"
#include "mainwin/soundplayer_loader.h"
#include "mainwin/statusline.h"
#include "mainwin/workmode.h"
#include "persist/model.h"
#include "scriptwin/timerform.h"
#include "ui/timers.h"
#include "ui/urlopen.h"
#include "views/dbcmds.h"

void mwAttachTimersTimer(MainForm& m) {
    m.TimersTimer.SetInterval(500);
    QObject::connect(&m.TimersTimer, &TimerCtl::Timer, &m, [] {
        // A timer that fired marks its run; its action may have left work
        // for the sleeping pollers (deferred commands, a queue).
        const auto runs = [] {
            std::string all;
            for (const TimerDef& t : TimerList.items) all += t.schedule + '\n';
            return all;
        };
        const std::string before = runs();
        tmTimersTick();
        if (runs() != before) uiWakePollers();
    });
}

void mwInstallSystemActions() {
    TimerTickHooks& t = timerTickHooks();
    // The debug console's "No Timers" box.
    t.consoleTimersOff = [] { return mwMainFormLoaded() && mwMainForm().DebugCheck[3].Value() == 1; };
    // Its "Don't mail/ftp/etc" box.
    toMailingOffSwitch() = [] { return mwMainFormLoaded() && mwMainForm().DebugCheck[2].Value() == 1; };
    toStatusLine() = [](const std::string& text) { mwShowStatus(text); };
    t.windowsBusy = [] { return PleaseWaitShown || swTimerFormShown(); };
    // An open menu is the window the user works in: a timer that waits for
    // the main window waits until the menu has closed, so that a command is
    // chosen without a timer's window coming up over it.
    t.mainWindowActive = [] {
        return mwMainFormLoaded() && QApplication::activeWindow() == &mwMainForm() &&
               QApplication::activePopupWidget() == nullptr;
    };

    ActionHooks& a = actionHooks();
    a.flushFieldChanges = [] { frUpdFlush(); };
    a.openDocument = [](const QString& target) { return uiOpenUrl(target); };
    a.saveFileDialog = [](const std::string& filter, const std::string& title, const std::string& initialName) {
        return suSaveFileDialog(filter, title, initialName, false);
    };
    // "exit" unloads the main window, which ends the run as closing it
    // does; "help" shows the help at its contents (or that the user has no
    // right to it).
    bbRegisterAction("exit", [](ActionCall&) {
        if (mwMainFormLoaded()) mwMainForm().close();
    });
    bbRegisterAction("help", [](ActionCall&) { suShowHelp({}); });
    // The design tools.
    bbRegisterAction("editor", [](ActionCall&) {
        // The designer starts: the record windows rebuild their forms.
        mwDesignerHook();
    });
    bbRegisterAction("editbar", [](ActionCall&) { cmdEditToolbar(0, 0); });
    bbRegisterAction("editrep", [](ActionCall&) { suOpenReportEditor(-1); });
    bbRegisterAction("reporte", [](ActionCall&) { suOpenQueryEditor(0, false, {}, -1); });
    bbRegisterAction("editto", [](ActionCall&) { suOpenTextOutEditor(-1, -1, -1); });
    setSoundPlayer(mwSoundPlayer());
}
