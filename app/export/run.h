// Export runs: one export template run over a list of records into its
// kind's output (kinds 0 and 2 one file; 1 and 3 a file per record and an
// index page; 4 one document opened in the desktop's word processor; 5 a
// document per record; 6 the clipboard; 7 a mail per record; 8 one mail of
// all records). Each part is expanded by the
// bracket-expression expander; while a run works its records are
// published for the formula functions that count or compute over them.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// The most file tags of one text that become attachments, and the most
// attachments of one mail of all records (kind 8).
inline constexpr size_t kMaxTaggedAttachments = 256;
inline constexpr size_t kMaxCombinedAttachments = 513;

// Cuts the file tags ("<FILE=" stored field text ">") out of text and gives
// the text without them. attachments starts empty; each tag that names a
// stored file adds that file, written to the program's temporary folder as
// "att_" + its file name (a name already taken gets a free one, so that two
// attachments of one name never overwrite each other). Tags past
// kMaxTaggedAttachments are cut but not attached, and a "warning" log line
// tells how many were left out.
std::string toAttachFileTags(const std::string& text, std::vector<QString>& attachments);

// Whether a run of kind writes files (kinds 0 to 5: text files, web pages,
// spreadsheets and documents); the clipboard and mail kinds write none.
bool toWritesFile(int16_t kind);

// The extension of the files template t writes: "odt" for the documents,
// else its setting "ext" ("txt" when empty).
std::string toOutputExtension(const TextOutTemplate& t);

// Runs template t over entries 0 .. count - 1 of records (entry 0 must
// exist; with count 0 it becomes a blank record for the header and footer
// parts) into outputPath, a path as the system keeps it (UTF-8, whatever the
// database's character set). A kind that writes files given no output file
// asks for one in the save dialog; Cancel runs nothing. Kinds 2 to 8 leave
// the template's htmlrep and
// brreturn empty. The published record list and the progress panel are
// reset however the run ends.
void toRunTemplate(const std::string& outputPath, std::vector<RecordRec>& records, int32_t count,
                   TextOutTemplate& t, const VarFrame& vars, bool testMode);

// The records of the run in progress (form of entry 0, ids); false when no
// run works.
bool toExportRunRecords(int32_t& formId, std::vector<int32_t>& ids);

// Whether a record's file path (expanded from pattern) stays inside the
// folder of the pattern's part before its first "[": not empty, under that
// folder, with no ".." step and a file name.
bool toRecordPathInside(const std::string& pattern, const std::string& expanded);

// Shows a short message on the main window's status line (text in the
// database code page); the main window registers it. Default: none.
std::function<void(const std::string&)>& toStatusLine();

// Registers the published record list as the records layer's export run.
void exInstallRuns();
