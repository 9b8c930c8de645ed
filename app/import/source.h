// The switch of the store between the working database and an import
// source: the store holds one open database at a time, so every import step
// saves and closes the working database, opens the source, reads what it
// needs into memory and switches back. While the source is open the model
// tables (head, forms, folders, records) are the source's and
// ImportSourceOpen is set (caches, timers and the current folder stand
// aside meanwhile).
#pragma once

#include <QString>

#include <cstdint>
#include <string>

// What the switch back restores.
struct SavedDatabaseRec {
    bool wasOpen = false;       // a database was open before the switch
    QString path;               // its path
    std::string password;       // the database password the user gave
    std::string connection;     // the network connection record
    int32_t userIndex = -1;     // the current user and group
    int32_t groupIndex = -1;
    int32_t recordId = -1;      // the record shown before the switch
};
extern SavedDatabaseRec SavedDatabase;

// Switches the store to the database file at path. Refused (false, the
// working database untouched) outside local mode, with too little free disk
// space, or when the user cancels the save of the open database. Otherwise
// the working database is saved and remembered, RecordNow's id becomes -1,
// the carried icons and pictures are emptied, and the source is opened in
// the strict mode (a file of another engine version is not converted):
// text 1068 line 1 for another version, line 0 for a file too small to be a
// database. Then its head and forms are read and the user logs into it
// (once per import: ImportLoginSS). A file that opens but cannot be read
// (damaged, or no database of this program) gives one message that names
// it and says that the working database was not changed (as an update
// package while a PackageSource lives); the store's and the loaders'
// technical damage messages are held back meanwhile. On the first switch of an import (SourceFolderPaths
// empty) the source's visible folders below the main folder are listed
// there by id with their paths. Any failure after the close switches back
// and answers false; true when the store holds the source.
bool ieOpenSource(const QString& path);

// While one lives, the file ieOpenSource opens is an update package, and its
// failure message says so (UpdateRecorder.openingPackage, which the Update
// command sets the same way).
class PackageSource {
public:
    PackageSource();
    ~PackageSource();
    PackageSource(const PackageSource&) = delete;
    PackageSource& operator=(const PackageSource&) = delete;

private:
    bool was_;
};

// Closes the source and, when a database was open before the switch,
// opens it again: its password, head and forms, the carried icons it
// lacks, the network connection record, and its current user and group.
// The current folder and record are not reloaded. A working database that
// cannot be opened again leaves the program without a database, after a
// message (text 6850).
void ieCloseSource();

// After an import or an update, whole or not: the record and folder caches
// are emptied and the main window opens its folder again from the store
// (a records folder; the main folder is not opened), with the record that was shown
// before (the one before the last switch to a source when the switch
// cleared it), so that the list and the form show what the store holds and
// the form edits the record it shows. Nothing while a source is open or
// without a database.
void ieRefreshFromStore();
