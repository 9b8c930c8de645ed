// Icons by code: the main window's menu image list (uiMenuImages) is filled
// on demand with the open database's stored icons, each under its code, and
// the small questions about the icon table and the picture library that the
// importer of other databases asks. Codes are compared exactly (case
// matters).
#pragma once

#include <cstdint>
#include <string>

// The code of the most recent suEnsureMenuIcon call ("" at start; never
// reset, so asking for one code twice in a row scans the list once).
extern std::string LastMenuIconCode;

// After the call the menu image list holds an image under code: the same
// code as the last call returns at once; else the list is scanned and,
// when no image has that key, suAddMenuIcon adds it. Nothing without a
// registered image list, nor for an empty code (no picture at all).
void suEnsureMenuIcon(const std::string& code);
// Adds the image of code to the menu image list without looking whether it
// is there: the first icon-table entry with that code, painted from its
// stored element; a code the table lacks gets the picture of "<ico>noico"
// under its own key. A database lacking "<ico>noico" takes the program's
// icons/default/noico.bmp (white 16 x 16 when that is missing too).
void suAddMenuIcon(const std::string& code);
// Element id of the first icon-table entry with code; -1 when none.
int32_t suIconElementId(const std::string& code);
bool suIconExists(const std::string& code);
// Index (from 0) of the first picture-library entry with code; -1 when none.
int32_t suPictureIndex(const std::string& code);
// The name a user knows a picture of the library by (its caption, such as
// "Pic 0"); the code itself when the library has no such picture or it has
// no caption.
std::string suPictureCaption(const std::string& code);
bool suPictureExists(const std::string& code);

// Registers the routines in persistence's open hooks (hasMenuImage,
// addMenuImage, ensureMenuIcon) and the picture import's ensureMenuIcon
// (the icon list's last icon).
void dlgInstallIconHooks();
