// The structure report: an HTML page listing every form with its data
// fields and their kinds (relational fields link to the form they take
// records from) and then the folder tree from the main folder. The export
// button of the statistics page and the debug console's structure button
// write it.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

// Appends folder rootId's name, "<ul>", then for each subfolder "<li>" and
// that subfolder's own part, then "</ul>". Folders are read with the
// current user's access (a hidden folder shows no subfolders). A folder
// already written is not walked again, so a tree with a cycle ends.
void StructAddSubFolders(int32_t rootId, std::string& ss);

// The whole report as the database's code-page bytes, without the final
// CR LF.
std::string dpStructReportText();

// Writes the report and a CR LF to path, replacing any file there. False
// when the file cannot be opened (the opening service has said so).
bool StructExportToFile(const QString& path);

// The export command: asks for the file name ("*.html", "stat.html"),
// writes the report and hands the file to the desktop when it was written.
void dpExportStructure();

// Registers StructExportToFile as dialogTargets().structExportToFile.
void dpInstallStructReport();
