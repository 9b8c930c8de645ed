// The general value formatter behind the "main", "time" and "date" kinds of
// format strings: number, date and text patterns in the usual picture
// language, and the named formats.
//
// Month and day names, separators, the currency and the short date come from
// one QLocale: the one set with tfSetFormatLocale, else the system's. Nothing
// here changes the process or Qt default locale.
#pragma once

#include <QLocale>

#include <string>
#include <string_view>

// The locale the formatter uses. tfSetFormatLocale(QLocale::system()) goes
// back to the system's.
const QLocale& tfFormatLocale();
void tfSetFormatLocale(const QLocale& locale);

// The digits of |x| rounded half away from zero to decimals places, worked
// out on the value's decimal text of 15 significant digits (so 1.005 to two
// places gives "1" and "01"). intDigits has no leading zeros ("0" for a zero
// whole part); fracDigits has exactly decimals digits (none for decimals <= 0).
void tfRoundDigits(double x, int decimals, std::string& intDigits, std::string& fracDigits);

// value formatted with pattern, in locale.
//
// The value is read as: a plain number text (digits, an optional "-" and "."
// as decimal point) -> a number; "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or
// "hh:mm:ss" -> a date serial (day 0 = 1899-12-30, the time as the fraction);
// "" -> empty; anything else -> a string.
//
// The pattern has up to four sections separated by ";" (positive, negative,
// zero, empty value). Number tokens: 0 # . , % E+ E- e+ e-; date and time
// tokens: d dd ddd dddd ddddd dddddd w ww m mm mmm mmmm q y yy yyyy h hh n nn
// s ss ttttt c AM/PM am/pm A/P a/p AMPM / : ("m" right after h or hh means
// minutes; weeks start on Sunday, week 1 holds 1 January); text tokens: @ &
// < > !; literals \x and "...". The named formats General Number, Currency,
// Fixed, Standard, Percent, Scientific, Yes/No, True/False, On/Off, General
// Date, Long/Medium/Short Date and Long/Medium/Short Time are known in any
// letter case. An empty pattern gives numbers in general form and dates as
// General Date.
//
// A number under a date pattern is a date serial; a string under a number or
// date pattern comes back unchanged; "" gives "" unless a fourth section is
// given. Numbers are rounded half away from zero on their decimal digits.
// The result is stored bytes in the code page in use.
std::string tfFormatValue(std::string_view value, std::string_view pattern, const QLocale& locale);
inline std::string tfFormatValue(std::string_view value, std::string_view pattern) {
    return tfFormatValue(value, pattern, tfFormatLocale());
}
