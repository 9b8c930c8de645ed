// The main window's per-second housekeeping: the "alive" notice to a
// monitor program, the database's automatic backup copy when its interval
// has passed, one status-line step, and the watch over the stored files the
// user opened in their own programs (a changed file is offered to be stored
// back). The clock is mainLoopHooks().now, so tests set the time.
//
// Database properties of the backup: "rbackup" (1 on), "rbackup_time"
// (minutes between copies), "rbackup_last" (when the last copy that was
// made was made, "" never), "rbackup_tried" (when the last copy was tried,
// made or not), "rbackup_failed" (when the last try failed, "" when it
// did not), "rbackup_folder_use" (1: the copies go to "rbackup_folder",
// else beside the database) and "rbackup_folder" (the folder's path, put in
// front of the copy's name; kept among the database's texts as
// nePathToStored writes it, so that its letters survive any code page).
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// When a read of "rbackup_last" finds no time: as if no copy was ever made.
inline constexpr int64_t kBackupNeverMinutes = 10000;

// "rbackup_last" as written: the system's short date (with a four-digit
// year) and the time as hours, minutes and seconds.
std::string mwBackupStampText(const QDateTime& at);
// Reads a "rbackup_last" text: the form mwBackupStampText writes, then
// dd.mm.yyyy, mm/dd/yyyy and yyyy-mm-dd, each with or without a time
// (h:mm or h:mm:ss). nullopt for an empty or unreadable text.
std::optional<QDateTime> mwReadBackupStamp(const std::string& text);
// The number of minute boundaries from last to now (negative when last
// lies ahead).
int64_t mwMinuteBoundaries(const QDateTime& last, const QDateTime& now);
// The path of the backup copy of the database at dbPath made at `at`:
// the folder (folder when useFolder, else the database's own folder) and
// the database's file name with " (backup YYYY-MM-DD HH.MM)" before its
// extension (glDatedCopySuffix; the word is text 8176/0).
QString mwBackupPath(const QString& dbPath, const QDateTime& at, bool useFolder, const std::string& folder);

// One tick of the per-second housekeeping:
// 1. notice 77 "Ok" to the monitor, always;
// 2. nothing more without a database, with an import source or while the
//    please-wait panel runs;
// 3. the backup when "rbackup" is 1, this instance is no network client
//    and the minutes since "rbackup_tried" (else "rbackup_last") reach
//    "rbackup_time": "rbackup_tried" is set first (in memory, saved with
//    the head), then the file is copied byte for byte and the panel
//    closed; a copy made sets "rbackup_last" and empties "rbackup_failed",
//    one that failed sets "rbackup_failed" and is told;
// 4. one status-line step;
// 5. with operation right 48, each opened stored file whose last-write
//    time changed: when its element is still a stored file and the file
//    can be read (its program let it go), the new time is kept and the user
//    asked (text 1118/0); Yes stores the file back. A file still held is
//    asked about on a later tick.
void mwSecondTick();
