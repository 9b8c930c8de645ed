// The open front end and the optimisation's progress callback.
#include "openfront.h"

#include <chrono>

#include "core/codec.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dbclose.h"
#include "dbopen.h"
#include "filecheck.h"
#include "storelib.h"

namespace {

double gLastRedraw = -1e9;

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

bool neOpenDB(const QString& target, int16_t option, const std::string& login,
              const std::string& password) {
    if (!neSaveAll()) return false;
    std::string host;
    int32_t port = 0;
    if (neSplitNetTarget(codecFromQString(target), host, port)) {
        neSetNetSecurityFolder();
        frontHooks().netConnect(host, port, login, password, false);
        if (!NoDatabaseOpen) openHooks().hideWelcome();
        return true;
    }
    QString path = target;
    if (path.isEmpty())
        path = frontHooks().openFileDialog(std::string(), txtGet(20, 2));
    if (!NoDatabaseOpen && path.trimmed().toLower() == DbPath.trimmed().toLower()) {
        frontHooks().beep();
        return false;
    }
    if (path == "cancel" || !neCheckFile(path, false, true, true)) return false;
    neLoadDB(path, option, login, password);
    return !NoDatabaseOpen;
}

void neSetNetSecurityFolder(const QString& folder) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    const QByteArray f = (folder.isEmpty() ? suUserDataFolder() : folder).toUtf8();
    a->ffnSetSecurityFolder(f.constData());
}

void neDefragProgress(int32_t& answer, int32_t percent) {
    const double now = frontHooks().now();
    if (now - gLastRedraw > 0.3) {
        frontHooks().defragShowProgress(percent);
        gLastRedraw = now;
    }
    answer = frontHooks().defragStopRequested() ? 1 : 0;
}

void neDefragProgressFn(void*, int32_t* answer, int32_t* percent) {
    if (!answer || !percent) return;
    neDefragProgress(*answer, *percent);
}
