// The plain text of a word-processor document, for the document source of
// the parsers and the action "get_doc_content": .docx and .odt (read out of
// their zip package), .rtf (through the program's rich-text reader). Old
// binary .doc files cannot be read: they give the failure message.
#pragma once

#include <string>

// The text of the document in file (stored bytes), paragraphs and manual
// line breaks as CR LF. Any failure shows text 599/0, CR LF CR LF and the
// reason (exclamation box) and gives "".
std::string psWordText(const std::string& file);

// The same without the message: throws std::runtime_error with the reason.
std::string psDocumentText(const std::string& file);
