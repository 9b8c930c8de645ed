// Making a new database file: the program's empty starter database
// (KZM_VN/empty.zqd in the program folder) copied to the chosen path. The
// Welcome window's new-database page and the new-database wizard share it.
#pragma once

#include <QString>

// The starter database.
QString suStarterDatabasePath();

// Copies the starter database to target through a temporary file beside it
// and a rename, so a failed copy never leaves half a file under the name;
// an existing file there is replaced. The open database and a file another
// program holds are refused (text 509/1); a failed copy is reported (text
// 523/0). True when target now holds the copy.
bool suCopyStarterDatabase(const QString& target);
