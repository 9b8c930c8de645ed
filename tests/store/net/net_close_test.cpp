// Bytes a logged-in peer sent that never became a whole frame reach the
// program as one event 300 when the connection closes, before event 102;
// those of a peer that never logged in are dropped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/wire.h"
#include "net_server_fixture.h"
#include "net_support.h"

namespace nettest {
namespace {

class NetClose : public ServerFixture {};

// Events of this client after its acceptance, up to and with its 102.
std::vector<Event> eventsUntilGone(EventLog& log, int32_t id) {
    EXPECT_TRUE(log.waitUntil([id](const Event& e) { return e.code == 102 && e.value == id; }));
    std::vector<Event> mine;
    for (const Event& e : log.all())
        if (e.value == id && (e.code == 300 || e.code == 102)) mine.push_back(e);
    return mine;
}

TEST_F(NetClose, UndispatchedBytesOfALoggedInPeerArePostedOnClose) {
    struct Case {
        const char* name;
        std::string tail;  // sent after a whole user message
    };
    const std::string half = strovane::flnFrame(3, "a message cut short").substr(0, 11);
    const Case cases[] = {
        {"part of a header", std::string("\x03\x10", 2)},
        {"a header and part of its payload", half},
        {"nothing held", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = std::make_unique<RawPeer>();
        ASSERT_TRUE(peer->connect(tcpPort_));
        ASSERT_TRUE(peer->login(kPassword));
        auto accepted = events_->waitFor(106);
        ASSERT_TRUE(accepted);
        const int32_t id = accepted->value;
        ASSERT_TRUE(peer->sendRaw(strovane::flnFrame(3, "whole") + c.tail));
        ASSERT_TRUE(events_->waitUntil(
            [id](const Event& e) { return e.code == 300 && e.value == id && e.data == "whole"; }));
        peer.reset();
        const auto mine = eventsUntilGone(*events_, id);
        ASSERT_EQ(mine.size(), c.tail.empty() ? 2u : 3u);
        EXPECT_EQ(mine[0].data, "whole");
        if (!c.tail.empty()) {
            EXPECT_EQ(mine[1].code, 300);
            EXPECT_EQ(mine[1].data, c.tail);
        }
        EXPECT_EQ(mine.back().code, 102);
    }
}

TEST_F(NetClose, UndispatchedBytesOfAPeerWithoutLoginAreDropped) {
    auto peer = std::make_unique<RawPeer>();
    ASSERT_TRUE(peer->connect(tcpPort_));
    auto accepted = events_->waitFor(101);
    ASSERT_TRUE(accepted);
    const int32_t id = accepted->value;
    ASSERT_TRUE(peer->sendRaw(strovane::flnFrame(3, "not logged in").substr(0, 9)));
    peer.reset();
    const auto mine = eventsUntilGone(*events_, id);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].code, 102);
}

}  // namespace
}  // namespace nettest
