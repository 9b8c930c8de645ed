// Help pages: finding a topic's page and showing it in the help window.
#include "dialogs/help.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/options.h"
#include "dialogs/rights.h"
#include "ui/helpkey.h"
#include "ui/htmlwindow.h"
#include "ui/urlopen.h"

namespace {

// The file of topics that share a page with others.
constexpr char kTopicsMap[] = "topics.map";
// The options keys of the help window's size, in pixels.
constexpr char kHelpWidthKey[] = "help_w";
constexpr char kHelpHeightKey[] = "help_h";

HelpShower& customShower() {
    static HelpShower s;
    return s;
}

bool defaultShow(const HelpPlace& place) {
    if (uiShowHtmlWindow(place.path, place.fragment)) return true;
    QUrl url = QUrl::fromLocalFile(place.path);
    if (!place.fragment.isEmpty()) url.setFragment(place.fragment);
    return uiOpenUrl(url);
}

// The target of name in the folder's topics map, "" when it has none.
QString mappedTopic(const QString& folder, const QString& name) {
    QFile file(folder + QLatin1String(kTopicsMap));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 2 && parts[0] == name) return parts[1];
    }
    return {};
}

// A plain page name of the folder and its anchor, from text "name#anchor".
HelpPlace pageIn(const QString& folder, const QString& text) {
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString name = QFileInfo(hash < 0 ? text : text.left(hash)).fileName();
    const QString fragment = hash < 0 ? QString() : text.mid(hash + 1);
    if (name.isEmpty()) return {};
    return {folder + name, fragment};
}

}  // namespace

QString suHelpFolder() { return suProgramFolder() + QStringLiteral("KZM_VN/help/"); }

HelpPlace suHelpPlace(const QString& folder, const std::string& topic) {
    const QString text = codecToQString(topic);
    HelpPlace place = pageIn(folder, text);
    if (!place.path.isEmpty() && QFileInfo(place.path).isFile()) return place;
    if (!place.path.isEmpty()) {
        const QString target = mappedTopic(folder, QFileInfo(place.path).fileName());
        if (!target.isEmpty()) {
            HelpPlace mapped = pageIn(folder, target);
            if (mapped.fragment.isEmpty()) mapped.fragment = place.fragment;
            if (!mapped.path.isEmpty() && QFileInfo(mapped.path).isFile()) return mapped;
        }
    }
    return {folder + QStringLiteral("index.html"), QString()};
}

void suShowHelp(const std::string& topic) {
    if (!suHasRight(5)) {
        suMsgBox(txtGet(755, 0), vbInformation);
        return;
    }
    const QString folder = suHelpFolder();
    if (!QDir(folder).exists()) {
        suMsgBox("The help pages are missing: " + glPathText(folder), vbExclamation);
        return;
    }
    const HelpPlace place = suHelpPlace(folder, topic);
    const bool shown = customShower() ? customShower()(place) : defaultShow(place);
    // No click ends in nothing: when neither the program's window nor the
    // desktop could show the page, the user is told where it is.
    if (!shown)
        suMsgBox(glMsgArg(txtGet(kHelpNotShownText, 0), glPathText(QDir::toNativeSeparators(place.path))),
                 vbExclamation);
}

void suSetHelpShower(HelpShower shower) { customShower() = std::move(shower); }

void suInstallHelp() {
    uiInstallHelpKey([](const std::string& topic) { suShowHelp(topic); });
    uiSetHtmlWindowSizeMemory(
        [] {
            return QSize(ParGetNum(OptionsText, kHelpWidthKey), ParGetNum(OptionsText, kHelpHeightKey));
        },
        [](QSize size) {
            ParSet(OptionsText, kHelpWidthKey, std::to_string(size.width()));
            ParSet(OptionsText, kHelpHeightKey, std::to_string(size.height()));
        });
}
