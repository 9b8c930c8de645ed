// The font text: how a font is kept inside options and property strings
// ("True"/"False" bold, CR, "True"/"False" italic, CR, name, CR, size), its
// reading back, the readable description of font dialogs, and the small list
// lookup of the same module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fontrec.h"

// The font text of font ("True\rFalse\rArial\r10" for a bold 10-point Arial).
std::string suFontToText(const FontRec& font);

// The family installed here for a Windows font name: "Arial" gives
// "Liberation Sans", "MS Sans Serif" and "Tahoma" give "DejaVu Sans",
// "Courier New" gives "Liberation Mono" (names compared without regard to
// letter case, blanks around the name ignored); every other name is kept as
// given. The one substitution table of the program.
std::string suFontFamilyName(std::string_view modelName);

// The font of a font text. "" gives Arial 12, neither bold nor italic. The
// text is split at CR: part 0 bold (true only for "True"), 1 italic, 2 name,
// 3 size; a missing or unreadable part leaves its field empty (false, "", 0).
// Sizes beyond the 16-bit range are clamped.
FontRec suTextToFont(std::string_view text);

// A readable description: the name (over 18 characters: its first 16 and
// "... "), ", " and the size; mode 1 gives only that, any other mode puts
// text 210/0 and a blank in front. Bold and italic add text 210/1 and 210/2,
// each after a blank.
std::string suFontDescription(const FontRec& font, int16_t mode);

// The 0-based position of value among the ";"-separated items of list,
// letter case ignored (code page's case table); -1 when absent.
int16_t suListIndexOf(std::string_view list, std::string_view value);
