// The text export's registrations: the action "exportto", the
// published records of a running export,
// the expander as the program's
// toExpandText and the style catalogue's part names offered to the dialogs
// (the start-up sequence reads the catalogue with the other catalogues).
#pragma once

// Called once from the start-up registrations.
void exInstallExport();
