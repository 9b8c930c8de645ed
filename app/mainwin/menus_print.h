// The main window's Print command, Help menu, language and character-set
// menus and the recent-file items of the File menu: their handlers and the
// one routine that connects them to the window's menu items.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class MainForm;

// What these menus need of the start-up above the main window, and the
// product's configured addresses.
struct PrintMenuHooks {
    // The About box (suShowIntro) in a mode, modal unless modeless.
    // Default: nothing.
    std::function<void(int16_t mode, bool modeless)> showIntro;
    // Moves the character-set menu's tick to the current character-set
    // option and hands the option to the codec (suCheckCharsetMenu).
    // Default: nothing.
    std::function<void()> checkCharsetMenu;
    // Applies the main window's saved settings again (suApplyWindowSettings).
    // Default: nothing.
    std::function<void(bool skipPlacement)> applyWindowSettings;
    // The maker's home page and feedback mail address: configured texts
    // kept scrambled in the program. Defaults: the configured texts
    // unscrambled; the product configures none, so both are "" and Help
    // items 4 and 5 stay hidden.
    std::function<std::string()> homePageAddress;
    std::function<std::string()> feedbackAddress;
};
PrintMenuHooks& printMenuHooks();
void printMenuHooksReset();

// The literal message shown after a language change.
inline constexpr char kRestartForLanguage[] =
    "Please, restart the program to activate this language in all dialogs.";
// Text shown after a character-set change.
inline constexpr int16_t kCharSetChangedText = 575;

// Help menu item i:
//   0  help contents (suShowHelp with an empty topic);
//   1  the Welcome window in mode "start";
//   4  the home page through the URL opener;
//   5  a new mail to the feedback address ("mailto:" + address);
//   8  the About box, mode 2, modal.
// Items 4 and 5 do nothing while their address is empty; other items
// nothing. A failing opener is not reported.
void mwHelpMenuClick(int index);
// Language item i: nothing when it already carries the tick. Otherwise the
// tick moves to it, its code (the item's data) becomes LanguageCode, the
// restart message is shown (information icon), the language texts are
// loaded again (LoadCurrentLang), the language menu is rebuilt and every
// caption of the window is set again (mwSetCaptions).
void mwLanguageMenuClick(int index);
// Character-set item i: the option becomes the item's number (its data,
// read with ccVal and rounded to 16 bits), the menu tick and the codec
// follow (checkCharsetMenu), the window's settings are applied again, the
// three user tool bars are drawn again, the form shown in the main window
// is put on it again, the current folder and record are shown again, and
// text 575/0 is shown (information icon).
void mwCharSetMenuClick(int index);
// Recent-file item i: opens the recent file i of the options (a path or
// "host::port") with neOpenDB, without login; the open database is saved
// first by neOpenDB. The entry of the database open now shows text
// kRecentIsOpenText ("[*]" the path) on the status line instead.
void mwRecentMenuClick(int index);
inline constexpr int16_t kRecentIsOpenText = 6422;

// Connects mnuPrint (PrintAuto), mnuHelp2, mnuLang2, mnuCharSet2 and
// mnuRecent to the handlers above and hides Help items 4 and 5 while their
// addresses are empty. Called once by the window's constructor.
void mwAttachPrintMenus(MainForm& m);
// Rebuilds the language menu from LanguageList: one checkable item per
// language, its code as the item's data, the current language ticked.
void mwBuildLanguageMenu(MainForm& m);
