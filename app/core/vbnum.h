// Number rules of the program's original runtime, in one place: banker's
// rounding of whole-number conversions, the general number text (up to 15
// significant digits, "1E+15" style exponents), the lax number reader `vbVal`
// and the program's tolerant number reader `ccVal`.
//
// Every routine here is locale-independent: the decimal separator is always
// "." whatever the process locale says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Rounds to the nearest whole number, halves to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). NaN and infinities pass through.
double vbRound(double x);

// Rounds to `digits` decimal places (0..22), halves to even as vbRound does,
// judged on the shortest decimal text of x (so vbRoundTo(2.675, 2) is 2.68).
// digits < 0 is taken as 0.
double vbRoundTo(double x, int digits);

// Whole-number conversions with banker's rounding. The checked forms give
// nullopt when the rounded value does not fit (or x is NaN); the plain forms
// clamp to the type's range (NaN gives 0).
std::optional<int32_t> vbCLngChecked(double x);
std::optional<int16_t> vbCIntChecked(double x);
int32_t vbCLng(double x);
int16_t vbCInt(double x);

// The general number text of x: up to 15 significant digits, trailing zeros
// and a trailing "." dropped, "-" for negatives (no sign or blank for others),
// exponent form "<mantissa>E+15" / "1E-05" (sign and at least two digits) when
// the decimal exponent is 15 or more or below -4. Zero is "0" (also -0).
// NaN and infinities give "NaN", "Infinity" and "-Infinity".
std::string vbCStr(double x);
// The general number text of a single-precision value: as vbCStr, with up
// to 7 significant digits.
std::string vbCStrSingle(float x);
// The same with a leading blank for numbers that are not negative.
std::string vbStr(double x);
// Decimal text of whole numbers.
std::string vbCStr(int64_t n);
inline std::string vbCStr(int32_t n) { return vbCStr(static_cast<int64_t>(n)); }
inline std::string vbCStr(int16_t n) { return vbCStr(static_cast<int64_t>(n)); }

// The lax number reader: skips blanks, tabs and line feeds anywhere, reads an
// optional sign, digits, one "." with digits and an optional exponent ("E" or
// "D", either case, optional sign, digits), and stops at the first character
// that does not fit. A leading "&H" / "&O" reads a hexadecimal / octal whole
// number: a value up to &HFFFF is taken as a signed 16-bit number ("&HFFFF"
// is -1), a larger one up to &HFFFFFFFF as a signed 32-bit number. Nothing
// readable gives 0; a value out of range (overflow) also gives 0.
double vbVal(std::string_view text);
// vbVal that tells overflow apart: nullopt when the number read lies outside
// the double range (or a radix number outside 32 bits); otherwise what vbVal
// gives.
std::optional<double> vbValChecked(std::string_view text);

// The tolerant number reader used wherever a stored text becomes a number.
// mode 0: every character other than digits, "-", blanks, "E" and a "+"
// directly after "E" becomes "." before reading ("1,5" reads 1.5).
// mode -1: the text is first narrowed to the span from the first digit, "-",
// "," or "." to the last digit; the rightmost "," or "." becomes the decimal
// point and "'", back quotes, double quotes, "," and "." to its left are
// dropped ("1.234,50 EUR" reads 1234.5).
// The cleaned text is read with blanks skipped anywhere, an optional leading
// "-", digits, one "." with digits and an optional exponent "E" with optional
// sign and digits. Never fails: nothing readable or overflow gives 0.
double ccVal(std::string_view text, int16_t mode = 0);

// ccVal (mode 0) rounded to a whole number as vbCLng rounds it.
int32_t ccValLng(std::string_view text);

// Seconds since local midnight, with the fractions of the clock (the
// runtime's Timer).
float vbTimer();
// A random number in [0, 1) from one generator seeded once per process.
double vbRnd();
