// Small shared routines of names, hotkeys, tab order and start-up lists:
// making user, group and form names acceptable; the text of a hotkey code
// and the key-name table behind it (Data/keys.dat); the automatic tab order
// of a form's elements; the parser definition files read at start-up.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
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

// The sentences that refuse a name another item of its kind has (text
// kNameTakenText, a line each), and the one that refuses a report style
// without a name.
inline constexpr int16_t kNameTakenText = 9851;
inline constexpr int16_t kNameTakenField = 0;
inline constexpr int16_t kNameTakenForm = 1;
inline constexpr int16_t kNameTakenQuery = 2;
inline constexpr int16_t kNameTakenStyle = 3;
inline constexpr int16_t kStyleNameMissing = 4;

// Whether a query other than the one at position skip (-1: none) of the
// head's queries is named name, letter case aside.
bool cmdQueryNameTaken(const std::string& name, int32_t skip);
// Whether a form (positions 1 to the head's form count) other than the one
// with id formId is named name, letter case aside.
bool cmdFormNameTaken(const std::string& name, int32_t formId);
// When taken, tells the user line line of text kNameTakenText ("A ... of
// this name already exists."); answers taken.
bool cmdRefuseTakenName(bool taken, int16_t line);

// The name itself when taken(name) is false, else the first of "name 2",
// "name 3", ... that is not taken.
std::string cmdFreeName(const std::string& name, const std::function<bool(const std::string&)>& taken);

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
