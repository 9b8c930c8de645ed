// A client whose server goes away learns it at once: a request waiting for
// its reply (an element read, a type word) ends as soon as the connection
// does, not after the reply time-out, and the disconnect event (202) follows
// at once. The server is a TLS stream of the library on a thread of the test
// that takes the client's login and the request, answers nothing and then
// closes, as a stopped server does.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "net/net.h"
#include "net/tls.h"
#include "net/wire.h"
#include "strovane.h"
#include "net_support.h"
#include "testtime.h"

namespace nettest {
namespace {

using Clock = std::chrono::steady_clock;

TEST(NetLost, ARequestWaitingForAStoppedServerEndsAtOnce) {
    TempDir dir;
    ffnSetSecurityFolder(dir.path.c_str());
    // The reply wait would ask the user after a minute: far beyond what
    // this test allows.
    strovane::flnSetReplyWaitMs(60000);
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

    std::promise<void> requestSeen;
    std::promise<void> stopNow;
    std::thread server([&, stop = stopNow.get_future()]() mutable {
        int fd = ::accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        ASSERT_GE(fd, 0);
        SSL* ssl = SSL_new(ctx);
        ASSERT_TRUE(strovane::flnAttachSocket(ssl, fd));
        SSL_set_accept_state(ssl);
        strovane::TlsStream tls(fd, ssl);
        ASSERT_TRUE(tls.handshake(kzmtest::scaledMs(5000)));
        // The login frame (21 bytes), then the request's frame.
        std::string in;
        uint8_t buf[256];
        const auto readBy = Clock::now() + kzmtest::scaled(std::chrono::seconds(10));
        while (Clock::now() < readBy && in.size() <= 21) {
            long n = tls.readSome(buf, sizeof buf);
            ASSERT_GE(n, 0);
            if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            else in.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        }
        requestSeen.set_value();
        stop.wait_for(kzmtest::scaled(std::chrono::seconds(20)));
        tls.shutdownSend();
    });

    EventLog events;
    int32_t hostLen = 0, passLen = 0, p = port, result = 1;
    ffnConnect("127.0.0.1", &hostLen, "pw", &passLen, &p, &result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(events.waitFor(200));
    auto asked = std::async(std::launch::async, [] { return strovane::flnRequestType(7); });
    ASSERT_EQ(requestSeen.get_future().wait_for(std::chrono::milliseconds(kzmtest::scaledNowMs(10000))),
              std::future_status::ready);
    // The request waits for a reply that never comes; the server stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(asked.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    const auto stopped = Clock::now();
    stopNow.set_value();
    ASSERT_EQ(asked.wait_for(std::chrono::milliseconds(kzmtest::scaledNowMs(5000))), std::future_status::ready);
    EXPECT_EQ(asked.get(), 0);
    const auto gone = events.waitFor(202, 5000);
    ASSERT_TRUE(gone);
    // Within a second of the stop (scaled to the machine, at most 8 s): far
    // from the reply wait's minute.
    EXPECT_LT(Clock::now() - stopped, std::chrono::milliseconds(kzmtest::scaledNowMs(1000)));
    server.join();
    EXPECT_TRUE(strovane::flnJoinClient(5000));
    strovane::flnSetReplyWaitMs(10000);
    ::close(lfd);
    strovane::flnFreeContext(ctx);
}

}  // namespace
}  // namespace nettest
