// The main window's per-second housekeeping (see persecond.h).
#include "mainwin/persecond.h"

#include <QFileInfo>
#include <QLocale>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/datedcopy.h"
#include "core/paths.h"
#include "core/progress.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/rights.h"
#include "mainwin/mainloop.h"
#include "mainwin/statusline.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/storedfiles.h"
#include "persist/storelib.h"
#include "persist/textstore.h"

namespace {

// The monitor's "alive" notice.
constexpr int16_t kMonitorAliveCode = 77;
// The right to have opened files stored back.
constexpr int32_t kRightStoreOpenedFiles = 48;

// The system's short date format with the year written in full.
QString shortDateFormat() {
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

bool sameStamp(const FileStampRec& a, const FileStampRec& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// "The planned backup copy [*] was not made: [*]; it is tried again ...".
constexpr int16_t kCopyTexts = 511;
// Texts of our own: 0 the word in a planned backup copy's name.
constexpr int16_t kCopyNameTexts = 8176;
constexpr int16_t kPlannedCopyFailedLine = 3;
constexpr const char* kPlannedCopyFailedFallback =
    "The planned backup copy [*] was not made: [*]; it is tried again at the next planned time.";

void makeBackup(const QDateTime& now) {
    std::string& props = Head.props;
    const QString path = mwBackupPath(DbPath, now, ParGetNum(props, "rbackup_folder_use") == 1,
                                      ParGet(props, "rbackup_folder"));
    // The try is written before the copy: a failing copy is not retried
    // every second. "rbackup_last" names only a copy that was made.
    const std::string stamp = mwBackupStampText(now);
    ParSet(props, "rbackup_tried", stamp);
    std::string failure;
    int error = 0;
    if (neCopyDatabaseTo(path, true, &failure, &error)) {
        ParSet(props, "rbackup_last", stamp);
        ParSet(props, "rbackup_failed", "");
        return;
    }
    ParSet(props, "rbackup_failed", stamp);
    // Told at once and at every later try that fails, until a copy is made
    // or the planned copies are turned off: on the status line and, through
    // the database log's error line, in the notifications.
    const std::string told = glMsgArgs(txtGetOr(kCopyTexts, kPlannedCopyFailedLine, kPlannedCopyFailedFallback),
                                       {glPathText(path), suFileFailureReason(path, error)});
    mwShowStatus(told);
    txtDbLog(told, "error");
}

void watchOpenedFiles() {
    for (int32_t i = 0; i < OpenedFilesList.count && i < static_cast<int32_t>(OpenedFilesList.entries.size()); ++i) {
        OpenedFileEntry& entry = OpenedFilesList.entries[static_cast<size_t>(i)];
        if (entry.path.isEmpty() || !QFileInfo::exists(entry.path)) continue;
        FileStampRec stamp;
        sysFileWriteTime(entry.path, stamp);
        if (sameStamp(stamp, entry.stamp)) continue;
        if (!neIsFileElement(entry.elementId)) {
            entry.stamp = stamp;
            continue;
        }
        // Still held by its program: asked about on a later tick.
        if (!glFileReadable(entry.path)) continue;
        entry.stamp = stamp;
        const QString path = entry.path;
        int32_t id = entry.elementId;
        const std::string question = glMsgArg(txtGet(1118, 0), glPathText(path));
        if (suMsgBox(question, vbYesNo + vbQuestion, "") == vbYes) neStoreFile(2, path, id, true);
    }
}

}  // namespace

std::string mwBackupStampText(const QDateTime& at) {
    return codecFromQString(at.date().toString(shortDateFormat()) + QLatin1Char(' ') +
                            at.time().toString(QStringLiteral("HH:mm:ss")));
}

std::optional<QDateTime> mwReadBackupStamp(const std::string& text) {
    const QString t = codecToQString(text).trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QString dates[] = {shortDateFormat(), QStringLiteral("d.M.yyyy"), QStringLiteral("M/d/yyyy"),
                             QStringLiteral("yyyy-M-d")};
    const QString times[] = {QStringLiteral(" H:mm:ss"), QStringLiteral(" H:mm"), QString()};
    for (const QString& date : dates) {
        for (const QString& time : times) {
            const QDateTime dt = QDateTime::fromString(t, date + time);
            if (dt.isValid()) return dt;
        }
    }
    return std::nullopt;
}

int64_t mwMinuteBoundaries(const QDateTime& last, const QDateTime& now) {
    const auto minuteOf = [](const QDateTime& dt) {
        return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute())).toSecsSinceEpoch() / 60;
    };
    return minuteOf(now) - minuteOf(last);
}

QString mwBackupPath(const QString& dbPath, const QDateTime& at, bool useFolder, const std::string& folder) {
    // The database's file name with " (backup YYYY-MM-DD HH.MM)" before its
    // extension ("demo (backup 2026-12-17 10.12).zqd"): read at a glance,
    // and opened as a database by its extension.
    const QString copy =
        glFileName(glInsertBeforeExt(glFileName(dbPath), glDatedCopySuffix(codecToQString(txtGetOr(kCopyNameTexts, 0, "backup")), at, false)));
    const QString where = useFolder ? nePathFromStored(folder) : glFolderPart(dbPath);
    return where + copy;
}

void mwSecondTick() {
    mainLoopHooks().notifyMonitor(kMonitorAliveCode, "Ok");
    if (NoDatabaseOpen || ImportSourceOpen || PleaseWaitActive) return;
    const std::string& props = Head.props;
    if (ParGetNum(props, "rbackup") == 1 && neNetMode() != kNetClient) {
        const QDateTime now = mainLoopHooks().now();
        // The interval counts from the last try, made or not (a database
        // from before tries were kept: from the last copy).
        std::optional<QDateTime> last = mwReadBackupStamp(ParGet(props, "rbackup_tried"));
        if (!last) last = mwReadBackupStamp(ParGet(props, "rbackup_last"));
        const int64_t minutes = last ? mwMinuteBoundaries(*last, now) : kBackupNeverMinutes;
        if (minutes >= ParGetNum(props, "rbackup_time")) makeBackup(now);
    }
    mwStatusTick();
    if (suHasRight(kRightStoreOpenedFiles)) watchOpenedFiles();
}
