// The tray-icon record of the run: the window a tray icon belongs to, its
// icon and its tip text. Start-up fills it once the main window shows; the
// icon is never put into the tray.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

class QWidget;

struct TrayIconRec {
    QPointer<QWidget> window;
    QIcon icon;
    QString tip;
    // The tray icon object, child of the window, made only where the
    // desktop has a system tray; hidden. Null elsewhere.
    QPointer<QSystemTrayIcon> tray;
};
extern TrayIconRec TrayIcon;

// Fills TrayIcon: the main window, its icon (the application's when the
// window has none), the application title as tip; where the desktop has a
// system tray, a hidden QSystemTrayIcon with that icon and tip (replacing an
// earlier one), made a second later so that neither the start nor the
// window's first answers wait for the desktop's. Never shows it.
void ieInitTrayIcon();
