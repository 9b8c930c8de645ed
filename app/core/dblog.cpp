// The database log (to the registered log list and notification sinks) and
// the developers' debug log file.
#include "core/dblog.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

#include "codepages.h"
#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/uithread.h"

namespace {

constexpr size_t kCategoryWidth = 12;

std::unique_ptr<QFile> gDebugFile;  // open while the debug log is open

}  // namespace

void txtDbLog(const std::string& text, const std::string& category, bool quiet) {
    if (category == "debug") return;
    // The log list and the notifications are the window's thread's: a line
    // from another thread (a store hook on a worker) is handed to it.
    if (!uiOnWindowThread()) {
        uiHandToWindow([text, category, quiet] { txtDbLog(text, category, quiet); });
        return;
    }
    bool alarm = category == "error" || category == "warning";
    if (DbLogSink* sink = dbLogSink())
        sink->addLine(text, category);
    else if (alarm)
        std::fprintf(stderr, "%s: %s\n", category.c_str(), codecMarkedPlain(text, true).c_str());
    if (alarm && !quiet) {
        if (NotificationSink* notes = notificationSink())
            notes->notify(text, "log", txtGet(4920, 0), "log", true);
    }
}

std::string txtDebugLogLine(const QTime& time, std::string_view category, std::string_view text) {
    std::string line = time.toString(QStringLiteral("hh:mm:ss")).toStdString();
    line += ' ';
    line += cp::toUpper(codecCodePage(), category);
    if (category.size() < kCategoryWidth) line.append(kCategoryWidth - category.size(), ' ');
    line += ' ';
    // A file's name carried marked (glPathText) is written with each letter
    // the code page lacks as its code point: the file holds the database's
    // text, in which the marked bytes would read as other letters.
    if (text.find(kCodecUnfitMark) != std::string_view::npos && codecCodePage() != cp::kUtf8)
        line += codecMarkedPlain(text, true);
    else
        line += text;
    return line;
}

QString txtDebugLogFileName(const QDateTime& when) {
    return QStringLiteral("txr_log_") + when.toString(QStringLiteral("yyyy-MM-dd HH_mm_ss")) +
           QStringLiteral(".txt");
}

bool txtDebugLogWanted(const QString& commandLine) {
    return commandLine.contains(QStringLiteral("-log"), Qt::CaseSensitive);
}

void txtDebugLog(const std::string& text, const std::string& category) {
    if (!gDebugFile) return;
    // One writer of the file: the window's thread.
    if (!uiOnWindowThread()) {
        uiHandToWindow([text, category] { txtDebugLog(text, category); });
        return;
    }
    std::string line = txtDebugLogLine(QTime::currentTime(), category, text);
    line += "\r\n";
    // Flushed per line, so that the log is complete up to a crash.
    if (gDebugFile->write(line.data(), static_cast<qint64>(line.size())) < 0 ||
        !gDebugFile->flush()) {
        gDebugFile.reset();  // the disk refused: stop logging, carry on
    }
}

void txtDebugLogOpen() {
    if (gDebugFile) return;
    QString folder = suUserDataFolder();
    if (folder.isEmpty()) return;
    auto file = std::make_unique<QFile>(QDir(folder).filePath(
        txtDebugLogFileName(QDateTime::currentDateTime())));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate,
                    QFile::ReadOwner | QFile::WriteOwner))
        return;
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);  // also a replaced file
    gDebugFile = std::move(file);
    txtDebugLog("***LOG START");
}

void txtDebugLogClose() {
    if (!gDebugFile) return;
    txtDebugLog("***LOG CLOSE");
    if (gDebugFile) gDebugFile->close();
    gDebugFile.reset();
}

bool txtDebugLogIsOpen() { return gDebugFile != nullptr; }

QString txtDebugLogPath() { return gDebugFile ? gDebugFile->fileName() : QString(); }
