// The program's run: application object, hooks, start sequence, event loop
// and unloading, in that order (see run.h).
#include "startup/run.h"

#include <QApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QThread>
#include <QTimer>

#include <exception>
#include <string>

#include "core/progress.h"
#include "core/services.h"
#include "core/uithread.h"
#include "designer/designerform.h"
#include "dialogs/product.h"
#include "dialogs/recwindows.h"
#include "forms/elmenus.h"
#include "forms/elroute.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "mainwin/viewsservice.h"
#include "mainwin/workmode.h"
#include "net/netqueue.h"
#include "parsers/parserform.h"
#include "persist/storelib.h"
#include "reports/printerform.h"
#include "reports/repchart.h"
#include "reports/slideform.h"
#include "scriptwin/selectact.h"
#include "startup/aheadwork.h"
#include "startup/handover.h"
#include "startup/install.h"
#include "startup/instancelock.h"
#include "startup/sequence.h"
#include "ui/errreport.h"
#include "ui/htmlwindow.h"
#include "ui/scanner.h"
#include "ui/wintitle.h"

namespace {

// "ClassName \"objectName\"" of an event's receiver, for the log.
std::string receiverName(const QObject* receiver) {
    if (!receiver) return "no receiver";
    std::string name = receiver->metaObject()->className();
    if (!receiver->objectName().isEmpty()) name += " \"" + receiver->objectName().toStdString() + "\"";
    return name;
}

std::string eventName(const QEvent* event) {
    if (!event) return "no event";
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    const char* key = types.valueToKey(event->type());
    return key ? key : "event " + std::to_string(static_cast<int>(event->type()));
}

// The application of the run: every event goes through the guard.
// It also counts how deep the user-interface thread is in delivering events
// (UiDeliveryDepth), by which the please-wait panel knows that no work of
// that thread is under way.
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) { UiDeliveryDepth = 0; }
    ~GuardedApplication() override { UiDeliveryDepth = -1; }
    GuardedApplication(const GuardedApplication&) = delete;
    GuardedApplication& operator=(const GuardedApplication&) = delete;

    bool notify(QObject* receiver, QEvent* event) override {
        // A widget's event sent from another thread than the window's is
        // a fault of the program; it is told and dropped (paints from two
        // threads at once end the program).
        if (!uiThreadCheckEvent(receiver, event)) return false;
        const bool ui = QThread::currentThread() == thread();
        if (ui) ++UiDeliveryDepth;
        const bool handled =
            suDeliverGuarded(receiver, event, [&] { return QApplication::notify(receiver, event); });
        if (ui) --UiDeliveryDepth;
        return handled;
    }
};

// The end of the run, while the application object still exists: every
// window the run kept (in the closing list, which holds the reusable
// record windows too, the windows the list leaves alone, the main window
// last) is destroyed, so that none of their widgets, timers or fonts reaches a dead
// application after main returns; windows that asked to be deleted later
// go now, since no event loop runs any more. Then the instance lock goes.
void endRun() {
    mwUninstallViewsService();
    // Closing the main window has already done these three; a run ended
    // another way (the share wizard's hand-over to the monitor) has not. No
    // thread of the program may outlive the application object: the
    // password checks' workers and the network callback's receiver and
    // timer go, a scan still reading is cancelled and waited for, and the
    // hand-over socket stops listening.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            // One failure never keeps the rest from ending.
        }
    };
    step(netDone);
    step([] { scannerService().Reset(); });
    step(suReleaseDatabase);
    mwUnloadAllForms();
    // The unloading above leaves a record window marked as in use alone (its
    // modal showing may be on the stack). Once the event loop has returned
    // none is, and every one goes: kept in static storage, a window would be
    // destroyed only after the application object, its timers and fonts
    // then reaching a dead application.
    suResetRecordWindows();
    for (void (*unload)() : {edUnloadDesigner, psUnloadEditor, ieUnloadImportPage, printerFormUnload,
                             slideFormUnload, uiCloseHtmlWindow, repClearRunCharts, elementMenusUnload}) {
        try {
            unload();
        } catch (...) {
            // One window's failure never keeps the others loaded.
        }
    }
    suUnloadWindows();
    suUnloadSelectActForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMessageBoxService(nullptr);
    suReleaseInstanceLock();
}

}  // namespace

bool suDeliverGuarded(QObject* receiver, QEvent* event, const std::function<bool()>& deliver) {
    std::string what;
    try {
        return deliver();
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an unknown error";
    }
    frReportFault("The " + eventName(event) + " event of " + receiverName(receiver), what);
    return false;
}

int suRunProgram(int& argc, char** argv, std::function<void()> afterStart) {
    // The fonts' configuration is read while the application object
    // connects to the display; the main window's first text needs it.
    AheadWork fonts(suReadFontSet);
    GuardedApplication app(argc, argv);
    // Once the application object has opened its display plugin (two
    // libraries are not opened at once): the store library while the
    // window is made.
    AheadWork store(strovanePreload);
    QApplication::setApplicationName(QStringLiteral("KZM_VN"));
    // The installed menu entry (kzm-vn.desktop): the desktop matches the
    // program's windows to the entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kzm-vn"));
    QApplication::setWindowIcon(suProgramIcon());
    // A window shown without a title carries the program's, not the
    // executable's name.
    uiInstallWindowTitles();
    // The run ends in MainForm::CloseSoftware, not with its last window.
    QApplication::setQuitOnLastWindowClosed(false);

    // Services and hooks of the subsystems.
    uiInstallErrorReport();
    // The real routines of the lower layers' hooks.
    suInstallProgram();

    fonts.wait();
    suMain();

    int rc = 0;
    if (!mwQuitRequested()) {
        if (afterStart) QTimer::singleShot(0, &app, std::move(afterStart));
        rc = app.exec();
    }
    endRun();
    return rc;
}
