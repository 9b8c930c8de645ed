// What the report layer gives the text layout of app/ui (ui/reptext.h): the
// program's printer as the measuring surface, and the drawer of "{IMAGE}"
// texts (the picture of a stored file fitted into the item's box).
#pragma once

#include <string>

class DrawSurface;

// The measuring surface over the program's current printer (made on first
// use; nullptr without a graphical application). Measuring never opens a
// print job.
DrawSurface* repMeasuringPrinter();

// Draws the picture of a stored-file value fitted into (x, y, width,
// height) as repDrawFieldPicture does: proportions kept, centred.
void repDrawStoredPicture(DrawSurface& target, const std::string& fileValue, double x, double y,
                          double width, double height);

// Sets the hooks of ui/reptext.h.
void repInstallTextHooks();
