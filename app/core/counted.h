// Counted phrases: a message that names a count says "1 record" and
// "2 records", never "1 records" or "record(s)".
//
// A counted text holds its two forms, the one for exactly one thing and the
// one for every other count, separated by "|":
// "[*] record was imported.|[*] records were imported.". A text without
// "|" is both forms. The language files keep both forms in the one line, so
// that a translation words each as its language needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The form of text for count n: the part before the first "|" for n == 1
// (or -1), the part after it for every other count; the whole text when it
// has no "|".
std::string glCountForm(std::string_view text, int64_t n);
// The form of text for n with n filled into its first "[*]"; the places
// after it stay for glMsgArgs.
std::string glMsgCount(std::string_view text, int64_t n);
