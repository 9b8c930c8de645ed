// The record grids layer's registrations into persistence: the real
// table-sheet defaults behind the hooks that upgrading and new queries use.
#pragma once

// Registers tsSetDefaults and tsColDefaults in tableSheetHooks() (the
// column font then comes from the standard font of the options), and
// resultSheetKeys in headHooks() as tsSetDefaults with id 0 and type 1.
// The program calls it once at start-up; the font is read at each call.
void tsInstallHooks();
