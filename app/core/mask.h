// Mask matching: whether a text fits a mask of alternatives separated by "|",
// in which "*" stands for any run of characters (also none) and "?" for
// exactly one character. Used to filter file names, mail subjects and texts
// in actions.
//
// Comparisons are exact, byte by byte: letter case counts. Matching keeps no
// state outside the call, so it is reentrant.
#pragma once

#include <string_view>

// True when text fits mask:
// 1. a text equal to the whole mask fits (also when the mask holds wildcards
//    or "|");
// 2. with emptyMatchesAll, a mask that is empty after trimming blanks fits
//    every text;
// 3. otherwise the text fits when it fits one of the mask's alternatives
//    (the parts between "|"); an empty alternative fits only the empty text.
bool glMaskMatch(std::string_view text, std::string_view mask, bool emptyMatchesAll = false);
