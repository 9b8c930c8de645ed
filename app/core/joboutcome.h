// How a long job ended, and the one message that tells the user.
//
// Every export, import, backup, print and maintenance job describes its end
// as a JobOutcome value: done, cancelled, stopped by a full disk or stopped
// by another error, with the counts it keeps (rows done, rows refused and
// why), its name and what it wrote. jobOutcomeMessage builds the words and
// the icon from that value alone, so that one table of cases decides what
// every job says; jobTellOutcome shows them through the message service.
// A job never says "Done" when it stopped, never counts a row it did not
// write, and a full disk is named as such.
//
// Texts are stored bytes in the database's code page (numbered texts 8114
// and 8115 of the language file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a job ended.
enum class JobEnd {
    Done,       // ran to its end
    Cancelled,  // the user pressed Cancel (or Stop)
    DiskFull,   // a write failed because the disk has no room
    Failed,     // another error stopped it (its text in JobOutcome::error)
    NotRun,     // refused before it wrote anything (why in JobOutcome::error)
};

// What a job that did not run to its end left in what it writes.
enum class JobKept {
    NotTold,  // nothing to say (the counts say it, or the job writes nothing)
    Nothing,  // nothing was written: the target is as it was before the job
    NoFile,   // nothing was written, and the file named was not there before
};

// One count a job reports: label holds "[*]" for the number ("Rows
// exported: [*]."; a "|" separates the forms for one and for more, see
// glMsgCount). A refused count tells rows or values the target did not
// take; a refused count above 0 makes the message a warning. Every count
// given is shown, 0 too: a job leaves out what it does not want told.
struct JobCount {
    std::string label;
    int64_t n = 0;
    bool refused = false;
};

// What a job found lost to the damage of a database: how many records,
// the lost things named as a user knows them, records first ("record 40
// "Smith" of "Clients"", "record 41 of "Clients""), and the other parts
// lost in counted words ("1 folder", "7 parts whose kind the damage
// hides"). A loss makes the message a warning, and its first line says
// how many records were lost.
struct JobLoss {
    int64_t records = 0;
    std::vector<std::string> named;  // in the order told; may name fewer records than counted
    // Records counted but not named, in counted words ("3 records of
    // Clients": a damaged folder still counted them), and how many records
    // these stand for (part of records).
    std::vector<std::string> counted;
    int64_t countedRecords = 0;
    std::vector<std::string> other;  // further lost parts, each in counted words
    bool any() const { return records > 0 || !other.empty(); }
};

// The end of one run of a job.
struct JobOutcome {
    JobEnd end = JobEnd::Done;
    // The job's name as the subject of a sentence ("The export"; see
    // jobName). Empty: "The job".
    std::string name;
    // What the job wrote (a file's path as shown, a table's name, a
    // folder's name); "" when it names none.
    std::string wrote;
    // Failed: the error in words ("13, database or disk is full"); "" when
    // the job's lines say it (the first line is then "<name> stopped.").
    // NotRun: why the job was refused ("The open database has no form like
    // Projects: import the form first.").
    std::string error;
    JobKept kept = JobKept::NotTold;
    // The counts, in the order shown.
    std::vector<JobCount> counts;
    // Why the refused rows were refused (the last refusal's words); shown
    // after the counts when some row was refused.
    std::string refusedWhy;
    // Further lines the job adds after the counts, in order.
    std::vector<std::string> lines;
    // The user asked for no message when the job is done: a job done with
    // nothing refused is then not told (any other end always is).
    bool quietWhenDone = false;
    // What the damage took (the check and the rescue of a damaged
    // database); see JobLoss.
    JobLoss lost;
};

// The message for an outcome: its text (lines joined by CR LF) and the icon
// of the message box (vbInformation, vbExclamation or vbCritical).
struct JobMessage {
    std::string text;
    int icon = 0;
};

// The jobs' names (text 8115), for JobOutcome::name.
enum class JobName {
    Export = 0,
    Import = 1,
    BackupCopy = 2,
    Printing = 3,
    Check = 4,
    Optimisation = 5,
    PlannedBackup = 6,
    Restore = 7,
    ParserRun = 8,
    UnicodeConversion = 9,
    Rescue = 10,
};
std::string jobName(JobName which);

// The words and the icon for outcome, built from it alone:
// - the first line says how the job ended: "<name> is done.", "<name> was
//   cancelled.", "<name> stopped because the disk holding <wrote> is full.
//   ...", "<name> stopped: <error>.", "<name> was not run." (then the
//   error, a sentence of its own, on a line of its own);
// - JobKept::Nothing (on any end but Done) adds "Nothing was written to
//   <wrote>; it is as it was."; JobKept::NoFile "Nothing was written:
//   there is no file <wrote>." (no file of that name was there to keep);
// - a job done that lost records to the damage says so instead: "<name>
//   is done, but 9 records were lost to the damage." (other parts alone:
//   "<name> is done, but parts of the database were lost to the damage.");
// - then the counts ("[*]" filled), "Why: <refusedWhy>" when a refused
//   count is above 0, what the damage took ("Lost to the damage: record 40
//   "Smith" of "Clients", ... and 4 more records; 1 folder."; the first few
//   named), and the job's lines.
// The icon: vbCritical for a full disk or an error, vbExclamation for a job
// that was not run, ended with refused rows or lost something to the
// damage, vbInformation otherwise.
JobMessage jobOutcomeMessage(const JobOutcome& outcome);

// True when outcome is told at all (see JobOutcome::quietWhenDone).
bool jobOutcomeTold(const JobOutcome& outcome);

// Tells outcome through the message service (suMsgBox with OK and the
// icon of jobOutcomeMessage). Returns the answer, or 0 when the outcome
// is not told.
int jobTellOutcome(const JobOutcome& outcome);
