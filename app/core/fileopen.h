// The guarded file open: opens a file and, when that fails, tells the user
// which file could not be opened, by whom and why.
#pragma once

#include <QFile>

#include <string_view>

// Opens `file` (its name already set) for reading, or for writing (creating or
// emptying it). On failure shows, with the critical icon and the product
// title, "Sorry, Where is an error in programm." followed by two line breaks,
// the path, " : ", True or False for forReading, " : ", callerLabel, " : " and
// the system's error number, and returns false; the file stays closed.
bool suOpenFileChecked(QFile& file, bool forReading, std::string_view callerLabel);
