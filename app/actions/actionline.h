// Action lines: the stored form of one action, Chr(8) "ACT" key followed by
// Chr(8) and each of p0..p3. Parsing, building, describing and running them.
#pragma once

#include <cstdint>
#include <string>

#include "dispatcher.h"

class ActionHost;

// Splits an action line into its key and p0..p3 (missing parameters are "").
// A "moverec" line stored in its old form (folder id in p1, "" in p0) is
// converted to the current form. False when line is not an action line
// (key and parameters then "").
bool bbParseActionLine(const std::string& line, std::string& key, ActionParams& params);

// Chr(8) "ACT" key, then Chr(8) and each parameter.
std::string bbBuildActionLine(const std::string& key, const ActionParams& params);

// The plain description of an action line: the catalog's name of the action
// (the key when the catalog lacks it) and the raw parameters in quotes; a
// "script" line gives its name and the line's length in place of its text.
std::string bbPlainDescribeActionLine(const std::string& line);
// The description through the registered describer (actionHooks()), the
// plain one without it.
std::string bbDescribeActionLine(const std::string& line, bool codeForm);

// Runs an action line with the given frame; the result of bbExecAction ("0"
// for a line that is not an action line).
std::string bbRunActionLineWithVars(const std::string& line, RecordRec& record, ActionHost* host,
                                    VarFrame& vars, int16_t breakpoint, int16_t scriptLine);
// Runs an action line in a fresh empty frame, breakpoint flag 0.
std::string bbRunActionLine(const std::string& line, RecordRec& record, ActionHost* host,
                            int16_t scriptLine);

// Runs a script text through the registered script runner (default: runs
// nothing).
void bbRunScriptText(const std::string& script, RecordRec& record, ActionHost* host, VarFrame& vars);
