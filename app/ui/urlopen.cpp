// The program's one URL opener: QDesktopServices by default, replaceable.
#include "ui/urlopen.h"

#include <QDesktopServices>
#include <QDir>

namespace {
UrlOpener& opener() {
    static UrlOpener o;
    return o;
}
}  // namespace

bool uiOpenUrl(const QUrl& url) {
    if (url.isEmpty() || !url.isValid()) return false;
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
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
