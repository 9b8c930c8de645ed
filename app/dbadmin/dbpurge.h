// The purge of values of removed fields: records keep the values they stored
// under an element's id after the element left its form. The purge walks
// every folder's record list and drops such values (with the stored files
// they point to) from each record. It is the first step of the database
// optimisation and has no command of its own.
#pragma once

#include <cstdint>
#include <functional>

// The store's slack after a rewritten element while the program runs, and
// while a purge runs (a shortened record is rewritten in place).
inline constexpr int32_t kStoreSlackNormal = 400;
inline constexpr int32_t kStoreSlackPurge = 2000000;

// Walks folder elements 1..n-1 in id order and every record each lists
// (read fresh): fields with an id above 0 that the record's form no longer
// has are removed from the last to the first, a stored file they point to
// is deleted; each record then goes to the record writer, which writes only
// a changed one. Records whose form is not in the forms table, and records
// that fail to load, are left as they are. The records that need it are
// found first by one read of the whole file. progress, when given, hears the
// share of the purge done (0..99: the read of the file takes the first
// kPurgeReadShare, the records the rest, each record counted), once per
// change; without it the progress panel shows the records' share with
// "Checking Records..." and the count so far. stopRequested is asked during
// the read and after each record; true ends the purge (records done so far
// stay purged). Answers true when every folder was walked. The store's
// slack is 2,000,000 while it runs and 400 afterwards, however it ends.
bool dpPurgeRemovedFields(const std::function<bool()>& stopRequested,
                          const std::function<void(int32_t percent)>& progress = {});
// The share of a purge's progress taken by its read of the file.
inline constexpr int32_t kPurgeReadShare = 80;
