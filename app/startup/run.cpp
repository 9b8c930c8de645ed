// The program's run: application object, hooks, start sequence, event loop
// and unloading, in that order (see run.h).
#include "startup/run.h"

#include <QApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QTimer>

#include <exception>
#include <string>

#include "core/services.h"
#include "dialogs/product.h"
#include "forms/elroute.h"
#include "mainwin/mainform.h"
#include "mainwin/viewsservice.h"
#include "scriptwin/selectact.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "ui/errreport.h"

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
class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        return suDeliverGuarded(receiver, event, [&] { return QApplication::notify(receiver, event); });
    }
};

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
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KZM_VN"));
    QApplication::setWindowIcon(suProgramIcon());
    // The run ends in MainForm::CloseSoftware, not with its last window.
    QApplication::setQuitOnLastWindowClosed(false);

    // Services and hooks of the subsystems.
    uiInstallErrorReport();
    // The real routines of the lower layers' hooks.
    suInstallProgram();

    suMain();

    int rc = 0;
    if (!mwQuitRequested()) {
        if (afterStart) QTimer::singleShot(0, &app, std::move(afterStart));
        rc = app.exec();
    }
    mwUninstallViewsService();
    suUnloadWindows();
    suUnloadSelectActForm();
    setMessageBoxService(nullptr);
    return rc;
}
