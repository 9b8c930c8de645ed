// The product's configured texts: kept scrambled in the program and
// unscrambled at run time (txtUnscramble) wherever they are shown.
#pragma once

#include <string>

#include <QIcon>
#include <QImage>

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

// The program's version as the build gives it ("0.1.0").
std::string suProgramVersion();
// The version line of the About window: text 6470 with the version.
std::string suVersionLine();

// The program's own icon, drawn at size x size pixels (a database drum on a
// blue tile), and as a window icon in the usual sizes.
QImage suProgramIconImage(int size);
// The window icon returns at once: its images are drawn on a worker thread
// and taken at its first use (needs the application object).
QIcon suProgramIcon();
