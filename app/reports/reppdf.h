// Printing into a PDF file when no printer is installed: the file name
// proposed from the report style and the folder, the question before an
// existing file is replaced, the document title and the message that names
// the written file. The program's printer (ui/printer.h) carries the job.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// One job's file as repPdfBeginJob set it up.
struct RepPdfJob {
    QString file;       // the PDF file written ("" when the job goes to a printer)
    bool told = false;  // the file was named for this job: cleared and told after it
};

// The document title of a printout: "report - folder", an empty part left out.
QString repPdfTitle(std::string_view report, std::string_view folder);

// "<title>.pdf" in dir (ending in "/"); characters a file name cannot hold
// become "_", and an empty title gives "print.pdf".
QString repPdfProposedName(std::string_view report, std::string_view folder, const QString& dir);

// The file the PDF output's settings chose for every printout ("" : a name
// proposed for each printout), kept for the program's run.
QString& repPdfChosenFile();

// Sets the program's printer up for one job: the title becomes the PDF's
// Title. With a printer installed, or an output file already named on the
// printer (a script, a test), nothing else changes. Otherwise the printer
// writes the chosen file, else the proposed file in the user's documents
// folder; an existing file is replaced only when the user says Yes (No
// opens the save dialog on that name). False when the user gave up:
// nothing is to be printed.
bool repPdfBeginJob(std::string_view report, std::string_view folder, RepPdfJob& job);

// After the job: a file named for it is told to the user (when written) and
// the printer's file name is cleared again, so the next job names its own.
void repPdfEndJob(const RepPdfJob& job, bool written);
