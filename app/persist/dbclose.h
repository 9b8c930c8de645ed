// Saving the open database as a whole, closing it (closing timers that may
// cancel, activity log, saving, releasing outside resources and the network,
// emptying the model), and the backup copy made when a database opens, which
// lives exactly as long as the database stays open.
#pragma once

#include <cstdint>

#include <QString>

// True while no database is open; false from a successful open or creation
// until neCloseDB closes the file.
extern bool NoDatabaseOpen;
// Raised on entry to neCloseDB and lowered on its way out: the network
// dispatcher closes the database after a lost connection only while it is 0.
extern int32_t ClosingDepth;
// Full name of the backup copy made for the open database; "" when none.
extern QString BackupCopyName;
// True while the sound device opened by the sound actions is open.
extern bool SoundAliasOpen;
// Set once the static variables of the open database were loaded (they are
// loaded once per opened database); cleared by neClearModel.
extern bool StaticVarsLoaded;

// Saves the open database: the current folder, the head and the forms, then
// lets the main window leave its current record (saving it), or, with
// keepRecord (the database stays open and shown, as when it is shared),
// saves the record and keeps it current. Answers true without saving
// anything when no database is open or as a network client. False when the
// user refused to leave the current record (everything else has been saved;
// the record edit stays as it was). A database open for reading only is
// left without the record's change its save could not store.
bool neSaveAll(bool keepRecord = false);

// Closes the open database. With a database open: runs the enabled closing
// timers (option per 4) of the current group, each in a fresh variables
// frame holding cancel = "0"; a timer that sets cancel to "1" refuses the
// close before anything is saved. Then logs the close in the activity log
// and saves everything; a refused leave of the current record also refuses
// the close (the log line is taken back). Then, also with no database open,
// releases the sound device, the scanner and the inter-process hook, ends
// sharing or the client connection (refusal: the close is refused, the
// model has been saved), empties the model and the other subsystems'
// per-database state, closes the file, deletes the backup copy and clears
// the entered database password. True when no database is open afterwards.
bool neCloseDB();

// Empties the caches, the records in edit, the engines' per-database state
// and the static-variables-loaded flag.
void neClearModel();

// Copies the open database byte for byte to target, whole or not at all: the
// store library writes a temporary file beside target, which is synced and
// renamed over target only when the copy is complete (core/safewrite.h);
// with progress, the progress panel shows the copy. Never onto the open
// database file itself. True when made; otherwise failureOut (when given)
// gets the plain sentence naming target and the reason, errorOut the system
// error (nothing is told here, the store's own boxes are held), and a file
// named target that was there stays as it was.
bool neCopyDatabaseTo(const QString& target, bool progress, std::string* failureOut, int* errorOut = nullptr);

// Makes the backup copy of the open database (only in a local session):
// deletes the previous copy, then copies the file byte for byte to the
// first free name "<folder>/<n>~<file name>" (n = 1, 2, ...) with a
// progress panel. The name is kept only when the copy succeeded; a failed
// copy is logged as a warning and leaves no file behind.
void neBackupCopy();

// The backup copy name for dbPath: its folder, the smallest n from 1 up for
// which no such file exists, "~" and its file name.
QString neBackupCopyPath(const QString& dbPath);

// Deletes the backup copy (errors ignored) and empties its name.
void neDeleteBackupCopy();

// Progress callback of the copy: shows the panel at percent with line 1 of
// text 815; never cancels.
void neCopyProgress(void* ctx, int32_t* answer, int32_t* percent);
