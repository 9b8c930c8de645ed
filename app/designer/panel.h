// The property panel's first routines: loading it from the object it is
// bound to (DesState.Panel*), storing it back, and showing the page chosen
// in the page list. What they cover so far is the name row; each property
// page adds its controls to these same routines. While the panel loads,
// DesState.PanelLoading is -1 and the panel's change handlers store nothing.
#pragma once

// Fills the panel from the bound element or form.
void edLoadPanel();
// Writes the panel into the bound element or form, found again by its id;
// nothing when it no longer exists or nothing is bound.
void edStorePanel();
// Shows the controls of the page chosen in the page list for the selection
// (none for a multi-selection, whose list takes the panel's place).
void edShowPropertyPage();
