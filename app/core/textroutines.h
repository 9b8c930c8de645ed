// Text routines shared by the whole program: filling a value into a message
// template, replacing and counting text without regard to letter case, and
// taking left or right parts of a text without ever failing on a length.
//
// Texts are stored bytes in the database's code page (core/codec.h); letter
// case is folded with that code page's case tables, never the C locale.
// None of these routines keeps state between calls or fails on any input.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Fills value into template t: every "[*]" of t receives value, searching
// again from the start after each fill. When value itself contains "[*]",
// only the first placeholder is filled (so the value is never filled into
// itself). A template without "[*]" comes back unchanged.
std::string glMsgArg(std::string_view t, std::string_view value);
// Fills the "[*]" places of t one after the other, the first with the first
// value and so on; places beyond the values stay as they are.
std::string glMsgArgs(std::string t, std::initializer_list<std::string_view> values);
// The same with a number in its ordinary decimal text form.
template <std::integral N>
    requires(!std::same_as<N, bool> && !std::same_as<N, char>)
std::string glMsgArg(std::string_view t, N value) {
    return glMsgArg(t, std::string_view(std::to_string(value)));
}
// The same with a number in its general text form (vbCStr: up to 15
// significant digits, "1.5", "1E+15", "-0.25").
std::string glMsgArg(std::string_view t, double value);

// Replaces find by repl in s, comparing without regard to letter case; repl
// is inserted as given. The search resumes after each inserted replacement,
// so a replacement containing find is never searched again. With firstOnly
// only the first occurrence is replaced. An empty find changes nothing.
// Returns true when at least one replacement was made.
bool glReplace(std::string& s, std::string_view find, std::string_view repl,
               bool firstOnly = false);

// Number of non-overlapping occurrences of find in s, compared without regard
// to letter case; 0 for an empty find.
int32_t glCountText(std::string_view s, std::string_view find);

// text with every occurrence of what replaced by with, letter case
// respected, left to right; the replacements are never searched again. An
// empty what leaves text as it is.
std::string glReplaceAll(std::string text, std::string_view what, std::string_view with);

// The first (glLeft) or last (glRight) n characters of s (letters, never a
// part of one, in a database that stores UTF-8): "" for n <= 0, the
// whole of s when n is at least its length.
std::string glLeft(std::string_view s, int32_t n);
std::string glRight(std::string_view s, int32_t n);

// s without its first n characters: "" when s has fewer than n + 1
// characters; the whole of s for n <= 0.
std::string glDropLeft(std::string_view s, int32_t n);

// A user's text (a record title, a folder, form, field or user name, a file
// path) as it goes into a menu item, button or tab caption: every "&" doubled,
// so that the caption shows the text as it is and takes no access key from
// it ("Bergmann & Partner" stays so, not "Bergmann _Partner"). Only the part
// built from user text is passed, never a caption from the text table (its
// "&" marks the access key).
std::string glCaptionText(std::string_view text);

// s with every Chr(0) replaced by ",".
std::string glNulToComma(std::string_view s);
