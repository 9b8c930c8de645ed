// Peers that try to stall a shared database for everyone: three logged-in
// peers flood element reads and never read the answers, peers leave their
// TLS handshakes unfinished, and 260 idle connections from one address take
// every slot. Another user is still
// answered, and can still log in, within a bound (the times are printed).
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "hostile_fixture.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/nethooks.h"
#include "testtime.h"

namespace kzmtest {
namespace {

class HostileStallTest : public HostileShareTest {};

// Writes element read requests until stopped, never reading an answer.
struct Flooder {
    std::unique_ptr<HostilePeer> peer = std::make_unique<HostilePeer>();
    std::thread thread;
    std::atomic<long> requests{0};
    std::atomic<bool> closed{false};

    void start(int32_t element, const std::atomic<bool>& stop) {
        thread = std::thread([this, element, &stop] {
            while (!stop) {
                if (peer->pending() < 4096) {
                    for (int i = 0; i < 64; ++i) peer->queueFrame(4, peerLe32(element));
                    requests += 64;
                }
                if (!peer->flush(50) && peer->closed()) break;
            }
            closed = peer->closed();
        });
    }
    void join() {
        if (thread.joinable()) thread.join();
    }
};

TEST_F(HostileStallTest, PeersThatFloodReadsWithoutReadingDoNotStallAnotherUser) {
    ASSERT_NE(share(5), 0);
    HostilePeer& good = newPeer();
    ASSERT_NE(logIn(good, "Client 4", kHostilePassword).find("welcome"), std::string::npos);
    // The forms element is the flood's answer: the larger of the first two.
    ASSERT_TRUE(good.readElement(2));
    std::optional<std::string> forms;
    ASSERT_GE(waitFor([&] { return (forms = good.takeElement()).has_value(); }, 5000), 0);
    std::printf("forms element: %zu bytes per answer\n", forms->size());
    ASSERT_GT(forms->size(), 1000u);

    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<Flooder>> flooders;
    for (int i = 1; i <= 3; ++i) {
        flooders.push_back(std::make_unique<Flooder>());
        ASSERT_NE(logIn(*flooders.back()->peer, "Client " + std::to_string(i), kHostilePassword).find("welcome"),
                  std::string::npos);
    }
    struct Stop {
        std::atomic<bool>& stop;
        std::vector<std::unique_ptr<Flooder>>& flooders;
        ~Stop() {
            stop = true;
            for (auto& f : flooders) f->join();
        }
    } stopAtEnd{stop, flooders};
    for (auto& f : flooders) f->start(2, stop);
    auto flooding = [&] {
        return static_cast<int>(std::count_if(flooders.begin(), flooders.end(),
                                              [](const auto& f) { return !f->closed; }));
    };

    // From the flood's start, another user's element reads and messages
    // are answered, each within a second, and a new connection's
    // handshake and login go through within two. The rounds go on for
    // eight seconds times the time scale (the answers fill every buffer between the server and
    // the peers that do not read well before), at least five of them.
    long slowestRead = 0, slowestTime = 0, login = -1;
    int duringFlood = 0;
    // A loaded machine fills the buffers later: the span grows with it.
    const long spanMs = kzmtest::scaledNowMs(8000);
    QElapsedTimer flood;
    flood.start();
    for (int round = 0; round < 5 || flood.elapsed() < spanMs; ++round) {
        const int floodingNow = flooding();
        ASSERT_TRUE(good.readElement(1, 1000)) << "round " << round;
        const long read = waitFor([&] { return good.takeElement().has_value(); }, 5000);
        const long time = askTime(good, 5000);
        std::printf("round %d at %lld ms, %d peers flooding: element read answered in %ld ms, TIME in %ld ms\n",
                    round, static_cast<long long>(flood.elapsed()), floodingNow, read, time);
        EXPECT_GE(read, 0) << "round " << round;
        EXPECT_GE(time, 0) << "round " << round;
        slowestRead = read < 0 ? 5000 : std::max(slowestRead, read);
        slowestTime = time < 0 ? 5000 : std::max(slowestTime, time);
        duringFlood += floodingNow > 0;
        if (round == 2) {
            QElapsedTimer t;
            t.start();
            HostilePeer& late = newPeer();
            const std::string answer = logIn(late, "Client 5", kHostilePassword, "127.0.0.1", 10000);
            login = static_cast<long>(t.elapsed());
            std::printf("a new login with %d peers flooding took %ld ms\n", flooding(), login);
            EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
        }
        idle(200);
    }
    EXPECT_GT(duringFlood, 0);
    EXPECT_LT(slowestRead, kzmtest::scaledNowMs(1000));
    EXPECT_LT(slowestTime, kzmtest::scaledNowMs(1000));
    EXPECT_GE(login, 0);
    EXPECT_LT(login, kzmtest::scaledNowMs(2000));

    // The peers that do not read are dropped, each alone: the others stay.
    const long dropped = waitFor([&] { return flooding() == 0; }, 30000);
    std::printf("the flooding peers were dropped %lld ms after the flood began\n",
                static_cast<long long>(flood.elapsed()));
    EXPECT_GE(dropped, 0);
    stop = true;
    for (auto& f : flooders) f->join();
    for (size_t i = 0; i < flooders.size(); ++i)
        std::printf("flooder %zu: %ld read requests queued, %s\n", i + 1, flooders[i]->requests.load(),
                    flooders[i]->closed ? "dropped by the server" : "still connected");
    EXPECT_EQ(netMode(), kNetServer);
    EXPECT_FALSE(good.closed());
    EXPECT_GE(askTime(good, 5000), 0);
    EXPECT_GT(clientIdOf("Client 4"), 0);
}

TEST_F(HostileStallTest, HandshakesThatNeverEndDoNotHoldUpOthers) {
    ASSERT_NE(share(2), 0);
    HostilePeer& user = newPeer();
    ASSERT_NE(logIn(user, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
    // Peers that open a connection and send nothing, or half a TLS hello.
    for (int i = 0; i < 6; ++i) {
        HostilePeer& p = newPeer();
        ASSERT_TRUE(p.connectTcp(tcpPort()));
        if (i % 2 == 1) {
            ASSERT_TRUE(p.sendPlainBytes(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)));
        }
    }
    idle(200);
    long slowest = 0;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(user.readElement(1, 1000));
        const long read = waitFor([&] { return user.takeElement().has_value(); }, 5000);
        const long time = askTime(user, 5000);
        std::printf("round %d: element read answered in %ld ms, TIME in %ld ms\n", round, read, time);
        slowest = std::max({slowest, read < 0 ? 5000 : read, time < 0 ? 5000 : time});
        idle(200);
    }
    EXPECT_LT(slowest, kzmtest::scaledNowMs(1000));
    QElapsedTimer t;
    t.start();
    HostilePeer& late = newPeer();
    const std::string answer = logIn(late, "Client 2", kHostilePassword, "127.0.0.1", 10000);
    std::printf("a new login took %lld ms\n", static_cast<long long>(t.elapsed()));
    EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
    EXPECT_LT(t.elapsed(), kzmtest::scaledNowMs(2000));
}

TEST_F(HostileStallTest, IdleConnectionsFromOneAddressLeaveRoomForAValidLogin) {
    ASSERT_NE(share(), 0);
    constexpr int kIdle = 260;
    std::vector<HostilePeer*> idlers;
    int connected = 0;
    for (int i = 0; i < kIdle; ++i) {
        HostilePeer& p = newPeer();
        if (p.connectTcp(tcpPort(), "127.0.0.1", 2000)) ++connected;
        idlers.push_back(&p);
    }
    // Every handshake at once, then the share password's login: the
    // program's own login never follows.
    int handshaken = 0, refused = 0;
    std::vector<int> state(idlers.size(), 0);
    waitFor([&] {
        handshaken = refused = 0;
        for (size_t i = 0; i < idlers.size(); ++i) {
            if (state[i] == 0) {
                state[i] = idlers[i]->handshakeStep();
                if (state[i] == 1) idlers[i]->shareLogin(netConnectionPassword());
            }
            handshaken += state[i] == 1;
            refused += state[i] == -1;
        }
        return handshaken + refused == kIdle;
    }, 10000);
    idle(1000);
    int open = 0;
    for (HostilePeer* p : idlers) open += !p->closed();
    std::printf("%d idle connections: %d connected, %d TLS handshakes, %d refused, %d still open; %zu clients on the server\n",
                kIdle, connected, handshaken, refused, open, NetState.clients.size());

    // A user with a valid login from another address gets in.
    QElapsedTimer t;
    t.start();
    HostilePeer& user = newPeer();
    const std::string answer = logIn(user, "User 1", kHostilePassword, "127.0.0.2", 10000);
    const long took = static_cast<long>(t.elapsed());
    std::printf("a valid login from 127.0.0.2 took %ld ms\n", took);
    EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
    EXPECT_LT(took, kzmtest::scaledNowMs(2000));
    EXPECT_GE(askTime(user, 5000), 0);
}

}  // namespace
}  // namespace kzmtest
