// Bytes a logged-in peer sent that never became a whole frame reach the
// program as one event 300 when the connection closes, before event 102;
// those of a peer that never logged in are dropped. A client posts the
// bytes its server left incomplete the same way, before event 202. Also
// the trace lines of the server's read element reply.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "net/net.h"
#include "net/tls.h"
#include "net/wire.h"
#include "strovane.h"
#include "net_server_fixture.h"
#include "net_support.h"
#include "testtime.h"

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

// The read element reply writes its four trace lines whether or not the
// client may read: an empty reply shows size 0 and checksum 0.
TEST_F(NetClose, ReadElementReplyTrace) {
    const std::string path = dir_.path + "/server-trace.log";
    const int32_t id = ids_[2];
    const std::string n = std::to_string(id);
    for (bool level : {false, true}) {
        SCOPED_TRACE(level ? "read level" : "no read level");
        grant_ = level;
        RawPeer peer;
        ASSERT_TRUE(peer.connect(tcpPort_));
        ASSERT_TRUE(peer.login(kPassword));
        if (level) {
            auto f = peer.readFrame();
            ASSERT_TRUE(f);
            ASSERT_EQ(f->second, "lev1");
        }
        ffLogCreate(path.c_str());
        ASSERT_TRUE(peer.sendFrame(4, le32(id)));
        auto reply = peer.readReply(4);
        ffLogClose();
        ASSERT_TRUE(reply);
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string sizeLine = "ffnReplyToReq 2:sz=0 CheckSum=0\r\n";
        if (level) {
            ASSERT_GE(reply->size(), 4u);
            sizeLine = "ffnReplyToReq 2:sz=" + std::to_string(reply->size() - 4) +
                       " CheckSum=" + std::to_string(get32(*reply, 0)) + "\r\n";
        } else {
            EXPECT_EQ(*reply, "");
        }
        size_t at = 0;
        for (const std::string& line : {"ffnReplyToReq 1: ID:" + n + "\r\n",
                                        "ffnReplyToReq 2: ID:" + n + "\r\n", sizeLine,
                                        "ffnReplyToReq 3: ID:" + n + "\r\n"}) {
            at = text.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "in:\n" << text;
        }
    }
}

// A server made of the library's TLS stream that sends a whole user
// message and the start of another frame, then closes.
TEST(NetCloseClient, UndispatchedBytesFromTheServerArePostedOnClose) {
    TempDir dir;
    ffnSetSecurityFolder(dir.path.c_str());
    std::string err;
    SSL_CTX* ctx = strovane::flnServerContext(err);
    ASSERT_NE(ctx, nullptr) << err;
    const int32_t port = freeSharePort();
    int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(tcpPortOf(port));
    ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(lfd, 1), 0);

    // The server side runs on its own thread: the client's connect waits
    // for the handshake.
    const std::string tail = strovane::flnFrame(3, "never finished").substr(0, 8);
    std::promise<void> closeNow;
    std::thread server([&, done = closeNow.get_future()]() mutable {
        int fd = ::accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        ASSERT_GE(fd, 0);
        SSL* ssl = SSL_new(ctx);
        ASSERT_TRUE(strovane::flnAttachSocket(ssl, fd));
        SSL_set_accept_state(ssl);
        strovane::TlsStream tls(fd, ssl);
        ASSERT_TRUE(tls.handshake(kzmtest::scaledMs(5000)));
        // The login frame comes first.
        std::string in;
        uint8_t buf[64];
        bool broken = false;
        kzmtest::waitUntil(
            "the login frame",
            [&] {
                const long n = tls.readSome(buf, sizeof buf);
                if (n < 0) broken = true;
                else in.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
                return broken || in.size() >= 21;
            },
            5000, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        ASSERT_FALSE(broken);
        ASSERT_EQ(in.size(), 21u);
        EXPECT_EQ(in[0], 5);
        const std::string out = strovane::flnFrame(3, "whole") + tail;
        ASSERT_TRUE(tls.writeFrame(out.data(), out.size(), kzmtest::scaledMs(5000)));
        done.wait_for(kzmtest::scaled(std::chrono::seconds(10)));
        tls.shutdownSend();
    });

    EventLog events;
    int32_t hostLen = 0, passLen = 0, p = port, result = 1;
    ffnConnect("127.0.0.1", &hostLen, "pw", &passLen, &p, &result);
    EXPECT_EQ(result, 0);
    auto whole = events.waitFor(300);
    closeNow.set_value();
    server.join();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->data, "whole");
    auto rest = events.waitFor(300);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->data, tail);
    EXPECT_EQ(rest->value, 0);
    EXPECT_TRUE(events.waitFor(202));
    EXPECT_TRUE(strovane::flnJoinClient(kzmtest::scaledMs(5000)));
    ::close(lfd);
    strovane::flnFreeContext(ctx);
}

}  // namespace
}  // namespace nettest
