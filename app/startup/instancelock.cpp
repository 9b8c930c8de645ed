// The run's instance lock (see instancelock.h).
#include "startup/instancelock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

#include "mainwin/closing.h"

namespace {

std::unique_ptr<QLockFile> gLock;

}  // namespace

QString suInstanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("KZM_VN.instance.lock"));
}

bool suTakeInstanceLock() {
    if (gLock) return OtherCopyRunning;
    auto lock = std::make_unique<QLockFile>(suInstanceLockPath());
    // A lock left by a crashed copy is taken over: QLockFile checks that its
    // process still runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        OtherCopyRunning = false;
        gLock = std::move(lock);
    } else {
        OtherCopyRunning = lock->error() == QLockFile::LockFailedError;
        // Kept so that a second call answers the same.
        gLock = std::move(lock);
    }
    return OtherCopyRunning;
}

void suReleaseInstanceLock() {
    if (gLock) gLock->unlock();
    gLock.reset();
    OtherCopyRunning = false;
}
