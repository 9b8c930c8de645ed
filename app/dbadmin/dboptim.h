// The database optimisation: the purge of removed fields' values, a
// defragmented copy of the whole file written by the store into the run's
// temporary folder, the copy put in the place of the database file (the old
// file kept beside it under a backup name) and the database reopened. Also
// the file move it uses. Both work without the window: the statistics page
// hands in what it shows while the optimisation runs.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

// What the optimisation needs of the page that started it. Every member may
// be empty (the upgrade of an old database runs it without a page).
struct OptimizePage {
    // The page's running layout (true; the stop request cleared) or its
    // normal layout (false).
    std::function<void(bool running)> layout;
    // True once the user asked to stop.
    std::function<bool()> stopRequested;
    // The run's progress, percent 0..99 (redrawn at most every 0.3 s): the
    // purge of removed fields' values takes the first kOptimizePurgeShare,
    // the copy the rest.
    std::function<void(int32_t percent)> progress;
    // Lets pending window events run.
    std::function<void()> events;
    // The copy is written (or abandoned): the progress caption emptied, the
    // bar filled.
    std::function<void()> copyDone;
};

// The share of an optimisation's progress taken by the purge before the copy.
inline constexpr int32_t kOptimizePurgeShare = 40;

// What the optimisation asks of the system; tests replace it.
struct OptimizeHooks {
    // Free bytes on the file system holding folder; -1 when unknown.
    // Default: QStorageInfo.
    std::function<int64_t(const QString& folder)> freeBytes;
    // Moves a file; false when from is missing, to exists or the move
    // failed. Default: a rename, or across file systems a copy that is
    // synced before the source is removed.
    std::function<bool(const QString& from, const QString& to)> moveFile;
    // The time in the backup's name. Default: now.
    std::function<QDateTime()> backupTime;
};
OptimizeHooks& optimizeHooks();
void optimizeHooksReset();

// The name of the optimised database's temporary copy, in the run's
// temporary folder.
QString dpOptimizeCopyPath();

// The path the old file of the database at db is kept under when an
// optimisation made at `at` replaces it: beside it, the word of text
// 8176/1 and the time to the second before the extension
// ("demo (before optimising 2026-12-17 10.12.05).zqd"), so that it reads
// plainly and opens as a database.
QString dpOptimizeBackupPath(const QString& db, const QDateTime& at);

// Moves from to to; on failure shows text 611/3 ("[*]" = from, then a blank
// and to) unless skipMsgIfErr. True when moved.
bool dpRenameFile(const QString& from, const QString& to, bool skipMsgIfErr);

// Optimises the open database. Refused (text 431/4, nothing changed) when a
// file system it writes to has less free space than the file's size. A
// stopped purge ends quietly; a stopped or failed copy shows 431/2 or 431/3
// and leaves the database as it was. A complete run leaves the old file
// beside it, named "<name> (before optimising <date> <time>).<extension>"
// (dpOptimizeBackupPath), the database reopened
// from the copy, and shows 432/0 followed by the backup's path (it is never
// removed by the program) unless skipCompleteMsg. When a move fails
// its message stays and the database is reopened from whichever file stands
// at its path (the old one moved back first when the copy could not take
// its place). The page's normal layout, the main window's caption and the
// progress panel are always restored.
void dpOptimizeDb(bool skipCompleteMsg, const OptimizePage& page = {});
