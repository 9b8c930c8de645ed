// The formats table and the format choice of a file.
#include "import/formats.h"

#include <QFile>

#include "core/codec.h"
#include "core/services.h"

std::vector<ExtDbFormat> ExtDbFormatTable;

namespace {

std::string lastThreeLower(const std::string& text) {
    return codecLower(text.size() > 3 ? text.substr(text.size() - 3) : text);
}

}  // namespace

void ieReadDataFormats(const QString& path) {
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
    int32_t found = 0;
    for (size_t i = 0; i < ExtDbFormatTable.size(); ++i)
        if (lastThreeLower(ExtDbFormatTable[i].pattern) == tail) found = static_cast<int32_t>(i);
    return found;
}
