// The formula function catalog reader.
#include "formula/mathcatalog.h"

#include <QFile>

#include <optional>
#include <string_view>
#include <vector>

#include "codepages.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"

// Filled by ccLoadCatalog; after a failed load it is an empty table rather than the previous one.
MathCatalogTable MathCatalog;

namespace {

// Name, code, least and most arguments, group, six argument kinds and three texts: 1 + 1 + 2 + 1 +
// 6 + 3 = 14. The indexes in ccReadCatalog depend on this order.
constexpr int kItemsPerRow = 14;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Skips one line end (CR LF, LF or CR) at pos.
size_t skipLineEnd(std::string_view text, size_t pos) {
    // Each half is optional, so CR LF counts as one line end, and at the end of the text nothing
    // moves.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    return pos;
}

// The offset just after the first line that is exactly "***".
std::optional<size_t> bodyStart(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && !isLineEnd(text[end])) ++end;
        // The whole line is compared, so "****" or an indented "***" does not match. A marker on
        // the last line gives an offset at the end of the text, which is an empty body.
        const bool marker = text.substr(pos, end - pos) == "***";
        pos = skipLineEnd(text, end);
        if (marker) return pos;
        if (end == text.size()) break;
    }
    return std::nullopt;
}

// The items of the catalog body: separated by commas or line ends; blanks
// around an item are dropped; a quoted item runs to its closing quote (commas
// and line ends included). Empty lines give no items.
std::vector<std::string> readItems(std::string_view text, size_t pos) {
    std::vector<std::string> items;
    const size_t n = text.size();
    while (pos < n) {
        while (pos < n && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos >= n) break;
        // Line ends separate items but do not mark rows. After a comma at the end of a line no
        // empty item is added, so an empty last item has to be written as "".
        if (isLineEnd(text[pos])) {
            pos = skipLineEnd(text, pos);
            continue;
        }
        std::string item;
        if (text[pos] == '"') {
            // The next quote always closes the item, so a quoted text cannot contain one. If it is
            // missing, the item takes the rest of the text.
            const size_t close = text.find('"', pos + 1);
            const size_t end = close == std::string_view::npos ? n : close;
            item = std::string(text.substr(pos + 1, end - pos - 1));
            pos = close == std::string_view::npos ? n : close + 1;
            // Anything up to the separator after the quotes is dropped.
            while (pos < n && text[pos] != ',' && !isLineEnd(text[pos])) ++pos;
        } else {
            const size_t start = pos;
            while (pos < n && text[pos] != ',' && !isLineEnd(text[pos])) ++pos;
            item = std::string(text.substr(start, pos - start));
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
        }
        items.push_back(std::move(item));
        // Consumes exactly one separator, so "a,,b" keeps its empty middle item.
        if (pos < n && text[pos] == ',') ++pos;
        else pos = skipLineEnd(text, pos);
    }
    return items;
}

// A whole number item within lo..hi.
std::optional<int> readInt(const std::string& item, int lo, int hi) {
    // A value that is unreadable or outside the range gives nothing instead of being clamped,
    // leaving the caller to choose between skipping and a default.
    const auto v = vbValChecked(item);
    if (!v) return std::nullopt;
    const auto whole = vbCLngChecked(*v);
    if (!whole || *whole < lo || *whole > hi) return std::nullopt;
    return *whole;
}

void logSkipped(const std::string& name, const std::string& why) {
    txtDbLog("Formula catalog: row \"" + name + "\" skipped: " + why, "error");
}

}  // namespace

bool ccReadCatalog(const std::string& bytes, MathCatalogTable& table) {
    // Clearing comes first, so a text without the marker leaves an empty table. Skipped rows are
    // logged and do not make the result false.
    table = MathCatalogTable{};
    const auto start = bodyStart(bytes);
    if (!start) return false;
    const std::vector<std::string> items = readItems(bytes, *start);
    // Rows are cut purely by item count: one item too few or too many shifts all rows after it,
    // and an incomplete last row is ignored.
    for (size_t r = 0; r + kItemsPerRow <= items.size(); r += kItemsPerRow) {
        const std::string* it = &items[r];
        std::string name = it[0];
        if (name.empty()) continue;
        const auto code = readInt(it[1], -32768, 32767);
        // This check also keeps the array index at the end of the loop within the span of valid
        // codes.
        if (!code || *code < kMathFirstCode || *code > kMathLastCode) {
            logSkipped(name, "code " + it[1] + " out of range");
            continue;
        }
        // The limits are those of int16_t, so the casts further down lose nothing.
        const auto minArgs = readInt(it[2], -32768, 32767);
        const auto maxArgs = readInt(it[3], -32768, 32767);
        const auto kind = readInt(it[4], -32768, 32767);
        if (!minArgs || !maxArgs || !kind) {
            logSkipped(name, "argument counts or group unreadable");
            continue;
        }
        if (*maxArgs > kMathMaxArgs) {
            logSkipped(name, "more than 9 arguments");
            continue;
        }
        MathCatalogRow row;
        row.starred = 0;
        // "*SUM" is stored as "SUM" with starred set to -1.
        if (name.find('*') != std::string::npos) {
            name.erase(0, 1);
            row.starred = -1;
        }
        row.name = std::move(name);
        row.minArgs = static_cast<int16_t>(*minArgs);
        row.maxArgs = static_cast<int16_t>(*maxArgs);
        row.kind = static_cast<int16_t>(*kind);
        for (int k = 0; k < 6; ++k) {
            // An unreadable argument kind becomes 0 and the row stays, whereas unreadable argument
            // counts drop the row.
            row.argKinds[static_cast<size_t>(k)] =
                static_cast<uint8_t>(readInt(it[5 + k], 0, 255).value_or(0));
        }
        row.text1 = it[11];
        row.text2 = it[12];
        row.text3 = it[13];
        // The code, less the first valid one, is the position in the table, so the order in the
        // file does not matter and a repeated code replaces the earlier row.
        table.rows[static_cast<size_t>(*code - kMathFirstCode)] = std::move(row);
        ++table.count;
    }
    return true;
}

void ccLoadCatalog() {
    const QString folder = suProgramFolder() + QStringLiteral("Data/");
    const QString language = QString::fromStdString(cp::toLower(cp::kDefaultCodePage, LanguageCode));
    QFile file(folder + QStringLiteral("math_") + language + QStringLiteral(".dat"));
    // Tries the language's own file first, such as math_en.dat for "EN", and falls back to
    // math.dat when no language is set or the file cannot be opened.
    if (language.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        file.setFileName(folder + QStringLiteral("math.dat"));
        if (!file.open(QIODevice::ReadOnly)) {
            MathCatalog = MathCatalogTable{};
            txtDbLog("Formula catalog: cannot open " + file.fileName().toStdString(), "error");
            return;
        }
    }
    const QByteArray bytes = file.readAll();
    // The fallback covers opening only: a language file without the marker is logged, and the
    // catalog stays empty.
    if (!ccReadCatalog(bytes.toStdString(), MathCatalog)) {
        txtDbLog("Formula catalog: no \"***\" line in " + file.fileName().toStdString(), "error");
    }
}
