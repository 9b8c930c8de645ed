// Damage messages held back while a database opens, and the backup copies
// beside a damaged file: see dbdamage.h.
#include "dbdamage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "dbopen.h"
#include "nethooks.h"
#include "storelib.h"

namespace {

struct DamageState {
    bool active = false;
    bool seen = false;
    std::vector<std::string> notes;
};

DamageState& state() {
    static DamageState s;
    return s;
}

constexpr const char* kStoreTitle = "Protection system";

}  // namespace

DamageQuiet::DamageQuiet() {
    if (state().active) return;
    owner_ = true;
    state() = DamageState{true, false, {}};
}

DamageQuiet::~DamageQuiet() {
    if (owner_) state().active = false;
}

namespace {
// The database whose opening told the user it is damaged ("" when none).
QString& openedDamageTold() {
    static QString path;
    return path;
}
}  // namespace

std::string neOpenFileDamage() {
    const StrovaneApi* a = strovaneApi();
    if (!a) return {};
    char problem[512];
    int32_t capacity = sizeof problem, result = 2;
    a->ffCheckOpenFile(problem, &capacity, &result);
    return result == 1 ? std::string(problem) : std::string();
}

bool neDamageQuietActive() { return state().active; }
bool neDamageSeen() { return state().seen; }
const std::vector<std::string>& neDamageNotes() { return state().notes; }

void neDamageMessage(const std::string& text) {
    if (!state().active) {
        suMsgBox(text, vbOKOnly, "", false);
        return;
    }
    state().seen = true;
    state().notes.push_back(text);
}

namespace {

// A client whose connection to its server has ended (the program may not
// have heard of it yet): its reads fail for that reason alone, which the
// connection's loss tells. No damage is reported then.
bool clientConnectionLost() {
    const auto& mode = netHooks().netMode;
    if (!mode || mode() != kNetClient) return false;
    const StrovaneApi* a = strovaneApi();
    if (!a || !a->ffnClientConnected) return false;
    int32_t connected = 0;
    a->ffnClientConnected(&connected);
    return connected == 0;
}

}  // namespace

void neDamagedPartMessage(const std::string& what, const std::string& detail) {
    txtDebugLog("Damaged database: " + detail);
    if (clientConnectionLost()) return;
    // The opening told the user already: one message, the rest to the log.
    if (openedDamageTold() == DbPath && !DbPath.isEmpty()) return;
    const std::string file = DbPath.isEmpty() ? std::string("open") : glPathText(DbPath);
    const std::string text = "The database " + file + " is damaged: " + what +
                             " cannot be read, and nothing was written over it. Check and Rescue are "
                             "under File > Security and backup..., on the Advanced page.";
    if (!state().active) {
        suMsgBox(text, vbOKOnly | vbExclamation, "", false);
        return;
    }
    state().seen = true;
    state().notes.push_back(detail);
}

void neForgetOpenedDamage() { openedDamageTold().clear(); }

namespace {
std::string openedDamageText(const std::string& what) {
    const std::string file = glPathText(QFileInfo(DbPath).fileName());
    return "The database " + file + " is damaged (" + what +
           "): everything that can be read is open and nothing was written over "
           "the damage. Check, Rescue and Restore are under File > Security and "
           "backup..., on the Advanced page.";
}

bool& damagedReadsQuiet() {
    static bool quiet = false;
    return quiet;
}

StoreReadWatch*& currentReadWatch() {
    static StoreReadWatch* watch = nullptr;
    return watch;
}
}  // namespace

void neOpenedDamageMessage(const std::string& what) {
    openedDamageTold() = DbPath;
    const std::string text = openedDamageText(what);
    txtDebugLog("Damaged database: " + text);
    suMsgBox(text, vbOKOnly | vbExclamation, "", false);
}

bool neOpenedDatabaseDamaged() { return !DbPath.isEmpty() && openedDamageTold() == DbPath; }

void neDamagedElementMet(const std::string& what) {
    txtDebugLog("Damaged database: " + what);
    if (DbPath.isEmpty() || openedDamageTold() == DbPath || damagedReadsQuiet() || clientConnectionLost()) return;
    // Held back while a scope collects (noted, but no failed open: a record
    // or a stored file is not what an opening stands on).
    if (state().active) {
        state().notes.push_back(what);
        return;
    }
    openedDamageTold() = DbPath;
    const std::string text = openedDamageText(what);
    txtDebugLog("Damaged database: " + text);
    auto tell = [path = DbPath, text] {
        // The database closed meanwhile: nothing to tell about it.
        if (DbPath == path) suMsgBox(text, vbOKOnly | vbExclamation, "", false);
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, tell);
    else
        tell();
}

DamagedReadsQuiet::DamagedReadsQuiet() : was_(damagedReadsQuiet()) { damagedReadsQuiet() = true; }
DamagedReadsQuiet::~DamagedReadsQuiet() { damagedReadsQuiet() = was_; }

StoreReadWatch::StoreReadWatch() : outer_(currentReadWatch()) { currentReadWatch() = this; }
StoreReadWatch::~StoreReadWatch() {
    currentReadWatch() = outer_;
    // A watch around this one saw the damage too.
    if (outer_ && damaged_) outer_->damaged_ = true;
}
bool StoreReadWatch::damaged() const { return damaged_; }

bool neHoldStoreMessage(const std::string& text, const std::string& title) {
    if (StoreReadWatch* watch = currentReadWatch();
        watch && title == kStoreTitle && text.find("damaged") != std::string::npos) {
        watch->damaged_ = true;
        txtDebugLog(title + ": " + text);
        return true;
    }
    if (!state().active || title != kStoreTitle) return false;
    state().seen = true;
    state().notes.push_back(title + ": " + text);
    return true;
}

QStringList neBackupCopiesOf(const QString& pathIn) {
    const QFileInfo db(pathIn);
    const QDir folder = db.absoluteDir();
    const QString name = db.fileName();
    const QString base = db.completeBaseName();
    const QString ext = db.suffix();
    const QString dotExt = ext.isEmpty() ? QString() : "." + ext;
    const QRegularExpression opening("^[0-9]+~" + QRegularExpression::escape(name) + "$");
    const QString prevVer = base + "-prev_ver" + dotExt;
    // Besides the copy made at opening and the one kept before an upgrade,
    // the dated copies: "demo (backup 2026-12-17 10.12).zqd", the file kept
    // before an optimisation "demo (before optimising 2026-12-17 10.12.05).zqd"
    // (whatever the words), and the planned copies of earlier versions
    // ("demo2026-12-17_10-12.zqd").
    const QRegularExpression periodic(
        "^" + QRegularExpression::escape(base) +
        "(?:[ _.-]?[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}"
        "| \\([^()]* [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\\.[0-9]{2}(?:\\.[0-9]{2})?\\))" +
        QRegularExpression::escape(dotExt) + "$");
    QFileInfoList found;
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString n = f.fileName();
        if (n == name) continue;
        if (opening.match(n).hasMatch() || n == prevVer || periodic.match(n).hasMatch()) found.push_back(f);
    }
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList out;
    for (const QFileInfo& f : found) out << f.absoluteFilePath();
    return out;
}
