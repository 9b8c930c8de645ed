// Names, hotkeys, tab order and the start-up lists (see names.h).
#include "views/names.h"

#include <functional>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

#include "codepages.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/model.h"

// Checks and repairs names, turns hotkey codes into text, numbers form elements for tabbing and
// reads two kinds of text file into global tables. The key-name and parser-file readers share one
// path: namesReadLines cuts a file into lines and cmdSplitDelimited cuts a line into fields.
// Hotkey texts take their key part from KeyNameTable, so that part is empty until the table has
// been filled. The two name tests search the loaded queries and forms under the codec's code page,
// while cmdFreeName leaves the test to its caller.
std::array<std::string, 257> KeyNameTable;
std::vector<ParserFileDef> ParserFileList;

namespace {

// The characters a name may not hold; each becomes "_".
constexpr std::string_view kNameBadChars = ";,[]^#$%";
// The line that ends the keywords of a parser file and begins its rows, and
// the line after which keywords get flag 1.
constexpr std::string_view kParserFieldHeader = "FIELD_ID,START,END";
constexpr std::string_view kParserNoKeywords = "NOKEYWORDS";

// Only the space character counts as a blank; tabs stay.
std::string nameTrimBlanks(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

// A random whole number 0..99 in decimal.
std::string nameRandomSuffix() {
    // The cast cuts off the fraction: a draw of 0.507 gives 50.7 and so "50".
    return std::to_string(static_cast<int>(vbRnd() * 100));
}

// The lines of a text file without their line ends (CR LF or LF).
bool namesReadLines(const QString& path, std::vector<std::string>& lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray all = f.readAll();
    std::string line;
    for (char c : all) {
        if (c == '\n') {
            // A CR is dropped only at the end of a line; one inside a line stays part of its text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            // The move leaves the string in an unspecified state, so it is emptied before it is
            // filled again.
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A last line without a line end still counts, and a line end at the end of the file adds no
    // empty line: "a\nb" and "a\nb\n" both give two lines.
    if (!line.empty()) lines.push_back(std::move(line));
    return true;
}

// A parser file's "RETURN" stands for a line break.
std::string parserFieldText(const std::string& field) {
    return field == "RETURN" ? "\r\n" : field;
}

}  // namespace

// Gives at least one field, an empty one for an empty line. The line a ,"b,c" x,d gives the three
// fields a, then b,c and then d.
std::vector<std::string> cmdSplitDelimited(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && line[i] == ' ') ++i;
        std::string field;
        if (i < n && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // Without a closing quote the field takes the whole rest of the line, commas included.
            if (close == std::string::npos) {
                field = line.substr(i + 1);
                i = n;
            } else {
                field = line.substr(i + 1, close - i - 1);
                i = close + 1;
            }
            // The search starts after the closing quote, so commas inside the quotes do not split.
            // A doubled quote is no escape: the first one closes the field.
            const size_t comma = line.find(',', i);
            i = comma == std::string::npos ? n : comma;
        } else {
            const size_t comma = line.find(',', i);
            const size_t end = comma == std::string::npos ? n : comma;
            field = nameTrimBlanks(std::string_view(line).substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(field));
        // After a comma that ends the line the loop runs once more and adds the empty last field,
        // so "a," gives two fields.
        if (i >= n) break;
        ++i;  // past the comma
    }
    return out;
}

std::string cmdCleanName(const std::string& name) {
    std::string result = nameTrimBlanks(name);
    std::string notice;
    if (result.empty()) {
        result = txtGet(2674, 0) + nameRandomSuffix();
        notice = txtGet(2675, 0);
    }
    // Testing the untrimmed name is enough, as blanks are not among these characters. A blank name
    // has none of them, so the two notices cannot both apply.
    if (name.find_first_of(kNameBadChars) != std::string::npos) {
        for (char& c : result)
            if (kNameBadChars.find(c) != std::string_view::npos) c = '_';
        notice = txtGet(2675, 1);
    }
    if (!notice.empty())
        suMsgBox(notice + "\r\n\r\n" + glMsgArg(txtGet(2677, 0), name) + result + "\".", vbOKOnly);
    return result;
}

// With "Form" and "Form 2" taken the answer is "Form 3". The search has no upper bound, so taken
// must answer false for some number.
std::string cmdFreeName(const std::string& name, const std::function<bool(const std::string&)>& taken) {
    if (!taken(name)) return name;
    for (int n = 2;; ++n)
        if (std::string candidate = name + " " + std::to_string(n); !taken(candidate)) return candidate;
}

bool cmdQueryNameTaken(const std::string& name, int32_t skip) {
    const int page = codecCodePage();
    // The smaller of the stored count and the vector's size bounds the loop, and a negative count
    // is treated as 0, so a count that disagrees with the vector cannot lead past its end.
    const auto n = std::min(Head.queries.size(), static_cast<size_t>(std::max<int16_t>(Head.queryCount, 0)));
    for (size_t i = 0; i < n; ++i)
        if (static_cast<int32_t>(i) != skip && cp::equalNoCase(page, Head.queries[i].name, name)) return true;
    return false;
}

bool cmdFormNameTaken(const std::string& name, int32_t formId) {
    const int page = codecCodePage();
    // The 1 added makes the form count itself a valid position: a count of 3 checks positions 1, 2
    // and 3. Slot 0 is not compared.
    const size_t n = std::min(FormsTable.size(), static_cast<size_t>(std::max<int32_t>(Head.formCount, 0)) + 1);
    for (size_t i = 1; i < n; ++i)
        if (FormsTable[i].id != formId && cp::equalNoCase(page, FormsTable[i].name, name)) return true;
    return false;
}

// Hands its argument back so that a caller can test and tell the user in one expression.
bool cmdRefuseTakenName(bool taken, int16_t line) {
    if (taken) suMsgBox(txtGet(kNameTakenText, line), vbExclamation);
    return taken;
}

std::string cmdHotkeyText(int16_t code) {
    std::string text;
    if (code & kHotkeyShift) text += "Shift+";
    if (code & kHotkeyCtrl) text += "Ctrl+";
    // The mask keeps the index within 0..255, whatever the upper bits hold: 0x941 gives
    // "Shift+Ctrl+" and the name in slot 65.
    text += KeyNameTable[static_cast<size_t>(code & 0xFF)];
    return text;
}

bool cmdReadKeyNames(const QString& path) {
    std::vector<std::string> lines;
    if (!namesReadLines(path, lines)) return false;
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = cmdSplitDelimited(line);
        if (fields.size() < 2 || fields[0].empty()) continue;
        const std::string& code = fields[0];
        // Digits only and at most three of them, with an empty code ruled out above, means that
        // std::stoi below cannot throw.
        if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            code.size() > 3)
            continue;
        const int vk = std::stoi(code);
        if (vk > 256) continue;
        KeyNameTable[static_cast<size_t>(vk)] = fields[1];
    }
    return true;
}

void cmdLoadKeyNames() {
    cmdReadKeyNames(suProgramFolder() + QStringLiteral("Data/keys.dat"));
}

// Each pass picks the unplaced element with the smallest position key and gives it the next
// number, until a pass finds none.
void cmdAutoTabOrder(FormRec& form, int16_t byRows) {
    const auto count = static_cast<size_t>(
        std::clamp<int>(form.elementCount, 0, static_cast<int>(form.elements.size())));
    std::vector<bool> placed(count, false);
    int32_t n = 0;
    while (true) {
        int64_t best = std::numeric_limits<int64_t>::max();
        size_t chosen = count;
        for (size_t j = 0; j < count; ++j) {
            const ElementRec& e = form.elements[j];
            // The position is widened to 64 bits before it is multiplied. By rows, top 20 and left
            // 300 give 20300.
            const int64_t key =
                byRows ? int64_t{e.top} * 1000 + e.left : int64_t{e.left} * 1000 + e.top;
            // The strict comparison keeps the first element found on equal keys, which is the one
            // with the lower index.
            if (key < best && !placed[j] && e.kind != ekLabel) {
                best = key;
                chosen = j;
            }
        }
        // Nothing was chosen: every element is numbered or a label, or the form has no elements.
        if (chosen == count) break;
        ParSet(form.elements[chosen].props, "tabo", std::to_string(n));
        placed[chosen] = true;
        ++n;
    }
}

bool cmdReadParserFile(const QString& path, ParserFileDef& def) {
    std::vector<std::string> lines;
    if (!namesReadLines(path, lines)) return false;
    // Cleared only once the file has been read, so a file that cannot be opened leaves def as it
    // was.
    def = ParserFileDef{};
    const std::string file = path.toStdString();
    // Line 2: the name and the number; lines 1 and 3 are not read.
    if (lines.size() > 1) {
        const std::vector<std::string> head = cmdSplitDelimited(lines[1]);
        def.name = head.empty() ? std::string() : head[0];
        def.number = head.size() > 1 ? ccValLng(head[1]) : 0;
    }
    size_t i = 3;
    int16_t flag = 0;
    bool dropped = false;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The whole line must match; with a blank added it would be stored as a keyword.
        if (line == kParserFieldHeader) break;
        // Only the first such line switches the flag; a second one is stored as a keyword with
        // flag 1.
        if (line == kParserNoKeywords && flag == 0) {
            flag = 1;
            continue;
        }
        // Goes on reading past the limit, because the header line that starts the rows still has
        // to be found.
        if (def.keywords.size() >= kParserMaxRows) {
            dropped = true;
            continue;
        }
        def.keywords.push_back({line, flag});
    }
    // Steps over the header line. Without one, i is already at or past the end and no row is read.
    for (++i; i < lines.size(); ++i) {
        if (nameTrimBlanks(lines[i]).empty()) continue;
        const std::vector<std::string> row = cmdSplitDelimited(lines[i]);
        if (def.fields.size() >= kParserMaxRows) {
            dropped = true;
            continue;
        }
        // Missing columns become 0 or an empty text, so a short row is still kept.
        ParserFieldRow r;
        r.fieldId = row.empty() ? 0 : ccValLng(row[0]);
        r.startText = row.size() > 1 ? parserFieldText(row[1]) : std::string();
        r.endText = row.size() > 2 ? parserFieldText(row[2]) : std::string();
        def.fields.push_back(std::move(r));
    }
    if (dropped) txtDebugLog("Parser file " + file + ": lines beyond 129 keywords or rows dropped");
    return true;
}

void cmdLoadParserFiles() {
    ParserFileList.clear();
    const QDir dir(suProgramFolder() + QStringLiteral("KZM_VN/parsers"));
    const QStringList names =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        ParserFileDef def;
        // A file that cannot be opened is left out without a message.
        if (cmdReadParserFile(dir.filePath(name), def)) ParserFileList.push_back(std::move(def));
    }
}
