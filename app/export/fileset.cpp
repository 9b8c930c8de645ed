// File sets (see fileset.h).
#include "export/fileset.h"

#include <QDir>
#include <QFileInfo>

#include "core/codec.h"
#include "core/mask.h"
#include "core/textroutines.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "persist/filevalue.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "records/paramtexts.h"
#include "records/queries.h"
#include "records/recaccess.h"
#include "records/selection.h"


namespace {

// Turns the rule lines of a file set into a list of paths, and turns a template's older attachment
// keys into such lines. toAddFilesetFiles runs both halves in order: toUpgradeFileset may write
// the "fileset" key, then toCreateFileset reads it, splits it into lines and fields and picks a
// branch by kind. Attachments are written out by addRecordAttachments, files already on disk are
// listed by addDiskFiles, and both append to the caller's list until full says stop. A query adds
// no path itself: it puts more lines at the end of the work list.
constexpr int32_t kAttachmentField = -10;
// "The template's file set names a stored query (id [*]) that no longer exists; ..."
constexpr int16_t kMissingQueryText = 9740;

// Only a CR LF pair ends a line. Empty text gives one empty line, and text ending in CR LF gives
// an empty last line; callers skip both.
std::vector<std::string> splitFilesetLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // At the last line end is text.size(), so start moves beyond the size and the loop stops.
        start = end + 2;
    }
    return lines;
}

// Gives one field more than there are separators, so the result is never empty; two separators in
// a row give an empty field.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(fileSetSeparator(), start);
        if (at == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + fileSetSeparator().size();
    }
}

// Paths that were in the list before the call count towards the limit too.
bool full(const std::vector<QString>& files) { return files.size() >= kMaxFilesetFiles; }

// The attachments of record whose names fit mask, written out.
void addRecordAttachments(const RecordRec& record, const std::string& mask, std::vector<QString>& files) {
    const std::string att = adGetData(record, kAttachmentField);
    const int32_t n = ParGetNum(att, "filen");
    // The limit is tested before each file, so nothing is written out that the list could no
    // longer take.
    for (int32_t k = 0; k < n && !full(files); ++k) {
        const std::string name = neShownFileName(ParGet(att, "file" + std::to_string(k) + "addedfrom"));
        if (!glMaskMatch(name, mask, true)) continue;
        const QString path = neSaveFileValue(att, k, QString(), kExtractTryOldName);
        // An empty path means nothing was written for this attachment; it is left out and the next
        // one is tried.
        if (!path.isEmpty()) files.push_back(path);
    }
}

// The files on disk that pattern names (its folder, wildcards in its name).
void addDiskFiles(const std::string& pattern, const std::string& mask, std::vector<QString>& files) {
    // A file has to pass two filters: the wildcard in the pattern's own name part, then the mask.
    // A pattern "*.pdf" with the mask "a*" takes a1.pdf but not b1.pdf.
    const QString qpattern = codecToQString(pattern);
    const QString folder = glFolderPart(qpattern);
    const QString wild = glFileName(qpattern);
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names =
        dir.entryList(wild.isEmpty() ? QStringList{} : QStringList{wild}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (full(files)) return;
        // Folder and name are joined with nothing between them, so this relies on glFolderPart
        // keeping the closing separator.
        if (glMaskMatch(codecFromQString(name), mask, true)) files.push_back(folder + name);
    }
}

}  // namespace

// Works through the lines as a queue that can grow while it is read. Paths are appended one by
// one, so those found before an exception stay in files.
void toCreateFileset(const std::string& spec, const RecordRec& record, std::vector<QString>& files,
                     const VarFrame& vars, std::set<std::string>* missingTold) {
    std::vector<std::string> lines = splitFilesetLines(spec);
    try {
        // The size is read anew on each pass because a query line appends to lines. With 3 lines
        // and a query finding 5 records, the loop runs over 8. It still ends, since the appended
        // rec_by_id lines append nothing themselves.
        for (size_t i = 0; i < lines.size() && !full(files); ++i) {
            if (lines[i].find(fileSetSeparator()) == std::string::npos) continue;
            std::vector<std::string> f = splitFields(lines[i]);
            // A short line gets empty fields for what it lacks, and fields after the fourth are
            // dropped, so the indexes 1 to 3 below exist. f holds copies, so kind, arg and mask
            // stay valid when lines grows.
            f.resize(4);
            const std::string& kind = f[1];
            const std::string& arg = f[2];
            const std::string& mask = f[3];
            if (kind == "current_rec") {
                addRecordAttachments(record, mask, files);
            } else if (kind == "rec_by_id") {
                RecordRec other;
                const int32_t id = static_cast<int32_t>(std::atol(arg.c_str()));
                if (id <= 0) continue;
                // A record named by id is read with the current user's rights.
                neLoadAdRec(id, other, false, false);
                // The id is compared because other starts out empty: only a record that was really
                // loaded carries the id asked for.
                if (other.id == id && !other.unavailable && adRecordAccessLevel(other, 0, CurrentUserIndex, -1) > 0)
                    addRecordAttachments(other, mask, files);
            } else if (kind == "file") {
                addDiskFiles(arg, mask, files);
            } else if (kind == "recs_by_query") {
                const int16_t q = adQueryIndexById(static_cast<int32_t>(std::atol(arg.c_str())), true);
                if (q < 0) {
                    // The template outlived its query: the user can mend the
                    // file set, so the sentence names the query it lacks.
                    if (!missingTold || missingTold->insert(arg).second)
                        suMsgBox(glMsgArg(txtGet(kMissingQueryText, 0), arg), vbOKOnly | vbExclamation);
                    continue;
                }
                int32_t count = 0;
                std::vector<int32_t> ids, order;
                adQueryRecordIds(q, count, ids, order, vars, record, kNoAnswer, kNoAnswer);
                // The new lines carry this line's mask, so it filters the attachments of each
                // record found. They go through the rec_by_id branch and so through its access
                // check.
                for (int32_t k = 0; k < count && k < static_cast<int32_t>(ids.size()); ++k)
                    lines.push_back("-" + fileSetSeparator() + "rec_by_id" + fileSetSeparator() +
                                    std::to_string(ids[static_cast<size_t>(k)]) + fileSetSeparator() + mask);
            }
        }
    } catch (const std::exception& e) {
        // The files gathered so far still go; the fault is logged, not shown.
        suReportFault("toCreateFileset", e.what());
    }
}

// The upgrade has to come first, as it may fill the key read next. settings is the caller's own
// text and keeps the new "fileset".
void toAddFilesetFiles(const RecordRec& record, std::string& settings, std::vector<QString>& files,
                       const VarFrame& vars, std::set<std::string>* missingTold) {
    toUpgradeFileset(settings);
    toCreateFileset(ParGet(settings, "fileset"), record, files, vars, missingTold);
}

// A fileset that is already filled wins over the older keys, so calling this again after a
// conversion adds no line twice.
void toUpgradeFileset(std::string& settings) {
    if (!ParGet(settings, "fileset").empty()) return;
    std::string spec;
    const auto add = [&spec](const std::string& line) { spec += (spec.empty() ? "" : "\r\n") + line; };
    for (const std::string& raw : splitFilesetLines(ParGet(settings, "mail_add_files"))) {
        if (raw.empty()) continue;
        const size_t gt = raw.find('>');
        if (gt != std::string::npos) {
            suMsgBox(glMsgArg(txtGet(2246, 3), txtTrimBlanks(raw.substr(0, gt))), vbOKOnly | vbExclamation);
            continue;
        }
        add("-" + fileSetSeparator() + "file" + fileSetSeparator() + raw + fileSetSeparator() + "*");
    }
    // The two separators in a row leave the argument empty, which keeps "*" in the fourth field,
    // where the mask is read.
    if (ParGetNum(settings, "mail_add_rec_att") != 0)
        add("-" + fileSetSeparator() + "current_rec" + fileSetSeparator() + fileSetSeparator() + "*");
    ParSet(settings, "fileset", spec);
}
