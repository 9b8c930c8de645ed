// The program's own window for local HTML pages (the help), used where the
// desktop has no browser to hand them to: one HtmlView in a top-level
// window, which Escape closes. Links to other pages of the first page's
// folder open in the same window; web and mail addresses go to the URL
// opener; nothing else opens.
#pragma once

#include <QString>

// Object name of the window.
inline constexpr char kHtmlWindowObjectName[] = "kzmHtmlWindow";

// Shows the local HTML file at path in the window (made on first use, then
// reused and brought to the front), its title the page's title. False, and
// no window shows, when the file cannot be read.
bool uiShowHtmlWindow(const QString& path);

// Closes and destroys the window when there is one (end of the run, tests).
void uiCloseHtmlWindow();
