// Printer settings: the current printer of the program, the printer keys of a
// parameter string (`PrinterParSS`), the print-setup dialog that edits them
// and the routine that applies them before a job prints.
//
// Keys (every value text; numbers are 16-bit codes, see ui/printercodes.h):
// prn_name (device name), prn_orient, prn_copies, prn_duplex, prn_color,
// prn_quality, prn_size, prn_source. A number is read with ccVal and rounded
// to the nearest 16-bit value (halves to even); a missing key, an unreadable
// text or a value outside the 16-bit range reads as 0, which no setting
// accepts. The string belongs to the caller; this module never stores it.
//
// The current printer is one program-wide QPrinter; all printing goes to it.
// The installed printers are the platform's print devices, in its order;
// tests replace that list with prnSetPrinterListSource. User-interface thread
// only; needs a QApplication.
#pragma once

#include <QPrinter>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

inline constexpr char kPrnName[] = "prn_name";
inline constexpr char kPrnOrient[] = "prn_orient";
inline constexpr char kPrnCopies[] = "prn_copies";
inline constexpr char kPrnDuplex[] = "prn_duplex";
inline constexpr char kPrnColor[] = "prn_color";
inline constexpr char kPrnQuality[] = "prn_quality";
inline constexpr char kPrnSize[] = "prn_size";
inline constexpr char kPrnSource[] = "prn_source";

// Object name of the print-setup dialog (tests script it by this name).
inline constexpr char kPrintSetupDialogObjectName[] = "kzmPrintSetupDialog";

// Source of the installed printers' device names, in the system's order.
using PrinterListSource = std::function<QStringList()>;
// Replaces the source (an empty function: the platform's print devices) and
// makes the first listed printer (the platform's default printer when the
// platform list is used) current again.
void prnSetPrinterListSource(PrinterListSource source);
QStringList prnInstalledPrinters();

// The program-wide printer object.
QPrinter& prnCurrentPrinter();
// Makes the program's printer anew in its place (references to it stay
// good), with its page layout, colour mode, copies, duplex, document name
// and output file kept; nothing while a printout is under way. Qt's PDF
// writer ignores every write after one failed write, for good: a printout
// into a file after a failed one needs a new printer.
void prnRenewPrinter();
// Device name of the current printer ("" when no printer is installed).
std::string prnCurrentName();
// True when a current printer exists (its device name is not empty).
bool prnAvailable();

// Makes the printer named `name` current and returns true: the current
// printer itself when its device name equals name regardless of letter case
// (nothing changes); otherwise the first installed printer whose device name,
// cut to the length of name, equals name regardless of letter case (so a name
// stored cut short still finds its printer, and "" finds the first printer).
// No match: false, and the current printer stays.
bool sysSelectPrinter(std::string_view name);

// Shows the print-setup dialog (owned by owner, which may be null) for the
// printer prn_name finds (the rules of sysSelectPrinter; the current printer
// when none matches), pre-set from the keys of s, and returns non-zero when
// the user confirmed. On confirmation all eight keys are written, in key
// order, from the dialog's choice (a choice that has no code, such as a page
// size without one, keeps the value s held; the dialog offers no print
// quality, so prn_quality keeps its value). Cancelling changes nothing: not
// s, not the current printer. With no printer installed, text 1567 line 1 is
// shown (exclamation icon, OK) and 0 returned.
// The dialog's choice does not become the current printer; callers that
// print next call sysPrinterApply with the updated string.
int32_t sysPrinterDialog(QWidget* owner, std::string& s);

// True when the current printer can print: it writes to a named PDF file, or
// a printer is installed. Otherwise shows text 1567 line 1 (exclamation icon,
// OK) and answers false. Views that print themselves ask before printing.
bool prnReadyToPrint();

// Runs the print dialog for the current printer (owned by owner, which may
// be null; objectName names it for tests) through uiShowModal. True when the
// user confirmed: the current printer then carries the dialog's choice.
// Cancelling changes nothing. Used by the views that print themselves.
bool prnRunPrintDialog(QWidget* owner, const char* objectName);

// Selects prn_name (the current printer stays when nothing matches) and
// applies the seven settings of s to the current printer.
void sysPrinterApply(std::string_view s);

// Applies the seven settings of s to printer, in this order: orientation,
// copies, duplex, colour, print quality, paper size, paper bin. A value the
// printer cannot take (0 for a missing key, a code without a counterpart,
// copies below 1, a quality class) is skipped and the next one applied.
void prnApplySettings(QPrinter& printer, std::string_view s);
