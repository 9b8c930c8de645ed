// Small system services that need no window: the text form of Boolean values
// in stored texts and the character-set name of the code page in use.
//
// Stored texts (the options file, font texts, rule sets, database properties,
// network commands) write a Boolean as "True" or "False"; in memory any
// non-zero flag counts as true.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "True" when flag is non-zero, else "False".
std::string sysBoolToText(int flag);

// True only for the exact text "True" (letter case counts, no trimming).
bool sysTextToBool(std::string_view text);

// 1 when flag is non-zero, else 0.
int16_t sysBoolTo01(int flag);

// The character-set name of the code page in use (core/codec.h), as written
// into produced text files: "windows-1252", "windows-1251", "windows-874" ...
std::string sysCharsetName();
