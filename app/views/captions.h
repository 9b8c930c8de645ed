// The three texts that tell the user where they are: the main window's
// caption (database file, version label, network role, product title), the
// record counter RecNLab (position, count, rows shown, subfolders) and the
// one-line title of a record. Nothing is kept between calls but
// RecordTitleFound (viewstate.h).
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "persist/model.h"

// The counter's text colour for a folder hidden from the user (red).
inline constexpr int32_t kCounterHiddenColour = 0x0000FF;

// RecNLab's caption: for a hidden RootNow text 253/0 in red; for a folder
// without records text 90/0, a blank and the subfolder count; otherwise
// text 90/1, a blank, then the record count (no current record) or the
// current record's position + 1 (1 when it is not listed), "/" and the
// count; "(" rows ")" when MainGrid's data rows differ from the count; ", "
// text 90/0, a blank and the subfolder count when there are subfolders.
void frUpdateRecordCount();
// frUpdateRecordCount; the argument is not used.
void frUpdateRecordCountFor(int32_t firstRecordId);

// The caption text: the product title without a database; otherwise the
// database file's name (with " (" update_ver ")" when that is set); a server
// adds " - Server(" clients "):" and the server-ready text; a client shows
// the server's address ("Localhost" when empty) instead; then " - " and the
// product title. The first character is upper-cased. The file's name keeps
// its letters whatever the database's character set.
QString frCaptionText();
// Sets the main window's caption to frCaptionText, then its status labels.
void frSetCaption();

// The record's title: its form's title field as shown when the form has
// that element, else the form's title_tf template expanded for it. A form
// not in FormsTable gives "".
std::string frRecordTitle(const RecordRec& record);
// The title of a record the user may read (RecordTitleFound -1), else ""
// (RecordTitleFound 0): ids below 1 and unreadable records give "".
std::string frRecordTitleById(int32_t recordId);
