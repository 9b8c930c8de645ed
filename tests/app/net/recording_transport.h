// A transport for the server's tests without a network: what the server
// sends to each client, the access levels and users it grants, and the
// connections it closes are recorded instead of reaching the library.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/netlogin.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace kzmtest {

struct RecordingTransport {
    std::map<int32_t, std::vector<std::string>> sent;
    std::map<int32_t, int32_t> levels;
    std::map<int32_t, std::vector<int32_t>> clientUsers;  // user, group, flags
    std::vector<int32_t> closed;

    // The last CCRE sent to client id, parsed (empty when none).
    NetCcre lastCcre(int32_t id) {
        for (auto it = sent[id].rbegin(); it != sent[id].rend(); ++it)
            if (it->rfind("CCRE", 0) == 0) return netParseCcre(it->substr(4));
        return {};
    }
    // The user index of client id's entry; -2 when it has none.
    static int32_t userOf(int32_t id) {
        const int32_t index = netClientIndex(id);
        return index < 0 ? -2 : NetState.clients[static_cast<size_t>(index)].userIndex;
    }

    // Makes netTransport() record into this object (which must outlive its use).
    void installTransport() {
        NetTransport& t = netTransport();
        t.toClient = [this](int32_t id, const std::string& text) {
            sent[id].push_back(text);
            return int32_t{0};
        };
        t.setAccessLevel = [this](int32_t id, int32_t level) {
            levels[id] = level;
            return int32_t{0};
        };
        t.setClientUser = [this](int32_t id, int32_t user, int32_t group, int32_t flags) {
            clientUsers[id] = {user, group, flags};
            return int32_t{0};
        };
        t.closeClient = [this](int32_t id) {
            closed.push_back(id);
            return int32_t{0};
        };
    }
};

}  // namespace kzmtest
