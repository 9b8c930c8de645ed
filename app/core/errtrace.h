// The error tracer: a short in-memory history of procedure calls that
// instrumented procedures write (`ehEnter` on entry, `ehLeave` on a normal
// exit, `ehReportError` from their error handler). When such a procedure
// fails, the history becomes an error report that the user sees in the error
// report window (registered by the user interface) and may ignore or close.
//
// User-interface thread only; the tracer state is process-wide and unlocked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Number of trace lines the ring keeps.
inline constexpr int kTraceRingSize = 1024;

// Shows an error report and takes the user's choice.
class ErrorReportService {
public:
    virtual ~ErrorReportService() = default;
    // Shows errorText and report (modally); true when the user chose to
    // ignore the error and go on, false when the user chose to close.
    virtual bool showErrorReport(const std::string& errorText, const std::string& report) = 0;
    // Asks the program for an orderly shutdown (unsaved edits are offered
    // for saving as at any other exit).
    virtual void requestShutdown() = 0;
};

// Registers the report window (nullptr: none; the report then goes to
// standard error and the error counts as ignored). Registration does not
// transfer ownership.
void setErrorReportService(ErrorReportService* service);
ErrorReportService* errorReportService();

// Empties the ring, the open procedures and the ignored count and notes the
// start time.
void ehInit();

// Notes that procedure was entered with the given argument text: appends it
// to the open procedures and writes the line
// "<time> <stamp> B <procedure> (<args>)".
void ehEnter(const std::string& procedure, const std::string& args);

// Notes that procedure left normally after elapsedMs milliseconds: removes
// its first (outermost) entry from the open procedures, names compared
// without regard to letter case, and writes the line
// "<time> <stamp> E <procedure>, ExTime = <elapsedMs>ms.".
void ehLeave(const std::string& procedure, int32_t elapsedMs);

// Reports an error of procedure (line: 0 when the caller has none) with the
// error's number and description: writes the error line and the detail line
// to the ring, builds the report (start time, program folder, ignored count,
// the stack of open procedures outermost first, then the history oldest
// first ending with the two error lines), removes procedure from the open
// procedures and shows the report. When the user ignores the error the
// ignored count grows by one and the call returns; when the user closes, an
// orderly shutdown is requested and the call returns.
void ehReportError(const std::string& procedure, const std::string& args, int32_t line,
                   int32_t errNumber, const std::string& errDescription);

// The open procedures, outermost first.
std::vector<std::string> ehOpenProcedures();
// Number of errors the user chose to ignore since ehInit.
int32_t ehIgnoredCount();
