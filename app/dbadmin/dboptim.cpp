// The database optimisation and the file move: see dboptim.h.
#include "dbadmin/dboptim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/joboutcome.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/datedcopy.h"
#include "core/paths.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dbadmin/dbpurge.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/openfront.h"
#include "persist/storelib.h"
#include "views/captions.h"

namespace {

constexpr const char* kOptimizeCopyName = "opt.dat";
// Texts of our own: 1 the words in the name of the file kept before an
// optimisation.
constexpr int16_t kCopyNameTexts = 8176;
constexpr int32_t kDefragDone = 0;
constexpr int32_t kDefragCreateFailed = 1;
constexpr int32_t kDefragStopped = 2;
// Text of our own: 1 where the old file was kept (follows 432/0).
constexpr int16_t kKeptBackupText = 7590;

int64_t storageFreeBytes(const QString& folder) {
    QStorageInfo info(folder);
    if (!info.isValid() || !info.isReady()) return -1;
    return info.bytesAvailable();
}

std::filesystem::path fsPath(const QString& p) {
    return std::filesystem::path(QFile::encodeName(p).toStdString());
}

// A copy that is on the disk before the source goes.
bool copySyncRemove(const QString& from, const QString& to) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    bool ok = true;
    constexpr qint64 kChunk = 1 << 20;
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(kChunk);
        ok = block.size() >= 0 && out.write(block) == block.size();
        if (block.isEmpty() && !in.atEnd()) ok = false;
    }
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    in.close();
    if (!ok || !QFile::remove(from)) {
        QFile::remove(to);
        return false;
    }
    return true;
}

bool moveFileDefault(const QString& from, const QString& to) {
    if (!QFileInfo::exists(from) || QFileInfo::exists(to)) return false;
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
    return copySyncRemove(from, to);
}

OptimizeHooks optimizeDefaultHooks() {
    OptimizeHooks h;
    h.freeBytes = storageFreeBytes;
    h.moveFile = moveFileDefault;
    h.backupTime = [] { return QDateTime::currentDateTime(); };
    return h;
}

// The file's size in bytes as the store reports it (its low 32 bits).
int64_t databaseBytes() {
    int32_t size = 0;
    if (const StrovaneApi* api = strovaneApi()) api->ffProGetFileSize(&size);
    return static_cast<int64_t>(static_cast<uint32_t>(size));
}

bool tooLittleSpace(int64_t needed) {
    const QString temp = suSessionTempFolder();
    const int64_t tempFree = optimizeHooks().freeBytes(temp);
    if (tempFree >= 0 && needed > tempFree) return true;
    // The copy moves to the database's folder: another file system must
    // hold it too (the old file stays as the backup).
    const QString dbFolder = QFileInfo(DbPath).absolutePath();
    if (QStorageInfo(temp).rootPath() == QStorageInfo(dbFolder).rootPath()) return false;
    const int64_t dbFree = optimizeHooks().freeBytes(dbFolder);
    return dbFree >= 0 && needed > dbFree;
}

// Gives the store's progress callback the page for the copy's run and puts
// the previous callbacks back afterwards.
class DefragProgressOnPage {
public:
    explicit DefragProgressOnPage(const OptimizePage& page)
        : show_(frontHooks().defragShowProgress), stop_(frontHooks().defragStopRequested) {
        if (page.progress) frontHooks().defragShowProgress = page.progress;
        if (page.stopRequested) frontHooks().defragStopRequested = page.stopRequested;
    }
    ~DefragProgressOnPage() {
        frontHooks().defragShowProgress = show_;
        frontHooks().defragStopRequested = stop_;
    }
    DefragProgressOnPage(const DefragProgressOnPage&) = delete;
    DefragProgressOnPage& operator=(const DefragProgressOnPage&) = delete;

private:
    std::function<void(int32_t)> show_;
    std::function<bool()> stop_;
};

// Puts the copy in the database's place, keeping the old file as the
// backup (its path into backup), and reopens the database. False when a
// move failed (its message shown); the database is then open again from
// whichever file stands at its path.
bool replaceWithCopy(const QString& copy, QString& backup) {
    const QString db = DbPath;
    backup = dpOptimizeBackupPath(db, optimizeHooks().backupTime());
    f2CloseDB();
    if (QFileInfo::exists(backup)) QFile::remove(backup);
    bool done = dpRenameFile(db, backup, false);
    if (done && !dpRenameFile(copy, db, false)) {
        done = false;
        if (!dpRenameFile(backup, db, true)) {
            // The old file cannot go back: work on it where it stands.
            txtDbLog("The database stays open as " + glPathText(backup), "error");
            DbPath = backup;
        }
    }
    f2OpenDB(DbPath);
    if (const StrovaneApi* api = strovaneApi()) {
        int32_t codePage = codecCodePage();
        api->ffSetCodePage(&codePage);
    }
    return done;
}

}  // namespace

OptimizeHooks& optimizeHooks() {
    static OptimizeHooks hooks = optimizeDefaultHooks();
    return hooks;
}

void optimizeHooksReset() { optimizeHooks() = optimizeDefaultHooks(); }

QString dpOptimizeCopyPath() { return QDir(suSessionTempFolder()).filePath(kOptimizeCopyName); }

QString dpOptimizeBackupPath(const QString& db, const QDateTime& at) {
    return glInsertBeforeExt(
        db, glDatedCopySuffix(codecToQString(txtGetOr(kCopyNameTexts, 1, "before optimising")), at, true));
}

bool dpRenameFile(const QString& from, const QString& to, bool skipMsgIfErr) {
    if (optimizeHooks().moveFile(from, to)) return true;
    if (!skipMsgIfErr)
        suMsgBox(glMsgArg(txtGet(611, 3), glPathText(from)) + " " + codecFromQString(to),
                 vbExclamation | vbOKOnly);
    return false;
}

void dpOptimizeDb(bool skipCompleteMsg, const OptimizePage& page) {
    const StrovaneApi* api = strovaneApi();
    if (!api) return;
    if (tooLittleSpace(databaseBytes())) {
        suMsgBox(txtGet(431, 4), vbExclamation | vbOKOnly);
        return;
    }
    if (page.layout) page.layout(true);
    // The progress shows from the click on, before the first phase (the
    // walk that drops removed fields) has anything to count.
    if (page.progress) page.progress(0);
    // The run's end, told through the one routine for a job's last message.
    JobOutcome outcome;
    outcome.name = jobName(JobName::Optimisation);
    outcome.wrote = glPathText(DbPath);
    bool tell = false;
    // The bar goes through both passes: the purge (a read of the whole file,
    // then the records that need it) takes the first share, the copy the rest.
    std::function<void(int32_t)> purgeShare;
    if (page.progress) purgeShare = [&page](int32_t percent) { page.progress(percent * kOptimizePurgeShare / 100); };
    if (dpPurgeRemovedFields(page.stopRequested, purgeShare)) {
        if (page.events) page.events();
        const QString copy = dpOptimizeCopyPath();
        int32_t result = kDefragCreateFailed;
        {
            OptimizePage copyPage = page;
            if (page.progress)
                copyPage.progress = [&page](int32_t percent) {
                    page.progress(kOptimizePurgeShare + percent * (100 - kOptimizePurgeShare) / 100);
                };
            DefragProgressOnPage onPage(copyPage);
            const QByteArray target = QFile::encodeName(copy);
            api->ffProDefragment2(target.constData(), &neDefragProgressFn, nullptr, &result);
        }
        if (page.events) page.events();
        if (page.copyDone) page.copyDone();
        switch (result) {
        case kDefragDone: {
            QString backup;
            // The closing message says where the old file was kept: it stays
            // beside the database until the user deletes it.
            if (replaceWithCopy(copy, backup) && !skipCompleteMsg) {
                // The path on a line of its own: inside a sentence the box
                // broke it after its first "/".
                outcome.lines.push_back(txtGet(kKeptBackupText, 1));
                outcome.lines.push_back(glPathText(backup));
                tell = true;
            }
            break;
        }
        case kDefragStopped:
            // Stopped by the user: the database is the one it was.
            outcome.end = JobEnd::Cancelled;
            outcome.kept = JobKept::Nothing;
            tell = true;
            break;
        default:
            outcome.end = JobEnd::Failed;
            outcome.kept = JobKept::Nothing;
            outcome.lines.push_back(txtGet(431, 3));
            tell = true;
            break;
        }
    }
    // The window's title and the page are back to rest before the end is told.
    if (page.layout) page.layout(false);
    frSetCaption();
    mwProgress(200.0, std::string());
    if (tell) jobTellOutcome(outcome);
}
