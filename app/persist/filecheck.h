// File checks used before a file is opened, read or copied.
#pragma once

#include <QString>

#include <string>

// True when path exists and can be opened: for writing (binary, write
// access) with forWrite, for reading with forRead, not opened at all with
// neither. Unless silent, a missing file shows text 509 line 0 and a file
// that cannot be opened text 509 line 1 with the system's reason.
bool neCheckFile(const QString& path, bool silent, bool forRead, bool forWrite);

// Why a database file that can be read may not be written, so that it
// opens for reading only: 1 its file has no write permission for its owner
// (the mode bits are read, so that a program run as root, which the system
// lets write anyway, leaves it alone too), 2 it lies on a file system
// mounted read-only, 3 the system refuses this user to write it, 4 its
// folder may not be written (no write permission for its owner, or the
// system refuses it), where the journal that keeps each change safe is
// made. 0 when it may be written, or cannot be looked at (the open check
// tells that).
int neReadOnlyReason(const QString& path);
// True when name is not empty and names an existing file.
bool neFileExists(const QString& name);
// True when name is not empty and names an existing folder or file.
bool neDirExists(const QString& name);
// The whole text file as stored bytes, lines joined by CR LF (none after the
// last line): UTF-8 when its bytes are, else the database's code page
// (core/textcharset.h); "" when the file is missing; what was read so far on
// a read error.
std::string neReadTextFile(const QString& path);
