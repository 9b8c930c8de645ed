// The action engine's registrations into the layers below it and its own
// handlers. The program calls bbInstallActions once at start-up, after the
// records layer (adInstallHooks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/varframe.h"

// Registers: openHooks() clearGlobalVars / setGlobalVar / clearStaticVars /
// setStaticVar; dbSessionHooks() runActionLineWithVars and resetEngines
// (chained after the records layer's); the IpcService; the records layer's
// RecordActionsService; the system variable table; the engine's own
// handlers ("script"), those of the script bridge ("vbscript", "regexp",
// "parse") and the message, sound, program, database and designer actions
// with dbSessionHooks().closeSound and openHooks().backupAction; the
// outside-database cursor actions with the "for_sql" source.
void bbInstallActions();
