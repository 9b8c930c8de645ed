// A printout's run of pages and its end (see repprintrun.h).
#include "repprintrun.h"

#include <QFileInfo>

#include <string>

#include "core/joboutcome.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "reppdf.h"
#include "ui/drawsurface.h"

namespace {

// Line 0: "The PDF file [*] was not written."; 1: "It stopped after [*] of
// [*] pages."; 2: the same as 0 where a file had the name before. The
// English words stand in while no text table is loaded.
constexpr int16_t kStoppedText = 8682;
constexpr const char* kStoppedFallback[] = {
    "The PDF file [*] was not written.",
    "It stopped after [*] of [*] pages.",
    "The PDF file [*] was not written; the file of that name from before is kept as it was.",
};

std::string stoppedText(int line) { return txtGetOr(kStoppedText, static_cast<int16_t>(line), kStoppedFallback[line]); }

}  // namespace

RepPagesRun repPrintPages(PrinterSurface& printer, int32_t count, const std::function<void(int32_t page)>& drawPage,
                          const std::function<bool()>& stopAsked, const std::function<void(int32_t page)>& progress) {
    RepPagesRun run;
    for (int32_t page = 0; page < count; ++page) {
        if (progress) progress(page);
        if (stopAsked && stopAsked()) {
            run.cancelled = true;
            break;
        }
        // Qt's printer writes the pages before as it starts a new one; a
        // write its file refused shows here, and every page after it would
        // be drawn for nothing.
        if (page > 0 && !printer.NewPage()) {
            run.refused = true;
            break;
        }
        drawPage(page);
        ++run.printed;
    }
    return run;
}

bool repEndPrintout(const RepPdfJob& pdf, const RepPagesRun& run, int32_t count) {
    // The temporary file goes on Cancel; the file of the name stays.
    const bool saved = repPdfEndJob(pdf, !run.cancelled);
    if (!run.cancelled && !(run.refused && pdf.file.isEmpty())) return saved;
    // Through the one routine for a job's last message: a PDF says no file
    // was written, paper how far it came.
    JobOutcome outcome;
    outcome.name = jobName(JobName::Printing);
    outcome.end = run.cancelled ? JobEnd::Cancelled : JobEnd::Failed;
    if (pdf.file.isEmpty())
        outcome.lines.push_back(glMsgArgs(stoppedText(1), {std::to_string(run.printed), std::to_string(count)}));
    else
        outcome.lines.push_back(glMsgArg(stoppedText(pdf.replaces ? 2 : 0),
                                         glPathText(QFileInfo(pdf.file).absoluteFilePath())));
    jobTellOutcome(outcome);
    return false;
}
