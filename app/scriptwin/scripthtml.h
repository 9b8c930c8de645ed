// The script editor's printout: the rows of the line list written as an
// HTML page (line number, text colour, indentation) in the run's temporary
// folder and opened with the desktop's viewer. Nothing is read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

class GridStore;

// One row of the list as the page shows it: the text of the text column
// (leading blanks give the indentation) and the row's text colour.
struct ScriptHtmlRow {
    std::string text;
    int32_t fore = 0;
};

// The rows of the line list (set up by swSetupLineList), in list order,
// hidden rows included.
std::vector<ScriptHtmlRow> swScriptHtmlRows(const GridStore& list);

// The page, byte for byte: the head with text 2625/1 as title, the table,
// then per row CR LF, the number in bold and a paragraph coloured
// "#RRGGBB" (upper-case hex) with margin-left 10 x leading blanks + 10 and
// the text without its leading blanks ("<" and ">" escaped, CR LF written
// as "<BR>"); then CR LF "</table></HTML>". The body, rows, cells and
// paragraphs are left open.
std::string swScriptHtmlPage(const std::vector<ScriptHtmlRow>& rows);

// The file the export writes: the run's temporary folder, "script", the
// whole tenths of a second since midnight (local time), ".htm".
QString swScriptHtmlPath();

// Writes the page of the list's rows to swScriptHtmlPath() and opens it
// with uiOpenUrl. A file that cannot be written or opened is reported with
// its path and the system's reason (exclamation); false then.
bool swExportScriptHtml(const GridStore& list);
