// Dated copies' names: see datedcopy.h.
#include "core/datedcopy.h"

// Joins label and time into a suffix; without seconds, equal labels within one minute give the
// same text.
QString glDatedCopySuffix(const QString& what, const QDateTime& at, bool withSeconds) {
    const QString when = at.toString(withSeconds ? QStringLiteral("yyyy-MM-dd HH.mm.ss") : QStringLiteral("yyyy-MM-dd HH.mm"));
    return QStringLiteral(" (") + what + QChar(' ') + when + QChar(')');
}
