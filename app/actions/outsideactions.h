// The actions that reach outside the database: a function of an outside
// library ("dll"), a message to another program ("sendmsg"), a
// notification in the main window ("notify"), a text message to the other
// copies on the network ("netmsg"), sharing the database and ending the
// connection ("share", "deshare"). FTP upload and delete are the outside
// half's (mail/transferactions.h).
//
// Outside libraries are loaded only from the "plugins/" folder of the
// per-user data folder, and only after the user allowed library calls for
// the database; window messages likewise need the user's leave.
#pragma once

#include <string>

// Registers the six keys. Called by bbInstallActions; again is harmless.
void bbInstallOutsideActions();

// Most libraries kept loaded at once.
inline constexpr int kMaxLoadedLibraries = 257;
// Size of the answer buffer handed to a library function (its last byte
// stays zero for an answer of at most 1,000,000 bytes).
inline constexpr size_t kLibraryAnswerSize = 1000001;

// Calls function of library with the texts first and second (their stored
// bytes, each closed by a zero byte) and an all-zero answer buffer, as
// extern "C" void(const char*, const char*, char*). The library is looked
// up by its lower-cased name among those loaded; else it is loaded from the
// plugins folder (a name holding a path separator or "..", or an absolute
// path, counts as not found; "x.dll" also tries "x.so") and kept. Messages
// through suMsgBox: "Library DLL not Found.", "Function not found in " +
// library, "error " + the reason (a library that cannot be loaded, or one
// more than kMaxLoadedLibraries). The answer up to its first zero byte
// (which may be the buffer's last); "" when no call was made, its first byte
// is zero or no zero byte ends it.
std::string actCallLibrary(const std::string& library, const std::string& function,
                           const std::string& first, const std::string& second);
// Unloads every library actCallLibrary loaded and empties the cache.
void actFreeLibraries();
// Number of libraries loaded now.
int actLoadedLibraryCount();
