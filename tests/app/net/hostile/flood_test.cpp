// Floods that need no database login, and an honest crowd: peers that open
// and close connections in a loop (plain TCP, TLS only, TLS with the share
// password; from one address and from sixteen), peers that send frames of
// the full frame limit before their database login, and twenty or fifty
// copies of the program behind one or five addresses logging in at once.
// In every case a logged-in user asking the time every 0.5 s is answered
// within a second and a login from another address gets in within two,
// during the attack and after it; the worst times are printed. Every
// attack is bounded in count and time.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostile_fixture.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/nethooks.h"
#include "testtime.h"

namespace kzmtest {
namespace {

using Clock = std::chrono::steady_clock;

// The answer a victim must get within, and the time a login may take.
constexpr int kAnswerMs = 1000;
constexpr int kLoginMs = 2000;
// The attack threads' nice level.
constexpr int kAttackerNice = 10;

// Attack threads that stop by themselves: each runs its body until the
// attack is stopped, its time is up, or the body says it is done.
class Attack {
public:
    ~Attack() { stop(); }
    // body(thread, iteration) runs while it answers true, at most
    // `iterations` times per thread and until maxMs after the start.
    void start(int threads, int iterations, int maxMs, std::function<bool(int, int)> body) {
        const auto end = Clock::now() + std::chrono::milliseconds(maxMs);
        for (int t = 0; t < threads; ++t)
            threads_.emplace_back([this, t, iterations, end, body] {
                // The attackers stand for other machines: on this one their
                // own work yields to the share's threads and the victim's,
                // so that what is measured is the share's, not the test's,
                // share of the CPU.
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kAttackerNice);
                for (int i = 0; i < iterations && !stop_ && Clock::now() < end; ++i) {
                    if (!body(t, i)) break;
                    ++done_;
                }
                ++finished_;
            });
    }
    void stop() {
        stop_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }
    bool running() const { return finished_.load() < static_cast<int>(threads_.size()); }
    bool stopping() const { return stop_; }
    long count() const { return done_; }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_{0};
    std::atomic<long> done_{0};
};

struct Held {
    long worstDuring = 0, worstAfter = 0;  // the victim's slowest answer
    long loginDuring = -1, loginAfter = -1;  // -1: refused or timed out
    int roundsDuring = 0;
};

class HostileFloodTest : public HostileShareTest {
protected:
    // A login from source as user; the milliseconds it took, -1 when it
    // did not get in. Where the time went is printed: the TLS connection,
    // the share login's level packet, the "wait" and the answer, each
    // counted from the start.
    long timedLogin(const std::string& user, const std::string& source) {
        QElapsedTimer t;
        t.start();
        HostilePeer& peer = newPeer();
        long connected = -1, level = -1, waited = -1;
        std::string answer;
        if (openPeer(peer, source, 5000)) {
            connected = static_cast<long>(t.elapsed());
            peer.shareLogin(netConnectionPassword());
            peer.sendText("CINF", netCinfBasic(netWindowHooks().buildLabel(), "", user, kHostilePassword));
            waitFor([&] {
                if (level < 0 && peer.take([](const PeerFrame& f) { return f.type == 8; }))
                    level = static_cast<long>(t.elapsed());
                while (auto text = peer.takeText("CCRE")) {
                    if (*text != "CCRE" + netCcreWait())
                        answer = *text;
                    else if (waited < 0)
                        waited = static_cast<long>(t.elapsed());
                }
                return !answer.empty() || peer.closed();
            }, 5000);
        }
        const long took = static_cast<long>(t.elapsed());
        std::printf("  login of %s from %s: connected %ld, level %ld, \"wait\" %ld, answer %ld ms\n", user.c_str(),
                    source.c_str(), connected, level, waited, took);
        return answer.find("welcome") != std::string::npos ? took : -1;
    }

    // The victim asks the time every 0.5 s while the attack runs (at least
    // three rounds, at most maxMs), a login of duringUser comes from
    // source after two rounds; then the attack is stopped and the victim
    // goes on for three rounds, the first with a login of afterUser.
    Held hold(HostilePeer& victim, Attack& attack, int maxMs, const std::string& duringUser,
              const std::string& afterUser, const std::string& source) {
        Held h;
        auto round = [&](long& worst) {
            // An answer that came after its round timed out is not this
            // round's.
            while (victim.takeText("TIME")) {
            }
            QElapsedTimer r;
            r.start();
            const long took = askTime(victim, 3000);
            worst = std::max(worst, took < 0 ? 3000L : took);
            return r;
        };
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 3 || (attack.running() && t.elapsed() < maxMs); ++i) {
            QElapsedTimer r = round(h.worstDuring);
            ++h.roundsDuring;
            if (i == 1) h.loginDuring = timedLogin(duringUser, source);
            idle(static_cast<int>(std::max<qint64>(500 - r.elapsed(), 0)));
        }
        attack.stop();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer r = round(h.worstAfter);
            if (i == 0) h.loginAfter = timedLogin(afterUser, source);
            idle(static_cast<int>(std::max<qint64>(500 - r.elapsed(), 0)));
        }
        return h;
    }

    void expectHeld(const Held& h, const std::string& name) {
        std::printf("%s: victim's worst answer %ld ms during the attack (%d rounds), %ld ms after; "
                    "a login took %ld ms during it, %ld ms after\n",
                    name.c_str(), h.worstDuring, h.roundsDuring, h.worstAfter, h.loginDuring,
                    h.loginAfter);
        // The machine's load now, not at the start: other tests may have
        // started meanwhile.
        const int answerMs = scaledNowMs(kAnswerMs), loginMs = scaledNowMs(kLoginMs);
        EXPECT_LT(h.worstDuring, answerMs) << name;
        EXPECT_GE(h.loginDuring, 0) << name;
        EXPECT_LT(h.loginDuring, loginMs) << name;
        EXPECT_LT(h.worstAfter, answerMs) << name;
        EXPECT_GE(h.loginAfter, 0) << name;
        EXPECT_LT(h.loginAfter, loginMs) << name;
        EXPECT_EQ(netMode(), kNetServer) << name;
    }

    // The victim: "User 1" logged in from 127.0.0.2.
    HostilePeer& logInVictim() {
        HostilePeer& victim = newPeer();
        EXPECT_NE(logIn(victim, "User 1", kHostilePassword, "127.0.0.2").find("welcome"), std::string::npos);
        return victim;
    }
};

std::string address(int net, int host) {
    return "127.0." + std::to_string(net) + "." + std::to_string(host);
}

TEST_F(HostileFloodTest, ConnectionChurnDoesNotStallLoggedInPeers) {
    enum Kind { tcp, tls, sharePassword };
    struct Case {
        const char* name;
        Kind kind;
        int addresses;
    };
    const Case cases[] = {
        {"plain TCP churn from one address", tcp, 1},
        {"TLS churn from one address", tls, 1},
        {"TLS and share password churn from one address", sharePassword, 1},
        {"plain TCP churn from 16 addresses", tcp, 16},
        {"TLS churn from 16 addresses", tls, 16},
        {"TLS and share password churn from 16 addresses", sharePassword, 16},
    };
    constexpr int kCases = sizeof cases / sizeof cases[0];
    ASSERT_NE(share(2 * kCases), 0);
    HostilePeer& victim = logInVictim();
    ASSERT_FALSE(victim.closed());
    const std::string sharePw = netConnectionPassword();
    const QSet<QWidget*> before = visibleTopLevels();
    ModalWatch watch;
    for (int k = 0; k < kCases; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        // Each case churns from addresses of its own.
        const int net = 20 + k;
        const int threads = c.addresses == 1 ? 2 : 4;
        const uint16_t port = tcpPort();
        Attack attack;
        attack.start(threads, 4000, 3000, [&, net, threads, port](int t, int i) {
            const int host = 1 + (t + i * threads) % c.addresses;
            HostilePeer p;
            if (c.kind == tcp) {
                p.connectTcp(port, address(net, host), 1000);
            } else if (p.open(port, address(net, host), 1000) && c.kind == sharePassword) {
                p.shareLogin(sharePw);
            }
            p.reset();
            return true;
        });
        const Held h = hold(victim, attack, 3000, "Client " + std::to_string(2 * k + 1),
                            "Client " + std::to_string(2 * k + 2), address(10, k + 1));
        std::printf("%s: %ld connections opened\n", c.name, attack.count());
        expectHeld(h, c.name);
        ASSERT_FALSE(victim.closed());
    }
    // Refusals are logged, never shown on the server's screen.
    EXPECT_TRUE(watch.seen().empty());
    EXPECT_EQ(newWindows(before, visibleTopLevels()), "");
}

TEST_F(HostileFloodTest, FramesOfTheFullLimitBeforeTheDatabaseLoginAreRefused) {
    struct Case {
        const char* name;
        int connections;
    };
    const Case cases[] = {
        {"4 connections", 4},
        {"32 connections from 8 addresses", 32},
    };
    constexpr int kCases = sizeof cases / sizeof cases[0];
    ASSERT_NE(share(2 * kCases), 0);
    HostilePeer& victim = logInVictim();
    const std::string sharePw = netConnectionPassword();
    constexpr int32_t kFrame = 16 << 20;  // the frame limit after the login
    for (int k = 0; k < kCases; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const int net = 40 + k;
        const uint16_t port = tcpPort();
        std::atomic<int> refused{0}, sent{0};
        Attack attack;
        // Each thread: TLS, the share password, then one user message of
        // the full frame limit, sent in pieces; done when the server closes
        // the connection or the frame is out.
        attack.start(c.connections, 1, 8000, [&, net, port](int t, int) {
            HostilePeer p;
            if (!p.open(port, address(net, 1 + t % 8), 3000) || !p.shareLogin(sharePw)) return false;
            p.queueRaw(std::string(1, '\3') + peerLe32(kFrame) + "TIME");
            const std::string piece(64 << 10, 'x');
            for (int32_t left = kFrame - 4; left > 0 && !attack.stopping();) {
                const auto n = static_cast<size_t>(std::min<int32_t>(left, static_cast<int32_t>(piece.size())));
                p.queueRaw(std::string_view(piece).substr(0, n));
                left -= static_cast<int32_t>(n);
                if (!p.flush(2000)) break;
            }
            p.flush(2000);
            // A refused frame closes the connection.
            const auto closeBy = Clock::now() + std::chrono::milliseconds(scaledNowMs(1000));
            while (Clock::now() < closeBy && p.pump()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ++(p.closed() ? refused : sent);
            return true;
        });
        // Every frame must be out before the attack is stopped: a loaded
        // machine gets more time.
        const Held h = hold(victim, attack, scaledNowMs(8000), "Client " + std::to_string(2 * k + 1),
                            "Client " + std::to_string(2 * k + 2), address(10, k + 1));
        std::printf("%s: %d connections closed by the server, %d still open after the frame\n", c.name,
                    refused.load(), sent.load());
        expectHeld(h, c.name);
        EXPECT_EQ(refused.load(), c.connections);
    }
    // After the database login the full limit holds, and the victim is
    // served on; a large message that no client sends closes its
    // connection.
    EXPECT_GE(askTime(victim, 5000), 0);
    victim.sendText("XBIG", std::string(1 << 20, 'y'), 5000);
    EXPECT_TRUE(waitFor([&] { return victim.closed(); }, 5000) >= 0);
}

TEST_F(HostileFloodTest, ACrowdBehindOneAddressLogsInAtOnce) {
    struct Case {
        const char* name;
        int clients;
        int addresses;
    };
    const Case cases[] = {
        {"20 clients from 127.0.0.1", 20, 1},
        {"50 clients from five addresses", 50, 5},
    };
    int users = 0;
    for (const Case& c : cases) users += c.clients + 2;
    ASSERT_NE(share(users), 0);
    HostilePeer& victim = logInVictim();
    const std::string sharePw = netConnectionPassword();
    const std::string label = netWindowHooks().buildLabel();
    int nextUser = 1;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const int firstUser = nextUser;
        nextUser += c.clients;
        const uint16_t port = tcpPort();
        std::atomic<int> welcomed{0}, failed{0};
        // How those that did not get in ended: no TLS connection, closed
        // by the server without an answer, no answer in time.
        std::atomic<int> notConnected{0}, closedUnanswered{0}, unanswered{0};
        Attack crowd;
        // Each copy starts within the first second, connects, logs in and
        // waits (bounded) for its answer, as the program does.
        crowd.start(c.clients, 1, 30000, [&, firstUser, port](int t, int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(t * 1000 / c.clients));
            const std::string from = c.addresses == 1 ? "127.0.0.1" : address(50 + k, 1 + t % c.addresses);
            const std::string user = "Client " + std::to_string(firstUser + t);
            HostilePeer p;
            const bool connected = p.open(port, from, 5000);
            const bool ok = connected && p.shareLogin(sharePw) &&
                            p.sendText("CINF", netCinfBasic(label, "", user, kHostilePassword));
            std::optional<std::string> answer;
            const auto answerBy = Clock::now() + std::chrono::milliseconds(scaledNowMs(25000));
            while (ok && Clock::now() < answerBy && !answer && !crowd.stopping()) {
                if (!p.pump()) break;
                // "wait" says the password is being checked: the answer follows.
                while (auto t = p.takeText("CCRE"))
                    if (*t != "CCRE" + netCcreWait()) answer = t;
                if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ++(answer && answer->find("welcome") != std::string::npos ? welcomed : failed);
            if (!answer) ++(!connected ? notConnected : p.closed() ? closedUnanswered : unanswered);
            // Logged in, the copy stays until the crowd is done.
            while (answer && !crowd.stopping() && welcomed + failed < c.clients)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return true;
        });
        // Every copy must have its answer before the crowd is stopped.
        const Held h = hold(victim, crowd, scaledNowMs(30000), "Client " + std::to_string(nextUser),
                            "Client " + std::to_string(nextUser + 1), address(10, static_cast<int>(k) + 1));
        nextUser += 2;
        std::printf("%s: %d logged in, %d not (%d without a connection, %d closed unanswered, %d unanswered)\n",
                    c.name, welcomed.load(), failed.load(), notConnected.load(), closedUnanswered.load(),
                    unanswered.load());
        // The crowd's password checks run on the check workers, not on the
        // program's thread: the victim is answered during the crowd and
        // after it, and a login from another address, while the crowd's
        // checks keep the other workers busy, is checked by the worker kept
        // for such logins and gets in at once.
        expectHeld(h, c.name);
        EXPECT_EQ(welcomed.load(), c.clients);
    }
}

}  // namespace
}  // namespace kzmtest
