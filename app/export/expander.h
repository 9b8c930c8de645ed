// The bracket-expression expander: turns a text holding "[...]" references
// into finished text for one record. A reference names a field (by name or
// by id), a variable, a system variable, a formula, a numbered text or a
// stored file, optionally followed by a format; nested brackets are
// expanded first, so an outer bracket can build its name, formula or
// format from their values. Every caller of the program reaches it through
// toExpandText of records/textexpand.h, registered by exInstallExpander.
//
// Reference forms (blanks around names and formats allowed):
//   [name] [name^format]        field by name; [_id] [_root id] [_root]
//   [$name] [$name^format]      variable
//   [%formula] [%formula^fmt]   formula computed for the record
//   [&N] [&N.L]                 line L of numbered text -floor(N)
//   [id#middle#format]          field by id (the middle is ignored)
//   [F#formula#fmt] [V#name#fmt] [S#name#fmt]
//   "[BR]" (any case) is a line break; ":{:" ":}:" ":':" ":>:" ":/\:" are
//   the escaped "[", "]", ";", "->", "^" and ":>>:" a tab.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// What an export run adds to an expansion; every other caller passes the
// defaults.
struct ExpandOptions {
    std::string relativeFolder;  // put in front of extracted file names
    std::string outputFolder;    // where stored files are extracted to
    std::string settings;        // template settings: brreturn, brtext, htmlrep
    bool testMode = false;       // sample values instead of real ones
    bool extractFiles = false;   // copy stored files out to outputFolder
    bool fileValues = true;      // file fields give their shown value
    // When set, a named reference that is the name of no field of any form
    // (nor "_id", "_root id", "_root") gives unresolvedMark with "[*]"
    // replaced by the name (HTML-escaped), and the name is added here.
    std::vector<std::string>* unresolved = nullptr;
    std::string unresolvedMark;
};

// Expansions nested deeper than this give the empty value (with one
// "error" line in the database log per outermost expansion).
inline constexpr int kMaxExpandDepth = 64;

// The expanded text (see the top of this file). Never fails: a bracket
// without its "]" ends the expansion there (the rest unexpanded); a
// formula that does not compile gives "Formula Incorrect (" + error + ")";
// a failed extraction gives "" and an "error" log line.
std::string toExpandText(const std::string& text, const RecordRec& record, const VarFrame& vars,
                         const ExpandOptions& options);

// The number of expansions running now (0 outside any expansion).
int toExpandDepth();

// text made safe for HTML: "<" "&lt;", then ">" "&gt;", then '"' "&quot;";
// "&" is left as it is. For element kind 0 (images) without noPictureTag
// the result is wrapped as "<img src='" + escaped + "'>".
std::string toHtmlEscape(const std::string& text, int16_t elementKind, bool noPictureTag);

// value as one field of a comma-separated line: a value holding a comma, a
// double quote, a CR or a LF is enclosed in double quotes, its quotes
// doubled; any other value is given back unchanged. An export whose
// template setting "csv" is "1" writes every outermost bracket value so.
std::string toCsvField(const std::string& value);

// Drops the compiled formulas kept between expansions.
void toClearExpandCache();

// Registers the expander as the program's toExpandText.
void exInstallExpander();
