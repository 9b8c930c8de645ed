// Help: the program's HTML help pages in the data folder
// (share/kzm_vn/KZM_VN/help/), shown in the program's own help window
// (ui/htmlwindow.h) or, when that cannot show them, by the desktop's viewer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

// The help folder (ends in "/").
QString suHelpFolder();

// Where a topic leads: the page's absolute path and the anchor on it ("" for
// the top).
struct HelpPlace {
    QString path;
    QString fragment;
};

// The place of topic ("scripts.htm", "charts.htm#p1"): the page of that name
// in folder; else the line of folder's topics.map for it ("topic
// page.htm#anchor", the topic's own anchor kept when the line gives none);
// else folder's index.html. Only plain page names of the folder are
// opened: a path in the topic is dropped.
HelpPlace suHelpPlace(const QString& folder, const std::string& topic);

// Opens a help topic; an empty or unknown topic opens the contents
// (index.html). Without right 5 shows text 755/0 instead; a missing help
// folder is reported by name; a page that could not be shown is reported
// with text kHelpNotShownText ("[*]" its path).
void suShowHelp(const std::string& topic);
inline constexpr int16_t kHelpNotShownText = 6421;

// What shows a help place; true when it was shown. The default is the
// program's help window, then the URL opener. Tests replace it; an empty
// function restores the default.
using HelpShower = std::function<bool(const HelpPlace&)>;
void suSetHelpShower(HelpShower shower);

// Makes F1 open the help of the window in use, everywhere in the program
// (ui/helpkey.h), and keeps the help window's size in the options.
void suInstallHelp();
