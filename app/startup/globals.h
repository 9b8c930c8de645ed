// Process-wide set-up of the run: the program's folders and names, the
// per-user data folder of this build (filled with its starting files on the
// first run), the run's temporary folder, the database file filter, the
// layout sizes, the system-variable table and the edition hooks.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>

// The record of the run (the fields start-up owns).
struct SessionPathsRec {
    QString userDataFolder;  // ends in "/"; "" until the first call
    std::string productTitle;
    QString tempFolder;      // ends in "/"; "" until the first call
    int32_t tempNumber = 0;
};
extern SessionPathsRec SessionPaths;

extern QString AppFolder;                // the program's data folder, ends in "/"
extern std::string EditionFolderName;    // "KZM_VN/"
extern std::string DbFileFilter;         // product title + " Files (*.zqd)|*.zqd|All Files|*.*"

struct LayoutSizesRec {
    int16_t size22 = 0, size40 = 0, size44 = 0, size25 = 25, size325 = 325, size100a = 100,
            size100b = 100;
};
extern LayoutSizesRec LayoutSizes;


// Sets AppFolder to the program's data folder (share/kzm_vn beside the
// executable's folder, or the executable's folder).
void suFindAppFolder();

// Once, early in start-up: folders and names, groups table emptied, layout
// sizes, rights switched on, the system-variable table.
void suInitGlobals();

// The user data folder: XDG data home + product title + " " + the build
// label without "#" + "/". Made on the first run and filled with
// options.ini, example, demo and template databases (missing ones skipped);
// an existing folder without options.ini gets only that. "" (after one
// message naming it) when the folder cannot be made.
QString suStartUserDataFolder();
// The run's temporary folder (system temp + "txr_temp" + number), made on
// the first call; later calls return the same path.
QString suStartTempFolder();
// Registers the two above (and the program folder) as the folder service,
// and the folders kept across versions (core/keptfolders.h): "<data home>/
// <product title>/" and the "<product title> <build>" folders beside it.
void suInstallFolders();

// Edition hooks: every question has an empty answer.
std::string edHook(const std::string& key);
std::string edHookWithArg(const std::string& key, const std::string& arg);
