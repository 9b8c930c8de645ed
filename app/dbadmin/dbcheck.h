// Integrity check and repair of a database.
//
// dpCheckFile (persist/dbfilecheck.h) is the check alone.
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

#include "core/joboutcome.h"
#include "persist/dbfilecheck.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct StrovaneApi;

// The repair passes over the open database (no window, no question): list
// entries that name no readable record are dropped, records with a
// negative attachment count or filed under another folder than the one
// listing them are mended, and record elements no folder lists are deleted
// with their stored files (logged in category "check"); when some folder
// element cannot be read, nothing is deleted and the log says why
// (category "error"). The model is cleared first. Returns one line per
// repair. progress (may be empty) hears 0..100; its answer is not read.
std::vector<std::string> dpRepairDatabase(const DbCheckProgress& progress);

// What the repair passes did: one line per repair, and the records the
// damage took (a folder listed them, but they could not be read: each is
// taken out of that list and, when its element is a record's, deleted),
// each named as a user knows it ("record 40 "Smith" of Clients").
struct DbRepairs {
    std::vector<std::string> lines;
    std::vector<std::string> lost;
};
// dpRepairDatabase, naming the damaged records as findings (may be null)
// name them, else by their number and the folder that listed them.
DbRepairs dpRepairDatabaseFor(const DbCheckProgress& progress, const DbCheckFindings* findings);

// What one run of the check window found and repaired.
struct DbCheckRun {
    DbCheckFindings findings;
    std::vector<std::string> repairs;  // one line per repair
    std::vector<std::string> lost;     // the records the damage took, named (DbRepairs::lost)
    std::string summary;               // the findings and the repairs in plain sentences
    std::vector<std::string> details;  // one line per damaged element and per repair
    bool repairRan = false;            // the repair passes ran
};

// How a run of the check ended, for its last words (core/joboutcome.h):
// done, stopped before its end, or stopped because the file cannot be read;
// damaged elements the repair passes did not run on are counted as left
// as they are (a warning); records the damage took are counted and named
// (a warning whose first line says how many: "The check is done, but 1
// record was lost to the damage."); the summary follows as it is, so a
// sound file says "No damage found", and a file repaired says what was
// repaired.
JobOutcome dpCheckOutcome(const DbCheckRun& run);

// The repair passes a run calls on the file it checked, with what the file
// check found (dpRepairDatabaseFor for the open database).
using DbRepairPasses = std::function<DbRepairs(const DbCheckProgress&, const DbCheckFindings&)>;

class DbCheckForm;
// Whether the repair passes may run after findings: the file could be read
// and every damaged element is a record or leaves the folders' lists sound.
// Damage of the file's layout, of a folder or of an element of unknown kind
// leaves the folder lists in doubt: the records they list could look lost
// and be deleted.
bool dpRepairApplies(const DbCheckFindings& findings);

// Why the repair passes did not run on findings, naming the damage that
// keeps them from it: "Nothing was repaired: folder 12 "Clients" is damaged,
// so ...".
std::string dpNotRepairedReason(const DbCheckFindings& findings);

// The work of the check window, shown in form (made and shown by the
// caller, which ends it with Finish): dpCheckFile on path, then, when the
// findings want repairs (repairsWanted), the repair applies
// (dpRepairApplies) and repair is given, the repair passes,
// the progress bar going through the stages; otherwise the summary says
// why nothing was repaired. Asks nothing; the caller tells the end
// (dpCheckOutcome).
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
