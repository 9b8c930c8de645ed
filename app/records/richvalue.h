// The stored value of a rich-text field: its plain text, Chr(8), then the
// RTF the rich-text box shows (rich text is stored as RTF). The list, a
// sheet, the reports and the exports read the plain text before Chr(8); the
// form reads the RTF after it. Every path that stores a text from outside
// into a rich-text field (an import, a parser, an action, a script, a
// change of form) stores this form, so that the value is the same
// everywhere it is read.
#pragma once

#include <string>
#include <string_view>

#include "core/fontrec.h"

// True when value is already in the stored form of a rich text: Chr(8)
// followed by RTF ("{\rtf").
bool adIsRichTextStored(std::string_view value);

// The stored form of plain (stored bytes, lines separated by CR LF or LF):
// plain, Chr(8) and RTF holding it, one paragraph per line, in the
// database's code page (letters it lacks as \uN). font (the field's
// element's font; nullptr: none named) is the text's font, as the form's box
// gives typed text. "" stays "". A value already in the stored form is given
// back as it is.
std::string adRichTextStored(std::string_view plain, const FontRec* font = nullptr);

// The plain text of a rich-text value: the text before Chr(8), or a value
// without one as it is (a plain text stored by an older import).
std::string_view adRichTextPlain(std::string_view value);
