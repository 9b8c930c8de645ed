// The server's connection limits and its once-a-minute refusal reports.
#include "net/admission.h"

#include "textf.h"

namespace strovane {

Admission flnAdmit(const std::vector<HeldConn>& held, uint32_t address) {
    size_t fromAddress = 0, waitingFromAddress = 0, waiting = 0;
    const HeldConn* oldestOfAddress = nullptr;
    const HeldConn* oldest = nullptr;
    for (const HeldConn& c : held) {
        const bool same = c.address == address;
        if (same) ++fromAddress;
        if (c.atLevel1) continue;
        ++waiting;
        if (!oldest || c.accepted < oldest->accepted) oldest = &c;
        if (!same) continue;
        ++waitingFromAddress;
        if (!oldestOfAddress || c.accepted < oldestOfAddress->accepted) oldestOfAddress = &c;
    }
    if (fromAddress >= kMaxConnectionsPerAddress || waitingFromAddress >= kMaxWaitingPerAddress) {
        if (oldestOfAddress) return {true, oldestOfAddress->id, kReasonGaveWay};
        return {false, 0, kReasonAddressFull};
    }
    if (held.size() >= kMaxConnections || waiting >= kMaxWaiting) {
        if (oldest) return {true, oldest->id, kReasonGaveWay};
        return {false, 0, kReasonServerFull};
    }
    return {};
}

bool RefusalReports::due(uint32_t address, std::chrono::steady_clock::time_point now) {
    auto it = last_.find(address);
    if (it != last_.end() && now - it->second < kRefusalReportInterval) return false;
    // Addresses whose time has passed are forgotten once the table grows.
    if (last_.size() >= 4096)
        std::erase_if(last_, [now](const auto& e) { return now - e.second >= kRefusalReportInterval; });
    last_[address] = now;
    return true;
}

std::string flnAddressText(uint32_t address) {
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    return textf("%u.%u.%u.%u", static_cast<unsigned>(b[0]), static_cast<unsigned>(b[1]),
                 static_cast<unsigned>(b[2]), static_cast<unsigned>(b[3]));
}

}  // namespace strovane
