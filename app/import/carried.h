// Icons and pictures carried from an import source into the open database.
// Imported objects name icons and pictures by code; while the store holds
// the source, the importers carry every one they meet (the stored image is
// written to a temporary file and its code remembered), and once the store
// is back on the working database the images it lacks are stored there
// under the same codes. Codes decide: an image of the open database with
// the same code is never replaced.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The most entries one switch to a source carries (positions 0 to 256);
// further carries are refused with a log line.
inline constexpr int32_t kMaxCarried = 257;

struct CarriedIconsRec {
    std::vector<std::string> names;  // the carried icon codes; size is the count
};
struct CarriedPicturesRec {
    std::vector<std::string> names;  // picture codes
    std::vector<std::string> keys;   // each picture's caption in the source's library
};

extern CarriedIconsRec CarriedIcons;
extern CarriedPicturesRec CarriedPictures;

// The temporary files of carried entry n: "imico" n ".bmp" and "impic" n
// ".bmp" in the session's temporary folder.
QString ieCarriedIconFile(int32_t n);
QString ieCarriedPictureFile(int32_t n);

// Both lists emptied (every switch to a source does this).
void ieClearCarried();

// While the source is open: writes the stored icon of code to the next
// "imico" file and appends the code. Nothing for an empty code or one the
// source's icon list lacks; a code is carried again each time it is met.
void ieCarryIcon(const std::string& code);
// The same for a picture of the source's picture library ("impic" files),
// remembering its caption too.
void ieCarryPicture(const std::string& code);

// With the working database open again: each carried icon whose code the
// database lacks is stored under that code (glAddIconEl); every carried
// icon, present before or just added, is put in the menu image list. The
// list is emptied.
void ieAddCarriedIcons();
// Each carried picture whose code the picture library lacks is stored with
// its code and caption (glAddPictureEl). The list is emptied.
void ieAddCarriedPictures();
