// The folder, record and database commands' registrations into the layers
// below them.
#pragma once

// Registers: the action engine's delete, folder delete, folder rename and
// sort hooks (actionHooks()), the head writer's expanded-folder list
// (headHooks().storeExpandedFolders), the Delete key of the record grids
// (gridEventHooks().deleteSelectedRecords), the record-operation titles and
// the calculation-error reset of the form runtime (formHooks()), and the
// switch-user flag the login reads (loginHooks().reopeningToChangeUser).
// The program calls it once at start-up.
void cmdInstallCommands();
