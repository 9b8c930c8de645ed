// The formula function catalog: the names under which formula functions are
// written, their argument counts and the formula editor's texts, read once at
// start-up from the program's data folder.
//
// Catalog file ("Data/math_<language>.dat", else "Data/math.dat", in the
// program folder): bytes in the code page; everything up to and including
// the first line that is exactly "***" is skipped; then rows of 14 items,
// separated by commas or line ends (an item may be quoted to hold commas or
// line ends):
//   name, token code, min args, max args, editor group, 6 argument kinds,
//   text 1, text 2, text 3
// Editor groups: 1 dates, 2 data, 3 math and logic (the formula editor's
// three function menus); 4 report, 5 action and format, 6 export and
// text-formula functions (its special menu in those modes). The argument
// kinds are MathArgKind values below; any other value is a plain value.
// A row is stored at index code + 32701 (codes -32701..-32500; function
// number = code + 32700). A name holding "*" loses its first character and
// is starred (the editor offers it only for formulas of a form).
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kMathCatalogRows = 202;
inline constexpr int16_t kMathFirstCode = -32701;   // row 0
inline constexpr int16_t kMathLastCode = -32500;    // row 201
inline constexpr int16_t kMathMaxArgs = 9;          // the evaluator's argument slots

// Argument kinds (MathArgKind): what an argument names, which tells the
// formula editor how to hint, check, pick and store it.
inline constexpr uint8_t kArgPlain = 0;    // a plain value
inline constexpr uint8_t kArgMonth = 3;    // a month 1 to 12
inline constexpr uint8_t kArgForm = 5;     // a form (its id)
inline constexpr uint8_t kArgField = 6;    // a field of a form (its element id)
inline constexpr uint8_t kArgFolder = 7;   // a folder (its id)
inline constexpr uint8_t kArgRecord = 8;   // a record (its id)
inline constexpr uint8_t kArgList = 9;     // an entry of text3's ";" list (its 0-based position)
inline constexpr uint8_t kArgQuery = 10;   // a stored query (its id)
inline constexpr uint8_t kArgText = 11;    // a text, passed as its ccTextKey number

struct MathCatalogRow {
    std::string name;       // as written in formulas (compared without case); "" unused
    int16_t minArgs = 0;
    int16_t maxArgs = 0;
    std::string text1;      // caption in the formula editor
    std::string text2;
    int16_t kind = 0;       // editor group 1 to 6
    std::array<uint8_t, 11> argKinds{};
    std::string text3;
    int16_t starred = 0;    // -1: written with "*"
};

struct MathCatalogTable {
    std::array<MathCatalogRow, kMathCatalogRows> rows;
    int16_t count = 0;      // rows stored (a replaced row counts twice)
};

// The catalog in use.
extern MathCatalogTable MathCatalog;

// Fills MathCatalog from the catalog file of the current language
// (LanguageCode, lower-cased) or the general one. A missing file or one
// without a "***" line gives an empty table and one database-log line
// (category "error"); a row whose code lies outside -32701..-32500 or whose
// maximum exceeds 9 is skipped with a log line. A later row with the same
// code replaces an earlier one; both count.
void ccLoadCatalog();

// Reads catalog text (the whole file's bytes) into table; false (and the
// table empty) when the text has no "***" line. Skipped rows are logged.
bool ccReadCatalog(const std::string& bytes, MathCatalogTable& table);
