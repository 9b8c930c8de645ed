// Entry point of the program KZM_VN: creates the application, registers the
// services that the lower layers call upward, runs the start sequence and
// then the event loop until the main window ends the run.
#include <QApplication>

#include "actions/install.h"
#include "core/services.h"
#include "dialogs/actdialogs.h"
#include "dialogs/sheeteditor.h"
#include "forms/actelements.h"
#include "forms/attlinks.h"
#include "forms/editorhooks.h"
#include "forms/gridevhooks.h"
#include "forms/propagate.h"
#include "forms/recbar.h"
#include "forms/recform.h"
#include "forms/rtfbar.h"
#include "forms/selectroot.h"
#include "mainwin/actionhosts.h"
#include "mainwin/actionpopup.h"
#include "mainwin/elmenuroutines.h"
#include "mainwin/elroutines.h"
#include "mainwin/mainform.h"
#include "mainwin/mainloop.h"
#include "mainwin/recmenu.h"
#include "mainwin/recwinhooks.h"
#include "mainwin/sysacts.h"
#include "mainwin/viewsservice.h"
#include "records/install.h"
#include "scriptwin/selectact.h"
#include "scriptwin/swinstall.h"
#include "sheets/install.h"
#include "startup/sequence.h"
#include "startup/welcome.h"
#include "ui/errreport.h"
#include "ui/geometry.h"
#include "ui/keys.h"
#include "views/cmdinstall.h"
#include "views/foldermenu.h"
#include "views/install.h"
#include "views/specialviews.h"
#include "views/iconpicker.h"
#include "views/notify.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KZM_VN"));
    // The run ends in MainForm::CloseSoftware, not with its last window.
    QApplication::setQuitOnLastWindowClosed(false);

    // Services and hooks of the subsystems.
    uiRegisterSystemColours();
    uiKeyTrackerInstall();
    uiInstallErrorReport();
    // The real routines of the lower layers' hooks.
    adInstallHooks();
    bbInstallActions();
    tsInstallHooks();
    frInstallPropagation();
    rtfInstallHooks();
    frInstallRecBarHooks();
    frInstallAttLinkHooks();
    frInstallGridEventHooks();
    frInstallFolderViews();
    frInstallPaneWiring();
    frInstallSpecialViews();
    cmdInstallCommands();
    frInstallFolderMenu();
    mwInstallFolderViewHooks();
    mwInstallViewsService();
    suInstallWelcome();
    mwInstallValueElementRoutines();
    mwInstallElementMenuRoutines();
    swInstallScriptForms();
    scwInstallSelectAct();
    choInstallRootChooser();
    frInstallEditorHooks();
    frInstallRecordWindow();
    mwInstallRecordWindowHooks();
    dlgInstallSheetEditor();
    frInstallNotifications();
    frInstallIconPicker();
    // The database timers and the system actions' window steps.
    mwInstallSystemActions();
    // Dialogs and the pop-up list of the field, variable and file actions.
    dlgInstallActionDialogs();
    mwInstallActionPopup();
    frInstallActionElementSteps();
    // The main window and the record windows as hosts of their actions.
    mwInstallActionHosts();
    // The main loop's notice to a monitor program, once a second.
    mainLoopHooks().notifyMonitor = suNotifyMonitor;

    suMain();

    int rc = 0;
    if (!mwQuitRequested()) rc = app.exec();
    mwUninstallViewsService();
    suUnloadWindows();
    suUnloadSelectActForm();
    setMessageBoxService(nullptr);
    return rc;
}
