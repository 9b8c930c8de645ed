// File names and paths: the file-name and folder parts of a path, the name
// without its extension and the extension, a suffix inserted before the
// extension, a shortened form of a long path for captions and lists, and a
// readability test.
//
// Both "\" and "/" separate folders. The text routines come for stored texts
// (std::string, bytes in the database's code page; string literals count as
// stored texts) and for paths of the running machine (QString); nothing here touches the file system except
// glFileReadable and the documents-folder lookup of glShortPathText.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// The file-name part: the text after the last separator, or the whole path
// when there is none. A path equal to text 12 (the name shown for an unsaved
// file) comes back unchanged.
std::string glFileName(std::string_view path);
inline std::string glFileName(const char* path) { return glFileName(std::string_view(path)); }
QString glFileName(const QString& path);

// The folder part, up to and including the last separator; "" when there is
// none.
std::string glFolderPart(std::string_view path);
inline std::string glFolderPart(const char* path) { return glFolderPart(std::string_view(path)); }
QString glFolderPart(const QString& path);

// The file name up to its first "." (the whole name when it has none).
std::string glFileBaseName(std::string_view path);
inline std::string glFileBaseName(const char* path) { return glFileBaseName(std::string_view(path)); }
QString glFileBaseName(const QString& path);

// The file name after its first "." (without the dot); a name without a dot
// gives the whole name.
std::string glFileExt(std::string_view path);
inline std::string glFileExt(const char* path) { return glFileExt(std::string_view(path)); }
QString glFileExt(const QString& path);

// The path with suffix inserted before the last "." of its file name (a dot
// in a folder name is never used); without a dot in the file name the
// suffix is appended. "C:\data\x.zqd" with "-prev_ver" gives
// "C:\data\x-prev_ver.zqd".
std::string glInsertBeforeExt(std::string_view path, std::string_view suffix);
inline std::string glInsertBeforeExt(const char* path, const char* suffix) {
    return glInsertBeforeExt(std::string_view(path), std::string_view(suffix));
}
QString glInsertBeforeExt(const QString& path, const QString& suffix);

// A display text of path of at most n characters:
// 1. "" stays "".
// 2. A path inside the user's documents folder has that folder replaced by
//    its shown name (text 3200) and a separator (letter case ignored when
//    comparing).
// 3. A text longer than n is shortened: when the file name and 7 more
//    characters do not fit, the first n - 3 characters of the file name and
//    "..."; otherwise the first 3 characters, "..." and the longest tail that
//    begins at a separator and fits (or, when none does, a separator and the
//    file name).
// 4. The first character is put in upper case.
std::string glShortPathText(std::string_view path, int32_t n);
inline std::string glShortPathText(const char* path, int32_t n) {
    return glShortPathText(std::string_view(path), n);
}
QString glShortPathText(const QString& path, int32_t n);
// The same with the documents folder given (ending in its separator; ""
// for none).
std::string glShortPathText(std::string_view path, int32_t n, std::string_view documentsFolder);
inline std::string glShortPathText(const char* path, int32_t n, const char* documentsFolder) {
    return glShortPathText(std::string_view(path), n, std::string_view(documentsFolder));
}
QString glShortPathText(const QString& path, int32_t n, const QString& documentsFolder);

// True when the file can be opened for reading (a folder cannot); every error
// gives false, and no message is shown.
bool glFileReadable(const QString& path);
