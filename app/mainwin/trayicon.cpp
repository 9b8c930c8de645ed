// The tray-icon record.
#include "mainwin/trayicon.h"

#include <QApplication>

#include "core/codec.h"
#include "dialogs/options.h"
#include "mainwin/mainform.h"

TrayIconRec TrayIcon;

void ieInitTrayIcon() {
    MainForm& main = mwMainForm();
    TrayIcon.window = &main;
    TrayIcon.icon = main.windowIcon().isNull() ? QApplication::windowIcon() : main.windowIcon();
    TrayIcon.tip = codecToQString(AppTitle);
    delete TrayIcon.tray.data();
    TrayIcon.tray = nullptr;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    auto* tray = new QSystemTrayIcon(TrayIcon.icon, &main);  // owned by the window
    tray->setToolTip(TrayIcon.tip);
    TrayIcon.tray = tray;
}
