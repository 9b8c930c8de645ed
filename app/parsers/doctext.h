// The plain text of a word-processor document, for the document source of
// the parsers and the action "get_doc_content": .docx and .odt (read out of
// their zip package), .rtf (through the program's rich-text reader). Old
// binary .doc files cannot be read: they give the failure message.
#pragma once

#include <string>

// The text of the document in file (stored bytes), paragraphs and manual
// line breaks as CR LF. Any failure (a damaged or oversized document, one of
// another kind) shows one plain message naming the file, writes the reason
// to the debug log and gives "".
std::string psWordText(const std::string& file);
// True when the last psWordText call gave its failure message, so that a
// caller does not follow it with a second one.
bool psDocumentFailureTold();

// The same without the message: throws std::runtime_error with the reason.
std::string psDocumentText(const std::string& file);
