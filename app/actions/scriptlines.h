// Script lines: the typed lines a script is made of, their stored form (one
// text of Chr(5)-separated fields) and the block structure (which line
// closes an If or a For Each, how deep a line is nested) that the
// interpreter and the script editor share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Line types. Any other value is a line that nothing acts on.
enum ScriptLineType : int16_t {
    stAction = 1,        // text: an action line; "varname" receives its result
    stIf = 2,            // text: a rule-set text, the condition
    stEndIf = 3,
    stElse = 4,
    stElseIf = 5,        // text: a rule-set text
    stComment = 6,       // text: the comment
    stIfAskYes = 7,      // text: the question (brackets expanded when asked)
    stGoTo = 8,          // text: the label's name
    stLabel = 9,         // text: the label's name
    stForEach = 10,      // text: an action line whose key names the source
    stNextItem = 11,
    stEndPass = 12,
    stExitLoop = 13,
    stCommentedOut = 14, // text: what the line held before it was switched off
};

// Block roles of a line (bbLineKind).
inline constexpr int32_t kLinePlain = 0;
inline constexpr int32_t kLineOpener = 1;
inline constexpr int32_t kLineCloser = 2;
inline constexpr int32_t kLineBranch = 3;

struct ScriptLine {
    int16_t type = 0;
    std::string text;
    std::string props;  // a parameter string: varname, break, hidden, commented_*
    bool operator==(const ScriptLine&) const = default;
};

using ScriptLines = std::vector<ScriptLine>;

// The stored form of lines 0..count-1: "2", then for each line Chr(5), the
// type in decimal, Chr(5), txtEncode(text), Chr(5), txtEncode(props).
// count is limited to the lines there are.
std::string bbScriptToText(int32_t count, const ScriptLines& lines);

// Reads a stored script into lines. Version "1" has two fields per line
// (type, text; properties ""), version "2" three. The line count is the
// fields after the version divided by the fields per line (a damaged text
// with a broken last line reads only its whole lines); a type that is no
// number reads 0. False, with lines untouched, for a text of fewer than
// three fields or of another version.
bool bbScriptFromText(const std::string& text, ScriptLines& lines);

// 1 for If, If-Ask-Yes and For Each; 2 for End If and Next Item; 3 for
// Else and Else If; 0 for every other type.
int32_t bbLineKind(const ScriptLine& line);

// The nesting level of line k: from line k back to line 0, every opener
// other than line k adds 1 and every closer (line k included) subtracts 1.
// An opener and its closer have the level outside their block; more
// closers than openers give a negative level.
int16_t bbLineLevel(const ScriptLines& lines, int32_t k);

// The line that ends the block opened or continued at line start, counting
// openers and closers from start + 1 on: the first line where the depth
// drops to 0; with branch, a branch at depth 1 ends it first (the next Else
// If or Else of the same If). -1 when none is found before count.
int16_t bbFindBlockLine(const ScriptLines& lines, int32_t count, int32_t start, bool branch);
