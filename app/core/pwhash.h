// The password check values of a database: a 32-bit sum over the password's
// bytes, so that the database keeps the number instead of the password.
// Method 0 gives the check value of the head, method 1 the second check value
// of the forms element.
//
// The sum never wraps: a password whose sum leaves the signed 32-bit range has
// no check value. Such a password is refused when it is set
// (glPasswordHashable), and when an entered password overflows while it is
// checked, it does not match (glStrHashMatches).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The check value of text (stored bytes, one per character, 0..255):
// method 0: the sum of the bytes; method 1: the sum over positions i = 1..n of
// byte(i) * i^2 + 3. nullopt when a step leaves the signed 32-bit range.
// Any method other than 1 works as method 0. The empty text gives 0.
// ("abc": 294 by method 0, 1389 by method 1.)
std::optional<int32_t> glStrHash(std::string_view text, int16_t method);

// True when text has a check value by both methods, i.e. it can be set as a
// database password.
bool glPasswordHashable(std::string_view text);

// True when text has a check value by method and it equals stored. An
// overflowing text never matches.
bool glStrHashMatches(std::string_view text, int16_t method, int32_t stored);
