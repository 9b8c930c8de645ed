// What the report layer gives the text layout of app/ui (ui/reptext.h): the
// program's printer as the measuring surface, and the drawer of "{IMAGE}"
// texts (the picture of a stored file stretched into the item's box).
#pragma once

#include <string>

class DrawSurface;

// The measuring surface over the program's current printer (made on first
// use; nullptr without a graphical application). Measuring never opens a
// print job.
DrawSurface* repMeasuringPrinter();

// Draws the picture of a stored-file value stretched into (x, y, width,
// height): the stored file is written to its temporary copy and read as an
// image; a file that is no picture draws nothing.
void repDrawStoredPicture(DrawSurface& target, const std::string& fileValue, double x, double y,
                          double width, double height);

// Sets the hooks of ui/reptext.h.
void repInstallTextHooks();
