// Steps the acceptance checks share for what the program puts on paper and
// in its help: a command-line tool's output (pdftotext, pdftoppm), a print
// of the shown folder into a PDF file through the print window, and the
// text of a help page as the help window shows it.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace acc {

// Runs a command-line tool and returns what it wrote; "" when the tool is
// not installed or did not finish in 30 s.
QString runTool(const QString& tool, const QStringList& args);

// File > Print on the shown folder, all records of the folder, Print into
// the PDF file pdf; a screenshot shotName of the print window, and its
// layout faults and unexpected windows added to failures.
void printShownFolderToPdf(const QString& pdf, const char* shotName, std::string& failures);

// The text of a help page (topic: its file name) as the program's help
// window shows it, runs of white space made one blank; the window is closed
// again. "(no help window)" when none opened.
std::string helpPageText(const std::string& topic);

}  // namespace acc
