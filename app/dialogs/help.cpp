// Help pages through the program's one URL opener.
#include "dialogs/help.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/rights.h"
#include "ui/urlopen.h"

QString suHelpFolder() { return suProgramFolder() + QStringLiteral("KZM_VN/help/"); }

void suShowHelp(const std::string& topic) {
    if (!suHasRight(5)) {
        suMsgBox(txtGet(755, 0), vbInformation);
        return;
    }
    const QString folder = suHelpFolder();
    if (!QDir(folder).exists()) {
        suMsgBox("The help pages are missing: " + codecFromQString(folder), vbExclamation);
        return;
    }
    // Only a plain page name of the folder is opened: nothing outside it.
    const QString name = QFileInfo(codecToQString(topic)).fileName();
    QString page = folder + name;
    if (name.isEmpty() || !QFileInfo(page).isFile()) page = folder + QStringLiteral("index.html");
    // No click ends in nothing: when neither the desktop nor the program's
    // own window could show the page, the user is told where it is.
    if (!uiOpenUrl(QUrl::fromLocalFile(page)))
        suMsgBox(glMsgArg(txtGet(kHelpNotShownText, 0), codecFromQString(QDir::toNativeSeparators(page))),
                 vbExclamation);
}
