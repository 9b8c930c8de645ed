// The program's run: application object, hooks, start sequence, event loop
// and unloading, in that order (see run.h).
#include "startup/run.h"

#include <QApplication>
#include <QTimer>

#include "core/services.h"
#include "mainwin/mainform.h"
#include "mainwin/viewsservice.h"
#include "scriptwin/selectact.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "ui/errreport.h"

int suRunProgram(int& argc, char** argv, std::function<void()> afterStart) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KZM_VN"));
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
