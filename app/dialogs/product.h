// The product's configured texts: kept scrambled in the program and
// unscrambled at run time (txtUnscramble) wherever they are shown.
#pragma once

#include <string>

// The product's display title (key 1), the default title of message boxes.
std::string suProductTitle();
// The file filter of the database dialogs: the product title + " Files
// (*.zqd)|*.zqd|All Files|*.*".
std::string suDbFileFilter();
// The second title line of the About window (key 3).
std::string suSecondTitleLine();
// The build label of the About window; the user data folder is named after
// it without its first character.
inline constexpr char kBuildLabel[] = "#05670";
