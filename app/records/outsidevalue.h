// Values that come from outside the program on their way into a record: a
// row of an outside table, a text, document or mail a parser reads, a record
// of a version-1 file. The program keeps its own structure in a few control
// bytes (Chr(5) to Chr(8) separate the pairs, lists and rules of parameter
// strings, rule sets and queries) and NUL ends texts handed on to other
// routines, so a value holding one of them would be taken apart later when
// it is shown or copied. Every import path asks adOutsideValueFits before it
// stores a value; a value that does not fit is refused whole (the field is
// left empty), counted among the values not stored and never changed
// silently.
#pragma once

#include <string>
#include <string_view>

// True when text holds none of the bytes NUL, Chr(5), Chr(6), Chr(7),
// Chr(8), nor a control code no text the program stores holds (Chr(2) to
// Chr(4), Chr(14) to Chr(29): Check calls a text holding one damaged); an
// empty text fits.
bool adOutsideValueFits(std::string_view text);

// The text for the log and the reports: text with each of those bytes
// written as "Chr(n)" and cut to about 200 bytes (the cut marked "...").
std::string adShownOutsideValue(std::string_view text);
