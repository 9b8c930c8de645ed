// File and folder actions: branches of the dispatcher over the file system.
#include "fileactions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <string>

#include "core/codec.h"
#include "core/safewrite.h"
#include "core/datetext.h"
#include "core/sysfiles.h"
#include "dispatcher.h"
#include "persist/filecheck.h"
#include "persist/textstore.h"
#include "variables.h"

namespace {

// The error numbers and descriptions the file messages name.
struct FileError {
    int number;
    const char* description;
};
constexpr FileError kFileNotFound{53, "File not found"};
constexpr FileError kFileExists{58, "File already exists"};
constexpr FileError kPastEnd{62, "Input past end of file"};
constexpr FileError kAccess{75, "Path/File access error"};

std::string errorText(const FileError& e) {
    return std::to_string(e.number) + " " + e.description;
}

// A path parameter: the database's text, or a path kept with letters the
// code page lacks (nePathToStored).
QString pathParam(const ActionCall& call, int j) {
    return nePathFromStored(bbTrimmed(call, j));
}

bool subfoldersWord(const std::string& raw) {
    return bbModeWord(raw) == "yes";
}

// The file is written whole or not at all; "1" only when all of it reached
// the disk, else "0" and nothing told (the script reads the result).
void writeFile(ActionCall& call) {
    const std::string text = bbTrimmed(call, 1) + "\r\n";
    std::string failure;
    call.result = suWriteFileWhole(pathParam(call, 0), text, "Write file", true, &failure) ? "1" : "0";
}

void readFile(ActionCall& call) {
    const std::string shownPath = bbTrimmed(call, 0);
    const int32_t maximum = bbLong(bbExpanded(call, 1));
    QFile file(nePathFromStored(shownPath));
    const auto fail = [&](const FileError& e) {
        call.result.clear();
        bbLogScriptError("Error reading file: '" + shownPath + "' " + errorText(e));
    };
    if (!file.open(QIODevice::ReadOnly)) return fail(file.exists() ? kAccess : kFileNotFound);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return fail(kAccess);
    // Reading the first line of an empty file reads past its end.
    if (bytes.isEmpty()) return fail(kPastEnd);
    std::string text;
    int32_t lines = 0;
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    do {
        qsizetype end = pos;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const std::string line(bytes.constData() + pos, static_cast<size_t>(end - pos));
        pos = end;
        if (pos < size && bytes[pos] == '\r') {
            ++pos;
            if (pos < size && bytes[pos] == '\n') ++pos;
        } else if (pos < size) {
            ++pos;  // a line ended by LF alone
        }
        if (!text.empty()) text += "\r\n";
        text += line;
        ++lines;
        if (maximum > 0 && lines >= maximum) break;
    } while (pos < size);
    call.result = text;
}

// The width and height in pixels of the picture at path; "0" when it is no
// picture.
std::string pictureSize(const QString& path) {
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage image = reader.read();
        if (image.isNull()) return "0";
        size = image.size();
    }
    return std::to_string(size.width()) + " " + std::to_string(size.height());
}

void readFileAttribute(ActionCall& call) {
    const QString path = pathParam(call, 0);
    call.result.clear();
    const QFileInfo info(path);
    // Only a plain file that a directory listing shows (no folder, no hidden
    // entry) has attributes.
    if (path.isEmpty() || !info.exists() || !info.isFile() || info.isHidden()) return;
    const std::string what = bbModeWord(call.p[1]);
    if (what.empty() || what == "siz") {
        call.result = std::to_string(info.size());
    } else if (what == "exi") {
        call.result = "1";
    } else if (what == "mdd") {
        call.result = glShortDateText(info.lastModified().toLocalTime().date());
    } else if (what == "mdt") {
        const QTime t = info.lastModified().toLocalTime().time();
        call.result = ieTimeText(t.hour(), t.minute(), t.second());
    } else if (what == "wri") {
        call.result = neCheckFile(path, true, false, true) ? "1" : "0";
    } else if (what == "ims") {
        call.result = pictureSize(path);
    } else {
        call.result = "0";
    }
}

void renameFile(ActionCall& call) {
    const QString from = pathParam(call, 0);
    const QString to = pathParam(call, 1);
    const auto fail = [&](const FileError& e) {
        call.result.clear();
        bbLogScriptError("Error renaming file : " + errorText(e));
    };
    const QFileInfo source(from);
    if (from.isEmpty() || !source.exists()) return fail(kFileNotFound);
    // Renaming never replaces what is already there.
    if (to.isEmpty() || QFileInfo::exists(to)) return fail(kFileExists);
    if (!QDir().rename(from, to)) return fail(kAccess);
    call.result = "0";
}

void createFolder(ActionCall& call) {
    const QString path = pathParam(call, 0);
    call.result = !path.isEmpty() && QDir().mkdir(path) ? "1" : "0";
}

void deleteFolder(ActionCall& call) {
    const QString path = pathParam(call, 0);
    call.result = !path.isEmpty() && QDir().rmdir(path) ? "1" : "0";
}

void deleteFiles(ActionCall& call) {
    const bool ok = sysFileOp(pathParam(call, 0), QString(), bbTrimmed(call, 1), "kill", subfoldersWord(call.p[2]));
    call.result = ok ? "1" : "0";
}

void copyFiles(ActionCall& call) {
    const bool ok =
        sysFileOp(pathParam(call, 0), pathParam(call, 1), bbTrimmed(call, 2), "copy", subfoldersWord(call.p[3]));
    call.result = ok ? "1" : "0";
}

void listFiles(ActionCall& call) {
    FileListText.clear();
    const bool ok =
        sysFileOp(pathParam(call, 0), QString(), bbTrimmed(call, 1), "listfiles", subfoldersWord(call.p[2]));
    call.result = ok ? FileListText : std::string();
}

}  // namespace

void bbInstallFileActions() {
    bbRegisterAction("writefile", writeFile);
    bbRegisterAction("readfile", readFile);
    bbRegisterAction("readfilea", readFileAttribute);
    bbRegisterAction("namefile", renameFile);
    bbRegisterAction("dircreate", createFolder);
    bbRegisterAction("dirdelete", deleteFolder);
    bbRegisterAction("deletefiles", deleteFiles);
    bbRegisterAction("copyfiles", copyFiles);
    bbRegisterAction("listfiles", listFiles);
}
