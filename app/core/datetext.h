// Date and time texts: the stored forms "yyyy-mm-dd" and "hh:mm:ss", the
// normalisers that bring other date and time texts into them, and the one
// routine that shows a date to the user.
#pragma once

#include <QDate>

#include <string>

// "yyyy-mm-dd": the year padded to 4 digits, month and day to 2.
std::string ieDateText(int year, int month, int day);
// "hh:mm:ss": each padded to 2 digits.
std::string ieTimeText(int hour, int minute, int second);

// Brings a date text into the stored form. A text of 10 characters with "-"
// at positions 5 and 8 is kept as it is, and "" stays ""; a date the shared
// reader accepts (glReadDate) and a plain number, read as a date serial
// (whole days since 30 December 1899), are converted. False, with result
// unchanged, when the text is no date.
bool ieNormDate(const std::string& text, std::string& result);

// Brings a time text into the stored form. A text of 8 characters with ":"
// at positions 3 and 6 is kept, "" stays ""; a time the shared reader
// accepts (glReadTime) and a plain number of hours (1.5 is "01:30:00",
// whole seconds rounded, below 24 hours) are converted. False, with result
// unchanged, when the text is no time.
bool ieNormTime(const std::string& text, std::string& result);

// A date as the user sees it: the default locale's short date format with
// the year widened to four digits; "" for an invalid date.
std::string glShortDateText(const QDate& date);
