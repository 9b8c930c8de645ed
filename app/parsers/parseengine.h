// The heart of the parsers: a text cut into blocks at the parser's
// separator, and per block each field rule's value taken from between its
// left and right bound, formatted, put into a variable and a field, then the
// parser's action run. A test mode computes the values without writing
// records or running the action and notes each rule's value or failure in
// ParserTestResults.
#pragma once

#include <string>

#include "core/varframe.h"
#include "persist/model.h"

// Per rule i: key i the value found, key "e" + i the reason none was found
// (test mode only).
extern std::string ParserTestResults;

// text with every "[BR]" (any letter case) turned into CR LF.
std::string psBr(const std::string& text);

// Applies def to text on record with vars. False for an empty text (nothing
// happens); otherwise true. In mode 1 (new_rec 1) each block gets a new
// record, which becomes RecordNow; a block whose record cannot be added
// stops the run there.
bool psParseText(const std::string& text, RecordRec& record, const std::string& def, VarFrame& vars);

// Takes the values of def's field rules out of block. test: write no field
// and run no action, but note each rule's result in ParserTestResults.
void psExtractFields(const std::string& block, RecordRec& record, const std::string& def, VarFrame& vars,
                     bool test);
