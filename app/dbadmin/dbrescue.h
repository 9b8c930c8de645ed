// The rescue of a damaged database: everything still readable in a
// database file is written into a new database file beside it, and the
// damaged file is only read.
//
// The new file keeps the ids of everything it takes over, so that folder
// lists, record folders and stored-file references keep naming the same
// elements. It holds the head and the forms when they can be read (else a
// new head, and forms rebuilt from the fields the records hold), every
// readable folder in its place in the tree, every intact record in its
// folder, and every intact stored file. A folder element that is damaged is
// rebuilt from what is left of it (its name, when its head can be read) and
// from what the other folders and the records say (its subfolders, its
// records). Records whose folder is lost altogether go into a new folder
// "Rescued records", one subfolder per form.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbadmin/dbcheck.h"

// What one rescue did.
struct DbRescueResult {
    bool written = false;     // the new file holds the rescue (else failure says why)
    std::string failure;
    int32_t records = 0;      // intact records written
    int32_t recordsLost = 0;  // records the damage took (damaged, or listed but unreadable)
    // The records the damage took, named as a user knows them ("record 40
    // "Smith" of Clients", "record 41 of Clients"), in id order; fewer than
    // recordsLost when a damaged folder counted records whose numbers the
    // damage took with it.
    std::vector<std::string> lostRecordNames;
    // Records a damaged folder still counted whose numbers the damage took
    // with it, by folder ("3 records of Clients"), and how many they are
    // (part of recordsLost).
    std::vector<std::string> lostCounted;
    int32_t lostCountedRecords = 0;
    int32_t folders = 0;      // folders written, the rebuilt ones and "Rescued records" included
    int32_t foldersRebuilt = 0;
    int32_t foldersLost = 0;  // folders named by records or lists that could not be rebuilt
    int32_t elementsLost = 0; // damaged elements whose kind cannot be told (past a cut file's end)
    int32_t forms = 0;
    bool headRebuilt = false;
    bool formsRebuilt = false;
    int32_t recordsRefiled = 0;  // records placed under "Rescued records"
    std::vector<std::string> details;  // one line per damaged or rebuilt part
};

// Rescues the database file at source into a new file at target (which
// must not exist). No database may be open (the store keeps one open
// database per process): the caller closes it first. source is never
// written. progress (may be empty) hears 0..100; its answer is not read.
// Nothing is left open afterwards; a target that could not be written
// whole is removed.
DbRescueResult dpRescueFile(const QString& source, const QString& target, const DbCheckProgress& progress);

// The result in a few plain sentences naming the new file.
std::string dpRescueSummary(const DbRescueResult& result, const QString& target);

// How the rescue ended, for its last words (core/joboutcome.h): done with
// the summary; what the damage took counted and the lost records named (a
// warning whose first line says how many records were lost); or stopped
// with the reason and nothing written to the new file.
JobOutcome dpRescueOutcome(const DbRescueResult& result, const QString& target);

// A free name beside path for the rescued copy: "name-rescued.ext", then
// "name-rescued2.ext", ...
QString dpRescueName(const QString& path);

// The Rescue button of the database properties window, for the open
// database: one question (anything but Yes does nothing), then
// beforeClose (may be empty: the properties window hides itself), the open
// database is closed, rescued into a new file beside it with the progress
// and summary in the check window, and either the new file or the original
// is opened again, as the user chooses.
void dpRescueOpenDatabase(const std::function<void()>& beforeClose = {});
