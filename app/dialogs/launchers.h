// Launchers many windows share: the local-mode check, the wizard window for
// a numbered wizard type with the checks each type needs, the print window,
// the placing of a dialog beside the formula editor, and the New Database
// command. The windows themselves belong to later libraries and are reached
// through dialogTargets().
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"

// Set when the Welcome window hid itself after opening a database: the main
// window's timer then activates the main window until it is active and
// clears the flag.
extern bool ActivateMainFlag;
// True only while the form wizard runs as the last step of creating a
// database on the Welcome window (the wizard cannot be cancelled then).
extern bool NewDbWizardFlag;

// True in local mode (the database neither shared nor connected); otherwise
// false after text 1850/2 unless quiet.
bool netLocalOnly(bool quiet = false);

// Left and top (twips) of the next wizard window; 0, 0 until the first one.
struct WizardOpenPosRec {
    int32_t left = 0;
    int32_t top = 0;
};
extern WizardOpenPosRec WizardOpenPos;

// Opens the wizard of a type; true when it was finished, false when refused
// or cancelled. Types 1, 3, 8 need local mode; 1, 3, 4, 8, 9 full rights
// (neIsAdmin with its message); type 4 is refused from 255 forms on (text
// 810/0 "256" 810/1, critical). The first wizard is centred on the main
// window, a nested one 400 twips right and down, and the next one after
// both opens where the first did. An export run (7) whose group has no
// template asks (3600/3) to make one (type 8) and, when that finishes, runs
// again.
bool suShowWizard(int16_t type, const std::string& param, const std::string& tag);

// The print and preview window on the records of a record-set text with a
// template (-1 none). The caller's frame and record become PrintJobVars and
// PrintJobRecord. No printer: text 1567/1 and nothing else. Auto-print not
// 0: printed at once by the window, neither flushed nor shown; 0: the field
// changes are flushed and the window is shown modally.
void suShowPrintWindow(const VarFrame& frame, const RecordRec& record,
                       const std::string& recordSet, int32_t templateId, int32_t autoPrint);
extern VarFrame PrintJobVars;
extern RecordRec PrintJobRecord;

// Places window right of the visible formula editor (top aligned; bottom
// aligned when it would leave the screen; pushed left to end at the screen's
// right edge), else centres it on the screen.
void suPlaceBesideCodeEditor(QWidget& window);

// The New Database command: in local mode the Welcome window in mode "new".
// Always false (the Welcome window gives no result).
bool suNewDatabase();

// The texts the wizard window and its callers pass values through: the
// chart wizards take an item's parameter string in text1 and leave their
// result there; text2 holds the form id as decimal text.
struct WizardExchangeRec {
    std::string text1;
    std::string text2;
};
extern WizardExchangeRec WizardExchange;

// The parameter string the group-totals wizard (type 15) takes and hands
// back: set before the wizard opens, read when it finished.
extern std::string GroupTotalsParSS;
