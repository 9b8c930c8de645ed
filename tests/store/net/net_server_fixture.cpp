// A server in this process for the hostile-peer and load tests.
#include "net_server_fixture.h"

#include <fstream>
#include <iterator>

#include "net/net.h"
#include "strovane.h"
#include "testtime.h"

namespace nettest {

// The two logs are installed before the database is made and shared, so no message or event of the
// start, such as event 100, is missed.
void ServerFixture::SetUp() {
    ASSERT_FALSE(dir_.path.empty());
    db_ = dir_.path + "/served.zqd";
    messages_ = std::make_unique<MessageLog>();
    events_ = std::make_unique<EventLog>();
    // onEvent holds a single hook, so a derived fixture that calls it again after this SetUp
    // replaces the granting done here.
    events_->onEvent([this](const Event& e) {
        if (e.code == 106 && grant_) {
            int32_t id = e.value, level = 1, r = 0;
            ffnSetAccessLevel(&id, &level, &r);
        }
    });
    ids_ = makeDatabase(db_);
    ffnSetSecurityFolder(dir_.path.c_str());
    strovane::flnSetLoopbackOnly(true);
    int32_t result = 1;
    for (int attempt = 0; attempt < 5 && result != 0; ++attempt) {
        int32_t port = freeSharePort(), len = 0;
        ffnShare(kPassword, &len, &port, &result);
        tcpPort_ = tcpPortOf(port);
    }
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(events_->waitFor(100));
}

void ServerFixture::stopServer() {
    // TearDown calls this again after a test that stopped the server itself; a second pass would
    // wait for another event 104.
    if (stopped_) return;
    stopped_ = true;
    int32_t r = 1;
    ffnDisShare(&r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(events_->waitFor(104, 15000));
    EXPECT_TRUE(strovane::flnJoinServer(kzmtest::scaledMs(10000)));
}

void ServerFixture::TearDown() {
    stopServer();
    // The callback is taken out before ffClose, while messages_ stays until last so that messages
    // raised by closing are still reported.
    events_.reset();
    ffClose();
    strovane::flnSetLoopbackOnly(false);
    for (const auto& m : messages_->take()) ADD_FAILURE() << "unexpected message: " << m;
    messages_.reset();
}

std::string ServerFixture::fileBytes() const {
    std::ifstream in(db_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace nettest
