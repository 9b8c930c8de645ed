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
// Registers the panes' routines where the lower layers call them: the strip
// painter as formHooks().paintStrip, the pane hooks (viewsInstallPaneHooks),
// the folder strip and result mode of folderViewHooks(), whether the folder
// shows its page (the folder's view flag), and propagation's relation
// elements and rule dependents read from the forms' run-time fields. The
// program calls it once at start-up, after frInstallFolderViews.
void frInstallPaneWiring();
// Takes the password service back out (tests).
void frUninstallFolderViews();
