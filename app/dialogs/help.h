// Help: the program's HTML help pages in the data folder
// (share/kzm_vn/KZM_VN/help/), opened with the desktop's viewer.
#pragma once

#include <string>

#include <QString>

// The help folder (ends in "/").
QString suHelpFolder();

// Opens a help topic ("scripts.htm"); an empty or missing topic opens
// index.html. Without right 5 shows text 755/0 instead; a missing help
// folder is reported by name. 
void suShowHelp(const std::string& topic);
