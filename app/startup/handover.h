// Opening a database that another running copy of the program holds: the
// copy that holds a database listens on a local socket named after the
// database's path; a copy started on the same file (a second double-click
// in the file manager) asks that copy to bring its window forward and ends
// without opening anything, instead of reporting the file as open in
// another program.
//
// The socket lies in the user's runtime folder and only its owner can open
// it. The request carries only the path; the holder compares it with the
// database it has open and answers "1" (it holds it, its window comes
// forward) or "0".
#pragma once

#include <QString>

// The socket's full path for the database at path (its canonical path
// hashed): the same for every spelling of the same file.
QString suHandOverSocket(const QString& path);

// Starts listening for the database now open (DbPath), replacing any
// earlier listener of this copy. Nothing happens when the runtime folder
// cannot take the socket.
void suHoldDatabase();
// Stops listening (the database closed).
void suReleaseDatabase();

// Asks the copy holding the database at path to bring its window forward.
// True when a copy answered that it holds it; false when none does, none
// answers within a few seconds, or the file does not exist.
bool suHandOverDatabase(const QString& path);

// The start's hand-over: true when the command line names only a database
// (no batch or sharing switch, no login name or password), another copy of
// the user runs, and that copy took the database over; the start then ends.
bool suHandOverCommandLineDatabase();
