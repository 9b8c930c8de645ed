// Exports of the network roles: sharing the open database and where it
// listens, connecting to a shared one, messages, access levels, uploads, the
// security folder, the server certificate's fingerprint, this host's
// addresses and the client's wait hook.
#include <cstring>
#include <string>

#include "guard.h"
#include "net/net.h"
#include "net/tls.h"
#include "strovane.h"

using namespace strovane;

namespace {

// Null becomes an empty view. Otherwise the text runs to its first zero byte, so these arguments
// must be terminated and cannot carry zeros.
std::string_view textOf(const char* s) { return s ? std::string_view(s) : std::string_view(); }
std::string_view bytesOf(const char* s, const int32_t* n) {
    // Takes the length from the caller, so the data needs no terminator and may contain zero
    // bytes. A null pointer, a null length or a length of 0 or less gives an empty view.
    return s && n && *n > 0 ? std::string_view(s, static_cast<size_t>(*n)) : std::string_view();
}
// Keeps the low 16 bits instead of rejecting other values: 65616 (65536 + 80) becomes 80, and -1
// becomes 65535.
uint16_t portOf(const int32_t* port) { return static_cast<uint16_t>(*port & 0xFFFF); }

}  // namespace

extern "C" {

STROVANE_API void ffnSetWaitHook(StrovaneWaitHook fn, void* ctx) {
    guarded("ffnSetWaitHook", [&] { flnSetWaitHook(fn, ctx); });
}

STROVANE_API void ffnSetSecurityFolder(const char* folder) {
    guarded("ffnSetSecurityFolder", [&] { flnSetSecurityFolder(std::string(textOf(folder))); });
}

// The result is set to 1 before the guarded body runs, so failure is what the caller reads if the
// body ends before its own assignment. Most exports below follow this pattern. The password length
// is ignored; the terminator decides.
STROVANE_API void ffnShare(const char* password, int32_t* /*passwordLength*/, int32_t* port,
                           int32_t* result) {
    *result = 1;
    guarded("ffnShare", [&] { *result = flnShare(textOf(password), portOf(port)); });
}

STROVANE_API void ffnSetShareScope(int32_t* loopbackOnly, int32_t* result) {
    *result = 1;
    guarded("ffnSetShareScope", [&] {
        // The setter returns nothing, so 0 is stored only once it has come back.
        flnSetLoopbackOnly(*loopbackOnly != 0);
        *result = 0;
    });
}

STROVANE_API void ffnDisShare(int32_t* result) {
    *result = 1;
    guarded("ffnDisShare", [&] { *result = flnDisShare(); });
}

STROVANE_API void ffnToClient(int32_t* clientId, const char* data, int32_t* length,
                              int32_t* result) {
    *result = 1;
    guarded("ffnToClient", [&] { *result = flnToClient(*clientId, bytesOf(data, length)); });
}

STROVANE_API void ffnSetAccessLevel(int32_t* clientId, int32_t* level, int32_t* result) {
    *result = 1;
    guarded("ffnSetAccessLevel", [&] { *result = flnSetAccessLevel(*clientId, *level); });
}

STROVANE_API void ffnSetClientUser(int32_t* clientId, int32_t* userId, int32_t* groupId,
                                   int32_t* flags, int32_t* result) {
    *result = 1;
    guarded("ffnSetClientUser",
            [&] { *result = flnSetClientUser(*clientId, *userId, *groupId, *flags); });
}

STROVANE_API void ffnSetMessageLimit(const char* command, int32_t* commandLength,
                                     int32_t* maxLength, int32_t* result) {
    *result = 1;
    guarded("ffnSetMessageLimit", [&] {
        *result = flnSetMessageLimit(bytesOf(command, commandLength), *maxLength);
    });
}

STROVANE_API void ffnSetPublicHead(const char* data, int32_t* length, int32_t* result) {
    *result = 1;
    guarded("ffnSetPublicHead", [&] {
        flnSetPublicHead(bytesOf(data, length));
        *result = 0;
    });
}

STROVANE_API void ffnSetPublicElement(int32_t* id, const char* data, int32_t* length,
                                      int32_t* result) {
    *result = 1;
    guarded("ffnSetPublicElement",
            [&] { *result = flnSetPublicElement(*id, bytesOf(data, length)); });
}

STROVANE_API void ffnCloseClient(int32_t* clientId, int32_t* result) {
    *result = 1;
    guarded("ffnCloseClient", [&] { *result = flnCloseClient(*clientId); });
}

// Both length arguments are ignored: host and password are read up to their terminators.
STROVANE_API void ffnConnect(const char* host, int32_t* /*hostLength*/, const char* password,
                             int32_t* /*passwordLength*/, int32_t* port, int32_t* result) {
    *result = 1;
    guarded("ffnConnect", [&] {
        *result = flnConnect(std::string(textOf(host)), textOf(password), portOf(port));
    });
}

STROVANE_API void ffnDisConnect(int32_t* result) {
    *result = 1;
    guarded("ffnDisConnect", [&] { *result = flnDisConnect(); });
}

STROVANE_API void ffnClientConnected(int32_t* result) {
    *result = 0;
    guarded("ffnClientConnected", [&] { *result = flnClientConnected() ? 1 : 0; });
}

STROVANE_API void ffnToServer(const char* data, int32_t* length, int32_t* result) {
    *result = 1;
    guarded("ffnToServer", [&] { *result = flnToServer(bytesOf(data, length)); });
}

STROVANE_API void ffnFileOperation(int32_t* operation, const char* fileName, int32_t* id,
                                   int32_t* result) {
    *result = 0;
    guarded("ffnFileOperation", [&] {
        *result = flnFileOperation(*operation, std::string(textOf(fileName)), *id);
    });
}

STROVANE_API void ffGetComputerIPs(char* ips, int32_t* capacity) {
    guarded("ffGetComputerIPs", [&] {
        // Must come before the subtraction below: a capacity of 0 would wrap around as size_t and
        // allow a copy of any length.
        if (!ips || *capacity <= 0) return;
        const std::string text = flnLocalIPs();
        const size_t n = std::min(text.size(), static_cast<size_t>(*capacity) - 1);
        std::memcpy(ips, text.data(), n);
        ips[n] = 0;
    });
}

STROVANE_API void ffnServerFingerprint(char* print, int32_t* capacity, int32_t* result) {
    *result = 1;
    guarded("ffnServerFingerprint", [&] {
        if (!print || !capacity || *capacity <= 0) return;
        // Emptied first, so a failure after this point leaves a valid empty string and not the
        // caller's old bytes.
        print[0] = 0;
        std::string err;
        const std::string text = flnServerFingerprint(err);
        // An empty fingerprint means failure: the result stays 1, and the text in err is not
        // passed on.
        if (text.empty()) return;
        // A fingerprint longer than the buffer is cut to capacity - 1 characters and still
        // reported with 0.
        const size_t n = std::min(text.size(), static_cast<size_t>(*capacity) - 1);
        std::memcpy(print, text.data(), n);
        print[n] = 0;
        *result = 0;
    });
}

STROVANE_API void ffnPinRefusal(char* text, int32_t* capacity, int32_t* result) {
    *result = 1;
    guarded("ffnPinRefusal", [&] {
        if (!text || !capacity || *capacity <= 0) return;
        text[0] = 0;
        const PinRefusal r = flnPinRefusal();
        // An empty peer marks that the last connect was not refused for its certificate; the
        // result stays 1 and the text empty.
        if (r.peer.empty()) return;
        const std::string line = r.peer + " " + r.pinned + " " + r.presented;
        // All or nothing, so no shortened fingerprint reaches the caller. A 13-character peer with
        // two 64-character fingerprints makes 143 characters with the two spaces and needs
        // capacity 144. A smaller buffer gives the same answer as no refusal.
        if (line.size() + 1 > static_cast<size_t>(*capacity)) return;
        std::memcpy(text, line.c_str(), line.size() + 1);
        *result = 0;
    });
}

STROVANE_API void ffnTrustRefusedServer(int32_t* result) {
    *result = 1;
    // Takes no peer: it acts on the refusal kept from the last connect, the one ffnPinRefusal
    // reports, so call it before connecting again.
    guarded("ffnTrustRefusedServer", [&] { *result = flnTrustRefusedServer(); });
}

}  // extern "C"
