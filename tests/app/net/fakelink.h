// A base for tests that drive this process's network layer, as server or as
// client, on a faked transport: the queue's clock runs on the test's own
// time (each yield advances it and calls onYield), and what is sent to the
// clients and to the server is gathered. Connecting, disconnecting and
// closing a client succeed and do nothing unless a test sets its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/install.h"
#include "net/netqueue.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/nethooks.h"

class FakeLinkTest : public ::testing::Test {
protected:
    // A fresh network state, the program's hooks installed and the
    // transport faked.
    void installFakeLink() {
        netStateReset();
        netQueueReset();
        netRequestCountersReset();
        netQueueHooks().now = [this] { return clock_; };
        netQueueHooks().yield = [this](int ms) {
            clock_ += ms / 1000.0;
            if (onYield) onYield();
        };
        netInstallHooks();
        NetTransport& t = netTransport();
        t.toClient = [this](int32_t id, const std::string& text) {
            sent_[id].push_back(text);
            return int32_t{0};
        };
        t.toServer = [this](const std::string& text) {
            toServer_.push_back(text);
            return int32_t{0};
        };
        t.connect = [](const std::string&, const std::string&, int32_t) { return int32_t{0}; };
        t.disConnect = [] { return int32_t{0}; };
        t.closeClient = [](int32_t) { return int32_t{0}; };
    }
    // Every hook back as it was.
    static void resetFakeLink() {
        netTransportReset();
        netWindowHooksReset();
        netQueueHooksReset();
        netStateReset();
        netHooksReset();
    }

    double clock_ = 10.0;
    std::function<void()> onYield;
    std::map<int32_t, std::vector<std::string>> sent_;
    std::vector<std::string> toServer_;
};
