// Writability test and the spell-check dictionary's path.
#include "ui/fileutil.h"

#include <QFile>
#include <QFileInfo>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "ui/uitext.h"

bool glCanWriteFile(const QString& path, bool quiet) {
    // Opening for appending tests the right to write without emptying the
    // file: the caller may still cancel before it writes anything.
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    bool ok = !path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Append);
    if (ok) {
        file.close();
        if (!existed) file.remove();
    }
    if (!ok && !quiet)
        suMsgBox(glMsgArg(txtGet(523, 0), uiFromWidget(path)), vbOKOnly | vbExclamation, "");
    return ok;
}

QString txtSpellDictPath() {
    return suUserDataFolder() + QStringLiteral("dict_") + uiToWidget(LanguageCode) +
           QStringLiteral(".txt");
}
