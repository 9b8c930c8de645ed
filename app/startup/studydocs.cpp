// Reading the study documents.
#include "startup/studydocs.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "core/codec.h"

namespace {

// Strips blanks and tabs from both ends. Text made of nothing else is caught first, because substr
// with npos as its start would throw.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Reads the lines into memory first and then walks them by position. False means info.txt could
// not be opened, as for a plain file among the folders; a short info.txt still counts, with the
// parts it lacks left empty.
bool readDoc(const QString& folder, StudyDoc& doc) {
    QFile f(folder + "/info.txt");
    if (!f.open(QIODevice::ReadOnly)) return false;
    std::vector<std::string> lines;
    while (!f.atEnd()) {
        std::string line = f.readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    size_t i = 0;
    // At the end of the lines this returns false and leaves out as it was, so a missing title
    // stays empty.
    auto next = [&](std::string& out) {
        if (i >= lines.size()) return false;
        out = lines[i++];
        return true;
    };
    std::string line;
    next(doc.title);
    if (next(line)) {
        size_t start = 0;
        // A run of blanks gives empty words, which are dropped without using up one of the
        // kMaxDocTypes places.
        while (start <= line.size() && static_cast<int>(doc.types.size()) < kMaxDocTypes) {
            const size_t sp = line.find(' ', start);
            const std::string word =
                line.substr(start, sp == std::string::npos ? std::string::npos : sp - start);
            if (!word.empty()) doc.types.push_back(codecLower(word));
            if (sp == std::string::npos) break;
            start = sp + 1;
        }
    }
    next(line);  // not used
    std::string details;
    while (next(line) && !line.empty()) details += (details.empty() ? "" : " ") + line;
    doc.details = trim(details) + " ";
    while (next(line) && static_cast<int>(doc.files.size()) < kMaxDocFiles) {
        if (trim(line).empty()) break;
        std::vector<std::string> fields;
        size_t start = 0;
        // "a.pdf, -, Manual" gives the file a.pdf with the caption Manual; a line with fewer than
        // three fields uses its first field for both. One push to each list per line keeps files
        // and captions at equal length, which callers rely on when they index both.
        for (;;) {
            const size_t c = line.find(',', start);
            fields.push_back(trim(line.substr(start, c == std::string::npos ? std::string::npos : c - start)));
            if (c == std::string::npos) break;
            start = c + 1;
        }
        doc.files.push_back(fields[0]);
        doc.captions.push_back(fields.size() >= 3 ? fields[2] : fields[0]);
    }
    return true;
}

}  // namespace

std::vector<StudyDoc> suReadStudyDocs(const QString& docsFolder) {
    std::vector<StudyDoc> docs;
    const QDir dir(docsFolder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : entries) {
        // The limit counts documents read, so skipped entries do not use it up.
        if (static_cast<int>(docs.size()) >= kMaxStudyDocs) break;
        StudyDoc doc;
        doc.folder = name.toStdString();
        if (readDoc(dir.filePath(name), doc)) docs.push_back(std::move(doc));
    }
    return docs;
}

// Ten documents give 3; seven or fewer give 0, which leaves nothing to scroll.
int suDocsScrollMax(int count) { return std::clamp(count - 7, 0, 1000); }
