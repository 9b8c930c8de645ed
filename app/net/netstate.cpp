// The network layer's state and its transport and window hooks (see
// netstate.h).
#include "net/netstate.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstdio>

#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/storelib.h"
#include "net/netcheck.h"
#include "net/netrefuse.h"

// Holds the single network state record and two replaceable tables of functions: one to the store
// library, one to the windows. A default transport entry asks for the library's function table at
// the time of the call, copies its arguments into locals whose addresses the library takes, and
// hands back what the library wrote. Both tables are built on first use and handed out by
// reference, so an entry that is replaced stays replaced for later callers until the matching
// reset. Nothing here locks the record or the tables.
NetStateRec NetState;

void netStateReset() {
    // Comes before the assignment below, which discards the client entries and with them the
    // tickets of password checks under way.
    netCheckStop();
    // Restores the member initialisers, which are not all zero: transportEnded becomes true and
    // serverUserIndex -1. References into the old client table are invalid afterwards.
    NetState = NetStateRec{};
    netRefuseReset();
}

namespace {

// May answer null, so a caller tests the pointer before using it.
const StrovaneApi* lib() { return strovaneApi(); }

NetTransport defaultTransport() {
    NetTransport t;
    t.share = [](const std::string& password, int32_t port) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        // result starts at 1, so a call that leaves it untouched reads as a failure, like a
        // missing library.
        int32_t len = static_cast<int32_t>(password.size()), p = port, result = 1;
        a->ffnShare(password.c_str(), &len, &p, &result);
        return result;
    };
    t.setShareScope = [](bool loopbackOnly) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t on = loopbackOnly ? 1 : 0, result = 1;
        a->ffnSetShareScope(&on, &result);
        return result;
    };
    t.setMessageLimit = [](const std::string& command, int32_t maxLength) {
        const StrovaneApi* a = lib();
        // The entry is tested as well as the table, since a library may be present without this
        // function.
        if (!a || !a->ffnSetMessageLimit) return int32_t{1};
        int32_t len = static_cast<int32_t>(command.size()), most = maxLength, result = 1;
        a->ffnSetMessageLimit(command.c_str(), &len, &most, &result);
        return result;
    };
    t.disShare = [] {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t result = 1;
        a->ffnDisShare(&result);
        return result;
    };
    t.connect = [](const std::string& host, const std::string& password, int32_t port) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t hostLen = static_cast<int32_t>(host.size());
        int32_t passLen = static_cast<int32_t>(password.size());
        int32_t p = port, result = 1;
        a->ffnConnect(host.c_str(), &hostLen, password.c_str(), &passLen, &p, &result);
        return result;
    };
    t.disConnect = [] {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t result = 1;
        a->ffnDisConnect(&result);
        return result;
    };
    t.pinRefusal = [] {
        const StrovaneApi* a = lib();
        if (!a || !a->ffnPinRefusal) return std::string();
        // The initialiser zero-fills the whole buffer, so a call that succeeds without writing
        // gives "", the same answer as no pin refusal.
        char text[512] = "";
        int32_t capacity = sizeof text, result = 1;
        a->ffnPinRefusal(text, &capacity, &result);
        return result == 0 ? std::string(text) : std::string();
    };
    t.trustRefusedServer = [] {
        const StrovaneApi* a = lib();
        if (!a || !a->ffnTrustRefusedServer) return int32_t{1};
        int32_t result = 1;
        a->ffnTrustRefusedServer(&result);
        return result;
    };
    t.toClient = [](int32_t clientId, const std::string& data) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t id = clientId, len = static_cast<int32_t>(data.size()), result = 1;
        a->ffnToClient(&id, data.data(), &len, &result);
        return result;
    };
    t.toServer = [](const std::string& data) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t len = static_cast<int32_t>(data.size()), result = 1;
        a->ffnToServer(data.data(), &len, &result);
        return result;
    };
    t.setAccessLevel = [](int32_t clientId, int32_t level) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t id = clientId, lv = level, result = 1;
        a->ffnSetAccessLevel(&id, &lv, &result);
        return result;
    };
    t.setClientUser = [](int32_t clientId, int32_t userId, int32_t groupId, int32_t flags) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t id = clientId, u = userId, g = groupId, f = flags, result = 1;
        a->ffnSetClientUser(&id, &u, &g, &f, &result);
        return result;
    };
    t.closeClient = [](int32_t clientId) {
        const StrovaneApi* a = lib();
        if (!a) return int32_t{1};
        int32_t id = clientId, result = 1;
        a->ffnCloseClient(&id, &result);
        return result;
    };
    t.fetch = [](int32_t seq, int32_t length, int32_t& code, int32_t& value, std::string& data) {
        const StrovaneApi* a = lib();
        if (!a) return false;
        // At least one byte is allotted: a length of 0 or below would otherwise give an empty
        // buffer or a huge size_t.
        std::string buffer(static_cast<size_t>(std::max<int32_t>(length, 1)), ' ');
        // remaining starts at -1 as a marker: if it is still negative after the call, there is no
        // such event and data is left as it was.
        int32_t s = seq, len = static_cast<int32_t>(buffer.size()), remaining = -1;
        code = 0;
        value = 0;
        a->ffnGetCallBackParams(&s, &code, &value, buffer.data(), &len, &remaining);
        if (remaining < 0) return false;
        // The reported length is held within the buffer: with 10 bytes allotted, 14 becomes 10 and
        // -3 becomes 0.
        buffer.resize(static_cast<size_t>(std::clamp<int32_t>(len, 0, static_cast<int32_t>(buffer.size()))));
        data = std::move(buffer);
        return true;
    };
    t.setPublicHead = [](const std::string& image) {
        const StrovaneApi* a = lib();
        if (!a) return;
        // The result is only a place for the library to write; the caller gets no word of a
        // failure.
        int32_t len = static_cast<int32_t>(image.size()), result = 1;
        a->ffnSetPublicHead(image.data(), &len, &result);
    };
    t.setPublicElement = [](int32_t id, const std::string& image) {
        const StrovaneApi* a = lib();
        if (!a) return;
        int32_t which = id, len = static_cast<int32_t>(image.size()), result = 1;
        a->ffnSetPublicElement(&which, image.data(), &len, &result);
    };
    return t;
}

// Fills just the four hooks that have no initialiser in NetWindowHooks. Calling an empty
// std::function throws, so a new hook needs a default in one of the two places.
NetWindowHooks defaultWindowHooks() {
    NetWindowHooks h;
    h.closeDatabase = [] { return neCloseDB(); };
    h.buildLabel = [] { return std::string(); };
    h.timeOfDay = [] {
        // Formatted by hand: QTime::toString goes through the locale
        // machinery, which took up to a few hundred milliseconds of the
        // main thread per call under load, and every network event asks
        // for the time at least twice.
        const QTime now = QTime::currentTime();
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour(), now.minute(), now.second());
        return std::string(text);
    };
    // Dividing by 1000.0 keeps the fraction: 12:34:56.789 gives 45296.789. The value starts again
    // at 0 at midnight, so a later time can be the smaller one.
    h.secondsSinceMidnight = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; };
    return h;
}

}  // namespace

NetTransport& netTransport() {
    static NetTransport t = defaultTransport();
    return t;
}

// Assigns into the same object, so references obtained earlier stay valid and see the defaults
// again.
void netTransportReset() { netTransport() = defaultTransport(); }

NetWindowHooks& netWindowHooks() {
    static NetWindowHooks h = defaultWindowHooks();
    return h;
}

void netWindowHooksReset() { netWindowHooks() = defaultWindowHooks(); }

std::string netConnectionPassword() {
    std::string p;
    // The option is read only when the login hook is set; a missing hook and an empty option both
    // lead to the default below.
    if (const auto& get = loginHooks().optionGet) p = get(kNetPasswordKey);
    return p.empty() ? std::string(kNetPasswordDefault) : p;
}
