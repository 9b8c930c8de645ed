// Importing records from a source database: the records of one form in a
// source folder are copied into the open database, which must hold a form
// of the same signature, as new records in a new or chosen folder, or over
// the records of the same ids in a chosen folder. Stored files and
// attachments travel through files in the session's temporary folder,
// because the store holds one database at a time.
#pragma once

#include <string>

// Modes of ieImportRecords.
inline constexpr const char* kImportModeNewFolder = "root";  // a new folder like the source's
inline constexpr const char* kImportModeAdd = "recs";        // added into a chosen folder
inline constexpr const char* kImportModeSync = "sync";       // overwrites records of the same id

// The user picks the source folder (never the main folder); its records of
// one form are kept (the first record's form, or the one picked at the
// first record of another form); the open database's first form with the
// same signature takes them. Each written record's pair goes into the
// import's RecordIdMap (mode "root" also maps the folder). A stored file
// that cannot be stored again gets the id 0 and a log line. The summary
// (text 2885) comes on every exit after the source was opened.
void ieImportRecords(const std::string& sourcePath, const std::string& mode);
