// Number texts, sort keys and length units.
//
// Numbers reach the program as texts typed in the user's locale ("3,5",
// "1.234,50", "1'000"), as field values and as lengths in twips. These
// routines bring such texts into one number syntax (digits, "-", blanks, "E",
// "+" after "E", "." as the only decimal separator), clamp numbers, build keys
// that sort like the values they stand for, and convert lengths between twips
// and the user's unit (centimetres or inches).
//
// Texts are stored bytes in the database's code page (one byte a character).
#pragma once

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// True for the ASCII digits "0" to "9" (never locale digits).
inline bool glIsDigit(char c) { return c >= '0' && c <= '9'; }

// Sort kinds of a field.
inline constexpr int16_t kSortText = 0;
inline constexpr int16_t kSortNumber = 1;
inline constexpr int16_t kSortDate = 2;
inline constexpr int16_t kSortTime = 3;

// Rewrites a number text into plain number syntax, byte for byte.
// mode 0: digits, "-", blanks, "E" (upper case only) and a "+" directly after
// an "E" are kept; every other byte becomes "." (so the length is kept).
// mode -1: the text is first narrowed to the span from its first digit, "-",
// "," or "." to its last digit; then, walking from the right, the first ","
// or "." met becomes "." (the decimal point) and every back quote, "'",
// double quote, "," and "." left of it is dropped; any other byte becomes ".".
// Any other non-zero mode applies the mode -1 separator rules without the
// narrowing. Examples: ("3,5", 0) -> "3.5"; ("1.234,50", -1) -> "1234.50";
// ("12a34", -1) -> "12.34"; ("abc", -1) -> "...".
std::string glNumTextNormalize(std::string_view text, int16_t mode);

// Replaces text by glNumTextNormalize(text, 0).
void glNumTextFix(std::string& text);

// The number the value's text reads as (ccVal, mode 0; 0 when it is no
// number), limited to [lo, hi]: lo when below lo, else hi when above hi.
double glClamp(std::string_view value, double lo, double hi);
// The same for a number: its general number text is read back first.
double glClamp(double value, double lo, double hi);

// The smaller / larger of two values; equal values give b. Numbers compare
// as numbers, texts byte by byte.
template <class T>
T glMin(const T& a, const T& b) { return a < b ? a : b; }
template <class T>
T glMax(const T& a, const T& b) { return a > b ? a : b; }

// What reading a typed number gave (glReadTypedNumber).
struct TypedNumber {
    enum Fault : int8_t {
        kNone = 0,        // read: plain holds the number
        kNoNumber = 1,    // the text is no number in the user's forms
        kTooPrecise = 2,  // more decimal places than the field shows
        kOutOfRange = 3,  // beyond the limit
    };
    Fault fault = kNoNumber;
    // The number in stored form: "-" when negative, the whole digits without
    // leading zeros or grouping, then "." and the decimals as typed (trailing
    // zeros beyond the field's places dropped); an exponent form ("1e3") is
    // written as vbCStr writes the value. "" unless fault is kNone.
    std::string plain;
};

// The one reader of a number a user typed into a field (form boxes, grid
// cells, anything that stores a typed number). Blanks around the text are
// ignored. Accepted: an optional "-" or "+", whole digits, optionally
// grouped by threes with the locale's group separator or a blank (no-break
// blanks too: "2,500", "2 500"), the locale's decimal separator and
// decimals ("1,250.75" in English, "1.250,75" in German), an exponent
// ("1e3", "2.5E-4"). The other separator, groups that are not threes, a
// second decimal separator, letters: kNoNumber. A number with more
// significant decimals than maxDecimals (-1: any) is kTooPrecise, so a
// whole-number field (0) refuses "1.5"; beyond +-limit kOutOfRange.
TypedNumber glReadTypedNumber(std::string_view text, const QLocale& locale, int maxDecimals, double limit);

// A number written the way glReadTypedNumber reads it in locale, for
// messages that name the accepted form: 1250.75 grouped, with decimals
// places ("1,250.75" in English, "1.250,75" in German; decimals 0 "1,250";
// decimals -1 counts as 2).
std::string glTypedNumberExample(const QLocale& locale, int decimals);

// A stored number text ("-1234.5", "1E+20") in the form a user edits it in
// locale: the locale's decimal separator, no grouping ("-1234,5" in German).
// A text that is no plain number comes back unchanged.
std::string glTypedNumberText(std::string_view stored, const QLocale& locale);

// The program's one date-text reader: the stored form "yyyy-mm-dd" (alone or
// followed by a time); three numbers with one separator ("." or "-" day
// first, "/" in the default locale's order of day and month, a four-digit
// first number the year); the day, the month's name or short name and the
// year ("24 Dec 2026", in the locale's or English names); the program's
// display form (the default locale's short date with a four-digit year);
// else the default locale's
// (QLocale()) short and long date formats. Two-digit years 00..29 are
// 2000..2029, 30..99 1930..1999. nullopt when the text is no valid date.
std::optional<QDate> glReadDate(std::string_view text);

// The program's one time-text reader: "h:m" or "h:m:s" (one or two digits
// each; hours 0..23, minutes and seconds 0..59, surrounding blanks allowed),
// optionally followed by "AM" or "PM" with hours 1..12; a date text followed
// by a blank and a time gives the time; else the default locale's time
// formats. nullopt when the text is no time of day.
std::optional<QTime> glReadTime(std::string_view text);

// True when glReadTime reads the text.
bool glIsTimeText(std::string_view text);

// A text that sorts byte by byte like the value of the text for the sort kind.
// Text: the code page's lower-case form.
// Number: the text is read with ccVal (mode 0; no number reads as 0) and m =
//   floor(x * 1,000,000). From -100,000,000 (excluded) to 10^24 (excluded) the
//   key is "1" (not negative) or "0" (negative, m offset by 10^14) followed by
//   m's digits padded with zeros to 30 ("5" -> "1" + 23 zeros + "5000000").
//   Larger magnitudes get keys of their own that keep the order of the
//   values: "2..." above, "-..." below the range.
// Date: "yyyyy" "mmm" "ddd" zero-padded (2024-03-05 -> "02024003005") when
//   the text reads as a date ("yyyy-mm-dd", optionally followed by a time, or
//   the system locale's date formats); other texts unchanged.
// Time: "hhhhh" "mmm" "sss" zero-padded when glIsTimeText accepts the text;
//   other texts unchanged.
// Any other kind sorts as text.
std::string glSortKey(std::string_view text, int16_t kind);

// What the sort kind of a field needs of the forms table: the value kind of a
// field of the form at an index (following relations into related forms).
// The records layer registers it at start-up; without it every field sorts as
// text. Registration does not transfer ownership.
class FieldKindService {
public:
    virtual ~FieldKindService() = default;
    virtual int fieldValueKind(int16_t formIndex, int32_t fieldId) = 0;
};
void setFieldKindService(FieldKindService* service);
FieldKindService* fieldKindService();

// The sort kind of a field: -101 (a formula on the left side of a rule) sorts
// as a number, every other negative id as text; otherwise value kind 3 (date)
// sorts as a date, 7 (time) as a time, 8 (number) and 109 (formula) as a
// number, every other kind as text.
int16_t glFieldSortType(int16_t formIndex, int32_t fieldId);

// The process-wide length unit (options key "dim"): 0 centimetres, any other
// value inches. Starts at 0.
int16_t glLengthUnit();
void glSetLengthUnit(int16_t unit);

// Twips per unit: 1440 when inchFlag is non-zero, else 567.
int glTwipsPerUnit(int inchFlag);
// A length in the user's unit to twips.
double glUnitsToTwips(double units);
// A length in twips as text in the user's unit, cut (floor) to 3 decimals,
// "." as decimal separator; with withUnit a blank and the unit name follow.
// (1440 in inches -> "1"; -100 in centimetres -> "-0.177".)
std::string glTwipsToText(double twips, bool withUnit);
// The localised name of the user's unit (text 1661, line 0 centimetres,
// line 1 inches).
std::string glUnitName();
