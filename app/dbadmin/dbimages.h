// Pictures of the properties window's lists: a group, a user, an item
// without icon, a menu entry and a separator. The program's icon set does
// not carry them, so the window draws them into the menu image list under
// the keys "fmgroup", "fmuser", "freebox", "menu" and "sep" when the list
// lacks them; pictures already there are kept.
#pragma once

// Adds the missing pictures to the registered menu image list (nothing
// without one).
void dpEnsureListImages();
