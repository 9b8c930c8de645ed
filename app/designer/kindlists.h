// The combo element's per-value lists and the number rules of the kind
// pages: the combined text in which every list of a combo that follows
// another combo is edited at once, and the conversions of the size and
// length boxes. Pure functions over texts; the kind pages call them.
#pragma once

#include <cstdint>
#include <string>

// The combined text of a combo's per-value lists: for each line v of the
// base combo's list, a header line "::" v "::" followed by the list stored
// under "liststr_" v of props (empty when absent); blocks joined by CR LF.
std::string ComboBaseOnConvertToOld(const std::string& baseList, const std::string& props);
// Stores the blocks of a combined text into props: a header is a line that,
// trimmed, begins and ends with "::"; its value is the trimmed line with
// every "::" removed. Every block whose header stands in the text is stored,
// an empty body too (so emptying a value's list empties it); lines before
// the first header are stored under "liststr_" only when they are not empty.
void ComboBaseOnConvertToNew(const std::string& text, std::string& props);

// A text field's size box: the number stored for the typed text (the whole
// part of its absolute value, 0 for no number) and the number shown once
// the box loses the focus (the floor of the typed number).
int32_t edTextSizeStored(const std::string& typed);
int32_t edTextSizeShown(const std::string& typed);
// A multi-line text's length limit: the typed number within 1..32767
// (empty or no number: 1).
int32_t edTextLimitStored(const std::string& typed);
