// The guarded file open: opens a file and, when that fails, tells the user
// which file could not be opened, by whom and why.
#pragma once

#include <QFile>

#include <string>
#include <string_view>

// A reason as it continues a sentence: lower case first letter (unless the
// text starts with an abbreviation), no closing full stop, "unknown error"
// for "".
std::string suReasonText(std::string reason);
// The system's words for an errno value, as suReasonText gives them.
std::string suSystemErrorText(int systemError);

// Opens `file` (its name already set) for reading, or for writing (creating or
// emptying it). On failure the user gets one plain sentence (text 9741)
// naming the file, whether it was to be read or written and the system's
// reason, with the warning icon; the database log gets "<callerLabel>
// failed: " and the same sentence as an error line. Returns false then and
// the file stays closed.
bool suOpenFileChecked(QFile& file, bool forReading, std::string_view callerLabel);
