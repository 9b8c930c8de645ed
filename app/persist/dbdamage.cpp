// Damage messages held back while a database opens, and the backup copies
// beside a damaged file: see dbdamage.h.
#include "dbdamage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/services.h"
#include "dbopen.h"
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

void neDamagedPartMessage(const std::string& what, const std::string& detail) {
    txtDebugLog("Damaged database: " + detail);
    // The opening told the user already: one message, the rest to the log.
    if (openedDamageTold() == DbPath && !DbPath.isEmpty()) return;
    const std::string file = DbPath.isEmpty() ? std::string("open") : codecFromQString(DbPath);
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

void neOpenedDamageMessage(const std::string& what) {
    openedDamageTold() = DbPath;
    const std::string file = codecFromQString(QFileInfo(DbPath).fileName());
    const std::string text = "The database " + file + " is damaged (" + what +
                             "): everything that can be read is open and nothing was written over "
                             "the damage. Check, Rescue and Restore are under File > Security and "
                             "backup..., on the Advanced page.";
    txtDebugLog("Damaged database: " + text);
    suMsgBox(text, vbOKOnly | vbExclamation, "", false);
}

bool neHoldStoreMessage(const std::string& text, const std::string& title) {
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
    const QRegularExpression periodic("^" + QRegularExpression::escape(base) +
                                      "[ _.-]?[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}" +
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
