// The action catalog reader: comma-separated items (texts may stand in
// double quotes) and whole lines, read in the order the entries give.
#include "catalog.h"

#include <QFile>
#include <QFileInfo>

#include "codepages.h"
#include "core/codec.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"

// Reads the action catalog from disk into one shared vector and looks actions up in it by key.
// Loading picks the file for the language, lets the reader build a separate list through a cursor
// over the file's bytes, then moves that list into ActionCatalog. Until the load has run the
// vector is empty and each lookup gives -1. Lookups return positions in the vector, so an index
// holds only until the next load.
std::vector<ActionDef> ActionCatalog;

namespace {

// Reads items and lines from the bytes of a file, as comma-separated input
// does: an item ends at a comma or a line end; a quoted item runs to its
// closing quote and whatever follows it up to the comma or line end is
// dropped; an unquoted item loses its surrounding blanks.
class ItemReader {
public:
    explicit ItemReader(std::string bytes) : s_(std::move(bytes)) {}

    bool atEnd() const { return pos_ >= s_.size(); }
    // True when only blanks and line ends remain.
    bool onlyBlankLeft() const {
        for (size_t i = pos_; i < s_.size(); ++i)
            if (s_[i] != ' ' && s_[i] != '\t' && s_[i] != '\r' && s_[i] != '\n') return false;
        return true;
    }

    // The rest of the current line (without its line end).
    bool line(std::string& out) {
        if (atEnd()) return false;
        const size_t end = s_.find_first_of("\r\n", pos_);
        out = s_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
        pos_ = end == std::string::npos ? s_.size() : end;
        skipLineEnd();
        return true;
    }

    // Takes one item and exactly one delimiter after it, a comma or a line end, so the next call
    // starts on the following item. From "a, b" x,next the first call gives a, b and drops the x;
    // the second gives next. A quoted item may span lines, has no escape for a quote inside it,
    // and runs to the end of the file when unclosed. False means no bytes were left; an empty item
    // still gives true.
    bool item(std::string& out) {
        while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
        if (atEnd()) return false;
        out.clear();
        if (s_[pos_] == '"') {
            const size_t close = s_.find('"', pos_ + 1);
            const size_t stop = close == std::string::npos ? s_.size() : close;
            out = s_.substr(pos_ + 1, stop - pos_ - 1);
            pos_ = close == std::string::npos ? s_.size() : close + 1;
            while (!atEnd() && s_[pos_] != ',' && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
        } else {
            const size_t end = s_.find_first_of(",\r\n", pos_);
            out = txtTrimBlanks(s_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_));
            pos_ = end == std::string::npos ? s_.size() : end;
        }
        if (!atEnd() && s_[pos_] == ',')
            ++pos_;
        else
            skipLineEnd();
        return true;
    }

private:
    // Takes one CR, LF or CR LF pair and no more, so that an empty line still counts as a line of
    // its own.
    void skipLineEnd() {
        if (!atEnd() && s_[pos_] == '\r') ++pos_;
        if (!atEnd() && s_[pos_] == '\n') ++pos_;
    }

    std::string s_;
    size_t pos_ = 0;
};

int16_t itemNumber(const std::string& text) {
    // Clamped before the cast, which would otherwise wrap: 65537 would become 1, but gives 32767,
    // which the parameter count check refuses.
    const int32_t n = repSafeLong(ccVal(text));
    return static_cast<int16_t>(std::clamp<int32_t>(n, -32768, 32767));
}

}  // namespace

bool bbReadActionCatalog(const QString& path, std::vector<ActionDef>& entries, std::string& error) {
    entries.clear();
    error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "The action catalog " + glPathText(path) + " cannot be read.";
        return false;
    }
    ItemReader in(file.readAll().toStdString());
    const std::string where = "The action catalog " + glPathText(path);
    std::string line;
    bool header = true;
    // Skips free text up to a line that is exactly "***"; blanks around the stars would keep it
    // from matching.
    while (header && in.line(line))
        if (line == "***") header = false;
    if (header) {
        error = where + " has no \"***\" line.";
        return false;
    }
    // Entries are added only when complete, so with 4 in the list the message names entry 5 and
    // the partial one is dropped.
    auto cut = [&](size_t index) {
        error = where + " ends inside entry " + std::to_string(index + 1) + ".";
        return false;
    };
    // Trailing blank lines must end the loop here, since item() would read them as empty items of
    // a further entry.
    while (!in.onlyBlankLeft()) {
        if (entries.size() >= static_cast<size_t>(kActionCatalogSlots)) {
            error = where + " holds more than " + std::to_string(kActionCatalogSlots) + " entries.";
            return false;
        }
        ActionDef d;
        std::string needs, count;
        if (!in.item(needs) || !in.item(d.group) || !in.item(d.helpTopic) || !in.item(d.key) ||
            !in.item(d.name) || !in.item(count))
            return cut(entries.size());
        d.needsRecord = itemNumber(needs);
        d.paramCount = itemNumber(count);
        // Must come before the parameter loop, which uses the count to index arrays of
        // kActionMaxParams elements.
        if (d.paramCount < 0 || d.paramCount > kActionMaxParams) {
            error = where + ": the entry \"" + d.key + "\" has " + count + " parameters (at most " +
                    std::to_string(kActionMaxParams) + ").";
            return false;
        }
        // The flags are read in this order: "-*Name" is hidden and has a result, while "*-Name"
        // only has a result and keeps its dash.
        if (!d.name.empty() && d.name[0] == '-') {
            d.name.erase(0, 1);
            d.hidden = -1;
        }
        if (!d.name.empty() && d.name[0] == '*') {
            d.name.erase(0, 1);
            d.hasResult = 1;
            // The count item has already taken its delimiter, so this reads the rest of its line
            // after a comma, or the whole next line after a line end.
            if (!in.line(line)) return cut(entries.size());
            d.resultDescription = txtTrimBlanks(line);
            if (!d.resultDescription.empty() && d.resultDescription[0] == '!') {
                d.resultDescription.erase(0, 1);
                d.resultRequired = 1;
            }
        }
        for (int j = 0; j < d.paramCount; ++j) {
            std::string kind;
            if (!in.item(kind) || !in.item(d.paramCaption[static_cast<size_t>(j)]) ||
                !in.item(d.paramDescription[static_cast<size_t>(j)]))
                return cut(entries.size());
            d.paramKind[static_cast<size_t>(j)] = itemNumber(kind);
            std::string& caption = d.paramCaption[static_cast<size_t>(j)];
            if (!caption.empty() && caption[0] == '!') {
                caption.erase(0, 1);
                d.paramRequired[static_cast<size_t>(j)] = 1;
            }
            if (d.paramKind[static_cast<size_t>(j)] == kParChoice &&
                !in.item(d.paramChoices[static_cast<size_t>(j)]))
                return cut(entries.size());
        }
        entries.push_back(std::move(d));
        // The line is dropped whatever it holds, so two entries without a separator between them
        // would lose the start of the second.
        if (!in.atEnd()) in.line(line);  // the separator before the next entry
    }
    return true;
}

QString bbActionCatalogPath(const QString& dataFolder, const std::string& language) {
    QString folder = dataFolder;
    if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
    if (!language.empty()) {
        const QString own = folder + "duvor_" + QString::fromStdString(language) + ".dat";
        QFile probe(own);
        // The file is opened as a test, so one that exists but cannot be read also falls back to
        // the common catalog.
        if (QFileInfo(own).isFile() && probe.open(QIODevice::ReadOnly)) return own;
    }
    return folder + "duvor.dat";
}

bool bbLoadActionCatalog() {
    std::string error;
    std::vector<ActionDef> entries;
    const bool ok = bbReadActionCatalog(bbActionCatalogPath(suProgramFolder() + "Data", cp::toLower(cp::kDefaultCodePage, LanguageCode)), entries, error);
    // Moved in even after a fault, so the entries read before it remain usable.
    ActionCatalog = std::move(entries);
    if (!ok) suMsgBox(error, vbCritical);
    return ok;
}

int32_t bbFindAction(const std::string& key) {
    const int page = codecCodePage();
    const std::string wanted = cp::toLower(page, key);
    // Both keys are lowered in the database's code page; with duplicate keys the first entry in
    // file order wins.
    for (size_t i = 0; i < ActionCatalog.size(); ++i)
        if (cp::toLower(page, ActionCatalog[i].key) == wanted) return static_cast<int32_t>(i);
    return -1;
}
