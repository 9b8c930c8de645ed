// Special folders, file facts and the copy / delete / list file operation.
#include "core/sysfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <optional>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/mask.h"
#include "core/paths.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"

// Copies, deletes or lists the files of a folder tree and reads file sizes, file times and the
// user's special folders. sysFileOp cleans and checks the folder texts, then hands one level to
// runLevel, which calls sysFileOp again with nested set for each subfolder it enters. A FileError
// ends its level; sysFileOp logs it and returns false. The clock, the copy destination and
// FileListText are shared by the whole recursion, so two runs must not overlap. Size and time
// queries go through statOpen, which accepts regular files only.
std::string FileListText;

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochOffset = 116444736000000000LL;

// A zero stamp stands for no time and stays 0 instead of becoming 1970. Otherwise both parts are
// scaled to 100-ns units: 1 s and 500 ns give 116444736000000000 + 10000000 + 5.
int64_t toFileTime(const struct statx_timestamp& t) {
    if (t.tv_sec == 0 && t.tv_nsec == 0) return 0;
    return kEpochOffset + static_cast<int64_t>(t.tv_sec) * 10000000LL + t.tv_nsec / 100;
}

// Opens path for reading without blocking (a FIFO must not hang) and
// without following it into a non-regular file; -1 on failure.
int openRegular(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // The type is tested on the open descriptor, not on the path, so the file tested is the one
    // handed out.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<struct statx> statOpen(const QString& path) {
    const int fd = openRegular(path);
    if (fd < 0) return std::nullopt;
    struct statx sx {};
    // With AT_EMPTY_PATH and an empty name, statx describes fd itself. A file system may lack the
    // birth time, so callers must look at stx_mask before using stx_btime.
    const int rc = ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx);
    ::close(fd);
    if (rc != 0) return std::nullopt;
    return sx;
}

// --- the file operation -------------------------------------------------

struct FileError {
    int number;
    std::string description;
};

QElapsedTimer gRunClock;      // started by each outside run
QString gCopyDestinationTop;  // canonical destination of the outside "copy" run

std::string bytes(const QString& s) { return codecFromQString(s); }

// Resolves links and dots so that folders can be compared as text. canonicalFilePath gives an
// empty string for a path that does not exist; such a path is only made absolute and cleaned.
QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

// True when path is the folder or lies inside it.
bool isAtOrBelow(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    if (path == folder) return true;
    // The closing slash keeps neighbours apart: "/home/ann2" starts with "/home/ann" but not with
    // "/home/ann/". The root already ends in one and gets no second.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

// Why "kill" must not run in folder (canonical path), or nullopt.
std::optional<std::string> killRefusal(const QString& folder) {
    if (folder == QLatin1String("/")) return std::string("Can not delete files in root directory");
    QString program = suProgramFolder();
    const QString protectedFolders[] = {canonical(QDir::homePath()),
                                        program.isEmpty() ? QString() : canonical(program)};
    for (const QString& p : protectedFolders) {
        // The protected folder is the path here and the kill target the folder: a home folder
        // /home/ann bars a kill in /home but not in /home/ann/tmp. An empty program folder matches
        // nothing.
        if (isAtOrBelow(p, folder))
            return "Can not delete files in protected folder: " + glPathText(folder);
    }
    return std::nullopt;
}

void showProgress(std::string_view op) {
    const qint64 ms = gRunClock.elapsed();
    if (ms <= 1000) return;
    const int line = op == "copy" ? 0 : op == "listfiles" ? 1 : 2;
    // Runs from 5 to 94 and starts over every nine seconds: 9500 ms gives 95 % 90 + 5 = 10.
    const int k = static_cast<int>((ms / 100) % 90) + 5;
    mwProgress(std::to_string(k) + "?", txtGet(2710, static_cast<int16_t>(line)));
}

void hideProgress(bool nested) {
    if (!nested && gRunClock.elapsed() > 2000) mwProgress(200.0, std::string());
}

// Replaces target by a copy of source; a file is never copied onto itself.
std::optional<FileError> copyFile(const QString& source, const QString& target) {
    const QFileInfo s(source);
    const QFileInfo t(target);
    // Must come before the removal below: with source and target the same file, removing the
    // target would destroy the source.
    if (t.exists() && s.canonicalFilePath() == t.canonicalFilePath()) return std::nullopt;
    // QFile::copy does not overwrite, so the old target has to go first. exists() follows links
    // and is false for a dangling one, hence the extra isSymLink test; a link to a folder is
    // removed as a link, a real folder is refused.
    if (t.exists() || t.isSymLink()) {
        if (t.isDir() && !t.isSymLink()) return FileError{75, "Path/File access error: " + glPathText(target)};
        if (!QFile::remove(target)) return FileError{70, "Permission denied: " + glPathText(target)};
    }
    if (!QFile::copy(source, target)) {
        if (!s.exists()) return FileError{53, "File not found: " + glPathText(source)};
        return FileError{75, "Path/File access error: " + glPathText(target)};
    }
    return std::nullopt;
}

// One folder level of sysFileOp, from step 4 on (folder and dest already
// cut and converted). Returns the error that ended the level, if any.
std::optional<FileError> runLevel(const QString& folder, const QString& dest, std::string_view mask,
                                  std::string_view op, bool withSubfolders) {
    if (op == "copy") {
        if (glFileReadable(folder)) {
            if (const auto err = copyFile(folder, dest)) return err;
            return std::nullopt;
        }
        if (!QFileInfo(dest).isDir()) {
            if (!QDir().mkdir(dest)) return FileError{76, "Path not found: " + glPathText(dest)};
        }
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) return FileError{-1, "Directory doesn't exists: " + glPathText(folder)};

    QDir dir(folder);
    if (!dir.isReadable()) return FileError{75, "Path/File access error: " + glPathText(folder)};
    // The names are collected before the loop, so deleting files or adding copies cannot disturb
    // the walk.
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : files) {
        showProgress(op);
        if (!glMaskMatch(bytes(name), mask, true)) continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (op == "kill") {
            if (!QFile::remove(path)) return FileError{75, "Path/File access error: " + glPathText(path)};
        } else if (op == "copy") {
            if (const auto err = copyFile(path, dest + QLatin1Char('/') + name)) return err;
        } else if (op == "listfiles") {
            if (!FileListText.empty()) FileListText += "\r\n";
            FileListText += bytes(path);
        }
    }
    if (withSubfolders) {
        // Plain folders only: no hidden ones, no links to folders.
        const QStringList subfolders =
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QString& name : subfolders) {
            const QString sub = folder + QLatin1Char('/') + name;
            if (op == "copy" && !gCopyDestinationTop.isEmpty() &&
                canonical(sub) == gCopyDestinationTop)
                continue;  // the copy's own destination inside its source
            if (!sysDirProbe(sub + QStringLiteral("/*"))) continue;
            sysFileOp(sub, dest + QLatin1Char('/') + name, mask, op, true, true);
            if (op == "kill") {
                // rmdir takes only an empty folder, so a file the mask spared is not lost with it;
                // the folder then stays and this level ends with error 75.
                if (!QDir(folder).rmdir(name))
                    return FileError{75, "Path/File access error: " + glPathText(sub)};
            }
        }
    }
    return std::nullopt;
}

// One trailing separator cut, "\" read as "/".
QString cutFolder(QString s) {
    // Converting first lets a trailing "\" be cut too: "data\out\" becomes "data/out". A lone
    // separator becomes empty, which sysFileOp tests for before a kill.
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

}  // namespace

QString sysSpecialFolder(int32_t folder) {
    QStandardPaths::StandardLocation location;
    switch (folder) {
        case kFolderDesktop: location = QStandardPaths::DesktopLocation; break;
        case kFolderDocuments: location = QStandardPaths::DocumentsLocation; break;
        case kFolderAppData: location = QStandardPaths::GenericDataLocation; break;
        default: return {};
    }
    QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) return {};
    // The desktop and documents folders are where the program proposes new
    // files (a new database, an export's output): a system that names them
    // without having made them gets them made here, or the proposal fails.
    if (folder != kFolderAppData) QDir().mkpath(path);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

FileInfoRec sysFileInfo(const QString& path) {
    FileInfoRec info;
    const auto sx = statOpen(path);
    if (!sx) return info;
    info.size = sx->stx_size > static_cast<uint64_t>(INT32_MAX) ? kFileSizeUnknown
                                                                 : static_cast<int32_t>(sx->stx_size);
    if (sx->stx_mask & STATX_BTIME) info.creationTime = toFileTime(sx->stx_btime);
    info.lastAccessTime = toFileTime(sx->stx_atime);
    info.lastWriteTime = toFileTime(sx->stx_mtime);
    return info;
}

int32_t sysFileSize(const QString& path) { return sysFileInfo(path).size; }

void sysFileWriteTime(const QString& path, FileStampRec& stamp) {
    // Reset first, so each early return below leaves the 1601 default and not the caller's old
    // values.
    stamp = FileStampRec{};
    QString p = path;
    while (p.startsWith(QLatin1Char(' '))) p.remove(0, 1);
    while (p.endsWith(QLatin1Char(' '))) p.chop(1);
    const auto sx = statOpen(p);
    if (!sx) return;
    const time_t seconds = static_cast<time_t>(sx->stx_mtime.tv_sec);
    struct tm utc {};
    if (!gmtime_r(&seconds, &utc)) return;
    // struct tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2 and is
    // stored as 2024 and 3.
    stamp.year = static_cast<int16_t>(utc.tm_year + 1900);
    stamp.day = static_cast<int16_t>(utc.tm_mday);
    stamp.month = static_cast<int16_t>(utc.tm_mon + 1);
    stamp.hour = static_cast<int16_t>(utc.tm_hour);
    stamp.minute = static_cast<int16_t>(utc.tm_min);
    stamp.second = static_cast<int16_t>(utc.tm_sec);
}

QString sysShortPath(const QString& path) {
    if (path.isEmpty()) return {};
    return QFileInfo::exists(path) ? path : QString();
}

bool sysFileOp(const QString& folder, const QString& dest, std::string_view mask,
               std::string_view op, bool withSubfolders, bool nested) {
    // Only an outside call resets the shared state; a nested one would restart the clock and
    // forget the copy destination in the middle of the run.
    if (!nested) {
        gRunClock.start();
        gCopyDestinationTop.clear();
    }
    if (folder.isEmpty() && op == "kill") {
        txtDbLog("Can not delete files in root directory", "error");
        return false;
    }
    const QString f = cutFolder(folder);
    const QString d = cutFolder(dest);
    if (f.isEmpty() && op == "kill") {
        // A lone separator: the file-system root.
        txtDbLog("Can not delete files in root directory", "error");
        return false;
    }
    if (op == "kill") {
        // Checked on the canonical path before anything is deleted, so a link or a ".." that leads
        // to a protected folder is refused as well.
        if (const auto refusal = killRefusal(canonical(f))) {
            txtDbLog(*refusal, "error");
            hideProgress(nested);
            return false;
        }
    }
    // An empty destination is left out because canonical would turn it into the working folder,
    // which the walk could then skip as its own destination.
    if (!nested && op == "copy" && !d.isEmpty()) gCopyDestinationTop = canonical(d);
    if (const auto err = runLevel(f, d, mask, op, withSubfolders)) {
        txtDbLog("Error during working with files: " + std::to_string(err->number) + " " +
                     err->description,
                 "error");
        hideProgress(nested);
        return false;
    }
    hideProgress(nested);
    return true;
}

bool sysDirProbe(const QString& pattern) {
    QString folder = pattern;
    if (folder.endsWith(QLatin1String("/*")) || folder.endsWith(QLatin1String("\\*"))) folder.chop(2);
    if (folder.isEmpty()) folder = QStringLiteral("/");
    const QByteArray name = QFile::encodeName(folder);
    DIR* dir = ::opendir(name.constData());
    if (!dir) return false;
    ::closedir(dir);
    return true;
}
