// Creating a new database file: the file head, the head, the forms element
// with one form, the main folder, a second top-level folder and the Recycle
// Bin (elements 1 to 5), the default groups and users, the default icons, a
// sample picture and the tool bar of the starter database. Afterwards the
// new database is open as after opening it, with its first user logged in.
#pragma once

#include <QString>

// Files of the program folder that a new database takes in.
inline constexpr const char* kDefaultIconFiles[4] = {
    "icons/default/root.bmp", "icons/default/record.bmp", "icons/default/noico.bmp",
    "icons/default/recycle.bmp"};
inline constexpr const char* kDefaultIconCodes[4] = {"<ico>root", "<ico>record", "<ico>noico",
                                                     "<ico>recycle"};
inline constexpr const char* kSamplePictureFile = "Data/simple.jpg";
inline constexpr const char* kStarterDatabaseFile = "KZM_VN/ex.kzm";

// Creates the database file at path and leaves it open. Closes the open
// database first (nothing happens when that close is refused). An existing
// file is replaced only after the user agreed (Yes to the replace
// question); a file another program has open is never touched. All element
// writes of the creation share one journal (a crash leaves no half-made
// database). When the file cannot be made or its elements do not receive
// the ids 1 to 5, text 1066 is shown (critical), the file is closed and the
// main window shows no database. Returns true when the new database is open.
bool neCreateDB(QString& path);
