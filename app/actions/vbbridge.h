// The script bridge: the actions "vbscript" (a script of the interpreter in
// app/script run with the caller's variables and the context record),
// "regexp" (a regular-expression search) and "parse" (a parser of the
// database through the ParserService).
//
// One script control serves the whole program run. It is set up at the
// first "vbscript" (input box allowed, safe subset on, the objects
// "txr_res" and "DB" added) and keeps its global variables and procedures
// from one run to the next, across databases.
//
// A run copies the caller's variables into the script as assignment lines
// in front of the script text and reads them back through the result box
// "txr_res": each collection line after the script sets txr_res.Text to the
// variable's four-character position and its value, and the box's change
// handler stores the value in that variable's slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// Registers the handlers of "vbscript", "regexp" and "parse". Called by
// bbInstallActions; again is harmless.
void bbInstallScriptBridge();

// The result box's change handler: with the collection counter at 0 or
// more, text without its first four characters ("" for four or fewer)
// goes into the slot numbered by the counter (a change past the last slot
// is ignored); then the counter grows by one.
void vbResultTextChanged(const std::string& text);

// The collection slots and counter of the running (or last) script.
extern std::vector<std::string> VBScriptSlots;
extern int32_t VBScriptCounter;
// The bridge record: the copy of the context record the "DB" object reads
// and writes while a script runs.
extern RecordRec VBScriptRecord;

// The text the bridge executes for script with the variables of frame
// (assignment lines, the script, collection lines); assignmentLines gets
// the number of assignment lines. A value's Chr(34) becomes "'", and its
// line breaks are joined in as vbCrLf, vbCr or vbLf so that each
// assignment stays one line.
std::string vbBuildScriptText(const VarFrame& frame, const std::string& script, int32_t& assignmentLines);

// Drops the script control and its state, so that the next "vbscript"
// sets it up anew (tests; the program keeps it for the run).
void vbResetScriptControl();
