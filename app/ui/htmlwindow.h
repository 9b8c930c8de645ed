// The program's own window for local HTML pages (the help): one HtmlView in
// a top-level window under a row of Back, Forward and Contents buttons.
// Escape closes it. Links to other pages of the first page's folder open in
// the same window (a "#name" part scrolls to that anchor); web and mail
// addresses go to the URL opener; nothing else opens. The window keeps the
// pages shown since it opened for Back and Forward; Contents shows the
// folder's index.html.
#pragma once

#include <QSize>
#include <QString>

#include <functional>

// Object names of the window and its buttons.
inline constexpr char kHtmlWindowObjectName[] = "kzmHtmlWindow";
inline constexpr char kHtmlBackObjectName[] = "kzmHtmlBack";
inline constexpr char kHtmlForwardObjectName[] = "kzmHtmlForward";
inline constexpr char kHtmlContentsObjectName[] = "kzmHtmlContents";

// Shows the local HTML file at path in the window (made on first use, then
// reused and brought to the front), scrolled to the anchor named fragment
// when there is one, its title the page's title. The page joins the
// window's history. False, and no window shows, when the file cannot be
// read.
bool uiShowHtmlWindow(const QString& path, const QString& fragment = QString());

// Closes and destroys the window when there is one (end of the run, tests).
void uiCloseHtmlWindow();

// Where the window's size is kept between runs: read gives the size to
// open with (an empty size: the default), write is told the size whenever
// the window closes. Either may be empty. Without a call the window opens
// at its default size and keeps nothing.
void uiSetHtmlWindowSizeMemory(std::function<QSize()> read, std::function<void(QSize)> write);
