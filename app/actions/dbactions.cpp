// The database and designer actions.
#include "dbactions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#include "actionhooks.h"
#include "core/sysnames.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/joboutcome.h"
#include "core/paths.h"
#include "core/progress.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dispatcher.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/filecheck.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/storelib.h"
#include "persist/storewatch.h"

std::string OpenDBFromScriptSS;
std::string OpenDBFromScriptSSL;
std::string OpenDBFromScriptSSP;

namespace {

QDateTime nowForNames() {
    return actionHooks().clock();
}

// A path of the database's texts as this machine's path.
QString machinePath(const std::string& text) {
    QString p = codecToQString(text);
    p.replace('\\', '/');
    return p;
}

// True when name is the open database file itself or a folder: a copy must
// never be written over either.
bool forbiddenTarget(const QString& name) {
    const QFileInfo info(name);
    if (info.isDir()) return true;
    if (DbPath.isEmpty() || !info.exists()) return false;
    return info.canonicalFilePath() == QFileInfo(DbPath).canonicalFilePath();
}

void designAction(ActionCall& call) {
    const std::string code = bbModeWord(call.p[0]);
    const char* key = code.empty() || code == "de1" ? "editor"
                      : code == "de2"               ? "reporte"
                      : code == "de3"               ? "editbar"
                      : code == "de4"               ? "editrep"
                      : code == "de5"               ? "editto"
                                                    : nullptr;
    if (!key) return;
    bbExecAction(key, call.p, call.record, call.host, call.vars, call.breakpoint, -1);
}

void editTemplatePartAction(ActionCall& call) {
    const std::string& key = call.p[0];
    if (!neTextOutExists(key)) return;
    const int32_t part = bbLong(call.p[1]);
    if (part < 0 || part > 8) throw std::out_of_range("Export template part out of range: " + call.p[1]);
    const int32_t formIndex = neTextOutFormIndex(key);
    const int32_t index = neTextOutIndex(key);
    if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    auto& templates = FormsTable[static_cast<size_t>(formIndex)].templates;
    if (index < 0 || static_cast<size_t>(index) >= templates.size()) return;
    std::string& text = templates[static_cast<size_t>(index)].parts[static_cast<size_t>(part)];
    // A cancelled box answers its default, so the part stays as it was.
    text = suInputBox(call.p[2], text, false, {}, true);
}

}  // namespace

std::string bbBackupSuffix(const std::string& code, const QDateTime& when) {
    const std::string c = bbModeWord(code);
    if (c == "nxx") return {};
    const QDate d = when.date();
    std::string s = std::to_string(d.year()) + "-" + std::to_string(d.month()) + "-" + std::to_string(d.day());
    if (c == "ndx") return s;
    const QTime t = when.time();
    return s + "_" + std::to_string(t.hour()) + "_" + std::to_string(t.minute());
}

bool bbBackupDatabase(const QString& target, const std::string& suffixCode, const std::string& overwriteCode,
                      const std::string& messageCode) {
    if (neNetMode() != kNetLocal) {
        suMsgBox(txtGet(1850, 2));
        return false;
    }
    const QString suffix = codecToQString(bbBackupSuffix(suffixCode, nowForNames()));
    QString path = target;
    path.replace('\\', '/');
    const QString folder = glFolderPart(path);
    QString name;
    if (!path.isEmpty() && !folder.isEmpty() && neDirExists(folder)) {
        name = glInsertBeforeExt(path, suffix);
        if (forbiddenTarget(name)) {
            suMsgBoxText(glMsgPath(txtGet(511, 2), name), vbExclamation);
            return false;
        }
        if (QFileInfo::exists(name) && bbModeWord(overwriteCode) != "alw" &&
            suMsgBoxText(glMsgPath(txtGet(502, 1), name), vbYesNoCancel | vbQuestion) != vbYes)
            return false;
    } else {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty()) documents = QDir::homePath();
        const QString initial = QDir(documents).filePath(glInsertBeforeExt(QStringLiteral("backup.zqd"), suffix));
        const std::string chosen = actionHooks().saveFileDialog("*.*", "", initial.toStdString());
        if (chosen == "cancel" || chosen.empty()) return false;
        // The dialog's answer is the system's path (UTF-8).
        name = QString::fromStdString(chosen).replace('\\', '/');
        if (forbiddenTarget(name)) {
            suMsgBoxText(glMsgPath(txtGet(511, 2), name), vbExclamation);
            return false;
        }
    }
    if (QFileInfo::exists(name) && !neCheckFile(name, false, false, true)) return false;

    // The copy is written whole or not at all: a cut-off copy never stands
    // under the name, and a file that had it stays as it was.
    std::string failure;
    int error = 0;
    const bool made = neCopyDatabaseTo(name, true, &failure, &error);
    const bool quiet = bbModeWord(messageCode) == "nop";
    // Logged also without messages ("nop").
    if (!made) txtDbLog(failure, "error", true);
    if (!quiet) {
        // Told through the one routine for a job's last message: a full
        // disk named as such, and that no copy stands under the name.
        JobOutcome outcome;
        outcome.name = jobName(JobName::BackupCopy);
        outcome.wrote = glPathText(name);
        if (made) {
            outcome.lines.push_back(glMsgArg(txtGet(511, 0), outcome.wrote));
        } else {
            outcome.end = neIsDiskFullError(error) ? JobEnd::DiskFull : JobEnd::Failed;
            outcome.error = error != 0 ? suFileFailureReason(name, error) : failure;
            outcome.kept = JobKept::Nothing;
        }
        jobTellOutcome(outcome);
    }
    // The progress panel goes however far the copy came.
    mwProgress(200, std::string{}, false);
    return made;
}

void bbInstallDatabaseActions() {
    bbRegisterAction("opendb", [](ActionCall& call) {
        OpenDBFromScriptSSL = bbExpanded(call, 1);
        OpenDBFromScriptSSP = bbExpanded(call, 2);
        OpenDBFromScriptSS = bbExpanded(call, 0);  // the path last: it is what the timer looks at
    });
    bbRegisterAction("backup", [](ActionCall& call) {
        bbBackupDatabase(machinePath(bbExpanded(call, 0)), call.p[1], call.p[2], call.p[3]);
    });
    bbRegisterAction("design", designAction);
    bbRegisterAction("edittoar", editTemplatePartAction);
    openHooks().backupAction = [](const QString& target) {
        return bbBackupDatabase(target, "nxx", "", "");
    };
}
