// Journal of the open database ("<file>-journal", format in FORMAT.md). The
// changes of a library call (or of a whole batch) are held in the database's
// page buffer (pagebuf.h). A small change (a few pages) goes to the journal's
// log when it ends: its new bytes as one frame, synced, then its pages are
// written to the database without a sync; the log is emptied (the database
// synced) when it fills up, before a larger change and at the close, and an
// open after a crash writes its frames again. For a larger change the
// journal saves the original bytes of every held page of the file's old
// extent, and of every page the new size cuts off, with one sync (the
// folder's too when the journal was just created); then the pages are
// written out and the database is synced. A change written out in one go
// seals the journal: its header also describes the new state, so that once
// the database is synced the journal needs no further write (the next open
// finds the change complete and removes it). The journal file stays open
// between calls and is removed when the database is closed. A call that
// fails puts the file back (held changes are dropped; what reached the disk
// is rolled back from the journal); opening a database rolls back a journal
// left by a crash unless it describes a change that is complete.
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

// Called by StoreFile before a change of a journaled file (the open
// database) reaches the disk: saves what is about to change and is not saved
// yet. Throws StoreIoError when the journal cannot be written; the database
// is then left untouched.
void flJournalBeforeWrite(StoreFile& db, uint64_t offset, size_t n);
void flJournalBeforeTruncate(StoreFile& db, uint64_t newSize);

// Called by StoreFile when the held changes pass the buffer's bound: writes
// them out under the current journal (which then stays unsealed).
void flJournalSpill();

// Called by StoreFile when the held pages behind the file's size on disk
// pass an eighth of the buffer's bound (a large run of appends): syncs the
// journal's header once for the change, then writes the whole pages behind
// the old size without records (cutting the file back to the old size undoes
// them) and stops holding them, so that a large batch of creates goes
// through a small buffer. The change's journal then stays unsealed.
void flJournalWriteAppends();

// Ends the changes of a call: writes the held changes out (see above),
// syncs the database, and makes the journal stop being hot (a sealed one as
// it is; otherwise by emptying it, synced). Does nothing without changes or
// inside a batch. Throws StoreIoError when a write or sync fails (the caller
// then puts the file back, see flJournalFinish).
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
// to its old size, syncs it and removes the journal. A sealed journal whose
// new state the database holds whole belongs to a completed change and is
// just removed (after syncing the database), as is a journal whose header is
// incomplete or fails its checksum (never followed by a change). Throws
// StoreIoError when a journal exists but cannot be read or applied (the
// database must then not be used), and StoreDamaged when its old size lies
// beyond what the format addresses or the file lacks pages past its end that
// no record saved (the database is then left untouched; the journal is kept).
void flJournalRecover(StoreFile& db);

// At the close of the database (after the last commit and the database's
// sync): closes and removes the journal file; a log of changes is kept when
// the database could not be synced (the next open repeats it). Never throws.
void flJournalClose(bool databaseSynced) noexcept;

// Batch mode: the changes of many calls share one journal until
// flJournalBatchEnd, which commits them. A Begin inside a batch does nothing.
void flJournalBatchBegin();
void flJournalBatchEnd();
bool flJournalInBatch();

// True while the current call or batch has written to the journal.
bool flJournalActive();

// Test switch: with false, changes are made without a journal (held changes
// are written out at the end of each call or batch, and the database is not
// synced). On unless switched off.
void flJournalSetEnabled(bool on);
// Test switch: the journal's records are written (unsynced) whenever this
// many bytes of them are pending (1 MiB; 0 restores it).
void flJournalSetPieceBytes(size_t bytes);
bool flJournalEnabled();
// Test switch: with false, small changes are saved by their old bytes like
// the others (two syncs) instead of going to the log. On unless switched off.
void flJournalSetLogEnabled(bool on);
// Test switch: the log is emptied (the database synced) before a frame would
// take it past this many bytes (1 MiB; 0 restores it).
void flJournalSetLogBytes(size_t bytes);

}  // namespace strovane
