// Rollback journal of the open database ("<file>-journal", format in
// FORMAT.md). The first change of the database in a library call (or in a
// batch) creates the journal with the file's size; before a 4 KiB page of
// the file's old extent is changed or cut off for the first time, its
// original bytes are appended and the journal is synced (the folder too when
// the journal was just created). Inside a batch the unsaved pages of the
// whole 1 MiB region around it are saved at once (one sync per region). At the end of the call the database is
// synced and the journal removed. A call that fails puts the file back from
// the journal; opening a database rolls back a journal left by a crash.
//
// All routines run under the database lock (or in a process without a
// network role), like every other change of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace strovane {

class StoreFile;

// The journal's path for a database path.
std::string flJournalPath(const std::string& dbPath);

// Called by StoreFile before it changes a journaled file (the open
// database): saves what is about to change. Throws StoreIoError when the
// journal cannot be written; the database is then left untouched.
void flJournalBeforeWrite(StoreFile& db, uint64_t offset, size_t n);
void flJournalBeforeTruncate(StoreFile& db, uint64_t newSize);

// Saves the pages of two regions that a call is about to change with one
// sync of the journal (instead of one per region as the writes come), when
// the open database is journaled.
void flJournalPrepare(uint64_t offset1, size_t n1, uint64_t offset2, size_t n2);

// Ends the changes of a call: syncs the database and removes the journal.
// Does nothing without a journal or inside a batch. Throws StoreIoError when
// the database cannot be synced or the journal not removed (after putting
// the file back as it was, see flJournalFinish).
void flJournalCommit();

// End of an export: with failed = false as flJournalCommit; with failed =
// true (or when the commit fails) the file is put back from the journal
// (inside a batch: to where the batch began, and the batch ends; a batch
// that has not changed the file yet goes on). When even
// that fails, a message says so and the database is closed with its journal
// kept, so that the next open repairs it. Never throws.
void flJournalFinish(bool failed) noexcept;

// Rolls back a journal found beside a database just opened for writing,
// before anything is read from it: restores the saved pages, cuts the file
// to its old size, syncs it and removes the journal. A journal whose header
// is incomplete or fails its checksum was never followed by a change and is
// just removed. Throws StoreIoError when a journal exists but cannot be read
// or applied, and StoreDamaged when its old size lies beyond what the format
// addresses or the file lacks pages past its end that no record saved (the
// database is then left untouched and must not be used; the journal is kept).
void flJournalRecover(StoreFile& db);

// Batch mode: the changes of many calls share one journal until
// flJournalBatchEnd, which commits them. A Begin inside a batch does nothing.
void flJournalBatchBegin();
void flJournalBatchEnd();
bool flJournalInBatch();

// True while a journal is open for the current call or batch.
bool flJournalActive();

// Test switch: with false, changes are made without a journal (and the
// database is not synced at the end of a call). On unless switched off.
void flJournalSetEnabled(bool on);
bool flJournalEnabled();

}  // namespace strovane
