// The check of a database file for damage: it reads a database file (open
// or not, nothing is written) and names every damaged element it finds.
// Anything may call it: the Check button, the opening of a database that
// turned out damaged, Rescue, and the tests over every file they write.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One damaged element found by dpCheckFile.
struct DbDamage {
    int32_t id = 0;       // the element; 0 for damage of the file's layout
    std::string what;     // as a user knows it: "record 44 "Smith" of Clients", "folder 12 "Clients""
    std::string reason;   // what is wrong, in plain words
    bool record = false;  // the element is a record (its type word says so)
    // The damage leaves every folder's list as it is (the head's users and
    // groups, a stored file named by the record that keeps it).
    bool listsSound = false;
};

// What dpCheckFile found.
struct DbCheckFindings {
    bool readable = false;   // false: the file could not be read as a database at all
    bool stopped = false;    // the progress callback asked to stop
    int32_t elements = 0;    // the elements the file's layout table names
    std::vector<DbDamage> damaged;  // in id order, the layout's damage (id 0) first
    // False when the repair passes (dpRepairDatabase) would change nothing:
    // nothing is damaged, no element is of an older kind, no record has a
    // negative attachment count, every folder list entry names a record
    // filed under that folder, and every record is listed once.
    bool repairsWanted = true;
};

// The progress of a check: the percentage done (0..100); answering false
// stops the check.
using DbCheckProgress = std::function<bool(int percent)>;

// Checks the database file at path (the open database or any other file;
// read directly, nothing written, no window shown; the store library must be
// loaded). An element is damaged when its parts are not where the layout
// table says; a folder when its record list does not fit its element; a
// record when its field table does not fit, it names another id, a field
// number is impossible or repeated, bytes follow its last text, or a text
// holds control codes that no stored text holds. Folder and record titles
// come from the file itself and, for the open database, from its forms.
// progress may be empty. Runs on the user-interface thread.
DbCheckFindings dpCheckFile(const QString& path, const DbCheckProgress& progress);

// One line per damaged element ("record 44 of Clients: its field table does
// not fit the record"), for the list under the summary; the problems of the
// file's layout (a file cut short has one for every part behind the cut)
// are named up to three, the rest counted in one line.
std::vector<std::string> dpDamageLines(const DbCheckFindings& findings);

// The findings in a few plain sentences: "No damage found in 1,234
// elements." or "3 elements are damaged: record 44 of Clients, ..." (the
// first few named), or why the file could not be read.
std::string dpCheckSummary(const DbCheckFindings& findings);

// The head of a folder element read from its bytes (type word first), as
// far as they hold it: its own id, name, icon, property string, colour,
// sequence number, parent, table sheet and list counts. bad when the bytes
// end inside the head; listFits when the counts are possible and the two id
// lists (subfolders, then records, from listAt) lie inside the bytes.
struct DbFolderHead {
    bool bad = true;
    bool listFits = false;
    int32_t ownId = 0, backColour = 0, sequence = 0, records = 0, subfolders = 0, parent = 0, sheet = -2;
    std::string props, icon, name;
    size_t listAt = 0;
};
DbFolderHead dpReadFolderHead(std::string_view bytes);

// The damage of the open database's folder tree, as the opening tells it:
// every folder element reached from the main folder through the subfolder
// lists is read once (its head, and whether its lists fit it); its cost
// grows with the folders, not with the records. The damaged ones by name,
// the first three ("folder 29 "Orders" cannot be read"), the rest counted;
// "" when every folder reads whole. Nothing is written.
std::string dpOpenedStructureDamage();
