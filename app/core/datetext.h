// Date and time texts of the stored forms "yyyy-mm-dd" and "hh:mm:ss": composing
// them from their parts and bringing any other date or time text into them.
//
// The normalisers take their input by value, so the input and the out text
// may be the same variable (normalising in place).
#pragma once

#include <QDate>
#include <QLocale>

#include <cstdint>
#include <string>
#include <string_view>

// text left-padded with "0" to length characters; a longer text unchanged.
std::string iePadZero(std::string text, int32_t length);

// "yyyy-mm-dd": the year padded to 4 digits, month and day to 2.
std::string ieDateText(int year, int month, int day);
// "hh:mm:ss": each padded to 2 digits.
std::string ieTimeText(int hour, int minute, int second);

// Brings a time text into "hh:mm:ss"; out is "" unless the result is true.
//  - 8 characters with ":" 3rd and 6th: kept as it is (digits unchecked);
//  - blank: false;
//  - no ":" and ccVal (mode 0) of the text v with -24 < v < 48.01: decimal
//    hours (24 subtracted above 24, 24 added below 0; seconds rounded halves
//    to even, carried into minutes and hours; hour 24 is 00). So "1.5" is
//    01:30:00 and "abc", reading 0, is 00:00:00;
//  - else the time glReadTime reads (core/numtext.h);
//  - else false.
bool ieNormTime(std::string text, std::string& out);

// Brings a date text into "yyyy-mm-dd"; out is "" unless the result is true.
//  - 10 characters with "-" 5th and 8th: kept as it is (digits unchecked);
//  - blank: false;
//  - the date glReadDate reads (core/numtext.h);
//  - a plain number (ccIsNumberText) that is a valid date serial: that day;
//  - else false (a number outside the valid serials too).
bool ieNormDate(std::string text, std::string& out);

// A date as the user sees it: the default locale's (QLocale()) short date
// format with the year widened to four digits; "" for an invalid date.
std::string glShortDateText(const QDate& date);
// The same in the given locale.
std::string glShortDateText(const QDate& date, const QLocale& locale);
// The same for the date of that year, month and day in the default locale;
// "" when they name no date.
std::string glShortDateText(int year, int month, int day);
// The same text written into out (replacing what it held) in the given
// locale: a caller writing many dates fetches the default locale once and
// makes each text in place.
void glShortDateTextTo(std::string& out, int year, int month, int day, const QLocale& locale);

// A locale's short date format worked out once (the format with the year
// widened and how it is split). A caller writing many dates in one locale
// fetches it once and writes each date through it.
struct ShortDateFormat;
// The format of locale. The reference stays valid on the calling thread for
// the thread's life (each locale's format is kept once it is worked out).
const ShortDateFormat& glShortDateFormat(const QLocale& locale);
// The locale a format was worked out for.
const QLocale& glShortDateLocale(const ShortDateFormat& format);
// glShortDateTextTo in the format's locale.
void glShortDateTextTo(std::string& out, int year, int month, int day, const ShortDateFormat& format);
// glShortDateText(date, locale) in the format's locale.
std::string glShortDateText(const QDate& date, const ShortDateFormat& format);
// The short date text of a stored date text "yyyy-mm-dd" in plain digits
// with a year of 1000 or above, written into out through the format
// (exactly glShortDateTextTo of its year, month and day). False, with out
// undefined, for any other text and for parts that name no date: the caller
// reads those its own way. A list of records shows few distinct dates: the
// text of each stored text is remembered with the format.
bool glStoredShortDateTextTo(std::string& out, std::string_view stored, const ShortDateFormat& format);
