// The words and the icon of a job's last message, built from its outcome.
#include "core/joboutcome.h"

#include "core/counted.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"

namespace {

// How a job ended: 0 done, 1 cancelled, 2 full disk naming what it wrote,
// 3 full disk, 4 another error, 5 nothing written to what it names,
// 6 nothing written, 7 why rows were refused, 8 "The job", 9 an error
// without words of its own, 10 not run (why follows on a line of its own),
// 11 nothing written and no file made.
constexpr int16_t kEndTexts = 8114;
// The jobs' names, by JobName.
constexpr int16_t kNameTexts = 8115;

constexpr const char* kEndFallbacks[] = {
    "[*] is done.",
    "[*] was cancelled.",
    "[*] stopped because the disk holding [*] is full. Free some space and run it again.",
    "[*] stopped because the disk is full. Free some space and run it again.",
    "[*] stopped: [*].",
    "Nothing was written to [*]; it is as it was.",
    "Nothing was written.",
    "Why: [*]",
    "The job",
    "[*] stopped.",
    "[*] was not run.",
    "Nothing was written: no file [*] was made.",
};

std::string endText(int16_t line) { return txtGetOr(kEndTexts, line, kEndFallbacks[line]); }

// An error's words without the full stop at their end (the sentence adds one).
std::string withoutStop(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string headLine(const JobOutcome& o) {
    const std::string name = o.name.empty() ? endText(8) : o.name;
    switch (o.end) {
        case JobEnd::Done:
            return glMsgArg(endText(0), name);
        case JobEnd::Cancelled:
            return glMsgArg(endText(1), name);
        case JobEnd::DiskFull:
            return o.wrote.empty() ? glMsgArg(endText(3), name) : glMsgArgs(endText(2), {name, o.wrote});
        case JobEnd::Failed:
            // The job's lines say what stopped it when the error has no words.
            if (withoutStop(o.error).empty()) return glMsgArg(endText(9), name);
            return glMsgArgs(endText(4), {name, withoutStop(o.error)});
        case JobEnd::NotRun:
            return glMsgArg(endText(10), name);
    }
    return name;
}

bool anyRefused(const JobOutcome& o) {
    for (const JobCount& c : o.counts)
        if (c.refused && c.n > 0) return true;
    return false;
}

}  // namespace

std::string jobName(JobName which) {
    static constexpr const char* kFallbacks[] = {"The export",   "The import",       "The backup copy",
                                                 "Printing",     "The check",        "The optimisation",
                                                 "The planned backup copy", "The restore",
                                                 "The parser run", "The conversion to Unicode text",
                                                 "The rescue"};
    const auto line = static_cast<int16_t>(which);
    return txtGetOr(kNameTexts, line, kFallbacks[line]);
}

JobMessage jobOutcomeMessage(const JobOutcome& o) {
    std::vector<std::string> lines{headLine(o)};
    // Why a job was not run is a sentence of its own.
    if (o.end == JobEnd::NotRun && !o.error.empty()) lines.push_back(o.error);
    if (o.end != JobEnd::Done && o.kept != JobKept::NotTold) {
        if (o.wrote.empty()) lines.push_back(endText(6));
        else lines.push_back(glMsgArg(endText(o.kept == JobKept::NoFile ? 11 : 5), o.wrote));
    }
    for (const JobCount& c : o.counts) lines.push_back(glMsgCount(c.label, c.n));
    const bool refused = anyRefused(o);
    if (refused && !o.refusedWhy.empty()) lines.push_back(glMsgArg(endText(7), withoutStop(o.refusedWhy)));
    for (const std::string& l : o.lines)
        if (!l.empty()) lines.push_back(l);
    JobMessage m;
    for (size_t i = 0; i < lines.size(); ++i) m.text += (i ? "\r\n" : "") + lines[i];
    if (o.end == JobEnd::DiskFull || o.end == JobEnd::Failed)
        m.icon = vbCritical;
    else if (refused || o.end == JobEnd::NotRun)
        m.icon = vbExclamation;
    else
        m.icon = vbInformation;
    return m;
}

bool jobOutcomeTold(const JobOutcome& o) { return !(o.quietWhenDone && o.end == JobEnd::Done && !anyRefused(o)); }

int jobTellOutcome(const JobOutcome& o) {
    if (!jobOutcomeTold(o)) return 0;
    const JobMessage m = jobOutcomeMessage(o);
    return suMsgBox(m.text, vbOKOnly + m.icon);
}
