// A transport for the server's tests without a network: what the server
// sends to each client, the access levels and users it grants, and the
// connections it closes are recorded instead of reaching the library.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/netstate.h"

namespace kzmtest {

struct RecordingTransport {
    std::map<int32_t, std::vector<std::string>> sent;
    std::map<int32_t, int32_t> levels;
    std::map<int32_t, std::vector<int32_t>> clientUsers;  // user, group, flags
    std::vector<int32_t> closed;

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
