// The plain text of a word-processor document, for the document source of
// the parsers and the action "get_doc_content": .docx and .odt (read out of
// their zip package), .rtf (through the program's rich-text reader). Old
// binary .doc files cannot be read: they give the failure message.
#pragma once

#include <QString>

#include <string>

// The text of the document in file, paragraphs and manual line breaks as
// CR LF. Any failure (a damaged or oversized document, one of another kind)
// shows one plain message naming the file, writes the reason to the debug
// log and gives "".
QString psWordLetters(const std::string& file);
// The same as stored bytes, each letter the database's code page lacks
// marked (codecFromQStringMarked), so that a script storing it into a field
// is refused by name, never "?" (the action "get_doc_content"; the parsers'
// document source goes through psSourceText).
std::string psWordText(const std::string& file);
// True when the last psWordText or psWordLetters call gave its failure
// message, so that a caller does not follow it with a second one.
bool psDocumentFailureTold();

// psWordLetters without the message: throws std::runtime_error with the
// reason.
QString psDocumentLetters(const std::string& file);
