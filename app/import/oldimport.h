// The import of version-1 database files (*.2db) into the open database:
// the file's forms become new forms, its folders new folders under the main
// folder (parents before children, pass by pass) and its records new
// records of those forms in those folders. Driven through the ordinary
// operations (adNewFolder, adAddRecord, adSetData), so access checks,
// defaults and saving work as for a user. A failure keeps what was done and
// shows one message; see docs/old-databases.md for the stream layout.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "import/oldstream.h"

// The old icon names resolved during one import (at most 257 pairs).
struct OldIconMap {
    std::vector<std::pair<std::string, std::string>> pairs;
};
OldIconMap& oldIconMap();

// The icon to use for an old icon name: a library icon "default\N.bmp"
// becomes the program's icons/lib/N.gif stored once in the database; any
// other name gives defaultIcon.
std::string ieOldIconName(const std::string& oldName, const std::string& defaultIcon);

// The file an image value names: a path starting with "\" or "/" relative
// to the folder of the imported file; "\" and "/" both separate. "" when
// the result does not lie inside that folder (a stored path never reads
// other files of the machine). importedFile is the system's path (UTF-8);
// the result is kept as the database keeps a path (nePathToStored).
std::string ieOldPathInFolder(const std::string& storedPath, const std::string& importedFile);

// The file dialog's filter.
std::string ieOldFileFilter();

// What one import made.
struct OldImportCounts {
    int32_t forms = 0;
    int32_t folders = 0;
    int32_t records = 0;  // records the store holds
    // The system error of a write of the records the disk refused (0 none):
    // the import stopped at its last commit, records counts what it holds.
    int storeError = 0;
};

// Imports the stream of file path (its kind code already read and its
// password set); passwordAsked adds the password line to the failure
// message. False after a failure (the message was shown). The imported
// records are stored and left open for nobody's changes. counts (when
// given) receives what was made, also what a failure kept.
bool ieImportOldStream(OldStream& in, int32_t kind, const std::string& path, bool passwordAsked,
                       OldImportCounts* counts = nullptr);

// The whole import as the user starts it: file dialog, password, import,
// and its end told through the one routine for a job's last message (what
// was imported, a damaged file, a full disk).
void ieImportOldFile();
