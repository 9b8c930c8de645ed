// Printer state of the reports: whether a printer (or a PDF file to print
// into) is available, the printer keys a new report starts with, and
// whether layouts are made for the printer or for a screen picture. Both
// flags are also handed to the text layout (repPrintRun in ui/reptext.h).
#pragma once

#include <string>

// Set by every repCheckPrinter.
extern bool RepPrinterAvailable;
// True while the print window lays out and draws; false for the area
// editor and the results window.
extern bool RepTargetIsPrinter;

// True when a printer is installed or the program's printer writes to a
// named PDF file; any error reading the printer counts as none. Stores the
// answer in RepPrinterAvailable.
bool repCheckPrinter();
// When repCheckPrinter is true, writes the current printer's settings into
// the eight prn_ keys of params in key order (prn_copies "1", prn_size "9");
// otherwise writes nothing.
void repPrinterDefaults(std::string& params);
// Sets RepTargetIsPrinter.
void repSetPrintTarget(bool printer);
