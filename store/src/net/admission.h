// Which connections the server takes in, and how its refusals are reported.
// Connections are counted per peer address (IPv4, without the port), and
// those whose access level the program has not yet set to 1 (after the
// client's database login) are counted apart: they may hold only a small
// pool, so that idle or half-open connections never keep out a user who
// can log in. When a limit is reached, the oldest connection not yet at
// level 1 (of the same address, or of all when the pool is full) gives way
// to the new one; only when there is none is the new one refused.
#pragma once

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
// Most connections not yet at level 1, in all and from one address.
inline constexpr size_t kMaxWaiting = 64;
inline constexpr size_t kMaxWaitingPerAddress = 8;
// The time from the accept to level 1; a connection still below it then
// is closed.
inline constexpr std::chrono::seconds kLoginDeadline{15};
// A refusal is reported (event 107) at most once per address in this time.
inline constexpr std::chrono::seconds kRefusalReportInterval{60};

// A held connection as the admission sees it.
struct HeldConn {
    int32_t id = 0;
    uint32_t address = 0;  // IPv4 in network order
    bool atLevel1 = false;
    std::chrono::steady_clock::time_point accepted{};
};

// What to do with a new connection from address: take it (giving way:
// the id of a held connection to close first, 0 none) or refuse it (reason
// for the report).
struct Admission {
    bool accept = true;
    int32_t giveWay = 0;
    std::string_view reason;
};
Admission flnAdmit(const std::vector<HeldConn>& held, uint32_t address);

// Reasons of event 107.
inline constexpr std::string_view kReasonAddressFull = "too many connections from this address";
inline constexpr std::string_view kReasonServerFull = "every connection in use";
inline constexpr std::string_view kReasonGaveWay = "gave way to a newer connection";
inline constexpr std::string_view kReasonNoLogin = "no database login in time";
inline constexpr std::string_view kReasonQueueFull = "answers not read (output queue full)";
inline constexpr std::string_view kReasonStalled = "answers not read (no progress)";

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
