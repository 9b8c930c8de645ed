// The main window's surface (see mainsurface.h).
#include "sheets/mainsurface.h"

namespace {
MainSurface gSurface;
}

MainSurface& mainSurface() { return gSurface; }
void mainSurfaceReset() { gSurface = MainSurface{}; }
