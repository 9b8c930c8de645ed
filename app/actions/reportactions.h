// The actions that produce output from records (a stored query run into the
// main window's result list, "report", is in queryaction.h): records
// printed through a report
// ("print") or shown in the report preview ("summary"), records exchanged
// with an outside database ("export", "import") and an export template run
// over records ("exportto"). Windows and export modules are reached through
// ReportHooks (reporthooks.h) and the pickers of ActionDialogHooks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

// The records of the last "exportto" that belong to its template's form,
// in the order of its record set (refilled at every run).
extern std::vector<RecordRec> ExportRecords;
extern int32_t ExportRecordCount;

// Operation right that "export" and "import" need.
inline constexpr int32_t kRightOutsideDb = 1;
// Wizard type of the export run that "exportto" opens for a missing template.
inline constexpr int16_t kWizardExportRun = 7;
// Template kind whose output is a word-processor document ("out.odt", an ODF text document).
inline constexpr int16_t kTextOutKindDoc = 5;

// The file name an export template writes to when no path is given: "out."
// followed by "odt" for a template of kind 5, otherwise by its setting
// "ext".
std::string bbTextOutDefaultName(const TextOutTemplate& t);

// Registers "print", "summary", "export", "import" and "exportto"
// with the dispatcher. Called by bbInstallActions; again is harmless.
void bbInstallReportActions();
