// A server in this process over a fresh database, listening on 127.0.0.1,
// with every event gathered; logged-in clients get level 1 while grant_ is
// set. Clients are raw peers (see net_support.h).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "net_support.h"

namespace nettest {

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Stops the server and waits (bounded) for event 104.
    void stopServer();
    std::string fileBytes() const;

    TempDir dir_;
    std::string db_;
    std::vector<int32_t> ids_;
    uint16_t tcpPort_ = 0;
    std::atomic<bool> grant_{true};
    std::unique_ptr<MessageLog> messages_;
    std::unique_ptr<EventLog> events_;
    bool stopped_ = false;
    static constexpr const char* kPassword = "server-side secret";
};

}  // namespace nettest
