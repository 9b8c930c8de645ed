// Entry point of the program KZM_VN: creates the application, registers the
// services that the lower layers call upward, and shows the main window.
#include <QApplication>
#include <QMainWindow>

#include "core/services.h"
#include "formula/mathcatalog.h"
#include "records/install.h"
#include "ui/errreport.h"
#include "ui/geometry.h"
#include "ui/keys.h"
#include "ui/msgbox.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KZM_VN"));

    uiInstallMessageBox();
    uiRegisterSystemColours();
    uiKeyTrackerInstall();
    uiInstallErrorReport();
    ccLoadCatalog();
    adInstallHooks();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KZM_VN"));
    window.resize(1024, 700);
    window.show();

    int rc = app.exec();
    setMessageBoxService(nullptr);
    return rc;
}
