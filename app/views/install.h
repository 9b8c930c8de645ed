// The folder views' registrations into the layers below them.
#pragma once

// Registers: the database-password service whose rebuildDependencies runs
// ieBuildElementDeps (its password box is the masked input box, and its
// no-database state the session's setNoDatabaseState);
// dbSessionHooks().setCaption = frSetCaption; and in formHooks() setRoot =
// frSetRoot, refreshRoot = frRefreshRoot, updateRecordCount =
// frUpdateRecordCount and recordTitleById = frRecordTitleById. The program
// calls it once at start-up.
void frInstallFolderViews();
// Takes the password service back out (tests).
void frUninstallFolderViews();
