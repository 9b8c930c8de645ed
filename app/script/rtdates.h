// The date and number-format functions of the runtime library: Weekday,
// WeekdayName, MonthName, DateAdd, DateDiff, DatePart, FormatDateTime,
// FormatNumber and FormatPercent. Names are English and texts locale-free
// ("," groups thousands, "." marks decimals), so a script gives the same
// text on every machine.
#pragma once

#include "script/runtime.h"

namespace vbs {

// Each takes the call's arguments as the runtime table declares them and
// returns the value, or raises the language's error (5 for a bad interval,
// day or month number, or a result outside the date range; 13 for a value
// that is no date or number). Null in the date or value gives Null.
Variant rtWeekday(Engine& e, Args a);        // (date [, firstDay]) 1..7, 1 = firstDay (default Sunday)
Variant rtWeekdayName(Engine& e, Args a);    // (weekday [, abbreviate [, firstDay]])
Variant rtMonthName(Engine& e, Args a);      // (month [, abbreviate])
Variant rtDateAdd(Engine& e, Args a);        // (interval, number, date); month ends clamped
Variant rtDateDiff(Engine& e, Args a);       // (interval, date1, date2 [, firstDay [, firstWeek]])
Variant rtDatePart(Engine& e, Args a);       // (interval, date [, firstDay [, firstWeek]])
Variant rtFormatDateTime(Engine& e, Args a); // (date [, 0..4])
Variant rtFormatNumber(Engine& e, Args a);   // (value [, digits [, leading [, parens [, group]]]])
Variant rtFormatPercent(Engine& e, Args a);  // as FormatNumber, of value * 100, with "%"

}  // namespace vbs
