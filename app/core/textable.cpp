// The numbered text table: lookup, the language file loader and the
// language set-up.
#include "core/textable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string_view>

#include "codepages.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/fileopen.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/vbnum.h"

// Keeps the numbered texts of the user interface in one flat table and fills it from language
// files. LoadCurrentLang scans the Texts folder, settles LanguageCode and calls txtLoad for the
// main file, which empties the table, and then for the edition file, which appends under negated
// ids; in the other order the main file would drop the edition texts. txtGet reaches a line
// through firstLine and lineCount, so the lines of one text must lie side by side.
TextTableRec TextTable;
std::string LanguageCode = "eng";
std::vector<LanguageEntry> LanguageList;

namespace {

// The lines of a language file that may hold its "[lang ...]" name.
constexpr size_t kLanguageNameLines = 11;

// Splits file bytes into lines ending in CR LF, LF or CR.
std::vector<std::string> splitLines(const QByteArray& bytes) {
    std::vector<std::string> lines;
    std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
    size_t start = 0;
    while (start < all.size()) {
        size_t e = all.find_first_of("\r\n", start);
        if (e == std::string_view::npos) {
            lines.emplace_back(all.substr(start));
            break;
        }
        lines.emplace_back(all.substr(start, e - start));
        // CR LF counts as one line end; taken as two it would add an empty line each time and put
        // the line numbers reported by txtLoad off.
        start = e + ((all[e] == '\r' && e + 1 < all.size() && all[e + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

// Replaces every occurrence of `what` (any letter case) by `with`.
void replaceNoCase(std::string& s, std::string_view what, std::string_view with) {
    int page = codecCodePage();
    size_t p = cp::findNoCase(page, s, what, 0);
    while (p != std::string::npos) {
        s.replace(p, what.size(), with);
        // The search resumes behind the inserted text, so a replacement that contains the searched
        // mark cannot loop forever.
        p = cp::findNoCase(page, s, what, p + with.size());
    }
}

std::string trimTableBlanks(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

// The strings in lines stay as they are: with every lineCount at 0 txtGet cannot reach them, and
// loading overwrites them from index 0.
void resetTable() {
    TextTable.firstLine.fill(0);
    TextTable.lineCount.fill(0);
    TextTable.count = 0;
}

void reportFile(const QString& path, const std::string& what) {
    suMsgBox("The language file " + glPathText(path) + " " + what, vbExclamation, {}, false);
}

}  // namespace

std::string txtGet(int16_t id, int16_t line) {
    if (id < -kTextIdLimit || id > kTextIdLimit || line < 0) return {};
    // Shifts ids to indexes: -10000 gives 0 and 10000 gives 20000, the last slot. An id without
    // text has lineCount 0 and fails the next test.
    size_t slot = static_cast<size_t>(id + kTextIdLimit);
    if (line >= TextTable.lineCount[slot]) return {};
    return TextTable.lines[static_cast<size_t>(TextTable.firstLine[slot] + line)];
}

std::string txtGetOr(int16_t id, int16_t line, const char* fallback) {
    std::string t = txtGet(id, line);
    return t.empty() ? fallback : t;
}

bool txtLoad(const QString& path, bool edition) {
    QFile file(path);
    if (!suOpenFileChecked(file, true, "txtLoad")) return false;
    QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error, so only error() tells a short read; it is
    // asked before close(), which can reset it.
    bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk) {
        reportFile(path, "could not be read to its end.");
        return false;
    }

    // Emptied only after the file has been read whole, so a failed read leaves the earlier texts
    // in place.
    if (!edition) resetTable();

    constexpr size_t kNoText = static_cast<size_t>(-1);
    size_t current = kNoText;  // slot of the text being read
    size_t badLines = 0;
    size_t firstBad = 0;
    std::vector<std::string> lines = splitLines(bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string& line = lines[n];
        if (line.size() <= 4) continue;
        // Both marks start with a character no letter case changes: a line
        // without it holds neither (most lines).
        if (line.find('[') != std::string::npos) replaceNoCase(line, "[br]", "\r\n");
        if (line.find('#') != std::string::npos) replaceNoCase(line, "##TRANSLATE##", "");
        // Removing the mark can leave an empty line, for which front() is undefined, so empty() is
        // tested first.
        if (line.empty() || line.front() == '[') continue;

        if (line.front() != ' ') {
            std::optional<int16_t> id = vbCIntChecked(ccVal(std::string_view(line).substr(0, 5), 0));
            // A number that does not fit becomes 10001 and falls into the refusal below. Id 1234
            // gives slot 11234 from a main file and, negated, 8766 from an edition file.
            int value = id ? (edition ? -*id : *id) : kTextIdLimit + 1;
            if (value < -kTextIdLimit || value > kTextIdLimit) {
                if (badLines++ == 0) firstBad = n + 1;
                current = kNoText;  // its continuation lines go with it
                continue;
            }
            current = static_cast<size_t>(value + kTextIdLimit);
            // An id met again is pointed at its new lines; the earlier ones stay stored but cannot
            // be reached any more.
            TextTable.firstLine[current] = TextTable.count;
            TextTable.lineCount[current] = 0;
        } else if (current == kNoText) {
            continue;  // continues no text (none yet, or a refused one)
        }

        if (TextTable.count >= kTextLineCapacity) {
            // n counts from 0, so as a line number it names the line before the one that no longer
            // fits. Lines already stored stay in the table.
            reportFile(path, "holds more lines than the text table can keep; it was read up to line " +
                                 std::to_string(n) + ".");
            return false;
        }
        // "00012  Open" stores "Open". A line too short to reach column 8 stores an empty line, so
        // that later lines of the text keep their numbers.
        TextTable.lines[static_cast<size_t>(TextTable.count)] =
            line.size() > 7 ? line.substr(7) : std::string();
        ++TextTable.count;
        ++TextTable.lineCount[current];
    }
    if (badLines > 0) {
        reportFile(path, "has " + std::to_string(badLines) +
                             " text lines whose number lies outside -10000..10000; the first is line " +
                             std::to_string(firstBad) + ". Those texts were not loaded.");
    }
    return true;
}

std::vector<LanguageEntry> txtScanLanguages(const QString& textsFolder) {
    std::vector<LanguageEntry> found;
    QDir dir(textsFolder);
    const QStringList names =
        dir.entryList({QStringLiteral("main_???.txt")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& name : names) {
        LanguageEntry entry;
        entry.code = codecFromQString(name.mid(5, 3));
        entry.displayName = "???";
        QFile file(dir.filePath(name));
        if (suOpenFileChecked(file, true, "LoadCurrentLang2")) {
            // The name is in the first lines: only they are read.
            QByteArray head;
            // readLine ends at LF only, so a file with bare CR ends comes in one piece; the second
            // loop therefore checks the limit again after splitLines.
            for (size_t i = 0; i < kLanguageNameLines && !file.atEnd(); ++i) head += file.readLine();
            std::vector<std::string> lines = splitLines(head);
            file.close();
            for (size_t i = 0; i < lines.size() && i < kLanguageNameLines; ++i) {
                const std::string& line = lines[i];
                if (line.empty() || line.front() != '[') continue;
                std::string t = trimTableBlanks(line);
                // "[lang" and at least one character of name before the last.
                if (t.size() < 8 || !cp::equalNoCase(codecCodePage(), t.substr(0, 5), "[lang"))
                    continue;
                // "[lang English]" has 14 characters, so 7 are taken from index 6: "English".
                entry.displayName = t.substr(6, t.size() - 7);
                break;
            }
        }
        found.push_back(std::move(entry));
    }
    return found;
}

bool LoadCurrentLang() {
    txtDebugLog("LoadCurrentLang");
    QString textsFolder = suProgramFolder() + QStringLiteral("Texts/");
    LanguageList = txtScanLanguages(textsFolder);
    if (LanguageList.empty()) {
        suMsgBox("No language file was found. The program needs at least one file named "
                 "main_<code>.txt (for example main_eng.txt) in the folder " +
                     glPathText(textsFolder) + ".",
                 vbCritical, {}, true);
        return false;
    }

    // The current language keeps its place when it has a main file; else the
    // first language found takes over. Codes match in any letter case.
    std::string wanted = cp::toLower(cp::kDefaultCodePage, LanguageCode);
    const LanguageEntry* chosen = &LanguageList.front();
    for (const LanguageEntry& entry : LanguageList)
        if (entry.code == wanted) {
            chosen = &entry;
            break;
        }
    LanguageCode = chosen->code;

    QString code = codecToQString(LanguageCode);
    if (!txtLoad(textsFolder + QStringLiteral("main_") + code + QStringLiteral(".txt"), false))
        return false;
    QString editionFile = suProgramFolder() + QStringLiteral("KZM_VN/soft_") + code + QStringLiteral(".txt");
    // The result is not used: the edition file is optional, and the set-up succeeds with the main
    // texts alone.
    if (QFileInfo(editionFile).isFile()) txtLoad(editionFile, true);
    return true;
}
