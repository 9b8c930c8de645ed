// Printing into a PDF file when no printer is installed (see reppdf.h).
#include "reppdf.h"

#include <QFileInfo>
#include <QPrinter>

#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/filedialogs.h"
#include "ui/printer.h"
#include "ui/uitext.h"

namespace {

constexpr int16_t kPdfTextReplace = 7491, kPdfTextWritten = 7492;
constexpr char kPdfFilter[] = "PDF (*.pdf)|*.pdf";

}  // namespace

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
    return dir + name + QStringLiteral(".pdf");
}

bool repPdfBeginJob(std::string_view report, std::string_view folder, RepPdfJob& job) {
    job = RepPdfJob{};
    QPrinter& printer = prnCurrentPrinter();
    printer.setDocName(repPdfTitle(report, folder));
    if (!printer.outputFileName().isEmpty()) {
        job.file = printer.outputFileName();
        return true;
    }
    if (prnAvailable()) return true;
    QString file = repPdfChosenFile().isEmpty()
                       ? repPdfProposedName(report, folder, sysSpecialFolder(kFolderDocuments))
                       : repPdfChosenFile();
    if (QFileInfo::exists(file)) {
        const int answer = suMsgBox(glMsgArg(txtGet(kPdfTextReplace, 0), uiFromWidget(file)),
                                    vbYesNoCancel | vbQuestion);
        if (answer == vbCancel) return false;
        if (answer == vbNo) {
            const std::string chosen = suSaveFileDialog(kPdfFilter, std::string(), uiFromWidget(file), false);
            if (chosen.empty() || chosen == "cancel") return false;
            file = uiToWidget(chosen);
        }
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    job.file = file;
    job.told = true;
    return true;
}

void repPdfEndJob(const RepPdfJob& job, bool written) {
    if (!job.told) return;
    prnCurrentPrinter().setOutputFileName(QString());
    if (written)
        suMsgBox(glMsgArg(txtGet(kPdfTextWritten, 0), uiFromWidget(QFileInfo(job.file).absoluteFilePath())),
                 vbOKOnly | vbInformation);
}
