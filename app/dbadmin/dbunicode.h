// Converting an older database, whose texts are single bytes in a code page,
// to Unicode text storage (UTF-8), from the Advanced page of the database
// properties window.
//
// The conversion is offered only while the open database stores single
// bytes and only on the computer that holds the file (not to a network
// client, not while the database is shared). It saves the record being
// edited, makes a byte copy of the file beside it ("<file>-before-unicode")
// and then rewrites, through the store's batch paths, every text with the
// bytes the same letters have in UTF-8: the text fields of every record
// (text, combo, multi-line and list values, action texts, the plain text of
// rich-text fields), the folders, the forms element (forms, sheets,
// elements, default values, export templates, table sheets, parsers) and
// the head with every table kept with it (queries, rule sets, tool bar,
// timers, user functions, reports, groups, users, pictures, variables).
// Texts packed inside settings (scripts' lines and their If conditions,
// rule sets, input-record settings, formulas kept as character codes) are
// unpacked, rewritten and packed again (dbunicodetexts.h). Values that are
// no text (numbers, flags, relation links, pictures, the compiled part of
// formulas, password hashes) keep their bytes. The head
// gets its mark last: a run the disk stops leaves the database unmarked
// and tells the user to put the copy back.
#pragma once

#include <string>

// Whether the conversion is offered for the open database.
bool dpUnicodeConversionOffered();

// Asks, makes the copy and converts; true once the database stores UTF-8.
bool dpConvertToUnicode();
