// The tray-icon record.
#include "mainwin/trayicon.h"

#include <QApplication>
#include <QTimer>

#include "core/codec.h"
#include "dialogs/options.h"
#include "mainwin/mainform.h"

TrayIconRec TrayIcon;

namespace {
constexpr int kTrayDelayMs = 1000;
}  // namespace

void ieInitTrayIcon() {
    MainForm& main = mwMainForm();
    TrayIcon.window = &main;
    TrayIcon.icon = main.windowIcon().isNull() ? QApplication::windowIcon() : main.windowIcon();
    TrayIcon.tip = codecToQString(AppTitle);
    delete TrayIcon.tray.data();
    TrayIcon.tray = nullptr;
    // Whether the desktop has a tray is asked of its session bus (which may
    // first have to be looked for or launched): neither the start nor the
    // window's first answers wait for that, the object is made once the
    // start is over.
    QTimer::singleShot(kTrayDelayMs, &main, [&main] {
        if (TrayIcon.tray || TrayIcon.window != &main || !QSystemTrayIcon::isSystemTrayAvailable()) return;
        auto* tray = new QSystemTrayIcon(TrayIcon.icon, &main);  // owned by the window
        tray->setToolTip(TrayIcon.tip);
        TrayIcon.tray = tray;
    });
}
