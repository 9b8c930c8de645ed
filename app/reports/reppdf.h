// Printing into a PDF file when no printer is installed: the file name
// proposed from the report style and the folder, the question before an
// existing file is replaced, the document title and the message that names
// the written file. The program's printer (ui/printer.h) carries the job.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>

class SafeFile;

// One job's file as repPdfBeginJob set it up.
struct RepPdfJob {
    QString file;       // the PDF file written ("" when the job goes to a printer)
    bool told = false;  // the file was named for this job: cleared and told after it
    // The printer writes a temporary file beside `file`, renamed over it
    // when the job ends whole (core/safewrite.h).
    std::shared_ptr<SafeFile> out;
    QString printerFile;  // the printer's own file name before the job
    // A file had the name when the job began: it stays byte for byte as it
    // was unless the job's file is whole.
    bool replaces = false;
};

// True when the file at path is a whole PDF file: its end names a cross-
// reference table that lies inside the file (a printout cut short by a
// full disk ends before it).
bool repPdfFileComplete(const QString& path);

// The document title of a printout: "report - folder", an empty part left out.
QString repPdfTitle(std::string_view report, std::string_view folder);

// "<title>.pdf" in dir (ending in "/"); characters a file name cannot hold
// become "_", an empty title gives "print.pdf", and a title too long for a
// file name (255 bytes of UTF-8 with ".pdf") is cut at a whole character.
QString repPdfProposedName(std::string_view report, std::string_view folder, const QString& dir);

// The file the PDF output's settings chose for every printout ("" : a name
// proposed for each printout), kept for the program's run.
QString& repPdfChosenFile();

// Sets the program's printer up for one job: the title becomes the PDF's
// Title. With a printer installed nothing else changes. An output file
// already named on the printer (a script, a test) is written as is, without
// questions; a job into a file that cannot be started (its folder gone, no
// permission) is told and false returned. Otherwise the printer
// writes the chosen file, else the proposed file in the user's documents
// folder; an existing file is replaced only when the user says Yes (No
// opens the save dialog on that name). False when the user gave up:
// nothing is to be printed.
bool repPdfBeginJob(std::string_view report, std::string_view folder, RepPdfJob& job);

// After the job: the printer's file name is set back, so the next job names
// its own. Not written (Cancel, a job that did not start): the temporary
// file is removed and the PDF file stays as it was. When written, the temporary file is synced and checked whole and
// renamed over the PDF file; a file named for this job is then told to the
// user as saved. A file that did not reach the disk is told as not saved (one
// plain sentence naming it and the reason), nothing is told as saved, and the
// PDF file stays as it was. Returns true when the file was saved (or the job
// went to a printer).
bool repPdfEndJob(const RepPdfJob& job, bool written);
