// One program title in every title bar. Message boxes asked for without a
// title, and windows shown without a title of their own, carry the
// program's title: the product title once start-up knows it, the
// application's name before. (The window system would otherwise show the
// executable's name in an empty title bar.)
#pragma once

#include <QString>

class QWidget;

// The program's title as its windows show it.
QString uiProgramTitle();
// Sets it (start-up, once the product title is known); an empty title puts
// the application's name back.
void uiSetProgramTitle(const QString& title);

// Installs the filter that gives a window (a top-level widget other than a
// popup, tool tip or splash screen) shown without a title the program's
// title. Needs the application object, which owns the filter; a second call
// does nothing.
void uiInstallWindowTitles();

// The width in pixels a window needs for the title bar to show title whole:
// the title in a bold title-bar font, the window icon and the buttons of
// the title bar beside it. The window system draws the bar, so this is a
// measure with room to spare, not the bar's exact size.
int uiTitleWidthPx(const QString& title);
// Widens a top-level window to uiTitleWidthPx of its title, at most to the
// width its screen has free; a window of fixed width gets the new fixed
// width. A window wide enough, or not a window, is left as it is.
void uiFitWindowToTitle(QWidget& window);
