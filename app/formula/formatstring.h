// Format strings: the one format language of the program. A format string
// turns a value text into the text shown, printed, exported or handed on:
// text functions, patterns for numbers, dates and times, number pictures,
// yes/no texts, record templates over id lists and random picks.
//
// Records are read through the registered FormulaHost (formulahost.h); with
// none, record templates find no records.
#pragma once

#include <string>
#include <string_view>

// The formatted value. The format string is one or more formats joined by
// "^", each applied to the result of the one before. Each format: optional
// leading blanks, a kind of four lower-case letters ("text", "main", "time",
// "date", "math", "bool", "rset", "rrec", "spfr"; compared case-sensitively,
// any other kind returns the value unchanged), one separator character and
// the format's own text from the next character on. "[BR]" (any case) in a
// format is a line break (CR LF). Never fails: what cannot be done gives the
// kind's fallback ("" for a "date" that is no date, "0" for "date numb").
std::string tfApplyFormat(std::string_view value, std::string_view format);

// The decimal places a number shown through format has, so that a field
// can refuse what its format would not show: 0 for a whole-number picture
// ("math ### ##0", "main #,##0"), d for a picture with d decimal places
// ("math 0.00 €", "main 0.00", "main Currency"), -1 when the format
// shows any decimals, is no single number format (a chain with "^", text,
// dates, percentages, exponents) or is empty.
int tfFormatDecimals(std::string_view format);

// Decodes (encode false) or encodes (encode true) the escapes of format
// parameters, over the whole text, ignoring letter case, in this order:
// ":':" ";"  ":{:" "["  ":}:" "]"  ":>:" "->"  ":/\:" "^", and decoding only
// ":>>:" to a tab.
void tfDecodeEscapes(std::string& text, bool encode);

// The error text of a record template with an odd number of "|".
inline constexpr const char* kRsetBarError = "Error in format string. Incorrect number of |";
