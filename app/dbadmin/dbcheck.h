// Integrity check and repair of a database.
//
// dpCheckFile is the check alone: it reads a database file (open or not,
// nothing is written) and names every damaged element it finds. Anything
// may call it: the Check button, and the opening of a database that turned
// out damaged.
//
// dpCheckDatabase is the Check button of the database properties window:
// after one question it shows one window with a progress bar, runs
// dpCheckFile on the open database, then, when its findings want repairs,
// repairs what the repair passes can
// (a pass over every folder element that drops list entries naming no
// readable record and mends the records it lists, then a pass that deletes
// every record element no folder lists, with its stored files), and ends
// with a summary of what was found and repaired in that window.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct StrovaneApi;

// One damaged element found by dpCheckFile.
struct DbDamage {
    int32_t id = 0;       // the element; 0 for damage of the file's layout
    std::string what;     // as a user knows it: "record 44 "Smith" of Clients", "folder 12 "Clients""
    std::string reason;   // what is wrong, in plain words
    bool record = false;  // the element is a record (its type word says so)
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

// The findings in a few plain sentences: "No damage found in 1,234
// elements." or "3 elements are damaged: record 44 of Clients, ..." (the
// first few named), or why the file could not be read.
std::string dpCheckSummary(const DbCheckFindings& findings);

// The repair passes over the open database (no window, no question): list
// entries that name no readable record are dropped, records with a
// negative attachment count or filed under another folder than the one
// listing them are mended, and record elements no folder lists are deleted
// with their stored files (logged in category "check"); when some folder
// element cannot be read, nothing is deleted and the log says why
// (category "error"). The model is cleared first. Returns one line per
// repair. progress (may be empty) hears 0..100; its answer is not read.
std::vector<std::string> dpRepairDatabase(const DbCheckProgress& progress);

// What one run of the check window found and repaired.
struct DbCheckRun {
    DbCheckFindings findings;
    std::vector<std::string> repairs;  // one line per repair
    std::string summary;               // the findings and the repairs in plain sentences
    std::vector<std::string> details;  // one line per damaged element and per repair
};

// The repair passes a run calls on the file it checked (dpRepairDatabase
// for the open database).
using DbRepairPasses = std::function<std::vector<std::string>(const DbCheckProgress&)>;

class DbCheckForm;
// Whether the repair passes may run after findings: the file could be read
// and every damaged element is a record. Damage of the file's layout, of a
// folder or of an element of unknown kind leaves the folder lists in doubt:
// the records they list could look lost and be deleted.
bool dpRepairApplies(const DbCheckFindings& findings);

// The work of the check window, shown in form (made and shown by the
// caller, which ends it with Finish): dpCheckFile on path, then, when the
// findings want repairs (repairsWanted), the repair applies
// (dpRepairApplies) and repair is given, the repair passes,
// the progress bar going through the stages; otherwise the summary says
// why nothing was repaired. Asks nothing.
// loading (may be empty) names what keeps the file from opening beyond its
// elements' framing and lists (its head or forms that do not load); what it
// finds joins the findings, and the repair passes then do not run (the
// file would not open after them).
using DbLoadCheck = std::function<std::vector<DbDamage>()>;
DbCheckRun dpRunCheck(DbCheckForm& form, const QString& path, const DbRepairPasses& repair,
                      const DbLoadCheck& loading = {});

// The Check button. Asks first; any answer but Yes does nothing. Then the check window shows
// the progress and, at the end, the findings and the repairs; deletions also
// go to the database log (category "check"). When some folder element
// cannot be read, nothing is deleted (its records would look unlisted): the
// summary and the log say why (category "error"). The main window's work
// mode is prepared again before the summary is shown.
void dpCheckDatabase();

// The element's type word when id exists and is an element's first part,
// else 0 (the walks of check, restore and purge go by it).
int32_t dpFirstPartType(const StrovaneApi& api, int32_t id);
// Folder and record type words, with those of older files.
bool dpIsFolderType(int32_t type);
bool dpIsRecordType(int32_t type);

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
