// Writability test and the spell-check dictionary's path.
#include "ui/fileutil.h"

#include <cerrno>

#include <QFile>
#include <QFileInfo>

#include "core/safewrite.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "ui/uitext.h"

bool glCanWriteFile(const QString& path, bool quiet, int* errorOut) {
    // Opening for appending tests the right to write without emptying the
    // file: the caller may still cancel before it writes anything.
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    errno = 0;
    bool ok = !path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Append);
    const int error = errno != 0 ? errno : (QFileInfo(path).isDir() ? EISDIR : EACCES);
    if (ok) {
        file.close();
        if (!existed) file.remove();
    }
    // The same sentence as a write that failed: the file and the reason.
    if (!ok && !quiet) suMsgBox(suFileNotSavedText(path, error), vbOKOnly | vbExclamation, "");
    if (errorOut) *errorOut = ok ? 0 : error;
    return ok;
}

QString txtSpellDictPath() {
    return suUserDataFolder() + QStringLiteral("dict_") + uiToWidget(LanguageCode) +
           QStringLiteral(".txt");
}
