// The names of dated copies of a file (planned backups, the file kept
// before an optimisation): read at a glance, and opened as the file is.
#pragma once

#include <QDateTime>
#include <QString>

// The suffix that names a dated copy of a file, for glInsertBeforeExt: a
// blank and, in brackets, what the copy is and when it was made, the time
// with points so that every file system takes it (" (backup 2026-12-17
// 10.12)"; withSeconds adds ".05"). The copy keeps the file's extension, so
// that it opens as the file does.
QString glDatedCopySuffix(const QString& what, const QDateTime& at, bool withSeconds);
