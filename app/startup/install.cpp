// The program's registrations: the real routines of every hook and service
// that the lower layers call upward, in the order they depend on each other.
#include "startup/install.h"

#include <cstdlib>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/install.h"
#include "core/services.h"
#include "designer/tfform.h"
#include "designer/codeform.h"
#include "designer/codeinstall.h"
#include "designer/tfinstall.h"
#include "designer/tfhooks.h"
#include "mainwin/toolbars.h"
#include "dialogs/actdialogs.h"
#include "dialogs/help.h"
#include "dialogs/recwindows.h"
#include "dialogs/sheeteditor.h"
#include "dialogs/targets.h"
#include "forms/actattach.h"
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
#include "mainwin/mainactions.h"
#include "mainwin/mainform.h"
#include "mainwin/mainloop.h"
#include "mainwin/menus_print.h"
#include "mainwin/recmenu.h"
#include "mainwin/recwinhooks.h"
#include "mainwin/scanning.h"
#include "mainwin/reviewpause.h"
#include "mainwin/sysacts.h"
#include "mainwin/viewsservice.h"
#include "mainwin/workmode.h"
#include "records/install.h"
#include "wizards/netpages.h"
#include "props/prinstall.h"
#include "props/propshooks.h"
#include "queries/qrinstall.h"
#include "queries/findform.h"
#include "queries/queryform.h"
#include "queries/sortform.h"
#include "reports/install.h"
#include "scriptwin/selectact.h"
#include "scriptwin/swinstall.h"
#include "sheets/install.h"
#include "startup/cmdline.h"
#include "startup/intro.h"
#include "startup/netinstall.h"
#include "net/window/netform.h"
#include "startup/options.h"
#include "startup/scriptlaunchers.h"
#include "startup/sequence.h"
#include "startup/welcome.h"
#include "startup/wiring.h"
#include "ui/geometry.h"
#include "ui/keys.h"
#include "ui/menukeys.h"
#include "ui/waitinstall.h"
#include "views/cmdinstall.h"
#include "designer/install.h"
#include "charts/install.h"
#include "dbadmin/dbrestore.h"
#include "startup/instancelock.h"
#include "startup/handover.h"
#include "dbadmin/dbinstall.h"
#include "dbadmin/dboptim.h"
#include "export/install.h"
#include "export/textoutform.h"
#include "mail/install.h"
#include "parsers/install.h"
#include "mainwin/menus_options.h"
#include "mail/spell.h"
#include "import/imform.h"
#include "import/importpage.h"
#include "import/install.h"
#include "import/upgrade.h"
#include "import/walker.h"
#include "wizards/install.h"
#include "wizards/newfolderpage.h"
#include "wizards/welcomepage.h"
#include "wizards/wizform.h"
#include "views/foldermenu.h"
#include "views/iconpicker.h"
#include "views/install.h"
#include "views/notify.h"
#include "views/specialviews.h"

void suInstallProgram() {
    // Each library registers its action handlers once per start.
    bbBeginActionRegistration();
    uiRegisterSystemColours();
    uiKeyTrackerInstall();
    // Every menu item with an access key, as each menu opens.
    uiMenuAccessKeysInstall();
    uiAltChordGuardInstall();
    // F1 everywhere, and the help window's size kept in the options.
    suInstallHelp();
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
    mwSetWindowUnloader("RecordForm", suUnloadRecordWindows);
    dlgInstallSheetEditor();
    frInstallNotifications();
    // The log list and the network window (File > Database log...).
    nwInstallNetForm();
    mwSetWindowUnloader(kNetFormName, nwUnloadNetForm);
    frInstallIconPicker();
    edInstallDesigner();
    // The database timers and the system actions' window steps.
    mwInstallSystemActions();
    // Dialogs and the pop-up list of the field, variable and file actions.
    dlgInstallActionDialogs();
    mwInstallActionPopup();
    frInstallActionElementSteps();
    frInstallAttachActions();
    // The main window and the record windows as hosts of their actions,
    // and the actions the main window serves itself.
    mwInstallActionHosts();
    mwInstallMainActions();
    // The bounded wait of the windows, the review-pause panel and the
    // query, print and export actions' window steps.
    uiInstallWaitService();
    mwInstallReviewPause();
    // The "command line" system variable: the whole command line.
    actionHooks().commandLine = [] { return CommandLineParts[0]; };
    // The main loop's notice to a monitor program, once a second.
    mainLoopHooks().notifyMonitor = suNotifyMonitor;
    // Scanning into image elements, and the scanner's release on closing.
    mwInstallScanning();
    // The About box and the character-set steps of the main window's Help
    // and View menus.
    printMenuHooks().showIntro = suShowIntro;
    printMenuHooks().checkCharsetMenu = suCheckCharsetMenu;
    printMenuHooks().applyWindowSettings = suApplyWindowSettings;
    // The script and user-function launchers.
    suInstallScriptLaunchers();
    // The text-formula editor and the parameter value picker.
    tfInstallEditors();
    // The formula editor.
    codeInstallEditor();
    mwSetWindowUnloader("CodeForm", codeUnloadForm);
    exInstallExport();
    // The outside-database import/export window.
    ieInstallImportWindow();
    // The wizard window and the pages of its own types; the import page (an
    // import from another database) is the import wizard's page. Both go
    // with the wizard window's unloading.
    wzInstallWizards();
    wzNetHooks().addRecentFile = [](const std::string& entry) { suAddRecentFile(entry); };
    wzWelcomeHooks().clearRecentFiles = [] { suClearRecentFiles(); };
    ieInstallImportPage();
    ieInstallScriptWalker();
    // The conversions of old databases on open; their compaction runs
    // without its completion message.
    ieInstallUpgrades();
    oldUpgradeHooks().optimize = [] { dpOptimizeDb(true); };
    upgradeProgressHooks().splashText = [](const std::string& text) {
        IntroForm& intro = suIntroForm();
        intro.LoadingLab.SetCaption(text);
        intro.LoadingLab.SetVisible(true);
    };
    // The parser engine, and the main window's answer to whether the user
    // may design parsers.
    psInstallParsers();
    mwInstallParserHooks();
    // The new-folder wizard's deferred command (a new calendar's
    // properties) goes to the main window's popup timer.
    wzNewFolderHooks().mainCommand = [](const std::string& word) {
        if (mwMainFormLoaded()) mwMainForm().PopupClickTimerAct = word;
    };
    // The main window's place, over which the wizards open centred.
    dialogTargets().mainWindowPlace = [] {
        if (!mwMainFormLoaded()) return WindowPlace{};
        const QRect g = mwMainForm().frameGeometry();
        return WindowPlace{mwMainForm().isVisible(), g.left(), g.top(), g.width(), g.height()};
    };
    mwSetWindowUnloader("WizardForm", [] {
        ieUnloadImportPage();
        wzUnloadForms();
    });
    mwSetWindowUnloader("ImForm", ieUnloadImportForm);
    mwSetWindowUnloader("TFForm", tfUnloadSharedForm);
    // The report model behind the head's report tables and the upgrades.
    repInstallHooks();
    // The query editor and the sort-key dialog.
    qrInstallQueryWindows();
    mwSetWindowUnloader("ReportForm", qrUnloadQueryEditor);
    mwSetWindowUnloader("SortForm", qrUnloadSortForm);
    mwSetWindowUnloader("TextOutForm", toUnloadEditor);
    // The chart service of the chart folders and chart printing.
    cdInstallCharts();
    // The database properties window.
    dpInstallProperties();
    mwSetWindowUnloader("DBProps", dpUnloadProperties);
    // The restore ends the program at once, with the database closed: the
    // hand-over socket and the instance lock go first, as they do at Quit,
    // so that neither is left in the user's runtime folder.
    restoreHooks().endProgram = [] {
        suReleaseDatabase();
        suReleaseInstanceLock();
        std::_Exit(0);
    };
    // FTP, the web download and hidden browser, the spell check; the
    // closing steps save the user's word list.
    mlInstallMail();
    mainWinHooks().saveSpellDictionary = SaveTahSpell;
    // Sharing and connecting: the network layer and its window hooks.
    suInstallNetwork();
    mwSetWindowUnloader("FindForm", qrUnloadFindForm);
    // The properties dialog and what its settings pages apply.
    prInstallOptionsDialog();
    propsHooks().applyWindowSettings = suApplyWindowSettings;
    propsHooks().saveOptions = suSaveOptions;
    propsHooks().drawUserToolbar = mwDrawUserToolbar;
    tfHooks().htmlPageVarNames = prHtmlPageVarNames;
    // The text-formula editor's Set Format opens the properties dialog's
    // format page, built now.
    tfHooks().formatEditorBuilt = [] { return true; };
}
