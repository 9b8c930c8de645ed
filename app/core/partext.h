// Parameter strings: an ordered list of name/value pairs kept in one string,
// in which almost every object of the program keeps its optional properties.
//
// Current layout: for each pair Chr(7) Chr(6) name Chr(7) value, then one
// final Chr(7) ("\x07\x06a\x071\x07" holds the pair (a, 1)).
// Old layout: name Chr(7) value Chr(7) name Chr(7) value ..., with or without
// a final Chr(7). A non-empty string that starts with Chr(7) is in the current
// layout, every other non-empty string in the old one; every routine reads
// both, and ParSet always writes the current layout.
//
// Names are compared byte for byte (case-sensitive). Pairs keep the order in
// which they were first set; there is no removal (an empty value keeps the
// pair). All routines run on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Set by every ParGet: true when the name was present (also with an empty
// value), false otherwise. Read it right after the call.
extern bool ParFound;

// The value of the first pair named `name`, or "" when there is none (sets
// ParFound). In the current layout a value without a closing Chr(7) reads "".
std::string ParGet(std::string_view s, std::string_view name);

// The value of `name` as a whole number: read with the tolerant number reader
// (comma or point as decimal separator) and rounded halves to even; 0 when the
// name is absent, the value is empty or not a number, or the number lies
// outside the 32-bit range. Leaves ParFound as its ParGet set it.
int32_t ParGetNum(std::string_view s, std::string_view name);

// Replaces the value of the first pair named `name` or appends the pair, then
// rewrites the whole string in the current layout. A string already in the
// layout ParSet writes is changed in place (the same bytes, without taking
// it apart), so that setting one pair of a large string costs a search, not
// a rebuild. A name or value holding
// Chr(7), or a value starting with Chr(6) (which would read back as the start
// of another pair), is refused and leaves s unchanged: the refusal is a fault
// of the caller or of stored data, reported through suReportFault (a log line
// and a plain notification, never a message box); an empty name is ignored
// silently.
void ParSet(std::string& s, std::string_view name, std::string_view value);

// Splits s (either layout) into its pairs, in string order, duplicates
// included. Returns the count; names and values are resized to it.
int ParParse(std::string_view s, std::vector<std::string>& names,
             std::vector<std::string>& values);

// ParSet of every pair of source into target, in source order (a later pair
// of the same name wins). An empty source leaves target untouched.
void ParMerge(std::string_view source, std::string& target);

// The pairs of s in the old layout, without a final Chr(7); "" for no pairs.
std::string ParToLegacy(std::string_view s);
