// Which connections the server takes in, and how its refusals are reported.
// Connections are counted per peer address (IPv4, without the port), and
// those whose access level the program has not yet set to 1 (after the
// client's database login) are counted apart: they may hold only a small
// pool, so that idle or half-open connections never keep out a user who
// can log in. Only idle ones count towards that pool: a connection still
// young (getting its TLS and logins across) or one that has sent the
// program a message after the share login (a database login in progress)
// is bounded by the per-address and overall limits alone, so that a crowd
// of honest clients behind one address all get in. When a limit is
// reached, the oldest idle connection (of the same address, or of all
// when the pool is full) gives way to the new one, or for the hard limits
// the oldest one without level 1; only when there is none is the new one
// refused. An address that opens connections faster than a person could is
// refused until its allowance refills (ConnectRate).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace strovane {

// Most connections held at once.
inline constexpr size_t kMaxConnections = 256;
// Most connections from one address (a terminal server's users share it).
inline constexpr size_t kMaxConnectionsPerAddress = 32;
// Most idle connections not yet at level 1, in all and from one address.
inline constexpr size_t kMaxWaiting = 64;
inline constexpr size_t kMaxWaitingPerAddress = 8;
// The time a new connection has to get its TLS handshake, share login and
// database login request across before it counts as idle.
inline constexpr std::chrono::seconds kLoginGrace{3};
// New connections one address may open at once, and how fast that
// allowance refills: a crowd of copies of the program behind one address
// starting together gets in; a loop opening connections is refused.
inline constexpr double kConnectBurst = 24;
inline constexpr double kConnectRefillPerSecond = 1;
// An address that has used more than this of its allowance also draws on
// one allowance shared by all such addresses, so that many addresses
// opening connections in a loop together get no more through than a few;
// an address that opens a connection now and then never waits for it.
// A connection that goes on to send its database login (or is logged in)
// gives its share back at once: crowds of honest clients do not use it up.
inline constexpr double kConnectLight = 2;
inline constexpr double kConnectSharedBurst = 32;
inline constexpr double kConnectSharedRefillPerSecond = 4;
// The time from the accept to level 1; a connection still below it then
// is closed. Each frame the program sends a connection below level 1 (the
// "wait" of a login whose password check is queued, a refusal) starts that
// time anew, but never past kLoginDeadlineMost after the accept, so that a
// peer cannot hold a connection without a login for longer.
inline constexpr std::chrono::seconds kLoginDeadline{15};
inline constexpr std::chrono::seconds kLoginDeadlineMost{120};
// A refusal is reported (event 107) at most once per address in this time.
inline constexpr std::chrono::seconds kRefusalReportInterval{60};

// A held connection as the admission sees it.
struct HeldConn {
    int32_t id = 0;
    uint32_t address = 0;  // IPv4 in network order
    bool atLevel1 = false;
    std::chrono::steady_clock::time_point accepted{};
    // The peer sent the program a message after its share login (its
    // database login, waiting to be checked).
    bool loginSent = false;
};

// What to do with a new connection from address: take it (giving way:
// the id of a held connection to close first, 0 none) or refuse it (reason
// for the report).
struct Admission {
    bool accept = true;
    int32_t giveWay = 0;
    std::string_view reason;
};
// now is the time of the admission; grace the time before a connection
// without a login in progress counts as idle.
Admission flnAdmit(const std::vector<HeldConn>& held, uint32_t address,
                   std::chrono::steady_clock::time_point now,
                   std::chrono::steady_clock::duration grace = kLoginGrace);

// Reasons of event 107.
inline constexpr std::string_view kReasonAddressFull = "too many connections from this address";
inline constexpr std::string_view kReasonServerFull = "every connection in use";
inline constexpr std::string_view kReasonGaveWay = "gave way to a newer connection";
inline constexpr std::string_view kReasonNoLogin = "no database login in time";
inline constexpr std::string_view kReasonQueueFull = "answers not read (output queue full)";
inline constexpr std::string_view kReasonStalled = "answers not read (no progress)";
inline constexpr std::string_view kReasonTooFast = "connections opened too fast from this address";

// Each address's allowance of new connections (a token bucket of
// kConnectBurst, refilled at kConnectRefillPerSecond), and the allowance
// shared by the addresses past kConnectLight of theirs.
class ConnectRate {
public:
    enum class Taken { refused, own, shared };
    // Whether address may open a connection now, and what it took: its
    // own allowance alone, or the shared one too.
    Taken take(uint32_t address, std::chrono::steady_clock::time_point now);
    // Gives n shares back (connections that sent their database login).
    void giveBack(int n) { shared_.tokens = std::min(kConnectSharedBurst, shared_.tokens + n); }
    void clear() {
        buckets_.clear();
        shared_ = {kConnectSharedBurst, {}};
    }

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at{};
    };
    std::unordered_map<uint32_t, Bucket> buckets_;
    Bucket shared_{kConnectSharedBurst, {}};
};

// Remembers when a refusal was last reported for each address.
class RefusalReports {
public:
    // True (and noted) when no refusal of address was reported within
    // kRefusalReportInterval before now.
    bool due(uint32_t address, std::chrono::steady_clock::time_point now);
    void clear() { last_.clear(); }

private:
    std::unordered_map<uint32_t, std::chrono::steady_clock::time_point> last_;
};

// "a.b.c.d" of an IPv4 address in network order.
std::string flnAddressText(uint32_t address);

}  // namespace strovane
