// The action "exportto": an export template run over the records of a
// record set, as the Export menu runs it for the records a user shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

// The records of the last "exportto" that belong to its template's form,
// in the order of its record set (refilled at every run).
extern std::vector<RecordRec> ExportRecords;
extern int32_t ExportRecordCount;

// Template kind whose output is a word-processor document ("out.odt", an
// ODF text document).
inline constexpr int16_t kTextOutKindDoc = 5;

// The file name an export template writes to when no path is given: "out."
// followed by "odt" for a template of kind 5, otherwise by its setting
// "ext".
std::string toTextOutDefaultName(const TextOutTemplate& t);

// Registers "exportto" with the action engine. The template p0 (a key
// "form*number") runs over the records of the record set p1 that belong to
// its form, into the path p2 or, when p2 is empty, the run's temporary
// folder with toTextOutDefaultName. A template that does not exist: a key
// with a number above 0 is logged as not found, then the user picks a
// template group and the export wizard opens on it (a cancelled pick opens
// nothing). Called once from exInstallExport.
void toInstallExportToAction();
