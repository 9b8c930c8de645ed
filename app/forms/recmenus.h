// The record menus of a host and the lookups that follow a grid: one menu
// item per attached file (name and size) and per linked record (its
// title), the enabled states and captions of the attachments and links
// menus, links to missing or hidden records dropped from the record; and
// the lookup link fields that show a field of a grid's current row.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

class HostForm;

// The size text of an attached file: "N Bytes)" below 103 bytes, else
// tenths of a kilobyte cut down, with the locale's decimal sign, and
// " Kb)" (1,536 bytes: "1.5 Kb)").
std::string frAttSizeText(double size);
// A file size in kilobytes with one decimal, cut down (Int(bytes / 102.4)
// / 10), with the locale's decimal sign and no trailing zero: 2,048 bytes
// "2", 12,800 bytes "12.5", 1,023 bytes "0.9".
std::string frKbText(double bytes);

// Fills host's record menus for record. The main window only gets the
// enabled states of the attachments and links menus; a record window also
// the captions with counts (text 1100 line 2, text 1180 line 1) and the
// manager and delete items. Items are created as needed and surplus ones
// hidden. A link to a record that is missing or may not be seen is shown
// as "X" and removed from the record's field -20 without change
// propagation (kept there when the record may not be changed); the items
// are then built again. Nothing on a host without record menus.
void frFillRecMenus(HostForm& host, RecordRec& record);

// Refreshes the host's lookup link fields (doing 4) whose rel2_rel is
// gridElementId from the current row of grid SomeMR2(gridIndex): its record
// when it may be seen, else an empty caption.
void frShowLookupsFromGrid(HostForm& host, int32_t gridElementId, int16_t gridIndex);
