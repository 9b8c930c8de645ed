// Printing into a PDF file when no printer is installed (see reppdf.h).
#include "reppdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>

#include "core/sysnames.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/joboutcome.h"
#include "core/paths.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/filedialogs.h"
#include "persist/storewatch.h"
#include "ui/printer.h"
#include "ui/uitext.h"

namespace {

constexpr int16_t kPdfTextReplace = 7491, kPdfTextWritten = 7492;
constexpr char kPdfFilter[] = "PDF (*.pdf)|*.pdf";
// The longest file name the system takes, in bytes.
constexpr qsizetype kNameMaxBytes = 255;
// How far from its end a PDF file names its cross-reference table.
constexpr qint64 kPdfTailBytes = 1024;

// Points the printer at a temporary file beside file for this job; false
// (told) when none can be made there.
// A PDF file that did not reach the disk (or could not be begun) ends the
// printing through the one routine for a job's last message: a full disk
// named, and the file as it was.
void tellPdfNotWritten(const SafeFile& out) {
    txtDbLog("Print to a PDF file failed: " + out.failure(), "error", true);
    JobOutcome outcome;
    outcome.name = jobName(JobName::Printing);
    const int error = out.systemError();
    outcome.end = neIsDiskFullError(error) ? JobEnd::DiskFull : JobEnd::Failed;
    outcome.error = suFileFailureReason(out.target(), error);
    outcome.wrote = glPathText(QFileInfo(out.target()).absoluteFilePath());
    outcome.kept = JobKept::Nothing;
    jobTellOutcome(outcome);
}

bool writeThroughTempFile(QPrinter& printer, const QString& file, RepPdfJob& job) {
    job.out = std::make_shared<SafeFile>(file);
    if (!job.out->open()) {
        tellPdfNotWritten(*job.out);
        job.out.reset();
        return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(job.out->tempPath());
    job.file = file;
    job.replaces = QFileInfo::exists(file);
    return true;
}

}  // namespace

bool repPdfFileComplete(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 size = f.size();
    if (size < 16 || !f.seek(std::max<qint64>(0, size - kPdfTailBytes))) return false;
    const QByteArray tail = f.readAll().trimmed();
    if (!tail.endsWith("%%EOF")) return false;
    const int at = tail.lastIndexOf("startxref");
    if (at < 0) return false;
    bool ok = false;
    const qint64 xref = tail.mid(at + 9, tail.size() - 5 - at - 9).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= size || !f.seek(xref)) return false;
    return f.read(4) == "xref";
}

QString& repPdfChosenFile() {
    static QString file;
    return file;
}

QString repPdfTitle(std::string_view report, std::string_view folder) {
    const QString r = uiToWidget(std::string(report)).trimmed();
    const QString f = uiToWidget(std::string(folder)).trimmed();
    if (r.isEmpty()) return f;
    if (f.isEmpty() || f == r) return r;
    return r + QStringLiteral(" - ") + f;
}

QString repPdfProposedName(std::string_view report, std::string_view folder, const QString& dir) {
    QString name = repPdfTitle(report, folder);
    for (QChar& c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    name = name.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("print"));
    // A file name holds at most kNameMaxBytes bytes; a name in a script of
    // several bytes a character reaches that with fewer characters.
    const QString suffix = QStringLiteral(".pdf");
    while (name.toUtf8().size() + suffix.size() > kNameMaxBytes) {
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
        name = name.trimmed();
    }
    return dir + name + suffix;
}

bool repPdfBeginJob(std::string_view report, std::string_view folder, RepPdfJob& job) {
    job = RepPdfJob{};
    QPrinter& printer = prnCurrentPrinter();
    printer.setDocName(repPdfTitle(report, folder));
    if (!printer.outputFileName().isEmpty()) {
        job.printerFile = printer.outputFileName();
        return writeThroughTempFile(printer, job.printerFile, job);
    }
    if (prnAvailable()) return true;
    QString file = repPdfChosenFile().isEmpty()
                       ? repPdfProposedName(report, folder, sysSpecialFolder(kFolderDocuments))
                       : repPdfChosenFile();
    if (QFileInfo::exists(file)) {
        const int answer = suMsgBoxText(glMsgPath(txtGet(kPdfTextReplace, 0), file), vbYesNoCancel | vbQuestion);
        if (answer == vbCancel) return false;
        if (answer == vbNo) {
            // The file's name is the system's (UTF-8) both ways.
            const std::string chosen = suSaveFileDialog(kPdfFilter, std::string(), file.toStdString(), false);
            if (chosen.empty() || chosen == "cancel") return false;
            file = QString::fromStdString(chosen);
        }
    }
    if (!writeThroughTempFile(printer, file, job)) return false;
    job.told = true;
    return true;
}

bool repPdfEndJob(const RepPdfJob& job, bool written) {
    if (!job.out) return true;
    // Qt's printer closes its file when the painter ends; a printout that
    // did not start leaves the file as it was.
    prnCurrentPrinter().setOutputFileName(job.printerFile);
    if (!written) {
        job.out->cancel();
        prnRenewPrinter();
        return false;
    }
    if (!job.out->commitWrittenFile(repPdfFileComplete)) {
        tellPdfNotWritten(*job.out);
        // The printer's PDF writer ignores every write after a failed one:
        // the next printout gets a new printer.
        prnRenewPrinter();
        return false;
    }
    if (job.told) {
        // Through the one routine for a job's last message; the path in the
        // system's letters (the database may lack some).
        JobOutcome outcome;
        outcome.name = jobName(JobName::Printing);
        const JobMessage m = jobOutcomeMessage(outcome);
        suMsgBoxText(codecToQString(m.text) + QStringLiteral("\r\n") +
                         glMsgPath(txtGet(kPdfTextWritten, 0), QFileInfo(job.file).absoluteFilePath()),
                     vbOKOnly | m.icon);
    }
    return true;
}
