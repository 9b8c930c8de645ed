// The variable-name lists the script editor publishes while it is open, so
// that the text-formula dialog offers the names of the script being edited.
#pragma once

#include "varnames.h"

// The published lists; empty while no script editor has published any
// (OK, Cancel and the close box of the editor empty them). UI thread only.
extern VarNameLists SharedVarNameLists;
