// The program's one URL opener: QDesktopServices by default, replaceable;
// local pages the desktop cannot open show in the program's own window.
#include "ui/urlopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "ui/htmlwindow.h"
#include "ui/picwindow.h"

namespace {
UrlOpener& opener() {
    static UrlOpener o;
    return o;
}
}  // namespace

bool uiOpenUrl(const QUrl& url) {
    if (url.isEmpty() || !url.isValid()) return false;
    if (opener()) return opener()(url);
    if (QDesktopServices::openUrl(url)) return true;
    // No desktop program for it: a local page (the help) and a picture show
    // in the program's own windows.
    if (url.isLocalFile()) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
            return uiShowHtmlWindow(url.toLocalFile());
        return uiShowPictureWindow(url.toLocalFile());
    }
    return false;
}

bool uiOpenUrl(const QString& urlOrPath) {
    if (urlOrPath.isEmpty()) return false;
    if (QDir::isAbsolutePath(urlOrPath) && !urlOrPath.contains(QLatin1String("://")))
        return uiOpenUrl(QUrl::fromLocalFile(urlOrPath));
    return uiOpenUrl(QUrl(urlOrPath, QUrl::StrictMode));
}

bool uiIsWebOrMailUrl(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void uiSetUrlOpener(UrlOpener o) { opener() = std::move(o); }

void uiTellNotOpened(const std::string& shownPath) {
    suMsgBox(glMsgArg(txtGet(1120, 0), shownPath) + txtGet(1120, 1), vbExclamation);
}
