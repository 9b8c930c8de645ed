// The share password of a share and of the servers a client connects to
// (see netsecret.h).
#include "net/netsecret.h"

#include <random>

#include "core/credstore.h"
#include "net/netstate.h"

namespace {

// Passwords are kept in the credential store under "netshare" plus the database path, or
// "netserver" plus host and port, so keeping and reading must use the same path or address text.
// The two lookups ending in "For" read the kept password first and fall back on the connection
// password when there is none.
CredKey shareKey(const std::string& dbPath) { return {"netshare", dbPath, "", ""}; }
CredKey serverKey(const std::string& host, int32_t port) {
    return {"netserver", host + ":" + std::to_string(port), "", ""};
}

}  // namespace

std::optional<std::string> netKeptSharePassword(const std::string& dbPath) {
    if (dbPath.empty()) return std::nullopt;
    auto kept = credRead(shareKey(dbPath));
    // An empty stored value counts as none; otherwise value_or in netSharePasswordFor would take
    // it and skip the fallback.
    if (kept && kept->empty()) return std::nullopt;
    return kept;
}

bool netKeepSharePassword(const std::string& dbPath, const std::string& password) {
    return !dbPath.empty() && !password.empty() && credStore(shareKey(dbPath), password);
}

std::string netNewSharePassword() {
    static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device device;
    // Both bounds are included: 0 to 31 reach the 32 letters, while 32 would pick the array's
    // terminating zero.
    std::uniform_int_distribution<int> pick(0, 31);
    std::string p;
    for (int i = 0; i < 16; ++i) p += kLetters[pick(device)];
    return p;
}

std::string netSharePasswordFor(const std::string& dbPath) {
    return netKeptSharePassword(dbPath).value_or(netConnectionPassword());
}

std::optional<std::string> netKeptServerPassword(const std::string& host, int32_t port) {
    auto kept = credRead(serverKey(host, port));
    if (kept && kept->empty()) return std::nullopt;
    return kept;
}

bool netKeepServerPassword(const std::string& host, int32_t port, const std::string& password) {
    // Here the result is credForget's, so true does not mean that a password is kept.
    if (password.empty()) return credForget(serverKey(host, port));
    return credStore(serverKey(host, port), password);
}

std::string netServerPasswordFor(const std::string& host, int32_t port) {
    return netKeptServerPassword(host, port).value_or(netConnectionPassword());
}
