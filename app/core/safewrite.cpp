// Writing a file for the user whole or not at all (see safewrite.h).
#include "core/safewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/fileopen.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"

namespace {

// Line 2: "The file [*] was not saved: [*]."; line 3: the reason when the
// target's folder does not exist. The English words stand in while no text
// table is loaded.
constexpr int16_t kFileText = 9741;
constexpr const char* kNotSavedFallback = "The file [*] was not saved: [*].";
constexpr const char* kNoFolderFallback = "the folder [*] does not exist";
// Permissions of a new file before the umask narrows them.
constexpr mode_t kNewFileMode = 0666;

std::mutex gFaultLock;
FileWriteFault gFault;
std::atomic<bool> gFaultSet{false};

FileWriteFault currentFault() {
    if (!gFaultSet.load(std::memory_order_relaxed)) return {};
    std::lock_guard<std::mutex> hold(gFaultLock);
    return gFault;
}

// The bytes of a write of n at offset `at` that the plan lets through (n
// when none fails), with errno set when fewer.
qint64 allowedBytes(qint64 at, qint64 n) {
    const FileWriteFault f = currentFault();
    if (f.step != FileWriteFault::Step::write) return n;
    const qint64 room = std::max<qint64>(0, f.afterBytes - at);
    if (room >= n) return n;
    errno = f.error;
    return room;
}

bool plannedSyncFailure() {
    const FileWriteFault f = currentFault();
    if (f.step != FileWriteFault::Step::sync) return false;
    errno = f.error;
    return true;
}

int syncFd(int fd) {
    if (plannedSyncFailure()) return -1;
    while (::fsync(fd) != 0)
        if (errno != EINTR) return -1;
    return 0;
}

// Writes all n bytes at the file's position; false with errno on failure.
bool writeAll(int fd, const char* data, qint64 n, qint64& written) {
    while (n > 0) {
        const qint64 allowed = allowedBytes(written, n);
        if (allowed == 0) return false;
        const ssize_t r = ::write(fd, data, static_cast<size_t>(allowed));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) {
            errno = EIO;
            return false;
        }
        written += r;
        data += r;
        n -= r;
    }
    return true;
}

// A new, unused name beside target: ".<name>.<random>.part".
QString tempNameBeside(const QString& target) {
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QLatin1Char('.') +
                               QString::number(QRandomGenerator::global()->generate64(), 36) +
                               QStringLiteral(".part"));
}

// Why a writer that does not report its errors stopped short: the error a
// further block written to its file meets (a full disk refuses it), else an
// I/O error.
int stoppedShortReason(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return errno != 0 ? errno : EIO;
    static const char block[4096] = {};
    struct stat sb {};
    qint64 at = ::fstat(fd, &sb) == 0 ? static_cast<qint64>(sb.st_size) : 0;
    const int error = writeAll(fd, block, sizeof block, at) ? EIO : (errno != 0 ? errno : EIO);
    ::close(fd);
    return error;
}

void syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // A folder that cannot be synced (some file systems) leaves the rename
    // as durable as the file system makes it; the file itself is synced.
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void suSetFileWriteFault(const FileWriteFault& fault) {
    std::lock_guard<std::mutex> hold(gFaultLock);
    gFault = fault;
    gFaultSet = fault.step != FileWriteFault::Step::none;
}

// A link under the target's name is replaced by the file, never written
// through: the file it points to stays as it was.
SafeFile::SafeFile(const QString& target) : target_(target) {}

SafeFile::~SafeFile() {
    if (!committed_) cancel();
}

bool SafeFile::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    setErrorString(codecToQString(failure()));
    return false;
}

void SafeFile::closeFd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool SafeFile::open(OpenMode mode) {
    (void)mode;
    if (fd_ >= 0 || committed_) return false;
    error_ = 0;
    written_ = 0;
    if (target_.isEmpty()) return fail(ENOENT);
    if (QFileInfo(target_).isDir()) return fail(EISDIR);
    struct stat old {};
    const QByteArray targetName = QFile::encodeName(target_);
    const bool replaces = ::lstat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = tempNameBeside(target_);
        const QByteArray name = QFile::encodeName(temp_);
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd_ < 0 && errno != EEXIST) {
            const int error = errno;
            temp_.clear();
            return fail(error);
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        return fail(EEXIST);
    }
    // The new file keeps the permissions of the one it replaces.
    if (replaces) ::fchmod(fd_, old.st_mode & 07777);
    QIODevice::open(WriteOnly | Unbuffered);
    return true;
}

qint64 SafeFile::readData(char*, qint64) { return -1; }

qint64 SafeFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0 || error_ != 0) return -1;
    if (!writeAll(fd_, data, size, written_)) {
        fail(errno);
        return -1;
    }
    return size;
}

bool SafeFile::syncAndRename(int fd) {
    if (syncFd(fd) != 0) return fail(errno);
    const QByteArray from = QFile::encodeName(temp_);
    const QByteArray to = QFile::encodeName(target_);
    if (::rename(from.constData(), to.constData()) != 0) return fail(errno);
    committed_ = true;
    syncFolderOf(target_);
    return true;
}

bool SafeFile::commit() {
    if (fd_ < 0) {
        if (error_ == 0) fail(EBADF);
        cancel();
        return false;
    }
    bool ok = error_ == 0 && syncAndRename(fd_);
    if (::close(fd_) != 0 && !committed_ && ok) ok = fail(errno);
    fd_ = -1;
    QIODevice::close();
    if (!ok) cancel();
    return ok;
}

bool SafeFile::commitWrittenFile(const std::function<bool(const QString& path)>& complete, int writerError) {
    closeFd();
    QIODevice::close();
    if (temp_.isEmpty()) {
        if (error_ == 0) fail(EBADF);
        return false;
    }
    bool ok = error_ == 0;
    if (ok && writerError != 0) ok = fail(writerError);
    if (ok && complete && !complete(temp_)) ok = fail(stoppedShortReason(temp_));
    if (ok) {
        const QByteArray name = QFile::encodeName(temp_);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) ok = fail(errno);
        else {
            ok = syncAndRename(fd);
            ::close(fd);
        }
    }
    if (!ok) cancel();
    return ok;
}

void SafeFile::cancelWith(int error) {
    fail(error);
    cancel();
}

void SafeFile::cancel() {
    closeFd();
    if (isOpen()) QIODevice::close();
    if (!committed_ && !temp_.isEmpty()) QFile::remove(temp_);
    if (!committed_) temp_.clear();
}

std::string SafeFile::failure() const { return error_ == 0 ? std::string() : suFileNotSavedText(target_, error_); }

std::string suFileFailureReason(const QString& path, int systemError) {
    const QFileInfo info(path);
    if (systemError == ENOENT && !QFileInfo(info.absolutePath()).isDir())
        return glMsgArg(txtGetOr(kFileText, 3, kNoFolderFallback),
                        glPathText(QDir::toNativeSeparators(info.absolutePath())));
    return suSystemErrorText(systemError);
}

std::string suFileNotSavedText(const QString& path, int systemError) {
    const std::string shown = glPathText(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return glMsgArgs(txtGetOr(kFileText, 2, kNotSavedFallback), {shown, suFileFailureReason(path, systemError)});
}

void suTellFileNotSaved(const SafeFile& file, std::string_view callerLabel) {
    const std::string sentence = file.failure();
    if (sentence.empty()) return;
    txtDbLog(std::string(callerLabel) + " failed: " + sentence, "error", true);
    suMsgBox(sentence, vbExclamation, {}, false);
}

namespace {

// Commits file and tells a failure as suWriteFileWhole does.
bool commitOrTell(SafeFile& file, std::string_view callerLabel, bool quiet, std::string* failureOut) {
    if (file.commit()) return true;
    if (failureOut) *failureOut = file.failure();
    if (!quiet) suTellFileNotSaved(file, callerLabel);
    else if (!failureOut) txtDbLog(std::string(callerLabel) + " failed: " + file.failure(), "error", true);
    return false;
}

}  // namespace

bool suWriteFileWhole(const QString& path, std::string_view bytes, std::string_view callerLabel, bool quiet,
                      std::string* failureOut, int* errorOut) {
    SafeFile file(path);
    if (file.open()) file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    const bool written = commitOrTell(file, callerLabel, quiet, failureOut);
    if (errorOut) *errorOut = written ? 0 : file.systemError();
    return written;
}

bool suCopyFileWhole(const QString& source, const QString& target, std::string_view callerLabel, bool quiet,
                     std::string* failureOut) {
    SafeFile file(target);
    QFile in(source);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) {
        file.cancelWith(errno != 0 ? errno : ENOENT);
    } else if (file.open()) {
        constexpr qint64 kChunk = 1 << 20;
        while (!in.atEnd()) {
            const QByteArray block = in.read(kChunk);
            if (block.isEmpty() && !in.atEnd()) {
                file.cancelWith(EIO);
                break;
            }
            if (file.write(block) != block.size()) break;
        }
    }
    return commitOrTell(file, callerLabel, quiet, failureOut);
}
