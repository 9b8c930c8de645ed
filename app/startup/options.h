// The options file (options.ini in the user data folder): reading it once at
// start-up (with its repair from the program's default copy), writing it,
// applying the window placement, the recent-files list and its File-menu
// items, and the character-set menu.
//
// The file is one record: the encoded options (txtEncode of OptionsText)
// between double quotes, then CR LF. A file without the key "w" has never
// been written by the program: its first start takes the screen's values.
#pragma once

#include <QString>

#include <string>

class QWidget;

// The options file's full path ("" when there is no user data folder).
QString suOptionsPath();

// Reads the options into OptionsText and ProgramOptions (start-up only). A
// missing or unreadable file is repaired once from Data/options.ini after
// the message "INI file is damaged. It will be restored automatically."; an
// unreadable default gives empty options. Without a user data folder the
// default copy is read as it is. "winstate" 1 reads as 0, "runn"
// grows by 1; 16-bit keys are clamped. A first start sizes the window to
// 0.8 of the screen at 0.1 of it, maximised, and picks the language from
// Texts/setup_lang.ini (line 2's last three characters) or "eng".
void suLoadOptions();

// Writes every known key into OptionsText in its order (unknown pairs kept)
// and the file atomically; the pane sizes of the main window go with them
// ("tree_width", "tree_height", "form_height"). Nothing without a user
// data folder.
void suSaveOptions();

// Places the main window from the options (unless skipPlacement or the
// window is not in its normal state); a position beyond the screen comes
// back to half the screen.
void suApplyWindowSettings(bool skipPlacement);

// Ticks the character-set menu item of CharSetOption and gives the option
// to the codec.
void suCheckCharsetMenu();

// Puts path at the top of the recent files (an entry equal but for letter
// case moves up; without one entry 31 falls off), rebuilds the menu and
// saves the options. Nothing for "".
void suAddRecentFile(const std::string& path);
// Asks text 2965/1 (Yes/No/Cancel); Yes empties the list and the menu.
void suClearRecentFiles();
// The four recent-file items of the File menu and their separators.
void suBuildRecentMenu();

// The options' value of a key / sets it (the login's remembered names).
std::string suOptionGet(const std::string& key);
void suOptionSet(const std::string& key, const std::string& value);

// Loads a picture file into image; a missing path.gif is also looked for as
// path.png. On failure shows "Failed to load picture: " + path and returns
// false (image unchanged).
bool suLoadPicture(class QImage& image, const QString& path);
// The same without the message (the splash window's own picture).
bool suReadPicture(QImage& image, const QString& path);
