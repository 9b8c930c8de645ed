// The formats table and the format choice of a file.
#include "import/formats.h"

#include <QFile>
#include <QFileInfo>

#include "actions/extdb.h"
#include "core/codec.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/textstore.h"

// Holds the outside database formats and answers questions from them: the file dialog's filter,
// the row that fits a file, and the text shown when a file cannot be opened. ieReadDataFormats
// replaces the whole table and the other functions only read it, so it has to run first. Filter
// entries and the index from ieFormatOfFile follow the same row order.
std::vector<ExtDbFormat> ExtDbFormatTable;

namespace {

// "The outside database [*] cannot be opened: [*]", the reasons, and the
// formats line.
constexpr int16_t kOpenFailureText = 8401;
enum OpenFailureLine : int16_t { kNotSqlite = 1, kDamaged = 2, kLocked = 3, kUnreadable = 4, kFormatsRead = 5 };

// SQLite's result codes of the reasons (the primary code in the low byte).
int16_t failureLine(const ExtDbError& error) {
    bool number = false;
    // Masking drops SQLite's extended part: 261 (SQLITE_BUSY_RECOVERY) becomes 5 and is reported
    // as locked.
    const int code = QString::fromStdString(error.number).toInt(&number) & 0xff;
    if (!number) return kUnreadable;
    switch (code) {
        case 26: return kNotSqlite;  // SQLITE_NOTADB
        case 11: return kDamaged;    // SQLITE_CORRUPT
        case 5:                      // SQLITE_BUSY
        case 6: return kLocked;      // SQLITE_LOCKED
        default: return kUnreadable;
    }
}

std::string lastThreeLower(const std::string& text) {
    // "*.sqlite" and "Data.SQLITE" both give "ite"; a text of three characters or fewer is used
    // whole.
    return codecLower(text.size() > 3 ? text.substr(text.size() - 3) : text);
}

}  // namespace

void ieReadDataFormats(const QString& path) {
    // Cleared before the open, so a file that cannot be read leaves an empty table and not the
    // earlier rows.
    ExtDbFormatTable.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    std::vector<std::string> lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r'))) line.chop(1);
        lines.emplace_back(line.constData(), static_cast<size_t>(line.size()));
    }
    for (size_t i = 0; i < lines.size() && ExtDbFormatTable.size() < static_cast<size_t>(kExtFormatRows); i += 4) {
        ExtDbFormat row;
        row.name = lines[i];
        if (i + 1 < lines.size()) row.connectString = lines[i + 1];
        if (i + 2 < lines.size()) row.pattern = lines[i + 2];
        ExtDbFormatTable.push_back(std::move(row));
    }
}

void ieLoadDataFormats() { ieReadDataFormats(suProgramFolder() + QStringLiteral("Data/dataformats.ini")); }

std::string ieFormatFilter() {
    std::string out;
    for (size_t i = 0; i < ExtDbFormatTable.size(); ++i) {
        const ExtDbFormat& row = ExtDbFormatTable[i];
        if (i > 0) out += '|';
        out += row.name + " (" + row.pattern + ")|" + row.pattern;
    }
    return out;
}

int32_t ieFormatOfFile(const std::string& path) {
    const std::string tail = lastThreeLower(path);
    // A result of 0 means either a match in the first row or no match; callers cannot tell them
    // apart.
    int32_t found = 0;
    for (size_t i = 0; i < ExtDbFormatTable.size(); ++i)
        if (lastThreeLower(ExtDbFormatTable[i].pattern) == tail) found = static_cast<int32_t>(i);
    return found;
}

std::string ieOpenFailureText(const std::string& path, const ExtDbError& error) {
    std::string patterns;
    for (const ExtDbFormat& row : ExtDbFormatTable) {
        // Searching the text built so far keeps a pattern shared by several rows from being listed
        // twice.
        if (row.pattern.empty() || patterns.find(row.pattern) != std::string::npos) continue;
        patterns += (patterns.empty() ? "" : ", ") + row.pattern;
    }
    std::string text = glMsgArgs(txtGet(kOpenFailureText, 0),
                                 {glPathText(QFileInfo(nePathFromStored(path)).fileName()),
                                  txtGet(kOpenFailureText, failureLine(error))});
    if (!patterns.empty()) text += "\r\n\r\n" + glMsgArg(txtGet(kOpenFailureText, kFormatsRead), patterns);
    return text;
}
