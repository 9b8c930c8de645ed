// The numbered text table and the language files that fill it.
//
// Every caption, label, menu entry and message of the user interface is a
// numbered text: an id and one or more lines, looked up with txtGet. The
// language set-up LoadCurrentLang finds the language files installed beside
// the program ("Texts/main_<code>.txt"), loads the main file of the current
// language and, when present, the edition file ("KZM_VN/soft_<code>.txt"),
// whose texts are kept under negated ids.
//
// Language file format (bytes in the code page; lines end in CR LF, LF or CR):
//   - a line of 4 characters or fewer is skipped;
//   - "[br]" becomes CR LF and "##TRANSLATE##" is removed (any letter case);
//   - a line starting with "[" is not stored ("[lang Name]" near the top of
//     a main file names the language);
//   - a line starting with a blank continues the current text;
//   - any other line starts a text whose id is the number in columns 1 to 5;
//   - the stored line is the text from column 8 on.
// All routines run on the user-interface thread.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kTextIdLimit = 10000;      // ids run from -10000 to 10000
inline constexpr int kTextLineCapacity = 10001;  // stored lines, all texts together

struct TextTableRec {
    // Per id (index id + kTextIdLimit): index in lines of the text's line 0,
    // and its number of lines (0: the id has no text in the loaded files).
    std::array<int16_t, 2 * kTextIdLimit + 1> firstLine{};
    std::array<int16_t, 2 * kTextIdLimit + 1> lineCount{};
    std::array<std::string, kTextLineCapacity> lines;  // the stored lines, in file order
    int16_t count = 0;                                 // lines stored so far
};

// The process-wide text table.
extern TextTableRec TextTable;

// The current language code (three letters, e.g. "eng"); set from the options
// at start-up and by the language menu; LoadCurrentLang may replace it.
extern std::string LanguageCode;

// A language found by the language scan: its code (the "Tag" of its menu
// item) and its display name ("???" when its file names none).
struct LanguageEntry {
    std::string code;
    std::string displayName;
};

// The languages found by the last LoadCurrentLang, in file-name order; the
// language menu is built from it. An entry is ticked when its code equals the
// lower-case LanguageCode.
extern std::vector<LanguageEntry> LanguageList;

// Line `line` of text `id`; "" when the loaded files hold no such text or the
// text has fewer lines.
std::string txtGet(int16_t id, int16_t line = 0);

// txtGet, or fallback when that is "".
std::string txtGetOr(int16_t id, int16_t line, const char* fallback);

// Loads a language file. Without `edition` the table starts afresh (every
// earlier text is dropped) and ids are taken as they stand; with it the lines
// are added after those already stored and ids are negated. A file that
// cannot be opened is reported (guarded open, label "txtLoad") and not read.
// Lines whose id lies outside -10000..10000 are not stored (with their
// continuation lines) and reported once per file; a file with more lines than
// the table holds is read up to the table's end and reported. Returns true
// when the file was read to its end.
bool txtLoad(const QString& path, bool edition);

// The languages whose main files lie in textsFolder ("main_???.txt", sorted by
// name). The display name comes from the first of a file's first 11 lines
// that starts with "[" and, trimmed, starts with "[lang" in any letter case:
// its trimmed text from the 7th character up to, not including, the last
// (a line too short to hold a name is passed over). A file that cannot be
// opened is reported (label "LoadCurrentLang2") and shows "???".
std::vector<LanguageEntry> txtScanLanguages(const QString& textsFolder);

// The language set-up: writes "LoadCurrentLang" to the debug log, fills
// LanguageList from the program folder's "Texts/", makes the first language
// found current when the current code has no main file, loads its main file
// and, when it exists, its edition file. Without any language file (or when
// the main file cannot be read) it tells the user and returns false: the
// program cannot run without texts.
bool LoadCurrentLang();
