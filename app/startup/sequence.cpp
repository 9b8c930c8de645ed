// The start sequence and the batch modes.
#include "startup/sequence.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>

#include <chrono>

#include "actions/catalog.h"
#include "charts/cdform.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/errtrace.h"
#include "core/fonttext.h"
#include "core/ipc.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/codeedit.h"
#include "dialogs/credask.h"
#include "dialogs/filedialogs.h"
#include "dialogs/help.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "dialogs/msgservice.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "forms/attform.h"
#include "formula/mathcatalog.h"
#include "mainwin/debugconsole.h"
#include "mainwin/mainform.h"
#include "mainwin/workmode.h"
#include "mainwin/trayicon.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/filecheck.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "records/emptydb.h"
#include "sheets/tseditor.h"
#include "startup/cmdline.h"
#include "startup/damaged.h"
#include "startup/globals.h"
#include "startup/handover.h"
#include "startup/instancelock.h"
#include "startup/intro.h"
#include "startup/login.h"
#include "startup/options.h"
#include "startup/phases.h"
#include "export/catalog.h"
#include "import/formats.h"
#include "net/netqueue.h"
#include "startup/welcome.h"
#include "startup/wiring.h"
#include "ui/wintitle.h"
#include "views/names.h"
#include "views/resultpanes.h"
#include "wizards/welcomepage.h"

double StartSeconds = 0;
std::string TestErrors;

namespace {

// Told when the -password-file: file could not be read (its name follows).
constexpr int16_t kPasswordFileText = 7272;

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

BatchHooks makeBatchDefaults() {
    BatchHooks h;
    h.emptyDatabase = [] {};
    return h;
}

}  // namespace

BatchHooks& batchHooks() {
    static BatchHooks hooks = makeBatchDefaults();
    return hooks;
}

void batchHooksReset() { batchHooks() = makeBatchDefaults(); }

void suInstallStartupHooks() {
    dlgInstallMessageBox();
    dlgInstallInputBox();
    dlgInstallCredAsk();
    dlgInstallIconHooks();
    dlgInstallEditors();
    suInstallFolders();
    LoginHooks& login = loginHooks();
    login.showLoginDialog = suShowLoginDialog;
    login.optionGet = suOptionGet;
    login.optionSet = suOptionSet;
    openHooks().commandLine = suSwitchesText;
    openHooks().checkNetworkLinkFile = [](const QString& path, const OpenedDatabase& before) {
        suCheckNetworkLinkFile(path, before);
    };
    suInstallDamagedHook();
    DbSessionHooks& s = dbSessionHooks();
    s.addRecentFile = [](const QString& path) { suAddRecentFile(path.toStdString()); };
    // While a database is open, a copy started on the same file hands it
    // over to this one (startup/handover.h).
    s.ipcHookOn = [on = s.ipcHookOn] {
        on();
        suHoldDatabase();
    };
    s.ipcHookOff = [off = s.ipcHookOff] {
        suReleaseDatabase();
        off();
    };
    // The main window's two states; the caption is the folder views'
    // frSetCaption.
    mwInstallWorkMode();
    mwSetWindowUnloader("IntroForm", suUnloadIntro);
    mwSetWindowUnloader("LoginForm", suUnloadLogin);
    workModeHooks().extensionHook = [](const std::string& key, const std::string& arg) { edHookWithArg(key, arg); };
    frontHooks().openFileDialog = [](const std::string& filter, const std::string& title) {
        return QString::fromStdString(suOpenFileDialog(filter.empty() ? DbFileFilter : filter, title, false, {}));
    };
    frontHooks().beep = [] { QApplication::beep(); };
    headHooks().defaultFont = [] { return ProgramOptions.standfont; };
    headHooks().showHelp = suShowHelp;
    mainWinHooks().saveOptions = suSaveOptions;
    batchHooks().emptyDatabase = adEmptyDatabase;
}

void suMain() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    suMain(args);
}

void suMain(const QStringList& args) {
    // 1. The random generator of the run.
    QRandomGenerator::global()->generate();
    // 2. The debug log when an argument asks for it: in the user data
    // folder, so the run's folders are known from here on.
    suFindAppFolder();
    suInstallFolders();
    if (args.contains(QStringLiteral("-log"))) txtDebugLogOpen();
    StartPhases phases;
    // 3.
    StartSeconds = monotonicSeconds();
    TestErrors.clear();
    NoDatabaseOpen = true;
    CurrentUserIndex = -1;
    // 4.
    ehInit();
    suInitGlobals();
    suInstallStartupHooks();
    // The splash's pictures are made while the main window is.
    suPrepareIntro();
    phases.mark("globals and hooks");
    // 5. The main window, not shown.
    mwMainForm();
    phases.mark("main window made");
    // 6.
    suParseCommandLine(args);
    NoDatabaseOpen = true;
    // 7, 8. The run's folders; whether another copy runs is known from the
    // instance lock before the temporary folder is made.
    suTakeInstanceLock();
    // A database another copy holds goes to that copy, which brings its
    // window forward; this start ends before it shows or writes anything.
    if (suHandOverCommandLineDatabase()) {
        mainWinHooks().quit();
        return;
    }
    suStartTempFolder();
    suStartUserDataFolder();
    phases.mark("command line, instance lock, folders");
    // 9.
    edHookWithArg("start", "");
    // 10, 11. Options and language.
    suLoadOptions();
    LoadCurrentLang();
    phases.mark("options and language");
    // 12.
    if (AppTitle.empty()) AppTitle = txtGet(375, 0);
    if (AppTitle.empty()) AppTitle = suProductTitle();
    uiSetProgramTitle(codecToQString(AppTitle));
    // 13.
    if (suProductTitle().find(" Beta") != std::string::npos)
        suMsgBox("Please note, this is BETA version. It can be used only for testing or demo purposes.",
                 vbInformation);
    // 14. The splash, without waiting.
    suShowIntro(5, true);
    QCoreApplication::processEvents();
    phases.mark("splash shown");
    // 15. The Welcome window reads its study documents when it is first
    // made (suWelcomeForm), not here: a start that opens a database does
    // not need the window.
    // 16.
    if (QString::fromLatin1(kBuildLabel).toUpper().contains(QLatin1Char('B')))
        suMsgBox(std::string("Please note, this is a beta version.\r\n\r\nVersion number: ") + kBuildLabel,
                 vbInformation);
    // 17, 18.
    txtDebugLog("Misc settings");
    suApplyWindowSettings(false);
    phases.mark("window settings");
    // 19.
    mwBuildMainWindow();
    phases.mark("main window built");
    // The network's callback path, once the main window exists.
    netInit();
    suCheckCharsetMenu();
    suBuildRecentMenu();
    phases.mark("network, charset and recent menus");
    // 20. The catalogs and lists of the subsystems load here.
    ccLoadCatalog();
    phases.mark("function catalog");
    bbLoadActionCatalog();
    phases.mark("action catalog");
    cmdLoadKeyNames();
    cmdLoadParserFiles();
    phases.mark("key names and parser files");
    toLoadStyleCatalog();
    ieLoadDataFormats();
    phases.mark("export styles and data formats");
#ifndef NDEBUG
    // A debug build tells what the start left unwired.
    suReportWiring();
#endif
    // 21, 22.
    mwSetNoDatabaseState();
    suNotifyMonitor(2, "");
    phases.mark("state without a database");
    // 23. The database of the command line.
    if (!PasswordFileUnread.empty()) suMsgBox(txtGet(kPasswordFileText, 0) + PasswordFileUnread, 48);
    const std::string& file = CommandLineParts[1];
    if (!file.empty() && neFileExists(QString::fromStdString(file))) {
        {
            // The hidden window's panes are arranged once, when it shows.
            PaneLayoutHold hold;
            neLoadDB(QString::fromStdString(file), 0, CommandLineParts[2], CommandLineParts[3]);
        }
        if (!NoDatabaseOpen) {
            suNotifyMonitor(3, "");
            // Sharing as the command line asks; notice 4 once the program
            // is the server.
            if (ShareOnStart) {
                netHooks().share(SharePort);
                if (neNetMode() == kNetServer) suNotifyMonitor(4, "");
            }
        }
    }
    phases.mark("database of the command line opened");
    // 24, 25, 26.
    suIntroForm().hide();
    mwShowDebugConsole(mwDebugSwitchOn());
    mwMinimiseDebugConsole(true);
    MainForm& main = mwMainForm();
    main.show();
    main.repaint();
    phases.mark("main window shown");
    // 27.
    ieInitTrayIcon();
    phases.mark("tray icon");
    // 28. The Welcome window when nothing is open.
    if (DbPath.isEmpty() && neNetMode() == kNetLocal && edHookWithArg("start_welcome", "").empty())
        suShowWelcome("welcome");
    phases.mark("Welcome window");
    // The window is usable once the event loop takes its first turn.
    if (txtDebugLogIsOpen())
        QTimer::singleShot(0, qApp, [phases]() mutable { phases.mark("event loop reached: the window is usable"); });
    // 29.
    suRunBatchModes();
}

void suUnloadWindows() {
    suUnloadWelcome();
    suUnloadSelectFieldForm();
    cdFormUnload();
    tsUnloadEditorWindow();
    attFormUnload();
    suUnloadLogin();
    suUnloadIntro();
    TrayIcon = {};
    mwUnloadMainForm();
}

void suRunBatchModes() {
    if (suHasSwitch("-empty")) {
        if (NoDatabaseOpen) return;
        batchHooks().emptyDatabase();
        mwPrepareWorkMode(true);
        frontHooks().beep();
    }
    if (suHasSwitch("-test")) {
        QCoreApplication::processEvents();
        const double loadTime = monotonicSeconds() - StartSeconds;
        const double runStart = monotonicSeconds();
        if (!NoDatabaseOpen && Head.toolbar.count > 0) {
            DbVarFrame vars;
            dbSessionHooks().runActionLineWithVars(Head.toolbar.buttons[0].action, vars);
        }
        const float runTime = static_cast<float>(monotonicSeconds() - runStart);
        QSaveFile out(suTestResultPath());
        const std::string text = codecFromQString(DbPath) + "\r\n" + vbCStr(loadTime) + "\r\n" +
                                 vbCStrSingle(runTime) + "\r\nTEST RESULT\r\n" +
                                 (TestErrors.empty() ? std::string("OK") : TestErrors) + "\r\n";
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(text.data(), static_cast<qint64>(text.size())) < 0 || !out.commit())
            std::fprintf(stderr, "KZM_VN: the test result could not be written to %s\n",
                         qPrintable(suTestResultPath()));
        mwMainForm().CloseSoftware();
        return;
    }
    if (suHasSwitch("-close")) mwMainForm().CloseSoftware();
}

void suNotifyMonitor(int16_t code, const std::string& text) {
    if (MonitorWindow == 0) return;
    sysSendCopyData(MonitorWindow, code, text.substr(0, 254), 1000);
}

void suShowWelcome(const std::string& mode) {
    // The start page comes in two forms: the Welcome window, or the welcome
    // wizard when the options ask for it.
    if (mode == "welcome" && ParGet(OptionsText, "welcome_wizard") == "1") {
        suShowWizard(kWelcomeWizard, "", "");
        return;
    }
    dialogTargets().showWelcome(mode);
}

bool suCheckNetworkLinkFile(const QString& path, const OpenedDatabase& before) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    std::string line = f.readLine(300).toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.find("network") == std::string::npos) return false;
    suShowWizard(6, line, "");
    // The wizard ended without a connection (the server not running, the
    // login cancelled, the wizard closed): the database the user had open
    // comes back.
    frontHooks().reopenDatabase(before);
    return false;
}

QString suTestResultPath() { return suUserDataFolder() + QStringLiteral("txr_test_res.txt"); }
