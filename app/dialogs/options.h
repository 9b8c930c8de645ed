// The program's own settings as the windows use them (the options file
// belongs to the user, not to a database). app/startup reads and writes the
// file; every window reads these values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/fontrec.h"

inline constexpr int kRecentFileCount = 32;
inline constexpr int kNetAddressCount = 10;

// One field per key of the options file (the language is LanguageCode,
// core/textable.h). Recent files: "-" for an empty entry, 0 the newest.
struct ProgramOptionsRec {
    std::array<std::string, kRecentFileCount> files;
    bool status = false;
    bool grid = false;
    int32_t gridx = 0;
    int32_t gridy = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t x = 0;
    int32_t y = 0;
    int16_t winstate = 0;  // 0 normal, 1 minimised, 2 maximised
    int32_t runn = 0;      // program starts
    FontRec standfont;
    FontRec font1;
    FontRec font2;
    FontRec font4;
    FontRec font5;
    FontRec areafont;
    int16_t dim = 0;      // 0 centimetres, else inches
    int16_t charset = 0;  // CharSetOption: picks the code page
    double argrid = 0;
    bool isgrid = false;
    std::string netUser;
    int16_t netIpn = 0;
    std::array<std::string, kNetAddressCount> netIp;
};

extern ProgramOptionsRec ProgramOptions;
// The options as one parameter string, every pair of the file kept (also
// pairs this program does not know).
extern std::string OptionsText;
// The record list's font (not stored in the file).
extern FontRec ListFont;
// The application title of the splash window and the main window's caption
// (text 375/0 from start-up on).
extern std::string AppTitle;
