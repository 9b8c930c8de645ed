// The server's connection limits and its once-a-minute refusal reports.
#include "net/admission.h"

#include "textf.h"

namespace strovane {

// One pass over held gathers the counts and the oldest candidates, then the limits are tested in
// turn and the first one reached decides. At most one held connection is named to give way. The
// new connection itself is in none of the counts, so a limit of 32 is reached with 32 already
// held.
Admission flnAdmit(const std::vector<HeldConn>& held, uint32_t address,
                   std::chrono::steady_clock::time_point now,
                   std::chrono::steady_clock::duration grace) {
    size_t fromAddress = 0, idleFromAddress = 0, idle = 0;
    // The oldest idle one and the oldest without level 1, of the address
    // and of all.
    const HeldConn* oldestIdleOfAddress = nullptr;
    const HeldConn* oldestOfAddress = nullptr;
    const HeldConn* oldestIdle = nullptr;
    const HeldConn* oldest = nullptr;
    // A null a loses to anything, and the strict comparison keeps the earlier entry of held on
    // equal accept times.
    auto older = [](const HeldConn* a, const HeldConn& c) { return !a || c.accepted < a->accepted; };
    for (const HeldConn& c : held) {
        const bool same = c.address == address;
        // Counted before the level 1 test, since logged-in connections also use up the address's
        // hard limit.
        if (same) ++fromAddress;
        if (c.atLevel1) continue;
        if (older(oldest, c)) oldest = &c;
        if (same && older(oldestOfAddress, c)) oldestOfAddress = &c;
        // Young ones and logins in progress are not idle.
        if (c.loginSent || now - c.accepted < grace) continue;
        ++idle;
        if (older(oldestIdle, c)) oldestIdle = &c;
        if (!same) continue;
        ++idleFromAddress;
        if (older(oldestIdleOfAddress, c)) oldestIdleOfAddress = &c;
    }
    if (fromAddress >= kMaxConnectionsPerAddress) {
        if (const HeldConn* c = oldestIdleOfAddress ? oldestIdleOfAddress : oldestOfAddress)
            return {true, c->id, kReasonGaveWay};
        return {false, 0, kReasonAddressFull};
    }
    // The pointer cannot be null here: a count of at least one idle connection means the loop has
    // set it.
    if (idleFromAddress >= kMaxWaitingPerAddress) return {true, oldestIdleOfAddress->id, kReasonGaveWay};
    if (held.size() >= kMaxConnections) {
        if (const HeldConn* c = oldestIdle ? oldestIdle : oldest) return {true, c->id, kReasonGaveWay};
        return {false, 0, kReasonServerFull};
    }
    if (idle >= kMaxWaiting) return {true, oldestIdle->id, kReasonGaveWay};
    return {};
}

namespace {

// Refills a bucket for the time since its last look.
void refill(double& tokens, std::chrono::steady_clock::time_point& at,
            std::chrono::steady_clock::time_point now, double burst, double perSecond) {
    const double seconds = std::chrono::duration<double>(now - at).count();
    // A bucket never looked at before has a very early time; the cap at burst keeps its refill
    // from overflowing the allowance.
    if (seconds > 0) tokens = std::min(burst, tokens + seconds * perSecond);
    at = now;
}

}  // namespace

ConnectRate::Taken ConnectRate::take(uint32_t address, std::chrono::steady_clock::time_point now) {
    // Addresses whose allowance is full again are forgotten once the table
    // grows.
    if (buckets_.size() >= 4096 && !buckets_.contains(address))
        std::erase_if(buckets_, [now](const auto& e) {
            // Dropping a full bucket loses nothing, because an address that returns starts with a
            // full one anyway.
            return e.second.tokens + std::chrono::duration<double>(now - e.second.at).count() *
                                         kConnectRefillPerSecond >= kConnectBurst;
        });
    auto it = buckets_.try_emplace(address, Bucket{kConnectBurst, now}).first;
    Bucket& b = it->second;
    refill(b.tokens, b.at, now, kConnectBurst, kConnectRefillPerSecond);
    if (b.tokens < 1) return Taken::refused;
    Taken taken = Taken::own;
    // With a burst of 24 and a light use of 2, connections made at 24 and 23 tokens are free of
    // the shared allowance; the next, at 22, draws on it.
    if (b.tokens <= kConnectBurst - kConnectLight) {
        refill(shared_.tokens, shared_.at, now, kConnectSharedBurst, kConnectSharedRefillPerSecond);
        // Leaves before the address's own token is taken, so this refusal costs it nothing.
        if (shared_.tokens < 1) return Taken::refused;
        shared_.tokens -= 1;
        taken = Taken::shared;
    }
    b.tokens -= 1;
    return taken;
}

bool RefusalReports::due(uint32_t address, std::chrono::steady_clock::time_point now) {
    auto it = last_.find(address);
    // The stored time stays as it is, so constant refusals are still reported once per interval.
    if (it != last_.end() && now - it->second < kRefusalReportInterval) return false;
    // Addresses whose time has passed are forgotten once the table grows.
    if (last_.size() >= 4096)
        std::erase_if(last_, [now](const auto& e) { return now - e.second >= kRefusalReportInterval; });
    last_[address] = now;
    return true;
}

std::string flnAddressText(uint32_t address) {
    // Network order puts the first number at the lowest address, so reading bytes in memory order
    // works on any host without swapping.
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    return textf("%u.%u.%u.%u", static_cast<unsigned>(b[0]), static_cast<unsigned>(b[1]),
                 static_cast<unsigned>(b[2]), static_cast<unsigned>(b[3]));
}

}  // namespace strovane
