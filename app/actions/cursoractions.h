// The actions through which a script reads and writes an outside database:
// "export_start" connects and opens one table as the cursor, "export_op"
// moves the cursor and reads or writes cells of its row, "export_sql" runs
// SQL on the connection and "export_end" writes a pending row and closes
// everything. The connection is the program's one (extdb.h).
#pragma once

// Registers the handlers of "export_start", "export_sql", "export_end" and
// "export_op", and the outside database as the source of the "for_sql"
// loop (scriptHooks().sqlConnection). Called by bbInstallActions; again is
// harmless.
void bbInstallCursorActions();
