// The program's own window for a picture file at full size: used when the
// desktop has no program to open pictures with (see uiOpenUrl). One window,
// reused; the picture in a scroll area, one pixel of the picture to one
// pixel of the screen; its title the file's name. Escape closes it.
#pragma once

#include <QString>

// Object name of the window.
inline constexpr char kPictureWindowObjectName[] = "kzmPictureWindow";

// Shows the picture file at path in the window (made on first use, then
// reused and brought to the front), sized to the picture where the screen
// has room. False, and no window shows, when the file cannot be read as a
// picture.
bool uiShowPictureWindow(const QString& path);

// Closes and destroys the window when there is one (end of the run, tests).
void uiClosePictureWindow();
