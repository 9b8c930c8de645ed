// Small file-system services: the user's special folders, a file's size and
// times, and the file operation behind the file actions ("copyfiles",
// "deletefiles", "listfiles"): copy, delete or list the files of a folder
// that match a mask, optionally through its subfolders.
//
// Paths of the running machine are QString; "\" and "/" are both accepted
// as separators by sysFileOp. The mask and the list text are stored texts.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// The size that stands for an unreadable size: a missing or unreadable file,
// a folder, or a file of 2 GiB or more.
inline constexpr int32_t kFileSizeUnknown = 1900000000;

// File times are 100-nanosecond intervals since 1601-01-01 00:00 UTC; 0 for
// none.
struct FileInfoRec {
    int32_t size = kFileSizeUnknown;
    int64_t creationTime = 0;
    int64_t lastAccessTime = 0;
    int64_t lastWriteTime = 0;
};

// A last-write time in UTC, fields in the stored order.
struct FileStampRec {
    int16_t year = 1601;
    int16_t day = 1;
    int16_t month = 1;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
};

// The text the list operation of sysFileOp appends to: one path a line,
// lines joined by CR LF, none after the last. Its owner (the list action)
// empties it before each run.
extern std::string FileListText;

// Folder numbers of sysSpecialFolder.
inline constexpr int32_t kFolderDesktop = 0;
inline constexpr int32_t kFolderDocuments = 5;
inline constexpr int32_t kFolderAppData = 26;

// The path of a special folder of the user, ending in "/": 0 the desktop, 5
// the documents folder, 26 the application data folder (the XDG folders).
// The desktop and documents folders are made when missing. Any other
// number, or a folder the system does not name, gives "".
QString sysSpecialFolder(int32_t folder);

// Size and times of the file at path (taken as given). A path that is not a
// regular file that can be opened for reading gives the size
// kFileSizeUnknown and zero times; a file of 2 GiB or more has the size
// kFileSizeUnknown and its times.
FileInfoRec sysFileInfo(const QString& path);

// The size field of sysFileInfo.
int32_t sysFileSize(const QString& path);

// The last-write time (UTC) of the file at path, blanks trimmed from both
// ends of the path. A file that cannot be opened gives 1601-01-01 00:00:00.
void sysFileWriteTime(const QString& path, FileStampRec& stamp);

// The short form of a path. Paths have no short form here: an existing path
// comes back unchanged, a missing one gives "".
QString sysShortPath(const QString& path);

// Copies, deletes or lists the files of folder that match mask (glMaskMatch;
// an empty or blank mask matches every name), op being "copy", "kill" or
// "listfiles"; with withSubfolders the same is done in every subfolder,
// files of a folder before those of its subfolders, and after "kill" each
// emptied subfolder is removed. nested is false for every outside caller.
//
// - One trailing separator is cut from folder and dest; "\" becomes "/".
// - "copy": a folder that names a readable file is copied to the path dest;
//   otherwise dest is created (one level) when missing, and every matching
//   file replaces the file of its name in dest. The destination folder is
//   never walked as a source, and a file is never copied onto itself.
// - "listfiles": appends folder & "/" & name for each match to FileListText.
// - Hidden entries (names starting with ".") and entries that are neither
//   files nor folders are not seen; symbolic links to folders are never
//   entered.
// - "kill" is refused for the empty folder text and the file-system root
//   ("Can not delete files in root directory"), and for the home folder, the
//   program folder and any folder holding one of them ("Can not delete files
//   in protected folder: " and the folder).
// Failures are written to the database log (category "error") as "Error
// during working with files: ", the error number, a blank and the
// description; a missing folder has number -1 and the description
// "Directory doesn't exists: " and the folder. A failure ends the run of its
// own folder level and gives false; the level above goes on with its next
// subfolder. Work done before a failure stays done. A run longer than one
// second drives the progress panel. True when the run reached its end.
bool sysFileOp(const QString& folder, const QString& dest, std::string_view mask,
               std::string_view op, bool withSubfolders, bool nested = false);

// True when the folder of a listing pattern (a path followed by "/*" or
// "\*", or a folder path) can be listed.
bool sysDirProbe(const QString& pattern);
