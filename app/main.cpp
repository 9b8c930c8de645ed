// Entry point of the program KZM_VN: creates the application, registers the
// services that the lower layers call upward, runs the start sequence and
// then the event loop until the main window ends the run.
#include <QApplication>

#include "core/services.h"
#include "mainwin/mainform.h"
#include "mainwin/viewsservice.h"
#include "scriptwin/selectact.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "ui/errreport.h"

int main(int argc, char* argv[]) {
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
    if (!mwQuitRequested()) rc = app.exec();
    mwUninstallViewsService();
    suUnloadWindows();
    suUnloadSelectActForm();
    setMessageBoxService(nullptr);
    return rc;
}
