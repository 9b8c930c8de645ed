// The guarded file open.
#include "core/fileopen.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"

namespace {
// "The file [*] could not be opened for reading: [*]." (line 0) and for
// writing (line 1). The English words stand in while no text table is
// loaded (the text table itself is read through this routine).
constexpr int16_t kOpenFailedText = 9741;
constexpr const char* kOpenFailedFallback[] = {
    "The file [*] could not be opened for reading: [*].",
    "The file [*] could not be opened for writing: [*].",
};

// The reason of a failed open: the system's, else the file's own.
std::string reasonText(int systemError, const QFile& file) {
    return systemError != 0 ? suSystemErrorText(systemError) : suReasonText(codecFromQString(file.errorString()));
}
}  // namespace

std::string suReasonText(std::string reason) {
    if (reason.empty()) reason = "unknown error";
    if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && !(reason[1] >= 'A' && reason[1] <= 'Z'))
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    while (!reason.empty() && reason.back() == '.') reason.pop_back();
    return reason;
}

std::string suSystemErrorText(int systemError) { return suReasonText(std::strerror(systemError)); }

bool suOpenFileChecked(QFile& file, bool forReading, std::string_view callerLabel) {
    errno = 0;
    bool ok = forReading ? file.open(QIODevice::ReadOnly)
                         : file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) return true;
    const int systemError = errno;
    const std::string path = glPathText(file.fileName());
    const std::string reason = reasonText(systemError, file);
    const int16_t line = forReading ? 0 : 1;
    const std::string sentence =
        glMsgArgs(txtGetOr(kOpenFailedText, line, kOpenFailedFallback[line]), {path, reason});
    // Who asked is for whoever reads the log; the user reads the plain sentence.
    txtDbLog(std::string(callerLabel) + " failed: " + sentence, "error", true);
    suMsgBox(sentence, vbExclamation, {}, false);
    return false;
}
