// The program's one URL opener.
//
// Help pages, web and mail addresses, stored files shown to the user: every
// address the program hands to the desktop goes through uiOpenUrl, never
// through a shell command line. Tests replace the opener to see what would
// have been opened.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

// Opens url with the desktop's handler for its scheme (a local file by its
// file type). When the desktop has no handler, a local HTML page shows in
// the program's own window (uiShowHtmlWindow), a local picture file in its
// picture window (uiShowPictureWindow). Returns false when the url
// is empty or invalid, or when neither could open it (a replaced opener's
// answer is taken as it is).
bool uiOpenUrl(const QUrl& url);
// The same for a text: an absolute local path opens as a file, any other
// text is read as an address.
bool uiOpenUrl(const QString& urlOrPath);

// Tells the user the file could not be opened: text 1120 (no program on
// this computer opens files of its kind) with shownPath in place of "[*]",
// with the exclamation sign.
void uiTellNotOpened(const std::string& shownPath);

// True for the addresses a page may hand to the desktop: http and https
// with a host, and mailto. Views that show outside content (the HTML view)
// open nothing else.
bool uiIsWebOrMailUrl(const QUrl& url);

using UrlOpener = std::function<bool(const QUrl&)>;
// Replaces the opener (tests, or a host that has its own); an empty function
// restores QDesktopServices::openUrl.
void uiSetUrlOpener(UrlOpener opener);
