// The open front end and the optimisation's progress callback.
#include "openfront.h"

#include <chrono>
#include <utility>

#include "core/codec.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/uithread.h"
#include "core/vbnum.h"
#include "dbclose.h"
#include "dbopen.h"
#include "persist/sharepass.h"
#include "access.h"
#include "filecheck.h"
#include "folders.h"
#include "nethooks.h"
#include "storelib.h"

namespace {

double gLastRedraw = -1e9;
// The database as it was when the running neOpenDB began (nullptr: none runs).
const OpenedDatabase* gOpening = nullptr;

FrontHooks defaultFrontHooks() {
    FrontHooks h;
    h.netConnect = [](const std::string&, int32_t, const std::string&, const std::string&, bool) {};
    h.openFileDialog = [](const std::string&, const std::string&) { return QStringLiteral("cancel"); };
    h.beep = [] {};
    h.now = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    h.defragShowProgress = [](int32_t percent) {
        mwProgress(0.9 * percent, txtGet(431, 1) + std::to_string(percent) + "%");
    };
    h.defragStopRequested = [] { return false; };
    h.openedDatabase = [] {
        OpenedDatabase db;
        if (NoDatabaseOpen || neNetMode() != kNetLocal || DbPath.isEmpty()) return db;
        db.path = DbPath;
        const UserRec* user = neCurrentUser();
        db.userId = user ? user->id : 0;
        db.folderId = RootNow.id > 0 ? RootNow.id : 0;
        return db;
    };
    h.reopenDatabase = [](const OpenedDatabase& db) { neReopenDatabase(db); };
    return h;
}

}  // namespace

FrontHooks& frontHooks() {
    static FrontHooks hooks = defaultFrontHooks();
    return hooks;
}

void frontHooksReset() {
    frontHooks() = defaultFrontHooks();
    gLastRedraw = -1e9;
}

bool neSplitNetTarget(const std::string& target, std::string& host, int32_t& port) {
    const size_t at = target.find("::");
    if (at == std::string::npos) return false;
    host = target.substr(0, at);
    port = static_cast<int32_t>(ccVal(target.substr(at + 2)));
    return true;
}

OpenedDatabase neDatabaseToReopen() { return gOpening ? *gOpening : frontHooks().openedDatabase(); }

bool neOpenDB(const QString& target, int16_t option, const std::string& login,
              const std::string& password) {
    const OpenedDatabase opening = frontHooks().openedDatabase();
    const OpenedDatabase* outer = std::exchange(gOpening, &opening);
    struct Restore {
        const OpenedDatabase* outer;
        ~Restore() { gOpening = outer; }
    } restore{outer};
    if (!neSaveAll()) return false;
    std::string host;
    int32_t port = 0;
    if (neSplitNetTarget(codecFromQString(target), host, port)) {
        neSetNetSecurityFolder();
        frontHooks().netConnect(host, port, login, password, false);
        if (!NoDatabaseOpen) openHooks().hideWelcome();
        // Refused for its share password (the user was told so): the place
        // to type it opens, with the server filled in.
        if (neNetMode() != kNetClient && neSharePasswordRefused() && sharePassHooks().ask)
            sharePassHooks().ask(host, port, login, password);
        return true;
    }
    QString path = target;
    if (path.isEmpty())
        path = frontHooks().openFileDialog(std::string(), txtGet(20, 2));
    if (!NoDatabaseOpen && path.trimmed().toLower() == DbPath.trimmed().toLower()) {
        frontHooks().beep();
        return false;
    }
    // A file that may not be written opens for reading only (neLoadDB).
    if (path == "cancel" || !neCheckFile(path, false, true, neReadOnlyReason(path) == 0)) return false;
    neLoadDB(path, option, login, password);
    return !NoDatabaseOpen;
}

void neReopenDatabase(const OpenedDatabase& db) {
    if (db.path.isEmpty() || !NoDatabaseOpen || neNetMode() != kNetLocal) return;
    // The login of the user who had it (LoginResumeUserId is read and
    // cleared by the login).
    LoginResumeUserId = db.userId;
    neOpenDB(db.path, 0, std::string(), std::string());
    LoginResumeUserId = 0;
}

void neSetNetSecurityFolder(const QString& folder) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    const QByteArray f = (folder.isEmpty() ? suUserDataFolder() : folder).toUtf8();
    a->ffnSetSecurityFolder(f.constData());
}

void neDefragProgress(int32_t& answer, int32_t percent) {
    // The store calls this after every slot and element, hundreds of
    // thousands of times in a large copy: the clock is read only when there
    // is something new to show (the percentage moved) or once in a while.
    constexpr uint32_t kClockEvery = 1024;
    static int32_t lastPercent = -1;
    static uint32_t sinceClock = 0;
    FrontHooks& hooks = frontHooks();
    if (percent != lastPercent || ++sinceClock >= kClockEvery) {
        lastPercent = percent;
        sinceClock = 0;
        const double now = hooks.now();
        if (now - gLastRedraw > 0.3) {
            // The optimisation's window is drawn by the window's thread: a
            // copy made on another thread hands its percentage over.
            if (uiOnWindowThread())
                hooks.defragShowProgress(percent);
            else
                uiHandToWindow([percent] { frontHooks().defragShowProgress(percent); });
            gLastRedraw = now;
        }
    }
    answer = hooks.defragStopRequested() ? 1 : 0;
}

void neDefragProgressFn(void*, int32_t* answer, int32_t* percent) {
    if (!answer || !percent) return;
    neDefragProgress(*answer, *percent);
}
