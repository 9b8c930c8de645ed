// Small operations over the open database's shared model tables: the
// free-space test made before anything writes much into the database, the
// size of the database file, creating and finding database timers with
// their default schedule, creating user functions, and removing a table
// sheet or a stored query. The tables themselves are loaded and saved with
// the head by persistence; firing timers and editing them belong to the
// windows above.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The least free space (bytes available to the user) that counts as room to
// write, and the same in millions of bytes as the question shows it.
inline constexpr int64_t kMinFreeDiskBytes = 50000000;
inline constexpr int32_t kMinFreeDiskMillions = 50;
// Most timers and user functions the tables take (their counts are 16-bit).
inline constexpr int32_t kMaxTimers = 32767;
inline constexpr int32_t kMaxUserFunctions = 32765;

// Where the model-table routines get their facts from the system; tests
// replace them.
struct ModelTableHooks {
    // Bytes available to the calling user on the file system holding path;
    // nullopt when the system cannot tell. Default: QStorageInfo.
    std::function<std::optional<int64_t>(const QString& path)> freeBytes;
    // The open database file's size as the store library reports it (the
    // low 32 bits, signed). Default: ffProGetFileSize (0 when the library
    // cannot be loaded).
    std::function<int32_t()> storeFileSize;
};
ModelTableHooks& modelTableHooks();
void modelTableHooksReset();

// Whether there is room to write into the database. A network client
// answers true at once (the server writes). Otherwise the bytes available
// on the file system of the database file (DbPath) are asked for; when the
// system cannot tell, true. Below kMinFreeDiskBytes: with quiet set the
// answer is false without asking; with quiet 0 text 525 line 1 (its "[*]"
// 50) asks with Yes, No and Cancel and the exclamation icon, and only Yes
// gives true. At or above the limit: true.
bool frCheckDiskSpace(int16_t quiet);

// The size in bytes of the open database file: the library's 32-bit size
// read as unsigned (a negative value has 2^32 added).
double frStoreFileSize();

// The position (from 0) of the first timer with this id among TimerList's
// entries in use, -1 when none has it.
int32_t frTimerIndex(int32_t timerId);

// Appends a timer (its slot emptied first) with id = last id + 1 and the
// options per "1", per_sec "10", per_day "1", per_week "1111100",
// per_time "12:00:00", set in this order; it is the last entry afterwards.
// Returns its id. A full table (kMaxTimers) or a last id at its largest
// value is reported as an overflow error (ehReportError) and gives 0 with
// nothing changed. The caller fills name, enabled flag and action.
int32_t frNewTimer();

// Appends a user function (its slot emptied first: empty options and
// action) with the table's next id, which then grows by one; it is the
// last entry afterwards. The storage grows to count + 7 slots when fewer
// than count + 4 exist. False, nothing changed, after an overflow error
// for a table of kMaxUserFunctions or more or a next id at its largest
// value. The caller sets the name.
bool frNewUserFunc();

// Removes table sheet index (from 0) of TableSheetList: the later sheets
// move down one place and the count drops by one. An index outside
// 0..count-1 changes nothing.
void frDelTableSheet(int16_t index);

// Removes stored query index (from 0) of Head.queries with its rule set
// (adDeleteRuleSet by the query's rule-set id); the later queries move
// down one place and the count drops by one. Unless force is set, the
// only query is kept and text 1212 line 2 is shown (OK, exclamation). An
// index outside 0..count-1 changes nothing.
void frDelQuery(int16_t index, int16_t force);
