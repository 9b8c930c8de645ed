// Dates of the script language: serial numbers of days since 1899-12-30
// (the fraction is the time of day), their locale-free texts and the date
// texts the language reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vbs {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// Days since 1899-12-30 of a calendar date; month and day may lie outside
// their ranges and roll over (month 13 is January of the next year, day 0 the
// last day of the month before).
double dateSerial(int year, int month, int day);
// Seconds of the day as a fraction of a day; values roll over as above.
double timeSerial(int hour, int minute, int second);
// The calendar parts of a serial (time rounded to the second). Negative
// serials count the days backwards and the fraction forwards, as the
// language does (-1.25 is 1899-12-29 06:00).
DateParts dateParts(double serial);
// The serial of parts.
double partsSerial(const DateParts& p);

// "yyyy-mm-dd" when there is no time, "hh:mm:ss" when there is no date part,
// else "yyyy-mm-dd hh:mm:ss".
std::string dateText(double serial);

// Reads "yyyy-mm-dd", "m/d/yyyy" (each optionally followed by a time),
// or a time alone "h:mm[:ss]" (optionally "AM"/"PM"). Surrounding blanks are
// allowed. nullopt when the text is no valid date or time.
std::optional<double> parseDateText(std::string_view text);

// True when a serial lies within the language's date range (years 100-9999).
bool dateInRange(double serial);

}  // namespace vbs
