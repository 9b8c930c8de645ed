// Where a user's text enters the open database: the refusal of a text whose
// letters the database's character set lacks.
//
// A database of Unicode text holds every letter. An older one holds single
// bytes in its code page, and a text with a letter that page lacks is never
// stored as "?": it is refused with one message (text 8190) that names the
// letters and points to the conversion to Unicode in Database properties.
// Record fields, list cells, Find and Replace, and every name and text a
// window stores (ui/storedbox.h) tell it through these routines.
#pragma once

#include <QString>

#include <optional>
#include <string>

// The one way a user's text (typed, pasted or chosen on the screen) becomes
// the open database's bytes: the stored bytes of text, or nothing when the
// database's character set lacks some of its letters; unfit, when given,
// then holds those letters as codecUnfit names them ("" when it fits).
// Never a "?" in place of a letter (codecFromQString writes one).
std::optional<std::string> codecStoredText(const QString& text, QString* unfit = nullptr);

// Tells the refusal of a text holding letters (as codecUnfit names them).
void stTellUnfit(const QString& letters);
