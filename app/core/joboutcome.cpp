// The words and the icon of a job's last message, built from its outcome.
#include "core/joboutcome.h"

#include <algorithm>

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
// What the damage took: 0 records lost (counted), 1 other parts lost, 2 the
// list, 3 "and [*] more" records, 4 "[*] records" (both counted).
constexpr int16_t kLossTexts = 8720;
// Lost things named in the message; the job's own list names every one.
constexpr size_t kLostNamed = 5;

constexpr const char* kLossFallbacks[] = {
    "[*] is done, but [*] record was lost to the damage.|[*] is done, but [*] records were lost to the damage.",
    "[*] is done, but parts of the database were lost to the damage.",
    "Lost to the damage: [*].",
    "and [*] more record|and [*] more records",
    "[*] record|[*] records",
};

std::string lossText(int16_t line) { return txtGetOr(kLossTexts, line, kLossFallbacks[line]); }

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
    "Nothing was written: there is no file [*].",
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
            if (o.lost.records > 0)
                return glMsgArgs(glCountForm(lossText(0), o.lost.records), {name, std::to_string(o.lost.records)});
            if (o.lost.any()) return glMsgArg(lossText(1), name);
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

// "record 40 "Smith" of "Clients", record 41 and 7 more records; 1
// folder": the first lost things named, the records not named counted,
// then the other parts.
std::string lossList(const JobLoss& lost) {
    const size_t named = std::min(lost.named.size(), kLostNamed);
    std::string list;
    for (size_t k = 0; k < named; ++k) list += (k ? ", " : "") + lost.named[k];
    const int64_t more = lost.records - static_cast<int64_t>(named) - lost.countedRecords;
    if (more > 0) list += list.empty() ? glMsgCount(lossText(4), more) : " " + glMsgCount(lossText(3), more);
    for (const std::string& c : lost.counted) list += (list.empty() ? "" : ", ") + c;
    for (size_t k = 0; k < lost.other.size(); ++k) list += (list.empty() ? "" : k ? ", " : "; ") + lost.other[k];
    return list;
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
    if (o.lost.any()) lines.push_back(glMsgArg(lossText(2), lossList(o.lost)));
    for (const std::string& l : o.lines)
        if (!l.empty()) lines.push_back(l);
    JobMessage m;
    for (size_t i = 0; i < lines.size(); ++i) m.text += (i ? "\r\n" : "") + lines[i];
    if (o.end == JobEnd::DiskFull || o.end == JobEnd::Failed)
        m.icon = vbCritical;
    else if (refused || o.end == JobEnd::NotRun || o.lost.any())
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
