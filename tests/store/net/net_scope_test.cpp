// Where a share listens (ffnSetShareScope): on this computer only, a TCP
// connection to 127.0.0.1 is accepted and one to another address of the
// computer refused; on every address both are accepted. The choice holds for
// the next share and is reset by the next call.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "net/net.h"
#include "net_support.h"
#include "strovane.h"

using namespace nettest;

namespace {

// True when a TCP connection to address:tcpPort is accepted.
bool accepts(const std::string& address, uint16_t tcpPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    timeval tv{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(tcpPort);
    const bool ok = ::inet_pton(AF_INET, address.c_str(), &a.sin_addr) == 1 &&
                    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// This computer's first address other than loopback; "" when it has none.
std::string otherAddress() {
    const std::string ips = strovane::flnLocalIPs();
    if (ips == "Unknown") return {};
    return ips.substr(0, ips.find('|'));
}

TEST(NetScope, TheShareListensWhereItWasToldTo) {
    const std::string other = otherAddress();
    if (other.empty()) GTEST_SKIP() << "this computer has no address but loopback";
    TempDir dir;
    MessageLog messages;
    makeDatabase(dir.path + "/db.zqd");
    ffnSetSecurityFolder(dir.path.c_str());
    for (const int32_t loopbackOnly : {1, 0}) {
        SCOPED_TRACE(loopbackOnly ? "this computer only" : "every address");
        EventLog events;
        int32_t on = loopbackOnly, result = 1;
        ffnSetShareScope(&on, &result);
        EXPECT_EQ(result, 0);
        // The port was free a moment ago, but a program running beside the
        // suite may take it before the share listens on every address: then
        // another is tried (and the refusal's message put aside).
        int32_t port = 0, len = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = freeSharePort();
            ffnShare("p", &len, &port, &result);
            if (result == 0) break;
            messages.take();
        }
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(events.waitFor(100));
        const uint16_t tcp = tcpPortOf(port);
        EXPECT_TRUE(accepts("127.0.0.1", tcp));
        EXPECT_EQ(accepts(other, tcp), loopbackOnly == 0) << other;
        ffnDisShare(&result);
        EXPECT_TRUE(events.waitFor(104, 15000));
        EXPECT_TRUE(strovane::flnJoinServer(10000));
    }
    ffClose();
    strovane::flnSetLoopbackOnly(false);
    // The connections closed before any login: nothing else is told.
    for (const std::string& m : messages.take()) ADD_FAILURE() << "unexpected message: " << m;
}

}  // namespace
