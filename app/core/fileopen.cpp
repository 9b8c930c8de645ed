// The guarded file open.
#include "core/fileopen.h"

#include <cerrno>
#include <string>

#include "core/codec.h"
#include "core/services.h"

bool suOpenFileChecked(QFile& file, bool forReading, std::string_view callerLabel) {
    errno = 0;
    bool ok = forReading ? file.open(QIODevice::ReadOnly)
                         : file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) return true;
    int number = errno != 0 ? errno : static_cast<int>(file.error());
    std::string msg = "Sorry, Where is an error in programm.\r\n\r\n";
    msg += codecFromQString(file.fileName());
    msg += forReading ? " : True : " : " : False : ";
    msg += callerLabel;
    msg += " : ";
    msg += std::to_string(number);
    suMsgBox(msg, vbCritical, {}, false);
    return false;
}
