// Export runs (see run.h).
#include "export/run.h"

#include <QClipboard>
#include <algorithm>
#include <set>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/counted.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/joboutcome.h"
#include "core/sysnames.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/progress.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "dialogs/filedialogs.h"
#include "export/charset.h"
#include "export/docwriter.h"
#include "export/expander.h"
#include "export/fileset.h"
#include "export/mailconnect.h"
#include "export/tagged.h"
#include "formula/formulahost.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/openfront.h"
#include "persist/storewatch.h"
#include "records/services.h"
#include "records/textexpand.h"
#include "ui/fileutil.h"
#include "ui/urlopen.h"

namespace {

// "The file was saved as [*]. No program ... opens it. Open its folder?"
constexpr int16_t kSavedNotOpenedText = 7470;
// Line 2: "record [*]", how a mail's summary names the record it was for.
constexpr int16_t kMailOriginText = 9742;
// The end of a run that writes files: records exported, records left out,
// why, where the output was written.
constexpr int16_t kFileRunTexts = 8700;

// The record list published while a run works.
struct PublishedRun {
    int32_t formId = 0;
    int32_t count = 0;
    std::vector<int32_t> ids;
};
PublishedRun& publishedRun() {
    static PublishedRun run;
    return run;
}

// Resets the published list and closes the progress panel when the run
// ends, also by an exception.
struct RunEnd {
    ~RunEnd() {
        publishedRun().count = 0;
        publishedRun().ids.clear();
        mwProgress(200, "");
    }
};

// What every expansion of one run shares.
struct RunFrame {
    std::vector<RecordRec>& records;
    int32_t count;
    TextOutTemplate& t;
    const VarFrame& vars;
    ExpandOptions options;
    // The missing queries of the file set already told in this run.
    std::set<std::string> missingQueriesTold;
    // How a run that writes files ended (kinds 0 to 5), told once at its
    // end: the records whose output reached the disk, those left out, the
    // file written (or the one that stopped the run), the unfit letters.
    JobEnd end = JobEnd::Done;
    std::string error;
    QString file;
    int32_t exported = 0;
    int32_t leftOut = 0;
    bool opened = false;
    QString unfit;

    std::string part(int index, int32_t entry) const {
        return toExpandText(t.parts[static_cast<size_t>(index)], records[static_cast<size_t>(entry)], vars,
                            options);
    }
};

void runProgress(int32_t j, int32_t n) { mwProgress(n > 0 ? double(j) / n * 100 : 0, ""); }

// A file of the run did not reach the disk (error: the system's error):
// the run stops there, a full disk named as such, and the run's last
// message says so; the database log keeps the sentence.
void fileFailed(RunFrame& r, const QString& path, int error) {
    r.end = neIsDiskFullError(error) ? JobEnd::DiskFull : JobEnd::Failed;
    r.error = suFileFailureReason(path, error);
    r.file = path;
    txtDbLog("Export failed: " + suFileNotSavedText(path, error), "error", true);
}

// Whether the run may write path (glCanWriteFile); a refusal stops the run.
bool canWrite(RunFrame& r, const QString& path) {
    int error = 0;
    if (glCanWriteFile(path, true, &error)) return true;
    fileFailed(r, path, error);
    return false;
}

// Writes an output file whole (core/safewrite.h); a failure stops the run.
bool writeBytes(RunFrame& r, const QString& path, const std::string& bytes) {
    std::string failure;
    int error = 0;
    if (suWriteFileWhole(path, bytes, "Export", true, &failure, &error)) return true;
    fileFailed(r, path, error);
    return false;
}

// Opens a written file with the desktop's program for it. When none opens
// it (no program set for the kind), the message names the file's full path
// and offers to open the folder that holds it.
void openOrTell(const QString& path) {
    if (uiOpenUrl(path)) return;
    const QFileInfo info(path);
    const std::string shown = glPathText(QDir::toNativeSeparators(info.absoluteFilePath()));
    if (suMsgBox(glMsgArg(txtGet(kSavedNotOpenedText, 0), shown) + "\r\n\r\n" + txtGet(kSavedNotOpenedText, 1),
                 vbYesNo | vbInformation) == vbYes)
        uiOpenUrl(info.absolutePath());
}

void openUnlessNoOpen(RunFrame& r, const QString& path) {
    if (ParGetNum(r.t.settings, "noopen") != 0) return;
    openOrTell(path);
    r.opened = true;
}

// Kinds 0 and 2: header, a body per record and the footer into one file.
void runOneFile(RunFrame& r, const std::string& path) {
    const QString qpath = QString::fromStdString(path);
    if (!canWrite(r, qpath)) return;
    std::string out = r.part(0, 0);
    for (int32_t j = 0; j < r.count; ++j) {
        runProgress(j, r.count);
        out += r.part(1, j);
    }
    out += r.part(2, 0);
    // A letter the chosen character set lacks is never written as "?".
    const std::string charset = toOutputCharset(r.t);
    if (const QString unfit = toOutputUnfit(out, charset); !unfit.isEmpty()) {
        r.unfit = toOutputUnfitText(unfit, charset);
        r.file = qpath;
        return;
    }
    out = toDeclareHtmlCharset(std::move(out), charset, path);
    if (!writeBytes(r, qpath, toEncodeOutput(std::move(out), charset))) return;
    r.exported = r.count;
    r.file = qpath;
    openUnlessNoOpen(r, qpath);
}

// Kinds 1 and 3: a file per record and an index page linking them. With
// expressions, path is the pattern in the database's text (letters it
// lacks marked); folder and base are the system's.
void runFilePerRecord(RunFrame& r, const std::string& path, const std::string& folder, const std::string& base,
                      bool hasExpressions, const std::string& ext) {
    const std::string indexPath = hasExpressions ? folder + "index.html" : folder + base + ".html";
    const QString qindex = QString::fromStdString(indexPath);
    if (!canWrite(r, qindex)) return;
    SafeFile index(qindex);
    if (!index.open()) {
        fileFailed(r, qindex, index.systemError());
        return;
    }
    const std::string charset = toOutputCharset(r.t);
    index.write(("<H2>" + std::to_string(r.count) + " File(s) Created:</H1>\r\n").c_str());
    for (int32_t j = 0; j < r.count; ++j) {
        runProgress(j, r.count);
        std::string file;
        if (hasExpressions) {
            ExpandOptions o = r.options;
            o.fileValues = true;
            file = toExpandText(path, r.records[static_cast<size_t>(j)], r.vars, o);
            if (!toRecordPathInside(path, file)) {
                txtDbLog("Export: the file of record " + std::to_string(r.records[static_cast<size_t>(j)].id) +
                             " would leave the output folder and is skipped: " + file,
                         "error");
                ++r.leftOut;
                continue;
            }
        } else {
            file = folder + "rec" + std::to_string(j + 1) + "." + ext;
        }
        const std::string line = toEncodeOutput(
            "<a href=\"" + glFileName(file) + "\" target=_blank>" + glFileBaseName(file) + "</a><br>\r\n", charset);
        // A line the index page could not take ends the run (told once, as
        // the index page not saved).
        if (index.write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size())) break;
        // A name made from the record's values holds them in the database's
        // text store, the path's own letters marked; the folder and a plain
        // name are the system's.
        const QString qfile = hasExpressions ? codecMarkedToQString(file) : QString::fromStdString(file);
        if (!canWrite(r, qfile)) break;
        const std::string page = r.part(0, j);
        if (const QString unfit = toOutputUnfit(page + file, charset); !unfit.isEmpty()) {
            r.unfit = toOutputUnfitText(unfit, charset);
            r.file = qfile;
            break;
        }
        // A page that did not reach the disk ends the run (told once).
        if (!writeBytes(r, qfile, toEncodeOutput(toDeclareHtmlCharset(page, charset, file), charset))) return;
        ++r.exported;
    }
    if (!index.commit()) {
        // The pages written stay; the run's end names the index page.
        if (r.end == JobEnd::Done && r.unfit.isEmpty()) fileFailed(r, qindex, index.systemError());
        return;
    }
    // A run stopped at a record's file still opens the index of what it
    // wrote; its last message names the file that stopped it.
    if (r.end == JobEnd::Done && r.unfit.isEmpty()) r.file = qindex;
    openUnlessNoOpen(r, qindex);
}

bool saveDocument(RunFrame& r, OdfDocSink& sink, const QString& path) {
    std::string failure;
    int error = 0;
    if (sink.save(path, failure, &error)) return true;
    fileFailed(r, path, error);
    return false;
}

// Kind 4: one document, saved at the output path as ".odt" and opened.
void runDocument(RunFrame& r, const std::string& folder, const std::string& base) {
    OdfDocSink sink;
    toWriteTagged(sink, r.part(0, 0));
    for (int32_t j = 0; j < r.count; ++j) {
        runProgress(j, r.count);
        toWriteTagged(sink, r.part(1, j));
    }
    toWriteTagged(sink, r.part(2, 0));
    const QString target = QString::fromStdString(folder + base + ".odt");
    if (!canWrite(r, target)) return;
    if (!saveDocument(r, sink, target)) return;
    r.exported = r.count;
    r.file = target;
    // The document opens in the desktop's word processor.
    openOrTell(target);
    r.opened = true;
}

// Kind 5: a document per record, named folder + base + (j + 1) + ".odt".
void runDocumentPerRecord(RunFrame& r, const std::string& folder, const std::string& base) {
    for (int32_t j = 0; j < r.count; ++j) {
        runProgress(j, r.count);
        OdfDocSink sink;
        toWriteTagged(sink, r.part(1, j));
        const QString target = QString::fromStdString(folder + base + std::to_string(j + 1) + ".odt");
        if (!saveDocument(r, sink, target)) return;
        ++r.exported;
        r.file = QFileInfo(target).absolutePath();
    }
}

// "1 record copied to the clipboard." / "n records copied ...".
constexpr int16_t kCopiedTexts = 7613;

// Kind 6: the parts joined onto the clipboard.
void runClipboard(RunFrame& r, bool testMode) {
    std::string text = r.part(0, 0);
    for (int32_t j = 0; j < r.count; ++j) text += r.part(1, j);
    text += r.part(2, 0);
    if (QClipboard* clip = QGuiApplication::clipboard()) {
        clip->clear();
        clip->setText(codecToQString(text));
    }
    if (testMode) {
        suMsgBox(txtGet(1760, 0) + text, vbOKOnly | vbInformation);
        return;
    }
    if (frontHooks().beep) frontHooks().beep();
    // The beep alone is easily missed: the status line says what was copied.
    if (const auto& status = toStatusLine())
        status(r.count == 1 ? txtGet(kCopiedTexts, 0) : glMsgArg(txtGet(kCopiedTexts, 1), r.count));
}

// The mail kinds' progress: forced, between 30 % and 90 % over the records.
void mailProgress(int32_t j, int32_t n) { mwProgress(n > 0 ? double(j) / n * 60 + 30 : 30, "", true); }

std::vector<std::string> attachmentBytes(const std::vector<QString>& paths) {
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (const QString& p : paths) out.push_back(codecFromQString(p));
    return out;
}

void sendMail(const std::string& settings, OutgoingMail mail) {
    if (mailHooks().send) mailHooks().send(settings, mail);
}

void endMailing(const std::string& settings) {
    if (mailHooks().end) mailHooks().end(settings);
}

void warnLeftOut(size_t leftOut, size_t limit, const std::string& where) {
    if (leftOut == 0) return;
    txtDbLog("Export mail: " + glMsgCount("[*] attachment|[*] attachments", static_cast<int64_t>(leftOut)) + " " + where +
                 " left out (at most " +
                 std::to_string(limit) + ")",
             "warning");
}

// The body text of record j without its file tags and the files it sends:
// the tagged files, then the template's file set for the record.
std::string mailPart(RunFrame& r, int part, int32_t j, std::vector<QString>& files) {
    std::string body = toAttachFileTags(r.part(part, j), files);
    toAddFilesetFiles(r.records[static_cast<size_t>(j)], r.t.settings, files, r.vars, &r.missingQueriesTold);
    return body;
}

// The record a mail was made for, as the mailing's summary names it: its
// title in quotes before "record <id>" when its form gives one.
std::string mailOrigin(const RecordRec& record) {
    std::string origin = glMsgArg(txtGetOr(kMailOriginText, 2, "record [*]"), record.id);
    const std::string title = txtTrimBlanks(viewsRecordTitle(record));
    return title.empty() ? origin : "\"" + title + "\" (" + origin + ")";
}

// The addresses, subject, sender and blind copies of a mail, for entry.
OutgoingMail mailHead(RunFrame& r, int32_t entry) {
    const RecordRec& record = r.records[static_cast<size_t>(entry)];
    OutgoingMail mail;
    mail.to = r.part(0, entry);
    mail.toName = r.part(1, entry);
    mail.subject = r.part(2, entry);
    mail.from = ParGetExpanded(r.t.settings, "smtp_from", record, r.vars);
    mail.bcc = ParGetExpanded(r.t.settings, "mail_bcc", record, r.vars);
    mail.origin = mailOrigin(record);
    return mail;
}

// Kind 7: a mail per record; part 3 is the body.
void runMailPerRecord(RunFrame& r) {
    mwProgress(10, "", true);
    if (!toConnectMail(r.t.settings, r.records[0], r.vars, false)) return;
    for (int32_t j = 0; j < r.count; ++j) {
        mailProgress(j, r.count);
        std::vector<QString> files;
        std::string body = mailPart(r, 3, j, files);
        OutgoingMail mail = mailHead(r, j);
        mail.body = std::move(body);
        mail.attachments = attachmentBytes(files);
        sendMail(r.t.settings, std::move(mail));
    }
    endMailing(r.t.settings);
}

// Kind 8: one mail of all records; part 3 heads the body, part 4 is each
// record's share of it and part 5 ends it.
void runMailOfAll(RunFrame& r) {
    mwProgress(10, "", true);
    if (!toConnectMail(r.t.settings, r.records[0], r.vars, false)) return;
    std::string collected;
    std::vector<QString> combined;
    size_t leftOut = 0;
    for (int32_t j = 0; j < r.count; ++j) {
        mailProgress(j, r.count);
        std::vector<QString> files;
        collected += mailPart(r, 4, j, files);
        const size_t room = kMaxCombinedAttachments - combined.size();
        const size_t take = std::min(room, files.size());
        combined.insert(combined.end(), files.begin(), files.begin() + static_cast<std::ptrdiff_t>(take));
        leftOut += files.size() - take;
    }
    warnLeftOut(leftOut, kMaxCombinedAttachments, "of the mail of all records");
    OutgoingMail mail = mailHead(r, 0);
    mail.body = r.part(3, 0);
    mail.body += collected;
    mail.body += r.part(5, 0);
    mail.attachments = attachmentBytes(combined);
    sendMail(r.t.settings, std::move(mail));
    endMailing(r.t.settings);
}

bool hasDotDotStep(std::string_view rest) {
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = rest.size();
        if (rest.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The file a run without an output path writes, chosen in the save dialog
// (the template's name and extension in the documents folder proposed);
// "" when the user cancels.
std::string chooseOutputFile(const TextOutTemplate& t) {
    const std::string ext = toOutputExtension(t);
    const std::string proposal = sysSpecialFolder(kFolderDocuments).toStdString() +
                                 (t.name.empty() ? std::string("out") : codecToQString(t.name).toStdString()) + "." +
                                 ext;
    const std::string chosen = suSaveFileDialog("*." + ext + "| *." + ext, "", proposal, false);
    return chosen == "cancel" ? std::string() : chosen;
}

// How a run that writes files ended, for its last message: done (not told
// when the output was opened for the user, which answers the run, nor in
// the template editor's preview), stopped by a full disk or another error
// with the file that stopped it left as it was, the records exported and
// those left out and why.
JobOutcome fileRunOutcome(const RunFrame& r, bool testMode) {
    JobOutcome o;
    o.name = jobName(JobName::Export);
    o.end = r.unfit.isEmpty() ? r.end : JobEnd::Failed;
    o.error = r.error;
    if (!r.file.isEmpty()) o.wrote = glPathText(QDir::toNativeSeparators(QFileInfo(r.file).absoluteFilePath()));
    // The unfit letters' sentence says itself that nothing was written.
    // Nothing written, no file of that name now means none was there
    // before either: there is nothing "as it was" to speak of.
    if (o.end != JobEnd::Done && r.unfit.isEmpty())
        o.kept = r.file.isEmpty() || QFileInfo::exists(r.file) ? JobKept::Nothing : JobKept::NoFile;
    o.counts.push_back({txtGetOr(kFileRunTexts, 0, "Records exported: [*]."), r.exported});
    if (r.leftOut > 0) {
        o.counts.push_back({txtGetOr(kFileRunTexts, 1, "Records left out: [*]."), r.leftOut, true});
        o.refusedWhy = txtGetOr(kFileRunTexts, 2, "their files would leave the output folder (the database log names each)");
    }
    if (o.end == JobEnd::Done && !o.wrote.empty()) o.lines.push_back(glMsgArg(txtGetOr(kFileRunTexts, 3, "Written to [*]."), o.wrote));
    o.quietWhenDone = r.opened || testMode;
    return o;
}

// Tells the end of a run that writes files through the one routine for a
// job's last message; letters the chosen character set lacks are named
// after it (a text of the system: the database may lack them too).
void tellFileRunEnd(const RunFrame& r, bool testMode) {
    const JobOutcome o = fileRunOutcome(r, testMode);
    if (r.unfit.isEmpty()) {
        jobTellOutcome(o);
        return;
    }
    const JobMessage m = jobOutcomeMessage(o);
    suMsgBoxText(codecToQString(m.text) + QStringLiteral("\r\n") + r.unfit, vbOKOnly | m.icon);
}

}  // namespace

bool toWritesFile(int16_t kind) { return kind >= 0 && kind <= 5; }

std::string toOutputExtension(const TextOutTemplate& t) {
    if (t.kind == 4 || t.kind == 5) return "odt";
    const std::string ext = ParGet(t.settings, "ext");
    return ext.empty() ? std::string("txt") : ext;
}

bool toRecordPathInside(const std::string& pattern, const std::string& expanded) {
    if (expanded.empty() || glFileName(expanded).empty()) return false;
    const std::string anchor = glFolderPart(std::string_view(pattern).substr(0, pattern.find('[')));
    if (expanded.compare(0, anchor.size(), anchor) != 0) return false;
    const std::string_view rest = std::string_view(expanded).substr(anchor.size());
    if (anchor.empty() && (rest.front() == '/' || rest.front() == '\\' || rest.find(':') != std::string_view::npos))
        return false;
    return !hasDotDotStep(rest);
}

std::string toAttachFileTags(const std::string& text, std::vector<QString>& attachments) {
    static constexpr std::string_view kOpen = "<FILE=";
    attachments.clear();
    std::string rest;
    rest.reserve(text.size());
    size_t at = 0, leftOut = 0;
    while (true) {
        const size_t open = text.find(kOpen, at);
        if (open == std::string::npos) break;
        const size_t close = text.find('>', open + kOpen.size());
        if (close == std::string::npos) break;
        rest.append(text, at, open - at);
        at = close + 1;
        const std::string value = text.substr(open + kOpen.size(), close - open - kOpen.size());
        const int32_t id = ParGetNum(value, "file_id");
        if (id <= 0 || !neIsFileElement(id)) continue;
        if (attachments.size() >= kMaxTaggedAttachments) {
            ++leftOut;
            continue;
        }
        QString name = neStoredFileName(ParGet(value, "file_addedfrom"));
        if (name == QLatin1String(".") || name == QLatin1String("..")) name.clear();
        const QString path = txtFreeFileName(suSessionTempFolder() + "att_" + name);
        if (fileValueHooks().writeStoredFile) fileValueHooks().writeStoredFile(id, path);
        attachments.push_back(path);
    }
    rest.append(text, at, std::string::npos);
    warnLeftOut(leftOut, kMaxTaggedAttachments, "of one text");
    return rest;
}

std::function<void(const std::string&)>& toStatusLine() {
    static std::function<void(const std::string&)> status;
    return status;
}

bool toExportRunRecords(int32_t& formId, std::vector<int32_t>& ids) {
    const PublishedRun& run = publishedRun();
    if (run.count <= 0) return false;
    formId = run.formId;
    ids.assign(run.ids.begin(), run.ids.begin() + run.count);
    return true;
}

void toRunTemplate(const std::string& givenPath, std::vector<RecordRec>& records, int32_t count,
                   TextOutTemplate& t, const VarFrame& vars, bool testMode) {
    std::string outputPath = givenPath;
    if (toWritesFile(t.kind) && glFileBaseName(outputPath).empty()) {
        // No output file given (an action without one): the user chooses it.
        outputPath = chooseOutputFile(t);
        if (outputPath.empty()) return;
    }
    if (records.empty()) records.resize(1);
    count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(records.size()));
    const std::string folder = glFolderPart(outputPath);
    const std::string base = glFileBaseName(outputPath);

    RunFrame r{records, count, t, vars, {}, {}, JobEnd::Done, {}, {}, 0, 0, false, {}};
    // The output path is the system's (UTF-8); the folder's name as the
    // output's links name it is text of the database.
    r.options.relativeFolder = codecFromQString(QString::fromStdString(base)) + ".files";
    r.options.outputFolder = folder + base + ".files";
    r.options.testMode = testMode;

    // A path with expressions is expanded as the database's text (the
    // record's values are): the path's letters that the database lacks are
    // carried marked (codecFromQStringMarked) and come back whole in the
    // file's name, beside the values' letters.
    const std::string pattern = codecFromQStringMarked(QString::fromStdString(outputPath));
    std::string expandedPath = outputPath;
    bool hasExpressions = false;
    if (count >= 1) {
        ExpandOptions o = r.options;
        o.fileValues = true;
        const std::string expanded = toExpandText(pattern, records[0], vars, o);
        hasExpressions = expanded != pattern;
        if (hasExpressions) expandedPath = codecMarkedToQString(expanded).toStdString();
    }

    {
        RunEnd closing;
        mwProgress(0, "");
        PublishedRun& run = publishedRun();
        run.formId = records[0].formId;
        run.ids.clear();
        for (int32_t j = 0; j < count; ++j) run.ids.push_back(records[static_cast<size_t>(j)].id);
        run.count = count;

        if (t.kind != 0 && t.kind != 1) {
            ParSet(t.settings, "htmlrep", "");
            ParSet(t.settings, "brreturn", "");
        }
        const std::string ext = ParGet(t.settings, "ext");
        if (count == 0) records[0] = RecordRec{};
        r.options.settings = t.settings;
        r.options.extractFiles = t.kind >= 0 && t.kind <= 3;
        r.options.fileValues = false;

        switch (t.kind) {
            case 0:
            case 2: runOneFile(r, expandedPath); break;
            case 1:
            case 3: runFilePerRecord(r, hasExpressions ? pattern : outputPath, folder, base, hasExpressions, ext); break;
            case 4: runDocument(r, folder, base); break;
            case 5: runDocumentPerRecord(r, folder, base); break;
            case 6: runClipboard(r, testMode); break;
            case 7: runMailPerRecord(r); break;
            case 8: runMailOfAll(r); break;
            default: break;
        }
    }
    // Told once the progress panel is gone.
    if (toWritesFile(t.kind)) tellFileRunEnd(r, testMode);
}

void exInstallRuns() {
    recordSlots().exportRun = [](RunRecords& out) {
        int32_t formId = 0;
        std::vector<int32_t> ids;
        if (!toExportRunRecords(formId, ids)) return false;
        out.ids = std::move(ids);
        out.groupFirst = 0;
        out.groupLast = static_cast<int32_t>(out.ids.size()) - 1;
        out.formId = formId;
        return true;
    };
}
