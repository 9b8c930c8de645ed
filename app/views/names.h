// Small shared routines of names, hotkeys, tab order and start-up lists:
// making user, group and form names acceptable; the text of a hotkey code
// and the key-name table behind it (Data/keys.dat); the automatic tab order
// of a form's elements; the parser definition files read at start-up.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FormRec;

// Hotkey codes: the low byte is the virtual-key code, these bits the
// modifiers.
inline constexpr int kHotkeyShift = 0x100;
inline constexpr int kHotkeyCtrl = 0x800;

// The names of the virtual-key codes 0 to 256 ("" for a key that is not
// used as a hotkey), filled once at start-up by cmdLoadKeyNames.
extern std::array<std::string, 257> KeyNameTable;

// One keyword of a parser definition: its text and 0 before the
// "NOKEYWORDS" line, 1 after it.
struct ParserKeyword {
    std::string text;
    int16_t flag = 0;
};
// One field row: the field id and the texts that start and end the field
// (a "RETURN" in the file is CR LF here).
struct ParserFieldRow {
    int32_t fieldId = 0;
    std::string startText;
    std::string endText;
};
// One parser definition file: its name and number, up to 129 keywords and
// up to 129 field rows.
struct ParserFileDef {
    std::string name;
    int32_t number = 0;
    std::vector<ParserKeyword> keywords;
    std::vector<ParserFieldRow> fields;
};
inline constexpr int kParserMaxRows = 129;
// The definitions read at start-up, in the order of the folder listing.
extern std::vector<ParserFileDef> ParserFileList;

// The name trimmed of blanks; an empty name becomes text 2674/0 and a
// random number 0..99 (notice text 2675/0); each of ; , [ ] ^ # $ % becomes
// "_" (notice text 2675/1). A notice is shown (OK, no icon) with two line
// breaks, text 2677/0 naming the name given, the result and "\".".
// Trimming alone is not told.
std::string cmdCleanName(const std::string& name);

// The name with a random number 0..99 appended, after a warning (text
// 2666/0 naming the name, the result and a double quote). The caller has
// found the duplicate.
std::string cmdRenameDuplicate(const std::string& name);

// "Shift+" when bit 0x100 is set, then "Ctrl+" when bit 0x800 is set, then
// the name of the low byte's key.
std::string cmdHotkeyText(int16_t code);

// Fills KeyNameTable from Data/keys.dat in the program folder (lines of a
// code 0..256, a comma and the name, either field possibly in double
// quotes; a later line for a code replaces an earlier one). Lines whose
// code is unreadable or outside 0..256 are skipped; a missing file leaves
// every name empty.
void cmdLoadKeyNames();
// The same from the file at path; false when it cannot be opened (the
// table is then left as it was).
bool cmdReadKeyNames(const QString& path);

// Numbers the elements of form in tab order ("tabo" in each element's
// property string, from 0): by rows (top, then left) when byRows, else by
// columns (left, then top); equal positions go to the lower element index
// first; labels are skipped and keep what they had.
void cmdAutoTabOrder(FormRec& form, int16_t byRows);

// Fills ParserFileList from every "*.txt" of the folder KZM_VN/parsers in
// the program folder (in name order). Lines beyond 129 keywords or field
// rows are dropped with a debug-log line; a file without the line
// "FIELD_ID,START,END" keeps its keywords and has no rows.
void cmdLoadParserFiles();
// Reads one parser definition file; false when it cannot be opened.
bool cmdReadParserFile(const QString& path, ParserFileDef& def);

// Splits one line of delimited text at its commas: a field may stand in
// double quotes (its text is what lies between them; anything after the
// closing quote up to the next comma is dropped), other fields are trimmed
// of blanks.
std::vector<std::string> cmdSplitDelimited(const std::string& line);
