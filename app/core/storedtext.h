// Where a user's text enters a database: the refusal of a text whose
// letters the database's character set lacks.
//
// A database of Unicode text holds every letter. An older one holds single
// bytes in its code page, and a text with a letter that page lacks is never
// stored as "?": it is refused with one message (text 8190) that names the
// letters and points to the conversion to Unicode in Database properties.
// Record fields, list cells, Find and Replace, and every name and text a
// window stores (ui/storedbox.h) tell it through these routines.
//
// A text is checked and converted for the database it is written to, which
// is not always the open one: the new-database wizard writes into the
// database it makes (Unicode text) while an older one is open, and an
// import reads another database's texts. So the routine takes the target's
// text store as its code page (65001 for Unicode text).
#pragma once

#include <QString>

#include <optional>
#include <string>

// The one way a user's text (typed, pasted or chosen on the screen) becomes
// a database's bytes: the bytes of text in the target's text store
// storePage (65001: UTF-8; else its single-byte code page), or nothing
// when that store lacks some of its letters; unfit, when given, then holds
// those letters as codecUnfit names them ("" when it fits). Never a "?" in
// place of a letter (codecFromQString writes one).
std::optional<std::string> codecStoredText(const QString& text, int storePage, QString* unfit = nullptr);

// Tells the refusal of a text holding letters (as codecUnfit names them).
void stTellUnfit(const QString& letters);
