// File existence, open checks and whole-file reads.
#include "filecheck.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/codec.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/sysservices.h"
#include "core/textcharset.h"
#include "core/textable.h"
#include "core/textroutines.h"

namespace {

// Tests whether paths exist and open, finds what keeps a file from being written, and reads text
// files whole. Paths go through checkedLocalPath, which turns backslashes into slashes, before
// they reach the file system, while messages show the path as the caller gave it. neReadTextFile
// first runs neCheckFile silently, so failure there gives an empty string and no message.
QString checkedLocalPath(QString p) {
    p.replace('\\', '/');
    return p;
}

}  // namespace

bool neFileExists(const QString& name) {
    if (name.isEmpty()) return false;
    const QFileInfo info(checkedLocalPath(name));
    return info.exists() && !info.isDir();
}

bool neDirExists(const QString& name) {
    if (name.isEmpty()) return false;
    return QFileInfo::exists(checkedLocalPath(name));
}

bool neCheckFile(const QString& path, bool silent, bool forRead, bool forWrite) {
    const QString p = checkedLocalPath(path);
    if (!neFileExists(p)) {
        if (!silent) suMsgBox(glMsgArg(txtGet(509, 0), glPathText(path)), vbOKOnly | vbExclamation);
        return false;
    }
    if (!forRead && !forWrite) return true;
    QFile f(p);
    // ReadWrite does not truncate, so the trial open leaves the content alone; the existence test
    // above keeps it from creating a file.
    if (f.open(forWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly)) return true;
    if (!silent)
        suMsgBox(glMsgArg(txtGet(509, 1), glPathText(path)) + " " + codecFromQString(f.errorString()),
                 vbOKOnly | vbExclamation);
    return false;
}

int neReadOnlyReason(const QString& path) {
    const QByteArray p = checkedLocalPath(path).toUtf8();
    struct stat sb {};
    // A path that cannot be examined also gives 0, so 0 does not prove that the file exists.
    if (::stat(p.constData(), &sb) != 0) return 0;
    if ((sb.st_mode & S_IWUSR) == 0) return 1;
    struct statvfs fs {};
    if (::statvfs(p.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) return 2;
    // This catches what the owner's write bit cannot show, such as a file of mode 0644 owned by
    // another user, which gives 3.
    if (::access(p.constData(), W_OK) != 0) return errno == EROFS ? 2 : 3;
    // The journal that keeps each change safe is written beside the file.
    const QByteArray folder = QFileInfo(checkedLocalPath(path)).absolutePath().toUtf8();
    struct stat fb {};
    if (::stat(folder.constData(), &fb) == 0 && ((fb.st_mode & S_IWUSR) == 0 || ::access(folder.constData(), W_OK) != 0))
        return 4;
    return 0;
}

std::string neReadTextFile(const QString& path) {
    if (!neCheckFile(path, true, true, false)) return {};
    QFile f(checkedLocalPath(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::string out;
    bool first = true;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        // A failed read may never reach the end of the file, so the loop stops here and keeps the
        // lines read so far.
        if (line.isEmpty() && f.error() != QFileDevice::NoError) break;
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        // The break goes before each line but the first, so "a\nb\n" becomes "a\r\nb" without a
        // final break. The flag, unlike a test for empty output, preserves blank lines at the
        // start.
        if (!first) out += "\r\n";
        out.append(line.constData(), static_cast<size_t>(line.size()));
        first = false;
    }
    return codecReadStored(out, sysCharsetName());
}
