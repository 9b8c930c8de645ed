// Names of this machine's files among the database's texts and messages.
//
// A file's or folder's path is the system's (UTF-8) whatever the open
// database's character set; the database's texts may lack its letters.
// These routines carry such a path through the database's text and into
// a message without losing a letter.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// bytes as letters, each letter marked by codecFromQStringMarked (core/
// codec.h) as itself: the inverse of that routine, for a path taken through
// a routine that works on the database's text (an export's file name made
// from a record's values) and back.
QString codecMarkedToQString(std::string_view bytes);

// A message naming a file: text (the database's text, as txtGet gives it)
// with path, as the system keeps it, at each "[*]", for suMsgBoxText; the
// file's name keeps its letters, which a path filled into the database's
// text by glMsgArg would lose.
QString glMsgPath(std::string_view text, const QString& path);

// A file's path as the database's text for a message or a log line: each
// letter the code page lacks kept marked (codecFromQStringMarked), which
// the screen (uiToWidget) shows as the letter itself. Never stored.
std::string glPathText(const QString& path);
