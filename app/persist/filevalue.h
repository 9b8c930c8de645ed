// Field values that point at stored files (a property string with file_id,
// file_addedfrom and file_modified), and the writing of a stored file back
// to disk: as a temporary copy named after its element, or under the name
// it was added with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QString>

#include "core/sysfiles.h"

// The field of a record that keeps its attachment list: a parameter string
// of file entries (records/attachments.h).
inline constexpr int32_t kFieldAttachmentList = -10;

// Target modes of neExtractFile (the empty text: the temporary copy).
inline constexpr const char* kExtractTryOldName = "try_save_old_name";
inline constexpr const char* kExtractUseFileName = "use_fname";
inline constexpr const char* kExtractOldNameOrCancel = "save_old_names_or_cancel";

struct FileValueHooks {
    // Writes stored file id to path. Default: the library's ffInFile (a
    // network client replaces it with the server's download).
    std::function<void(int32_t id, const QString& path)> writeStoredFile;
};
FileValueHooks& fileValueHooks();
void fileValueHooksReset();

// Writes stored file id to target whole or not at all (core/safewrite.h):
// through writeStoredFile into a temporary file beside target, renamed over
// it only when it holds all the stored file's bytes. A failure is told in
// one plain sentence naming target and the reason (with failureOut given,
// the sentence goes there instead); target stays as it was.
bool neWriteStoredFile(int32_t id, const QString& target, std::string* failureOut = nullptr);

// True when text contains "file_addedfrom" and its file_id is above 0.
// The name of an element's temporary copy: "f", the id, "." and the
// extension of the file-name part of addedFrom with every character other
// than a letter, a digit, "_" or "-" removed (so it never leaves its folder).
QString neTempCopyName(int32_t id, const QString& addedFrom);

bool neIsFileValue(const std::string& text);
// The file-name part of an added-from path as the user reads it: every
// control character (a line break, a tab, ...) becomes a space. Menus, lists
// and the copies written under the file's own name all use this one name.
// As the database's text (a value that search, sort, scripts and exports
// read): a letter the database's code page lacks is "?" there.
std::string neShownFileName(const std::string& addedFrom);
QString neShownFileName(const QString& addedFrom);
// The shown name of a stored added-from path (either form of
// nePathFromStored) with all its letters, as the system keeps it: for a
// file made under that name and for a name proposed in a file dialog.
QString neStoredFileName(std::string_view addedFrom);
// The same for the screen, as the database's text with each letter the code
// page lacks marked (glPathText), which uiToWidget shows as the letter: for
// a list, a menu or a cell, never stored nor packed among other texts.
std::string neScreenFileName(const std::string& addedFrom);
// A new value: file_id = id, file_addedfrom = path and, when a file exists
// at path, file_modified = its last-write time (UTC).
std::string neMakeFileValue(const std::string& path, int32_t id);
// "yyyy-mm-dd hh:mm:ss".
std::string neFormatFileTime(const FileStampRec& stamp);
// Reads the id and the added-from path of the value (n below 0) or of its
// attachment n (keys file<n>id, file<n>addedfrom), then neExtractFile.
QString neSaveFileValue(const std::string& value, int32_t n, const QString& folder,
                        const std::string& mode);
// Writes stored file id into folder (the run's temporary folder when folder
// has at most one character) by mode and returns the target path:
// - "": folder + "f" + id + "." + extension of addedFrom; an existing file
//   of that name is reused unchanged;
// - "try_save_old_name": a free name made from the file name it was added
//   with; in the temporary folder a file of the name it was added with that
//   holds the same bytes is reused under that name (the copy just written
//   beside it is removed);
// - "use_fname": addedFrom itself (overwritten);
// - "save_old_names_or_cancel": folder + the file name it was added with;
//   when it exists the user is asked (text 502) whether to replace it;
// - any other mode: nothing is written and the folder is returned.
// Names taken from addedFrom never leave the folder: the file name is the
// part after the last separator with its control characters shown as spaces
// (neShownFileName), and a name of "", "." or ".." falls back to
// the temporary-copy name; the extension keeps letters, digits, "_" and "-"
// only. The stored path (bytes) is read in the database's code page.
QString neExtractFile(int32_t id, const std::string& addedFrom, const QString& folder,
                      const std::string& mode);
