// The error tracer's ring of trace lines, the open procedures and the
// error report built from them.
#include "core/errtrace.h"

#include <QTime>

#include <array>
#include <cstdio>

#include "core/codec.h"
#include "core/services.h"
#include "codepages.h"

namespace {

struct TracerState {
    std::array<std::string, kTraceRingSize> trace;
    int32_t next = 0;
    bool wrapped = false;
    int32_t ignored = 0;
    std::string started;
    // Each open procedure as blank, name, blank, in call order.
    std::string open;
};

TracerState gTracer;
ErrorReportService* gReportService = nullptr;

const char* const kCrLf = "\r\n";

// The current time and its milliseconds stamp (1000 + milliseconds, so
// always four digits), as "hh:mm:ss 1xyz".
std::string timeAndStamp() {
    const QTime now = QTime::currentTime();
    return now.toString(QStringLiteral("HH:mm:ss")).toStdString() + " " +
           std::to_string(1000 + now.msec());
}

// Moves on to the next slot of the ring.
void advance() {
    ++gTracer.next;
    if (gTracer.next >= kTraceRingSize) {
        gTracer.next = 0;
        gTracer.wrapped = true;
    }
}

void writeLine(std::string line) {
    gTracer.trace[static_cast<size_t>(gTracer.next)] = std::move(line);
    advance();
}

// Removes the first " name " of the open procedures, letter case ignored.
void removeOpen(const std::string& procedure) {
    const std::string entry = " " + procedure + " ";
    const size_t at = cp::findNoCase(codecCodePage(), gTracer.open, entry);
    if (at != std::string::npos) gTracer.open.erase(at, entry.size());
}

std::string trimBlanks(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        at += to.size();
    }
    return s;
}

std::string buildReport() {
    std::string programFolder = codecFromQString(suProgramFolder());
    while (!programFolder.empty() && (programFolder.back() == '/' || programFolder.back() == '\\'))
        programFolder.pop_back();
    std::string r;
    r += "Program started: " + gTracer.started + kCrLf;
    r += "Path: " + programFolder + kCrLf;
    r += "Ignored errors: " + std::to_string(gTracer.ignored) + kCrLf;
    r += std::string("Stack: ") + kCrLf;
    r += trimBlanks(replaceAll(gTracer.open, "  ", kCrLf)) + kCrLf;
    if (gTracer.wrapped) {
        for (int32_t i = gTracer.next + 1; i < kTraceRingSize; ++i)
            r += kCrLf + gTracer.trace[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i <= gTracer.next; ++i) r += kCrLf + gTracer.trace[static_cast<size_t>(i)];
    return r;
}

}  // namespace

void setErrorReportService(ErrorReportService* service) { gReportService = service; }

ErrorReportService* errorReportService() { return gReportService; }

void ehInit() {
    for (std::string& line : gTracer.trace) line.clear();
    gTracer.next = 0;
    gTracer.wrapped = false;
    gTracer.ignored = 0;
    gTracer.open.clear();
    gTracer.started = timeAndStamp();
}

void ehEnter(const std::string& procedure, const std::string& args) {
    gTracer.open += " " + procedure + " ";
    writeLine(timeAndStamp() + " B " + procedure + " (" + args + ")");
}

void ehLeave(const std::string& procedure, int32_t elapsedMs) {
    removeOpen(procedure);
    writeLine(timeAndStamp() + " E " + procedure + ", ExTime = " + std::to_string(elapsedMs) +
              "ms.");
}

void ehReportError(const std::string& procedure, const std::string& args, int32_t line,
                   int32_t errNumber, const std::string& errDescription) {
    const std::string errorText =
        "Number: " + std::to_string(errNumber) + ", Desc: " + errDescription;
    writeLine(timeAndStamp() + " X " + procedure + " (" + args + ")");
    // The detail line goes into the slot of the next line without taking it:
    // it stays visible in the ring only if the error is ignored.
    gTracer.trace[static_cast<size_t>(gTracer.next)] = "Line: " + std::to_string(line) +
                                                       ", Error #" + std::to_string(errNumber) +
                                                       " -  " + errDescription;
    const std::string report = buildReport();
    removeOpen(procedure);

    bool ignore = true;
    if (gReportService) {
        ignore = gReportService->showErrorReport(errorText, report);
    } else {
        std::fprintf(stderr, "Error: %s\n%s\n", errorText.c_str(), report.c_str());
    }
    if (ignore) {
        ++gTracer.ignored;
        advance();
    } else {
        gReportService->requestShutdown();
    }
}

std::vector<std::string> ehOpenProcedures() {
    std::vector<std::string> names;
    const std::string& open = gTracer.open;
    // Entries are " name " back to back; names may themselves hold blanks, so
    // split at the doubled blank between entries.
    if (open.size() < 2) return names;
    const std::string inner = open.substr(1, open.size() - 2);
    size_t start = 0;
    for (;;) {
        const size_t at = inner.find("  ", start);
        names.push_back(inner.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 2;
    }
    return names;
}

int32_t ehIgnoredCount() { return gTracer.ignored; }
