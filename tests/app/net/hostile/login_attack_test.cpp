// Peers that attack the database login and the users' messages: passwords
// guessed from twenty addresses, refusal times that would tell which names
// are users, a refusal that would tell which users have no password,
// guesses at one name that would lock out everyone behind the same address,
// a second login of a user whose first connection is stale, and a flood of
// large messages. A victim, a logged-in user asking the time every 0.5 s,
// is answered within a second throughout (its worst time is printed).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "core/textable.h"
#include "core/textroutines.h"
#include "hostile_fixture.h"
#include "net/netchange.h"
#include "net/netcheck.h"
#include "net/netlogin.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/model.h"
#include "testtime.h"
#include "views/notify.h"

namespace kzmtest {
namespace {

const std::string kWait = "CCRE" + netCcreWait();

// The resident size of this process in KiB (0 when unknown).
long residentKiB() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Guesses at "Client 1"'s password from 127.0.0.<first> .. <first +
// addresses - 1>, on perAddress connections each (four guesses per
// connection, then a new one), from a thread of its own, until total guesses
// are answered, it is stopped, or deadlineMs pass.
struct Guessers {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::atomic<int> checked{0};  // answers that took a password check ("wait" first)
    // Set before start: each guess names a user nobody has ("Nobody-<n>").
    bool madeUpNames = false;

    void start(uint16_t port, const std::string& sharePassword, const std::string& label, int first,
               int addresses, int perAddress, int total, int deadlineMs) {
        thread = std::thread([=, this] {
            struct Slot {
                std::unique_ptr<HostilePeer> peer;
                std::string source;
                int sent = 0;
                bool waiting = false;
                bool sawWait = false;
            };
            std::vector<Slot> conns;
            for (int a = 0; a < addresses; ++a)
                for (int c = 0; c < perAddress; ++c) conns.push_back({nullptr, "127.0.0." + std::to_string(first + a)});
            QElapsedTimer t;
            t.start();
            int guess = 0;
            auto sendGuess = [&](Slot& s) {
                ++guess;
                const std::string login = madeUpNames ? "Nobody-" + std::to_string(guess) : "Client 1";
                s.waiting = s.peer->sendText("CINF", netCinfBasic(label, "", login, "guess-" + std::to_string(guess)), 2000);
                s.sawWait = false;
                ++s.sent;
            };
            while (!stop && answered < total && t.elapsed() < deadlineMs) {
                for (Slot& s : conns) {
                    if (stop) break;
                    if (!s.peer || s.peer->closed() || (!s.waiting && s.sent >= 4)) {
                        s.peer = std::make_unique<HostilePeer>();
                        s.sent = 0;
                        s.waiting = false;
                        if (!s.peer->open(port, s.source, 3000) || !s.peer->shareLogin(sharePassword)) continue;
                        sendGuess(s);
                        continue;
                    }
                    s.peer->pump();
                    while (auto text = s.peer->takeText("CCRE")) {
                        if (*text == kWait) {
                            s.sawWait = true;
                            continue;
                        }
                        ++answered;
                        if (s.sawWait) ++checked;
                        s.waiting = false;
                    }
                    if (!s.waiting && s.sent < 4 && !s.peer->closed()) sendGuess(s);
                }
                QThread::msleep(1);
            }
        });
    }
    void join() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    ~Guessers() { join(); }
};

class HostileLoginTest : public HostileShareTest {
protected:
    // From opening a connection, the time from the login sent to its answer
    // (-1 when none came); answer holds it.
    long timedLogin(const std::string& login, const std::string& password, const std::string& source,
                    std::string& answer) {
        HostilePeer& p = newPeer();
        answer.clear();
        if (!openPeer(p, source, 5000) || !p.shareLogin(netConnectionPassword())) return -1;
        idle(50);
        QElapsedTimer t;
        t.start();
        if (!p.sendText("CINF", netCinfBasic(netWindowHooks().buildLabel(), "", login, password))) return -1;
        lastWaitMs = -1;
        const long took = waitFor([&] {
            while (auto text = p.takeText("CCRE")) {
                if (*text != kWait)
                    answer = *text;
                else if (lastWaitMs < 0)
                    lastWaitMs = static_cast<long>(t.elapsed());
            }
            return !answer.empty() || p.closed();
        }, 20000);
        return answer.empty() ? -1 : took;
    }
    long lastWaitMs = -1;  // when timedLogin's "wait" came (-1 none)
    void printVictim(const char* when) {
        if (Victim* v = victim())
            std::printf("victim %s: %d TIME asked, %d answered, worst answer %ld ms\n", when, v->asked, v->answered,
                        v->worst);
    }
};

// About two hundred wrong passwords from twenty addresses, two connections
// each: the checks queue on the workers, the victim is answered within a
// second, and an honest login from another address gets in within two.
TEST_F(HostileLoginTest, GuessingFromTwentyAddressesHoldsUpNobody) {
    ASSERT_NE(share(6), 0);
    NetMaxFailuresPerMinute = kNetMaxFailuresPerMinute;
    addVictim("Client 6");
    ASSERT_NE(victim(), nullptr);
    Guessers guessers;
    // The guessing goes on for 90 s at most, longer on a loaded machine.
    const int guessMs = scaledNowMs(90000);
    guessers.start(tcpPort(), netConnectionPassword(), netWindowHooks().buildLabel(), 10, 20, 2, 200, guessMs);
    QElapsedTimer attack;
    attack.start();
    std::vector<long> honest;
    size_t queuedMost = 0;
    for (int i = 2; i <= 4; ++i) {
        waitFor([&] {
            queuedMost = std::max(queuedMost, netCheckQueued());
            return attack.elapsed() > (i - 1) * 4000;
        }, 20000);
        std::string answer;
        const long took = timedLogin("Client " + std::to_string(i), kHostilePassword, "127.0.0.2", answer);
        std::printf("honest login %d from 127.0.0.2 during the guessing (%d guesses answered, %zu checks waiting): %ld ms (\"wait\" after %ld ms)\n",
                    i, guessers.answered.load(), netCheckQueued(), took, lastWaitMs);
        EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
        EXPECT_GE(took, 0);
        honest.push_back(took < 0 ? 99999 : took);
    }
    holdFor([&] {
        queuedMost = std::max(queuedMost, netCheckQueued());
        return guessers.answered >= 200 || attack.elapsed() > guessMs;
    }, guessMs + scaledNowMs(5000));
    guessers.join();
    std::printf("guessing: %d answered (%d after a password check) in %lld ms; at most %zu checks waiting, %d workers\n",
                guessers.answered.load(), guessers.checked.load(), static_cast<long long>(attack.elapsed()),
                queuedMost, netCheckWorkers());
    printVictim("during the guessing");
    EXPECT_GE(guessers.checked.load(), 100) << "the guesses were checked";
    EXPECT_LE(queuedMost, kNetCheckQueueMax);
    EXPECT_LT(victim()->worst, scaledNowMs(1000));
    EXPECT_LT(*std::max_element(honest.begin(), honest.end()), scaledNowMs(2000));
    // After it, too.
    std::string answer;
    const long after = timedLogin("Client 5", kHostilePassword, "127.0.0.3", answer);
    std::printf("honest login after the guessing: %ld ms\n", after);
    EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
    EXPECT_LT(after, scaledNowMs(2000));
    EXPECT_GE(askTime(*victim()->peer, 5000), 0);
}

// Made-up names tried from sixty addresses, one connection each: their
// refusals take no password check, so the logins of users from another
// address are each checked at once and get in within two seconds, and the
// victim is answered within a second.
TEST_F(HostileLoginTest, MadeUpNamesFromSixtyAddressesHoldUpNoLogin) {
    ASSERT_NE(share(6), 0);
    addVictim("Client 6");
    ASSERT_NE(victim(), nullptr);
    Guessers guessers;
    guessers.madeUpNames = true;
    const int guessMs = scaledNowMs(60000);
    // The names keep coming until the last honest login is answered.
    guessers.start(tcpPort(), netConnectionPassword(), netWindowHooks().buildLabel(), 100, 60, 1, 1000000, guessMs);
    QElapsedTimer attack;
    attack.start();
    std::vector<long> honest;
    for (int i = 2; i <= 5; ++i) {
        waitFor([&] { return attack.elapsed() > (i - 1) * 2500; }, 20000);
        std::string answer;
        const long took = timedLogin("Client " + std::to_string(i), kHostilePassword, "127.0.0.2", answer);
        std::printf("honest login %d during the made-up names (%d answered): %ld ms\n", i, guessers.answered.load(),
                    took);
        EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
        honest.push_back(took < 0 ? 99999 : took);
    }
    guessers.join();
    std::printf("made-up names: %d answered in %lld ms\n", guessers.answered.load(),
                static_cast<long long>(attack.elapsed()));
    printVictim("during the made-up names");
    EXPECT_GE(guessers.answered.load(), 60) << "the made-up names were answered";
    EXPECT_LT(*std::max_element(honest.begin(), honest.end()), scaledNowMs(2000));
    EXPECT_LT(victim()->worst, scaledNowMs(1000));
}

// A wrong password for an existing user and any password for a made-up name
// take about as long to refuse: both cost one password check.
TEST_F(HostileLoginTest, ARefusalTakesAsLongForAMadeUpNameAsForAUser) {
    ASSERT_NE(share(2), 0);
    addVictim("Client 2");
    std::vector<long> user, madeUp;
    for (int i = 0; i < 5; ++i) {
        std::string a, b;
        user.push_back(timedLogin("Client 1", "wrong-" + std::to_string(i), "127.0.0.5", a));
        madeUp.push_back(timedLogin("Nobody-" + std::to_string(i), "wrong", "127.0.0.5", b));
        EXPECT_EQ(a.rfind("CCRElogin_info", 0), 0u) << a;
        EXPECT_EQ(b.rfind("CCRElogin_info", 0), 0u) << b;
    }
    std::sort(user.begin(), user.end());
    std::sort(madeUp.begin(), madeUp.end());
    std::printf("refusal times, ms: an existing user %ld %ld %ld %ld %ld; a made-up name %ld %ld %ld %ld %ld\n",
                user[0], user[1], user[2], user[3], user[4], madeUp[0], madeUp[1], madeUp[2], madeUp[3], madeUp[4]);
    printVictim("meanwhile");
    ASSERT_GE(user[2], 0);
    ASSERT_GE(madeUp[2], 0);
    EXPECT_GT(user[2], 20) << "a password check takes time";
    EXPECT_GT(madeUp[2] * 2, user[2]) << "a made-up name is refused much faster than a user";
    EXPECT_LT(victim()->worst, scaledNowMs(1000));
}

// Guesses at one user's password from an address stop that user's logins
// from there for a minute, and nobody else's: another user behind the same
// address logs in, and so does that user from elsewhere.
TEST_F(HostileLoginTest, GuessesAtOneNameDoNotLockOutOthersBehindTheSameAddress) {
    ASSERT_NE(share(4), 0);
    NetMaxFailuresPerMinute = kNetMaxFailuresPerMinute;
    addVictim("Client 4");
    for (int i = 0; i <= kNetMaxFailuresPerMinute; ++i) {
        std::string answer;
        timedLogin("Client 1", "guess-" + std::to_string(i), "127.0.0.3", answer);
        EXPECT_EQ(answer.rfind("CCRElogin_info", 0), 0u) << answer;
    }
    std::string answer;
    long took = timedLogin("Client 2", kHostilePassword, "127.0.0.3", answer);
    std::printf("another user behind the guessing address: %ld ms, %s\n", took, answer.substr(0, 12).c_str());
    EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
    EXPECT_LT(took, scaledNowMs(2000));
    took = timedLogin("Client 1", kHostilePassword, "127.0.0.3", answer);
    std::printf("the guessed user from the guessing address: %ld ms, %s\n", took, answer.substr(0, 14).c_str());
    EXPECT_EQ(answer.rfind("CCRElogin_info", 0), 0u) << "refused for a minute: " << answer;
    took = timedLogin("Client 1", kHostilePassword, "127.0.0.4", answer);
    std::printf("the guessed user from another address: %ld ms, %s\n", took, answer.substr(0, 12).c_str());
    EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
    printVictim("meanwhile");
    EXPECT_LT(victim()->worst, scaledNowMs(1000));
}

// A user whose first connection went silent (a computer switched off) logs
// in again: the server asks the old connection, drops it when no answer
// comes, and lets the new login in. While the old one answers, the new
// login is told that the user is still connected from another place.
TEST_F(HostileLoginTest, ASecondLoginReplacesAStaleConnectionOrSaysTheUserIsConnected) {
    ASSERT_NE(share(2), 0);
    addVictim("Client 2");
    HostilePeer& stale = newPeer();
    ASSERT_NE(logIn(stale, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
    const int32_t staleId = clientIdOf("Client 1");
    // It answers nothing from now on.
    std::string answer;
    QElapsedTimer t;
    t.start();
    HostilePeer& fresh = newPeer();
    answer = logIn(fresh, "Client 1", kHostilePassword, "127.0.0.2", 20000);
    const long took = static_cast<long>(t.elapsed());
    std::printf("a new login of a user whose connection is stale: %ld ms, %s\n", took, answer.substr(0, 12).c_str());
    EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
    EXPECT_LT(took, scaledNowMs(static_cast<int>(kNetStaleProbeSeconds * 1000) + 2000));
    EXPECT_GE(waitFor([&] { return stale.closed(); }, 5000), 0) << "the stale connection is closed";
    EXPECT_NE(clientIdOf("Client 1"), staleId);
    EXPECT_GE(askTime(fresh, 5000), 0);

    // The user is connected and answers: a third login is told so.
    HostilePeer& third = newPeer();
    ASSERT_TRUE(third.open(tcpPort(), "127.0.0.3"));
    ASSERT_TRUE(third.shareLogin(netConnectionPassword()));
    ASSERT_TRUE(third.sendText("CINF", netCinfBasic(netWindowHooks().buildLabel(), "", "Client 1", kHostilePassword)));
    answer.clear();
    waitFor([&] {
        if (fresh.takeText("PING")) fresh.sendText("PING", "0");
        while (auto text = third.takeText("CCRE"))
            if (*text != kWait) answer = *text;
        return !answer.empty() || third.closed();
    }, 20000);
    std::printf("a login of a user connected elsewhere was answered: %s\n", answer.c_str());
    const NetCcre c = netParseCcre(answer.substr(std::min<size_t>(4, answer.size())));
    EXPECT_EQ(c.kind, "error");
    EXPECT_EQ(c.reason, glMsgArg(txtGet(7295, 1), "Client 1"));
    EXPECT_FALSE(fresh.closed());
    EXPECT_GE(askTime(fresh, 5000), 0);
    printVictim("meanwhile");
    EXPECT_LT(victim()->worst, scaledNowMs(1000));
}

// A login whose password check waits in the queue longer than the time a
// connection has to log in is told "wait" again and again, and each answer
// gives the connection that time anew: it is not closed, and gets in once
// its check is done.
TEST_F(HostileLoginTest, ALoginWhoseCheckWaitsLongIsNotClosed) {
    ASSERT_NE(share(2), 0);
    addVictim("Client 2");
    ASSERT_NE(victim(), nullptr);
    NetWaitAgainSeconds = 2;
    netCheckPause(true);
    HostilePeer& p = newPeer();
    ASSERT_TRUE(openPeer(p, "127.0.0.4", 5000));
    ASSERT_TRUE(p.shareLogin(netConnectionPassword()));
    ASSERT_TRUE(p.sendText("CINF", netCinfBasic(netWindowHooks().buildLabel(), "", "Client 1", kHostilePassword)));
    int waits = 0;
    std::string answer;
    auto take = [&] {
        while (auto text = p.takeText("CCRE")) {
            if (*text == kWait)
                ++waits;
            else
                answer = *text;
        }
    };
    // Past the 15 s a connection has without a login.
    const double held = kNetLoginGraceSeconds + 3;
    holdFor([&] {
        take();
        return p.closed();
    }, static_cast<int>(held * 1000));
    std::printf("a login held in the queue for %.0f s: %d \"wait\" answers, %s\n", held, waits,
                p.closed() ? "closed" : "still connected");
    EXPECT_FALSE(p.closed());
    EXPECT_GE(waits, 3);
    netCheckPause(false);
    waitFor([&] {
        take();
        return !answer.empty() || p.closed();
    }, 10000);
    NetWaitAgainSeconds = kNetWaitAgainSeconds;
    EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
    printVictim("meanwhile");
    EXPECT_LT(victim()->worst, scaledNowMs(1000));
}

// Sends count "msg" notices of size bytes from peer on a thread of its own
// until they are sent or the peer is closed (at most 120 s); what it read
// meanwhile is dropped.
struct MessageFlood {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    void start(HostilePeer& peer, int count, size_t size) {
        thread = std::thread([&peer, count, size, this] {
            const std::string notice = "DBCH" + netJoinFields({"msg", std::string(size, 'x'), "", ""});
            QElapsedTimer t;
            t.start();
            const long sendBy = kzmtest::scaledNowMs(120000);
            while (!stop && sent < count && t.elapsed() < sendBy && !peer.closed()) {
                if (peer.pending() < 256 * 1024) {
                    peer.queueFrame(3, notice);
                    ++sent;
                }
                peer.flush(50);
                peer.pump();
                peer.frames().clear();
            }
            while (!stop && !peer.closed() && peer.pending() > 0 && t.elapsed() < sendBy) {
                peer.flush(50);
                peer.pump();
            }
        });
    }
    void join() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    ~MessageFlood() { join(); }
};

// 1,500 messages of 65 KB from one user, then 1,500 of the longest allowed
// (4,000 bytes) from another: a message too long is refused and counts
// against its connection (the third closes it); the others are held to the
// sender's rate. The server's memory stays within 20 MB of its start, its
// notifications stay bounded, and only what the rate lets through is
// relayed.
TEST_F(HostileLoginTest, MessageFloodsKeepMemoryBounded) {
    ASSERT_NE(share(4), 0);
    addVictim("Client 4");
    ASSERT_NE(victim(), nullptr);
    HostilePeer& receiver = newPeer();
    ASSERT_NE(logIn(receiver, "Client 3", kHostilePassword).find("welcome"), std::string::npos);
    auto large = std::make_unique<HostilePeer>();
    ASSERT_NE(logIn(*large, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
    auto allowed = std::make_unique<HostilePeer>();
    ASSERT_NE(logIn(*allowed, "Client 2", kHostilePassword).find("welcome"), std::string::npos);
    idle(300);
    const long before = residentKiB();
    long most = before;
    int relayed = 0;
    auto watch = [&] {
        most = std::max(most, residentKiB());
        while (receiver.takeText("DBCHmsg")) ++relayed;
        receiver.frames().clear();
    };
    QElapsedTimer t;
    t.start();
    {
        MessageFlood flood;
        flood.start(*large, 1500, 65000);
        waitFor([&] {
            watch();
            return flood.sent >= 1500 || large->closed();
        }, 130000);
        idle(1000);
        watch();
        flood.join();
        std::printf("65 KB messages: %d sent in %lld ms, the sender %s; %d relayed\n", flood.sent.load(),
                    static_cast<long long>(t.elapsed()), large->closed() ? "closed by the server" : "still connected",
                    relayed);
    }
    EXPECT_TRUE(large->closed()) << "a connection that sends messages too long is closed";
    EXPECT_EQ(relayed, 0) << "a message too long is relayed to nobody";

    relayed = 0;
    t.restart();
    {
        MessageFlood flood;
        flood.start(*allowed, 1500, 4000);
        waitFor([&] {
            watch();
            return (flood.sent >= 1500 && allowed->pending() == 0) || allowed->closed();
        }, 130000);
        idle(1000);
        watch();
        flood.join();
        const double seconds = t.elapsed() / 1000.0;
        std::printf("4,000-byte messages: %d sent in %.1f s, %d relayed\n", flood.sent.load(), seconds, relayed);
        EXPECT_EQ(flood.sent.load(), 1500);
        EXPECT_FALSE(allowed->closed()) << "messages within the limits only slow the sender down";
        EXPECT_GE(relayed, static_cast<int>(kNetMessageBurst));
        EXPECT_LE(relayed, static_cast<int>(kNetMessageBurst + seconds / kNetMessageSeconds) + 1);
    }
    std::printf("resident %ld KiB before, at most %ld (+%ld KiB); %d notifications kept\n", before, most,
                most - before, NotifyList.count);
    printVictim("during the floods");
    EXPECT_LT(most - before, 20 * 1024);
    EXPECT_LE(NotifyList.count, 500);
    EXPECT_LT(victim()->worst, scaledNowMs(1000));
}

}  // namespace
}  // namespace kzmtest
