// Importing picture files into the open database: pictures for the picture
// library (static images on forms and reports) and 16 x 16 icons for the
// icon list. Both are stored as 24-bit BMP stored-file elements and listed
// in the head record (Head).
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <string>

inline constexpr int kMaxPictures = 256;
inline constexpr int kMaxIconImports = 256;
inline constexpr int kIconSize = 16;

// What the imports need of the session and the main window. Each is
// replaceable; the defaults suit a session without windows.
struct PicImportHooks {
    // The free-disk-space check (shows its own message when it fails);
    // false stops the import. Default: true.
    std::function<bool()> checkDiskSpace;
    // Makes sure the main window's menu image list holds the picture of the
    // icon list's last icon. Default: nothing.
    std::function<void()> ensureMenuIcon;
    // Seconds since midnight and a random number in [0, 1), for generated
    // picture codes. Defaults: the local clock, a seeded generator.
    std::function<float()> timer;
    std::function<double()> random;
};
PicImportHooks& picImportHooks();
void picImportHooksReset();

// Adds the picture file path to the picture library: converted to a BMP in
// the temporary folder of the run and stored as a new element; the entry
// (element id, code, caption) is appended to Head's picture library. An
// empty code gets a generated one ("pp0" followed by the seconds since
// midnight and a random number), unique in the library; an empty caption
// becomes "Pic " and the new entry's position. A full library (256 entries)
// shows text 540 line 1 and adds nothing; a file that cannot be converted or
// loaded, or a failed store, adds nothing. The head is not saved here.
void glAddPictureEl(const QString& path, const std::string& code = {},
                    const std::string& caption = {});

// Adds the image file path to the icon list as a 16 x 16 icon. A name ending
// in ".png" (lower case) has its transparent pixels turned into the key
// colour (magenta); other files are loaded as they are. The icon is saved as
// "ico.bmp" in the temporary folder of the run and added with neAddIcon
// (which stores it, makes up a code when code is shorter than 2 characters
// and saves the head). Returns the code of the icon list's last icon; ""
// when the list is full (256, text 540 line 2) or the disk-space check
// fails; "<ico>noico" after text 845 when loading, drawing or saving fails.
std::string glAddIconEl(const QString& path, const std::string& code = {});

// The 16 x 16 icon image glAddIconEl stores for the file path (transparent
// parts of a ".png" file in the key colour); a null image when the file
// cannot be loaded.
QImage glIconImage(const QString& path);
