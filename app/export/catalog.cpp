// Reading the export style catalogue (see catalog.h and docs/export.md).
#include "export/catalog.h"

#include <QFile>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"

// Reads the export style catalogue from a file into the program-wide TextOutStyles, with a table
// in the code to fall back on. CatalogReader walks the bytes once from front to back, and
// parseCatalog draws the styles and then the presets from it, in that order because a preset
// refers to a style by its index. toLoadStyleCatalog picks the path, parses into a local catalogue
// and replaces TextOutStyles after full success, so a half-read file does not reach it. The
// variable starts with the built-in styles, so toStylePartNames has names to give before a load.
TextOutCatalog TextOutStyles = toBuiltInCatalog();

namespace {

// Sequential reading of the file's bytes: fields separated by commas or
// line ends (blanks before a value skipped, a value in double quotes may
// hold commas) and whole lines.
class CatalogReader {
public:
    explicit CatalogReader(std::string bytes) : s_(std::move(bytes)) {}

    bool atEnd() const { return i_ >= s_.size(); }

    // The rest of the current line; false at the end of the file.
    bool line(std::string& out) {
        if (atEnd()) return false;
        const size_t end = s_.find_first_of("\r\n", i_);
        out = s_.substr(i_, end == std::string::npos ? std::string::npos : end - i_);
        // Stops on the line end itself and lets skipLineEnd step over it, so the next read starts
        // at the first byte of the following line.
        i_ = end == std::string::npos ? s_.size() : end;
        skipLineEnd();
        return true;
    }

    // One field; false at the end of the file.
    bool field(std::string& out) {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
        if (atEnd()) return false;
        out.clear();
        if (s_[i_] == '"') {
            // A quoted value runs to the next quote, with no way to escape one inside it, and may
            // span line ends. Without a closing quote it takes the rest of the file.
            const size_t close = s_.find('"', i_ + 1);
            const size_t end = close == std::string::npos ? s_.size() : close;
            out = s_.substr(i_ + 1, end - i_ - 1);
            i_ = close == std::string::npos ? s_.size() : close + 1;
            // Anything up to the separator after the closing quote is dropped.
            while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '\r' && s_[i_] != '\n') ++i_;
        } else {
            while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '\r' && s_[i_] != '\n') out += s_[i_++];
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        }
        // Exactly one separator is consumed. After the last field of a line the position is
        // therefore at the next line, which is what lets parseCatalog follow field() with line().
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
        else skipLineEnd();
        return true;
    }

    // Reads one field as a whole number from -1000000 to 1000000. An empty field, trailing
    // characters as in "12x" or a value out of range gives false and leaves out unchanged, though
    // the field is consumed.
    bool number(int32_t& out) {
        std::string f;
        if (!field(f) || f.empty()) return false;
        size_t k = 0;
        try {
            const long v = std::stol(f, &k);
            if (k != f.size() || v < -1000000 || v > 1000000) return false;
            out = static_cast<int32_t>(v);
        } catch (...) {
            return false;
        }
        return true;
    }

private:
    // Steps over one line end at most, "\r\n", "\r" or "\n", so that empty lines are still seen as
    // lines.
    void skipLineEnd() {
        if (i_ < s_.size() && s_[i_] == '\r') ++i_;
        if (i_ < s_.size() && s_[i_] == '\n') ++i_;
    }

    std::string s_;
    // Index of the next unread byte; it moves forward and stays within the size of s_.
    size_t i_ = 0;
};

constexpr int kMaxCatalogEntries = 1000;

bool parseCatalog(CatalogReader& r, TextOutCatalog& out) {
    std::string skipped;
    int32_t styleCount = 0;
    // The first line is a heading and is skipped; the count is checked before the loop relies on
    // it.
    if (!r.line(skipped) || !r.number(styleCount) || styleCount < 0 || styleCount > kMaxCatalogEntries)
        return false;
    for (int32_t k = 0; k < styleCount; ++k) {
        TextOutStyle st;
        int32_t parts = 0, recordPart = 0;
        if (!r.field(st.name) || !r.number(parts) || !r.number(recordPart)) return false;
        if (parts < 0 || parts > kStylePartNames) return false;
        st.partCount = static_cast<int16_t>(parts);
        st.recordPart = recordPart;
        for (int32_t p = 0; p < parts; ++p)
            if (!r.field(st.partNames[static_cast<size_t>(p)])) return false;
        out.styles.push_back(std::move(st));
    }
    int32_t presetCount = 0;
    if (!r.line(skipped) || !r.number(presetCount) || presetCount < 0 || presetCount > kMaxCatalogEntries)
        return false;
    for (int32_t k = 0; k < presetCount; ++k) {
        TextOutPreset pr;
        int32_t unused = 0, style = 0;
        if (!r.number(unused) || !r.field(pr.name) || !r.number(style)) return false;
        // The index counts from 0 into the styles read above, so with 9 styles 0 to 8 are
        // accepted.
        if (style < 0 || static_cast<size_t>(style) >= out.styles.size()) return false;
        const int16_t parts = out.styles[static_cast<size_t>(style)].partCount;
        // A style may have up to 11 part names, but a preset has room for 9 part texts.
        if (parts > kTemplateParts) return false;
        pr.style = static_cast<int16_t>(style);
        if (!r.line(skipped)) return false;
        for (int p = 0; p < parts; ++p) {
            std::string text, line;
            // A flag rather than a test for empty text, so that a leading empty line is kept: the
            // lines "" and "a" give "\r\na".
            bool first = true;
            for (;;) {
                if (!r.line(line)) return false;  // the part never ended
                // Five asterisks at the start of a line end the part; whatever follows them on
                // that line is ignored.
                if (line.compare(0, 5, "*****") == 0) break;
                if (!first) text += "\r\n";
                text += line;
                first = false;
            }
            pr.parts[static_cast<size_t>(p)] = std::move(text);
        }
        out.presets.push_back(std::move(pr));
    }
    return true;
}

TextOutStyle style(const char* name, int32_t recordPart, std::initializer_list<const char*> parts) {
    TextOutStyle st;
    st.name = name;
    st.recordPart = recordPart;
    // partCount serves as the next free index and ends as the number of names; the list must not
    // exceed kStylePartNames.
    for (const char* p : parts) st.partNames[static_cast<size_t>(st.partCount++)] = p;
    return st;
}

}  // namespace

bool toReadStyleCatalog(const QString& path, TextOutCatalog& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    CatalogReader r(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    // Emptied first because parseCatalog appends to the vectors.
    out = TextOutCatalog{};
    return parseCatalog(r, out);
}

TextOutCatalog toBuiltInCatalog() {
    TextOutCatalog c;
    // The position in this list is the template kind, so the order must stay. The number is the
    // index of the per-record part from 0: 3 in "Mail per record" is "Body".
    c.styles = {
        style("HTML file", 1, {"Header", "Per record", "Footer"}),
        style("HTML file per record", 0, {"Each record's page"}),
        style("Text file", 1, {"Header", "Per record", "Footer"}),
        style("Text file per record", 0, {"Each record's file"}),
        style("Document", 1, {"Header", "Per record", "Footer"}),
        style("Document per record", 1, {"Notes", "Each record's document"}),
        style("Clipboard", 1, {"Header", "Per record", "Footer"}),
        style("Mail per record", 3, {"Recipient address", "Recipient name", "Subject", "Body"}),
        style("Mail of all records", 4,
              {"Recipient address", "Recipient name", "Subject", "Body header", "Body per record", "Body footer"}),
    };
    return c;
}

void toLoadStyleCatalog(const QString& programFolder, const std::string& language) {
    // The folder must end with a separator, since "Data/" is appended directly. A language file
    // that exists but is malformed leads to the built-in styles, not to textout.dat.
    QString path = programFolder + QStringLiteral("Data/textout_") + codecToQString(language) + QStringLiteral(".dat");
    if (language.empty() || !QFile::exists(path)) path = programFolder + QStringLiteral("Data/textout.dat");
    TextOutCatalog c;
    if (toReadStyleCatalog(path, c)) {
        TextOutStyles = std::move(c);
        return;
    }
    TextOutStyles = toBuiltInCatalog();
    txtDbLog("The export style catalogue " + glPathText(path) +
                 " is missing or damaged; the built-in styles are used",
             "warning");
}

void toLoadStyleCatalog() { toLoadStyleCatalog(suProgramFolder(), LanguageCode); }

std::vector<std::string> toStylePartNames(int16_t style) {
    if (style < 0 || static_cast<size_t>(style) >= TextOutStyles.styles.size()) return {};
    const TextOutStyle& st = TextOutStyles.styles[static_cast<size_t>(style)];
    return {st.partNames.begin(), st.partNames.begin() + st.partCount};
}
