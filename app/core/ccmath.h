// Small number, text and date routines of the formula engine that the whole
// program uses: the safe substring, number-text predicates, clamped
// arithmetic, safe whole-number conversions, date serials and the two
// numeric keys that identify a name (kept with every variable).
//
// Booleans follow the stored convention where the routine is shared with
// stored flags: true/false here, -1/0 wherever a flag is stored.
//
// Date serials are doubles: whole days since 1899-12-30 (day 0) plus the time
// of day as a fraction. The whole part, cut toward zero, is the day and the
// absolute fraction the time, so -1.25 is 1899-12-29 06:00. Valid serials lie
// from 100-01-01 (-657434) to 9999-12-31 (2958465, any time of day).
//
// Texts are stored bytes in the database's code page (core/codec.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Clamp bound of every formula result.
inline constexpr double kCcClampLimit = 1e100;

// Characters start .. start + length - 1 (1-based) of text; "" when start < 1,
// length <= 0 or the range runs past the end (never a shortened tail).
std::string ccMid(std::string_view text, int32_t start, int32_t length);

// False for texts of 36 characters or more; otherwise true unless the text,
// cleaned as ccVal mode 0 cleans it, reads as a number out of the double
// range. ("abc" is numeric: it reads as 0.)
bool ccIsNumeric(std::string_view text);

// True when text consists of digits, "-", "." and "," only, with at most one
// "." (none when integersOnly), and no "-" directly after a digit, "." or
// another "-". Commas may stand anywhere; "" is true.
bool ccIsNumberText(std::string_view text, bool integersOnly = false);

// True when text, leading and trailing blanks removed, starts and ends with
// "|" ("|" alone qualifies).
bool ccIsBarEnclosed(std::string_view text);

// Character classes of the formula editor's call analysis, each for a text
// of one character. A call separator is one of "," "-" "+" "/" "*" "(" ")".
// A name character is anything but "" , a digit "0".."9" or one of
// "." "," "-" "+" "/" "*" "%" "(" ")". A blank is " ", LF or CR.
bool ccIsCallSeparator(std::string_view ch);
bool ccIsNameChar(std::string_view ch);
bool ccIsBlankChar(std::string_view ch);

// x limited to -1e100 .. 1e100 (NaN passes through).
double ccClamp(double x);
// a + b, a * b and a / b, clamped (a quotient out of the double range too).
// Callers guard division by zero.
double ccAdd(double a, double b);
double ccMul(double a, double b);
double ccDiv(double a, double b);

// x unchanged (not rounded) when it lies in the 32-bit range, else 0 (NaN 0).
double ccSafeLong(double x);
// x rounded to the nearest whole number, halves to even, when it fits in
// 16 bits; otherwise (NaN included) 0.
int16_t ccSafeInt(double x);

// The serial of year y, month m, day d; each rounded to 16 bits (halves to
// even). Years 0..29 mean 2000..2029, 30..99 mean 1930..1999; months and
// days outside their range roll into the neighbouring months and years
// (2023, 13, 1 is 2024-01-01). 0 when an argument does not fit 16 bits or the
// result lies outside the valid range.
double ccDateSerial(double y, double m, double d);

// True when x is a valid date serial.
bool ccIsValidDate(double x);

// The serial of the day of x without its time of day (-1.25 gives -1). An
// invalid serial writes text 1137 line 0 with "[*]" replaced by x to the
// database log (category "error") and gives today's date.
double ccDateOnly(double x);

// Today's date serial (no time of day), from the local clock.
double ccToday();

// Year, month and day of month of a valid date serial (0 when invalid).
int16_t ccYear(double x);
int16_t ccMonth(double x);
int16_t ccDay(double x);

// The first key of a name: the name in chunks of 8 lower-cased bytes, each
// read as a little-endian double whose general number text is folded into
// one sum; the sum's number text, without an exponent, in plain number
// syntax. The digits are frozen: stored variables carry the keys.
std::string ccNameKey(std::string_view name);

// The second key of a text: a weighted sum of its lower-cased bytes as a
// number text of at least 13 characters ("a" gives "7760000000000", ""
// gives "0000000000000"). Sums of 14 or more characters are folded down;
// when a fold would leave the double range the text is cut to 13 characters.
std::string ccTextKey(std::string_view text);
