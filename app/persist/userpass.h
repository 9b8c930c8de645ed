// User passwords as the head stores them: a salted argon2id hash text in the
// user's password field. A legacy plain text is still accepted and is
// replaced by its hash on the next save. Passwords compare case-insensitively
// (the code page's lower-case form is what is hashed and compared). No
// password or hash is ever logged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when text is a hash made by neHashPassword.
bool neIsPasswordHash(std::string_view text);

// The hash text of the lower-case form of password (code page in use). ""
// stays "" (no password). Empty as well when hashing fails (out of memory,
// or the password library libsodium cannot be loaded: the log says so).
std::string neHashPassword(std::string_view password);

// True when entered is the password that stored holds: stored is a hash of
// entered's lower-case form, or a legacy plain text equal to entered apart
// from case. "" matches only "". In a database converted to UTF-8 a hash
// made before the conversion holds the single-byte form of the letters:
// entered matches it in that form too. A hash matches nothing when the
// password library cannot be loaded.
bool nePasswordMatches(std::string_view stored, std::string_view entered);

// Replaces a legacy plain text by its hash; a hash or "" stays as it is.
void neRehashPassword(std::string& stored);

// Gives the user at index of UserList a new password, stored as its hash (""
// removes the password). The program's own change and a server receiving a
// client's change notice both store through here, so that only the hash is
// ever kept. False, with the stored password left as it was, when index is
// outside the table or hashing failed.
bool neSetUserPassword(int32_t index, std::string_view password);
