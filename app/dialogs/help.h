// Help: the program's HTML help pages in the data folder
// (share/kzm_vn/KZM_VN/help/), opened with the desktop's viewer or, without
// one, in the program's own page window.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

// The help folder (ends in "/").
QString suHelpFolder();

// Opens a help topic ("scripts.htm"); an empty or missing topic opens
// index.html. Without right 5 shows text 755/0 instead; a missing help
// folder is reported by name; a page that could not be shown is reported
// with text kHelpNotShownText ("[*]" its path).
void suShowHelp(const std::string& topic);
inline constexpr int16_t kHelpNotShownText = 6421;
