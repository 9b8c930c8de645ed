// The table of outside database formats: one row per format the
// import/export window offers in its file dialog, read once at start-up
// from the program's Data/dataformats.ini, and the choice of a file's
// format by the last three characters of its name.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct ExtDbError;

struct ExtDbFormat {
    std::string name;           // shown in the file dialog's type list
    std::string connectString;  // "" an SQLite file; else an ODBC connect string the file joins
    std::string pattern;        // the file dialog pattern ("*.sqlite"); its last three characters identify it
};

// The formats in file order (8001 rows at most).
inline constexpr int32_t kExtFormatRows = 8001;
extern std::vector<ExtDbFormat> ExtDbFormatTable;

// Reads the formats file path: groups of four whole lines (name, connect
// string, pattern, a separator line that is ignored), in file order. A
// missing file gives no rows; a short last group keeps the lines it has
// (the missing ones empty); groups past kExtFormatRows are left out. Line
// ends CR LF or LF.
void ieReadDataFormats(const QString& path);
// The start-up load: Data/dataformats.ini of the program folder.
void ieLoadDataFormats();

// The file dialog filter: per row "name (pattern)|pattern", joined by "|".
std::string ieFormatFilter();
// The row of a file: the last row whose pattern's last three characters
// equal the path's (both lower-cased); 0 when none does.
int32_t ieFormatOfFile(const std::string& path);

// Why the outside database at path could not be opened, for the user: the
// file named, the reason read from the driver's error (not an SQLite
// database, damaged, locked by another program, or unreadable) and the
// patterns of the formats the window reads.
std::string ieOpenFailureText(const std::string& path, const ExtDbError& error);
