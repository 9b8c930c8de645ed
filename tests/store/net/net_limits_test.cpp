// The server's limits against peers that do not play along: peers that send
// requests without reading their answers hold up no one else and are
// dropped alone once their output queue is full or stalls; idle and
// half-open connections, from one address or many, never keep out a peer
// that logs in; a connection that does not reach level 1 in time is
// closed; every refusal is reported as event 107 once per address and
// minute. Peers come from several addresses of 127/8.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/admission.h"
#include "net/net.h"
#include "net/outqueue.h"
#include "net/wire.h"
#include "net_server_fixture.h"
#include "net_support.h"
#include "strovane.h"
#include "testtime.h"

namespace nettest {
namespace {

using LimitsClock = std::chrono::steady_clock;

long msSince(LimitsClock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 LimitsClock::now() - start)
                                 .count());
}

std::string reasonText(const char* address, std::string_view reason) {
    return std::string(address) + "\t" + std::string(reason);
}

class NetLimits : public ServerFixture {
protected:
    void SetUp() override {
        // A peer writing to a connection the server dropped gets an error,
        // not the signal.
        std::signal(SIGPIPE, SIG_IGN);
        ServerFixture::SetUp();
    }
    void TearDown() override {
        ServerFixture::TearDown();
        strovane::flnSetLoginDeadlineMs(0);
        strovane::flnSetOutputStallMs(0);
        strovane::flnSetLoginGraceMs(0);
        strovane::flnSetConnectRateUnchecked(false);
    }
    // The time a new connection counts as young in the tests of the limits
    // on idle connections (flnSetLoginGraceMs).
    static constexpr int kGraceMs = 1;
    // Connects a peer from `from` that goes no further (after the share
    // password when shareLogin) and returns once the grace has passed since
    // the server accepted it, so that it counts as idle when the next
    // connection is admitted. (The accept comes before the end of the
    // handshake; without the pause two connections can be accepted within
    // the grace, and then the older one, still young, does not give way.)
    bool connectIdle(RawPeer& p, const char* from, bool shareLogin = false) {
        if (!p.connect(tcpPort_, true, from) || (shareLogin && !p.login(kPassword))) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * kGraceMs));
        return true;
    }
    // Connects from `from`, logs in with the share password and waits for
    // level 1 (granted by the fixture).
    bool loginAtLevel1(RawPeer& p, const char* from) {
        if (!p.connect(tcpPort_, true, from) || !p.login(kPassword)) return false;
        auto f = p.readFrame();
        return f && f->first == 8 && f->second == "lev1";
    }
    // The client id of the newest connection accepted from address.
    int32_t newestIdFrom(const char* address) {
        const std::string prefix = std::string(address) + ":";
        int32_t id = 0;
        for (const Event& e : events_->all())
            if (e.code == 101 && e.data.starts_with(prefix)) id = e.value;
        return id;
    }
    // Events of a code whose value is id.
    int countOf(int32_t code, int32_t id) {
        int n = 0;
        for (const Event& e : events_->all()) n += e.code == code && e.value == id;
        return n;
    }
    bool waitForEvent(int32_t code, int32_t id, int timeoutMs = 15000) {
        return events_->waitUntil(
                   [code, id](const Event& e) { return e.code == code && e.value == id; },
                   timeoutMs)
            .has_value();
    }
    // Every event 107 whose data is for address.
    std::vector<Event> reportsFor(const char* address) {
        const std::string prefix = std::string(address) + "\t";
        std::vector<Event> found;
        for (const Event& e : events_->all())
            if (e.code == 107 && e.data.starts_with(prefix)) found.push_back(e);
        return found;
    }
    // The ids accepted from address that have no event 102 yet.
    std::vector<int32_t> openFrom(const char* address) {
        const std::string prefix = std::string(address) + ":";
        std::set<int32_t> open;
        for (const Event& e : events_->all()) {
            if (e.code == 101 && e.data.starts_with(prefix)) open.insert(e.value);
            if (e.code == 102) open.erase(e.value);
        }
        return {open.begin(), open.end()};
    }
    int acceptedFrom(const char* address) {
        const std::string prefix = std::string(address) + ":";
        int n = 0;
        for (const Event& e : events_->all()) n += e.code == 101 && e.data.starts_with(prefix);
        return n;
    }
    // Waits until pred holds (checked whenever an event arrives), at most
    // timeoutMs scaled to the machine.
    bool waitUntilTrue(const std::function<bool()>& pred, int timeoutMs = 20000) {
        const auto allowed = std::chrono::milliseconds(kzmtest::scaledNowMs(timeoutMs));
        kzmtest::WaitClock clock("a state", allowed);
        const auto end = LimitsClock::now() + allowed;
        while (!pred()) {
            if (LimitsClock::now() > end) return clock.done(false);
            // Each turn only serves the events that came: not a wait of its own.
            events_->waitUntil([](const Event&) { return true; }, 50, "");
        }
        return clock.done(true);
    }
    // Reads a small record through a peer: the time the answer took, or -1
    // when it did not come.
    long timedRead(RawPeer& p) {
        const auto start = LimitsClock::now();
        if (!p.sendFrame(4, le32(ids_[3]))) return -1;
        auto r = p.readReply(4, 10000);
        if (!r || r->size() < 8) return -1;
        return msSince(start);
    }
};

// ---- output queues ----

TEST(NetOutQueue, AFrameBeyondTheLimitIsRefusedUnlessLittleWaitsBeforeIt) {
    using strovane::kOutQueueLimit;
    using strovane::kOutQueueSmall;
    struct Case {
        const char* name;
        std::vector<size_t> pushes;  // sizes pushed in order
        size_t refusedAt;            // index of the first refused push; pushes.size(): none
    };
    const Case cases[] = {
        {"frames up to the limit", {kOutQueueLimit / 2, kOutQueueLimit / 2}, 2},
        {"one byte past the limit", {kOutQueueLimit / 2, kOutQueueLimit / 2 + 1}, 1},
        {"one large frame into an empty queue", {3 * kOutQueueLimit}, 1},
        {"a large frame behind a little", {kOutQueueSmall - 1, 3 * kOutQueueLimit}, 2},
        {"a large frame behind enough", {kOutQueueSmall, 3 * kOutQueueLimit}, 1},
        {"nothing fits behind a large frame", {3 * kOutQueueLimit, 10}, 1},
        {"a full queue refuses even small frames", {kOutQueueLimit, kOutQueueSmall, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strovane::OutQueue q;
        size_t refused = c.pushes.size(), held = 0;
        for (size_t i = 0; i < c.pushes.size(); ++i) {
            if (!q.push(std::string(c.pushes[i], 'x'))) {
                refused = std::min(refused, i);
                continue;
            }
            EXPECT_EQ(refused, c.pushes.size()) << "a push after a refused one was taken";
            held += c.pushes[i];
        }
        EXPECT_EQ(refused, c.refusedAt);
        EXPECT_EQ(q.full(), c.refusedAt < c.pushes.size());
        EXPECT_EQ(q.size(), held);
    }
}

// ---- admission ----

TEST(NetAdmission, LimitsPerAddressAndForConnectionsWithoutLevel1) {
    using strovane::HeldConn;
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // n connections from address (1.2.3.<address>), ids from firstId, the
    // older the smaller the id.
    // The admission looks an hour later: all are past their grace unless
    // accepted just before (young).
    const auto now = t0 + std::chrono::hours(1);
    auto group = [t0, now](std::vector<HeldConn>& held, uint8_t address, size_t n, bool level1,
                           int32_t firstId, bool loginSent = false, bool young = false) {
        for (size_t i = 0; i < n; ++i) {
            const int32_t id = firstId + static_cast<int32_t>(i);
            const uint32_t a = 0x00030201u | (uint32_t{address} << 24);
            const auto accepted = young ? now - std::chrono::seconds(1) + std::chrono::milliseconds(id)
                                        : t0 + std::chrono::milliseconds(id);
            held.push_back({id, a, level1, accepted, loginSent});
        }
    };
    const uint32_t newcomer = 0x00030201u | (uint32_t{200} << 24);  // 1.2.3.200
    struct Case {
        const char* name;
        std::function<void(std::vector<HeldConn>&)> build;
        bool accept;
        int32_t giveWay;
        std::string_view reason;
    };
    using strovane::kMaxConnections;
    using strovane::kMaxConnectionsPerAddress;
    using strovane::kMaxWaiting;
    using strovane::kMaxWaitingPerAddress;
    const Case cases[] = {
        {"an empty server", [](auto&) {}, true, 0, {}},
        {"one short of the waiting ones of an address",
         [&](auto& h) { group(h, 200, kMaxWaitingPerAddress - 1, false, 1); }, true, 0, {}},
        {"the waiting ones of an address: its oldest gives way",
         [&](auto& h) {
             group(h, 200, 1, true, 1);
             group(h, 200, kMaxWaitingPerAddress, false, 10);
         },
         true, 10, strovane::kReasonGaveWay},
        {"an address full of connections at level 1 is refused",
         [&](auto& h) { group(h, 200, kMaxConnectionsPerAddress, true, 1); }, false, 0,
         strovane::kReasonAddressFull},
        {"an address full with one still waiting: that one gives way",
         [&](auto& h) {
             group(h, 200, kMaxConnectionsPerAddress - 1, true, 1);
             group(h, 200, 1, false, 100);
         },
         true, 100, strovane::kReasonGaveWay},
        {"the pool of waiting ones is full: the oldest of any address gives way",
         [&](auto& h) {
             for (size_t a = 0; a < kMaxWaiting; ++a)
                 group(h, static_cast<uint8_t>(a + 1), 1, false, 1000 - static_cast<int32_t>(a));
         },
         true, 1000 - static_cast<int32_t>(kMaxWaiting - 1), strovane::kReasonGaveWay},
        {"every connection at level 1 is refused",
         [&](auto& h) {
             for (size_t a = 0; a < kMaxConnections / kMaxConnectionsPerAddress; ++a)
                 group(h, static_cast<uint8_t>(a + 1), kMaxConnectionsPerAddress, true,
                       static_cast<int32_t>(1000 * (a + 1)));
         },
         false, 0, strovane::kReasonServerFull},
        {"every connection in use, one waiting: it gives way",
         [&](auto& h) {
             group(h, 1, 1, false, 5);
             for (size_t a = 0; a < kMaxConnections / kMaxConnectionsPerAddress; ++a)
                 group(h, static_cast<uint8_t>(a + 2),
                       kMaxConnectionsPerAddress - (a == 0 ? 1 : 0), true,
                       static_cast<int32_t>(1000 * (a + 1)));
         },
         true, 5, strovane::kReasonGaveWay},
        {"logins in progress and young ones of an address are not idle",
         [&](auto& h) {
             group(h, 200, kMaxWaitingPerAddress - 1, false, 1);
             group(h, 200, 12, false, 20, true);
             group(h, 200, 8, false, 40, false, true);
         },
         true, 0, {}},
        {"an address full of logins in progress and young ones: the oldest gives way",
         [&](auto& h) {
             group(h, 200, 20, false, 20, true);
             group(h, 200, kMaxConnectionsPerAddress - 20, false, 100, false, true);
         },
         true, 20, strovane::kReasonGaveWay},
        {"an address full: its oldest idle one gives way before a login in progress",
         [&](auto& h) {
             group(h, 200, kMaxConnectionsPerAddress - 1, false, 1, true);
             group(h, 200, 1, false, 500);
         },
         true, 500, strovane::kReasonGaveWay},
        {"logins in progress of many addresses do not fill the pool of idle ones",
         [&](auto& h) {
             for (size_t a = 0; a < 2 * kMaxWaiting; ++a)
                 group(h, static_cast<uint8_t>(a + 1), 1, false, 1000 + static_cast<int32_t>(a), true);
         },
         true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HeldConn> held;
        c.build(held);
        const strovane::Admission a = strovane::flnAdmit(held, newcomer, now);
        EXPECT_EQ(a.accept, c.accept);
        EXPECT_EQ(a.giveWay, c.giveWay);
        if (!c.reason.empty()) {
            EXPECT_EQ(a.reason, c.reason);
        }
    }
}

bool taken(strovane::ConnectRate& rate, uint32_t address, std::chrono::steady_clock::time_point now) {
    return rate.take(address, now) != strovane::ConnectRate::Taken::refused;
}

TEST(NetAdmission, AnAddressOpeningConnectionsTooFastIsRefusedUntilItsAllowanceRefills) {
    strovane::ConnectRate rate;
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    const int burst = static_cast<int>(strovane::kConnectBurst);
    // A crowd starting together gets in; the next is refused.
    for (int i = 0; i < burst; ++i) EXPECT_TRUE(taken(rate, 1, t0)) << i;
    EXPECT_FALSE(taken(rate, 1, t0));
    EXPECT_FALSE(taken(rate, 1, t0 + std::chrono::milliseconds(500)));
    // Another address has its own allowance.
    EXPECT_TRUE(taken(rate, 2, t0));
    // The allowance refills with time, up to the burst again.
    EXPECT_TRUE(taken(rate, 1, t0 + std::chrono::milliseconds(1100)));
    EXPECT_FALSE(taken(rate, 1, t0 + std::chrono::milliseconds(1200)));
    const auto later = t0 + std::chrono::hours(1);
    for (int i = 0; i < burst; ++i) EXPECT_TRUE(taken(rate, 1, later)) << i;
    EXPECT_FALSE(taken(rate, 1, later));
}

TEST(NetAdmission, ManyAddressesOpeningConnectionsTogetherShareOneAllowance) {
    strovane::ConnectRate rate;
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // Sixteen addresses in a loop: each gets its few, then all together
    // the shared allowance.
    int opened = 0;
    for (int round = 0; round < 100; ++round)
        for (uint32_t a = 1; a <= 16; ++a) opened += taken(rate, a, t0);
    const int light = static_cast<int>(strovane::kConnectLight);
    EXPECT_EQ(opened, 16 * light + static_cast<int>(strovane::kConnectSharedBurst));
    // An address that opens a connection now and then still gets in.
    EXPECT_TRUE(taken(rate, 100, t0));
    EXPECT_TRUE(taken(rate, 101, t0 + std::chrono::milliseconds(10)));
    // Shares given back (connections that sent their login) and time
    // refill the shared allowance.
    EXPECT_FALSE(taken(rate, 1, t0 + std::chrono::milliseconds(20)));
    rate.giveBack(1);
    EXPECT_EQ(rate.take(2, t0 + std::chrono::milliseconds(30)), strovane::ConnectRate::Taken::shared);
    EXPECT_FALSE(taken(rate, 3, t0 + std::chrono::milliseconds(40)));
    EXPECT_TRUE(taken(rate, 1, t0 + std::chrono::seconds(2)));
}

TEST(NetAdmission, ARefusalIsReportedOncePerAddressAndMinute) {
    strovane::RefusalReports reports;
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(reports.due(1, t0));
    EXPECT_FALSE(reports.due(1, t0 + std::chrono::seconds(59)));
    EXPECT_TRUE(reports.due(2, t0 + std::chrono::seconds(1)));
    EXPECT_TRUE(reports.due(1, t0 + std::chrono::seconds(60)));
    EXPECT_FALSE(reports.due(1, t0 + std::chrono::seconds(61)));
    EXPECT_EQ(strovane::flnAddressText(0x0200007Fu), "127.0.0.2");
}

// ---- peers that do not read ----

// Three peers at level 1 ask for a 70 KB element 300 times each without
// reading an answer. Meanwhile another peer's requests are answered within
// a second, and a new peer logs in within a second (both scaled to the
// machine: how fast they are is the benchmarks' business); afterwards each
// flooder reads every answer of its own, whole and in order.
TEST_F(NetLimits, PeersThatDoNotReadTheirAnswersDelayNoOtherPeer) {
    // The flooders read nothing until the other peer's answers have been
    // timed, which on a loaded machine takes a while: no stall limit drops
    // them before (not what this test looks at:
    // AConnectionWhoseAnswersMakeNoProgressIsClosed is).
    strovane::flnSetOutputStallMs(kzmtest::scaledNowMs(60000));
    RawPeer good;
    ASSERT_TRUE(loginAtLevel1(good, "127.0.0.2"));
    ASSERT_TRUE(good.sendFrame(4, le32(ids_[2])));
    const auto reference = good.readReply(4);
    ASSERT_TRUE(reference && reference->size() > 70000);

    constexpr int kFlooders = 3, kRequests = 300;
    std::vector<std::unique_ptr<RawPeer>> flooders;
    for (int i = 0; i < kFlooders; ++i) {
        flooders.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(loginAtLevel1(*flooders.back(), "127.0.0.1"));
    }
    for (auto& f : flooders)
        for (int k = 0; k < kRequests; ++k) ASSERT_TRUE(f->sendFrame(4, le32(ids_[2])));

    long slowest = 0;
    for (int round = 0; round < 10; ++round) {
        const long ms = timedRead(good);
        ASSERT_GE(ms, 0) << "round " << round;
        slowest = std::max(slowest, ms);
    }
    const auto start = LimitsClock::now();
    RawPeer late;
    ASSERT_TRUE(loginAtLevel1(late, "127.0.0.3"));
    const long loginMs = msSince(start);
    std::printf("slow readers: slowest answer to another peer %ld ms, a new login %ld ms\n",
                slowest, loginMs);
    RecordProperty("slowest_answer_ms", static_cast<int>(slowest));
    EXPECT_LT(slowest, kzmtest::scaledNowMs(1000));
    EXPECT_LT(loginMs, kzmtest::scaledNowMs(1000));

    // Nothing a flooder asked for was lost, cut or reordered.
    for (size_t i = 0; i < flooders.size(); ++i)
        for (int k = 0; k < kRequests; ++k) {
            auto r = flooders[i]->readReply(4, 10000);
            ASSERT_TRUE(r) << "flooder " << i << " answer " << k;
            ASSERT_EQ(*r, *reference) << "flooder " << i << " answer " << k;
        }
    EXPECT_GE(timedRead(good), 0);
    for (const Event& e : events_->all()) EXPECT_NE(e.code, 107) << e.data;
}

// A logged-in peer's frame of a type no client sends, or longer than its
// type carries, closes that connection as soon as its header is in: the
// 16 MiB it announces are never read. Another peer is answered meanwhile,
// within a bound scaled to the machine.
TEST_F(NetLimits, AFrameNoClientSendsClosesItsConnectionAtItsHeader) {
    RawPeer good;
    ASSERT_TRUE(loginAtLevel1(good, "127.0.0.2"));
    const struct {
        const char* name;
        uint8_t type;
        int32_t length;
    } cases[] = {
        {"unknown type, 16 MiB announced", 99, 16 << 20},
        {"the ignored type 0", 0, 1 << 20},
        {"a working notice from a client", strovane::kPkWorking, 4},
        {"a level packet from a client", 8, 4},
        {"an element read of 16 MiB", 4, 16 << 20},
        {"a version probe of 1 MiB", 2, 1 << 20},
        {"an upload command far past a chunk", 9, 12 + 20001},
    };
    long slowest = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer p;
        ASSERT_TRUE(loginAtLevel1(p, "127.0.0.1"));
        // The header and a first piece of the payload only.
        std::string frame(1, static_cast<char>(c.type));
        frame += le32(c.length);
        frame += std::string(static_cast<size_t>(std::min(c.length, 4096)), 'x');
        ASSERT_TRUE(p.sendRaw(frame));
        EXPECT_TRUE(p.closedByPeer(kzmtest::scaledMs(3000)));
        const long ms = timedRead(good);
        ASSERT_GE(ms, 0);
        slowest = std::max(slowest, ms);
    }
    std::printf("frames no client sends: slowest answer to another peer %ld ms\n", slowest);
    EXPECT_LT(slowest, kzmtest::scaledMs(500));
    // The frames a client sends still go through.
    ASSERT_TRUE(good.sendFrame(7, le32(ids_[3])));
    EXPECT_TRUE(good.readReply(7));
}

// The messages a logged-in client may send, as the program sets them when
// it shares (a few fields for most commands, a record or lists of ids for
// record changes and database actions); forgotten again at the end.
class MessageLimits {
public:
    MessageLimits() {
        for (const auto& [command, most] : kLimits) strovane::flnSetMessageLimit(command, most);
    }
    ~MessageLimits() {
        for (const auto& [command, most] : kLimits) strovane::flnSetMessageLimit(command, 0);
    }
    MessageLimits(const MessageLimits&) = delete;
    MessageLimits& operator=(const MessageLimits&) = delete;

private:
    static constexpr std::pair<const char*, int32_t> kLimits[] = {
        {"CINF", 4096}, {"TIME", 4096}, {"DBCH", 16 << 20}, {"DBAC", 16 << 20}};
};

// A logged-in peer's frame whose first bytes show it is nonsense (a
// message of no command the program takes, or longer than its command
// carries; a query or sort whose lengths do not fit its frame; a reply,
// which a client sends only to a version probe) closes its connection
// before the rest is read: only the start of the 16 MiB announced goes
// out. Another peer is answered meanwhile, within a bound scaled to the
// machine; honest large requests (a sort of a million ids, a record change
// of 8 MiB) are still taken whole.
TEST_F(NetLimits, ALoggedInPeersNonsenseFrameClosesItAtItsStart) {
    const MessageLimits limits;
    RawPeer good;
    ASSERT_TRUE(loginAtLevel1(good, "127.0.0.2"));
    const std::string sort = le32(10) + "9;1;1;2;0;";
    const struct {
        const char* name;
        uint8_t type;
        int32_t length;
        std::string head;  // the first payload bytes; 'x' follow
    } cases[] = {
        {"a message of no command, 16 MiB", strovane::kPkUser, 16 << 20, "xxxx"},
        {"a message of zero bytes, 16 MiB", strovane::kPkUser, 16 << 20, std::string(8, '\0')},
        {"a time request of 1 MiB", strovane::kPkUser, 1 << 20, "TIME"},
        {"a login message of 64 KiB", strovane::kPkUser, 64 << 10, "CINFbasic"},
        {"a message shorter than its command", strovane::kPkUser, 3, "DBC"},
        {"a reply of 16 MiB", strovane::kPkReply, 16 << 20, "\x03"},
        {"a reply of 1 KiB", strovane::kPkReply, 1024, "\x03Ver:00.4"},
        {"a query of 16 MiB", strovane::kPkQuery, 16 << 20, sort + le32(100)},
        {"a query whose sort text passes its limit", strovane::kPkQuery, 1 << 20, le32(8192)},
        {"a query whose text does not fill the frame", strovane::kPkQuery, 1 << 20, sort + le32(100)},
        {"a sort whose lengths are filler", strovane::kPkSort, 16 << 20, "xxxxxxxx"},
        {"a sort whose count does not fill the frame", strovane::kPkSort, 16 << 20, sort + le32(7)},
        {"a sort whose ids are not whole", strovane::kPkSort, (16 << 20) - 1, sort + le32(4194299)},
        {"a sort of a negative count", strovane::kPkSort, 1 << 20, sort + le32(-1)},
    };
    long slowest = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer p;
        ASSERT_TRUE(loginAtLevel1(p, "127.0.0.1"));
        std::string frame(1, static_cast<char>(c.type));
        frame += le32(c.length);
        const size_t sent = static_cast<size_t>(std::min(c.length, 4096));
        frame += c.head.substr(0, sent);
        frame += std::string(sent - std::min(sent, c.head.size()), 'x');
        ASSERT_TRUE(p.sendRaw(frame));
        EXPECT_TRUE(p.closedByPeer(kzmtest::scaledMs(3000)));
        const long ms = timedRead(good);
        ASSERT_GE(ms, 0);
        slowest = std::max(slowest, ms);
    }
    std::printf("nonsense frames: slowest answer to another peer %ld ms\n", slowest);
    EXPECT_LT(slowest, kzmtest::scaledMs(500));
    for (const Event& e : events_->all())
        if (e.code == 300) EXPECT_LT(e.data.size(), 4096u) << "a nonsense frame reached the program";

    // Honest large requests go through: a sort of a million ids (4 MB)...
    constexpr int32_t kIds = 1000000;
    std::string payload = sort + le32(kIds);
    payload.reserve(payload.size() + 4 * static_cast<size_t>(kIds));
    for (int32_t i = 0; i < kIds; ++i) payload += le32(ids_[static_cast<size_t>(i) % ids_.size()]);
    ASSERT_TRUE(good.sendFrame(strovane::kPkSort, payload));
    auto order = good.readReply(strovane::kReplyData, kzmtest::scaledMs(60000));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->size(), 4 + 4 * static_cast<size_t>(kIds));
    // ... and a record change of 8 MiB, which reaches the program whole.
    const std::string change = "DBCHrec_changed" + std::string(8 << 20, 'r');
    ASSERT_TRUE(good.sendFrame(strovane::kPkUser, change));
    EXPECT_TRUE(events_->waitUntil(
        [&change](const Event& e) { return e.code == 300 && e.data == change; }, 20000));
    EXPECT_GE(timedRead(good), 0);
}

TEST_F(NetLimits, APeerWhoseQueueIsFullIsDroppedAlone) {
    RawPeer good;
    ASSERT_TRUE(loginAtLevel1(good, "127.0.0.2"));
    {
        SCOPED_TRACE("requests of a 70 KB element sent in batches, no answer read");
        RawPeer flooder;
        ASSERT_TRUE(loginAtLevel1(flooder, "127.0.0.3"));
        const int32_t id = newestIdFrom("127.0.0.3");
        ASSERT_GT(id, 0);
        std::string batch;
        for (int k = 0; k < 400; ++k) batch += strovane::flnFrame(4, le32(ids_[2]));
        for (int k = 0; k < 50 && countOf(102, id) == 0; ++k)
            if (!flooder.sendRaw(batch)) break;
        ASSERT_TRUE(waitForEvent(102, id));
        const auto reports = reportsFor("127.0.0.3");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].value, id);
        EXPECT_EQ(reports[0].data, reasonText("127.0.0.3", strovane::kReasonQueueFull));
        EXPECT_TRUE(flooder.closedByPeer(10000));
        EXPECT_GE(timedRead(good), 0);
    }
    {
        SCOPED_TRACE("the program's messages to a peer that does not read");
        RawPeer quiet;
        ASSERT_TRUE(loginAtLevel1(quiet, "127.0.0.4"));
        int32_t id = newestIdFrom("127.0.0.4");
        const std::string message(1 << 20, 'm');
        int32_t len = static_cast<int32_t>(message.size()), r = 0;
        int sent = 0;
        for (; sent < 64; ++sent) {
            ffnToClient(&id, message.data(), &len, &r);
            if (r != 0) break;
        }
        EXPECT_EQ(r, 1) << "every message was queued";
        std::printf("queue full: %d messages of 1 MiB taken before the refusal\n", sent);
        ASSERT_TRUE(waitForEvent(102, id));
        const auto reports = reportsFor("127.0.0.4");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].data, reasonText("127.0.0.4", strovane::kReasonQueueFull));
        EXPECT_GE(timedRead(good), 0);
    }
    {
        SCOPED_TRACE("a message larger than the limit to a peer that reads");
        RawPeer reader;
        ASSERT_TRUE(loginAtLevel1(reader, "127.0.0.5"));
        int32_t id = newestIdFrom("127.0.0.5");
        const std::string message = pattern(strovane::kOutQueueLimit + (2 << 20), 7);
        int32_t len = static_cast<int32_t>(message.size()), r = 1;
        ffnToClient(&id, message.data(), &len, &r);
        EXPECT_EQ(r, 0);
        auto f = reader.readFrame(10000);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->first, 3);
        EXPECT_TRUE(f->second == message) << "a message of " << f->second.size() << " bytes";
        EXPECT_EQ(countOf(102, id), 0);
    }
    EXPECT_EQ(countOf(102, newestIdFrom("127.0.0.2")), 0);
}

TEST_F(NetLimits, AConnectionWhoseAnswersMakeNoProgressIsClosed) {
    strovane::flnSetOutputStallMs(600);
    RawPeer good, quiet;
    ASSERT_TRUE(loginAtLevel1(good, "127.0.0.2"));
    ASSERT_TRUE(loginAtLevel1(quiet, "127.0.0.3"));
    int32_t id = newestIdFrom("127.0.0.3");
    // One message larger than the socket buffers take, queued whole: the
    // rest stays in the queue while the peer reads nothing.
    const std::string message(24 << 20, 's');
    int32_t len = static_cast<int32_t>(message.size()), r = 1;
    const auto start = LimitsClock::now();
    ffnToClient(&id, message.data(), &len, &r);
    EXPECT_EQ(r, 0);
    ASSERT_TRUE(waitForEvent(102, id));
    const long ms = msSince(start);
    std::printf("no progress: closed after %ld ms (stall time 600 ms)\n", ms);
    EXPECT_GE(ms, 500);
    const auto reports = reportsFor("127.0.0.3");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value, id);
    EXPECT_EQ(reports[0].data, reasonText("127.0.0.3", strovane::kReasonStalled));
    // A peer that reads its answers is not touched.
    EXPECT_GE(timedRead(good), 0);
    EXPECT_EQ(countOf(102, newestIdFrom("127.0.0.2")), 0);
}

// ---- idle connections ----

// Idle connections (TLS only, or with the share password but no level)
// fill the server's limits; a peer from another address still logs in and
// reaches level 1 within 2 s (scaled to the machine), and no address holds
// more than its share of idle connections without level 1. (Each
// connection counts as idle by the time the next one comes, and the
// allowance of new connections is not checked: these are the limits on
// connections held.)
TEST_F(NetLimits, IdleConnectionsDoNotKeepOutAPeerThatLogsIn) {
    strovane::flnSetLoginGraceMs(kGraceMs);
    strovane::flnSetConnectRateUnchecked(true);
    // The connections held are counted long after the first were opened,
    // which on a loaded machine takes a while: no login deadline closes
    // them before (not what this test looks at).
    strovane::flnSetLoginDeadlineMs(kzmtest::scaledNowMs(60000));
    struct Group {
        const char* address;
        int count;
        bool shareLogin;  // the share password, no level
    };
    struct Case {
        const char* name;
        std::vector<Group> idle;
    };
    std::vector<Group> many;
    static const char* const kAddresses[] = {"127.0.1.1", "127.0.1.2", "127.0.1.3",
                                             "127.0.1.4", "127.0.1.5", "127.0.1.6",
                                             "127.0.1.7", "127.0.1.8", "127.0.1.9",
                                             "127.0.1.10", "127.0.1.11", "127.0.1.12"};
    for (const char* a : kAddresses) many.push_back({a, 8, false});
    const Case cases[] = {
        {"260 from one address, a few from others",
         {{"127.0.0.1", 260, false}, {"127.0.0.3", 2, true}, {"127.0.0.4", 2, false}}},
        {"eight from each of twelve addresses", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<RawPeer>> idle;
        grant_ = false;
        for (const Group& g : c.idle)
            for (int i = 0; i < g.count; ++i) {
                idle.push_back(std::make_unique<RawPeer>());
                ASSERT_TRUE(connectIdle(*idle.back(), g.address, g.shareLogin)) << g.address;
            }
        grant_ = true;
        const auto start = LimitsClock::now();
        auto user = std::make_unique<RawPeer>();
        ASSERT_TRUE(loginAtLevel1(*user, "127.0.0.2"));
        const long ms = msSince(start);
        std::printf("%s: a login reached level 1 after %ld ms\n", c.name, ms);
        EXPECT_LT(ms, kzmtest::scaledNowMs(2000));

        // The connections the addresses may keep waiting, before the pool
        // limits them.
        size_t capped = 0;
        for (const Group& g : c.idle)
            capped += std::min<size_t>(static_cast<size_t>(g.count), strovane::kMaxWaitingPerAddress);
        // Every idle connection is taken in and the older ones give way
        // (their events 102 follow the last 101 a little later).
        const bool settled = waitUntilTrue([&] {
            size_t waiting = 0;
            for (const Group& g : c.idle) {
                const size_t open = openFrom(g.address).size();
                if (acceptedFrom(g.address) < g.count || open > strovane::kMaxWaitingPerAddress)
                    return false;
                waiting += open;
            }
            return waiting < strovane::kMaxWaiting;
        });
        EXPECT_TRUE(settled) << "the idle connections held never came within the limits";
        for (const Group& g : c.idle) ASSERT_EQ(acceptedFrom(g.address), g.count) << g.address;
        size_t waiting = 0;
        for (const Group& g : c.idle) {
            const size_t open = openFrom(g.address).size();
            EXPECT_LE(open, strovane::kMaxWaitingPerAddress) << g.address;
            if (capped < strovane::kMaxWaiting) {
                EXPECT_EQ(open, std::min<size_t>(static_cast<size_t>(g.count),
                                                 strovane::kMaxWaitingPerAddress))
                    << g.address;
            }
            waiting += open;
            // An address whose connections gave way is reported once.
            const bool gaveWay = open < static_cast<size_t>(g.count);
            EXPECT_EQ(reportsFor(g.address).size(), gaveWay ? 1u : 0u) << g.address;
        }
        // The pool stays full: the login took the place of the oldest.
        if (capped >= strovane::kMaxWaiting) {
            EXPECT_EQ(waiting, strovane::kMaxWaiting - 1);
        }
        EXPECT_GE(timedRead(*user), 0);
        EXPECT_EQ(openFrom("127.0.0.2").size(), 1u);
        EXPECT_TRUE(reportsFor("127.0.0.2").empty());

        // All go; the next case starts from an empty server.
        idle.clear();
        user.reset();
        ASSERT_TRUE(waitUntilTrue([&] {
            int accepted = 0, gone = 0;
            for (const Event& e : events_->all()) {
                accepted += e.code == 101;
                gone += e.code == 102;
            }
            return accepted == gone;
        }));
    }
}

// An address that connects and closes in a loop is refused before any TLS
// work once its allowance is used up, reported once, and never announced
// to the program; a peer from another address logs in meanwhile.
TEST_F(NetLimits, AnAddressOpeningConnectionsInALoopIsRefusedAndReportedOnce) {
    for (int i = 0; i < 100; ++i) {
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_, false, "127.0.0.9"));
    }
    ASSERT_TRUE(waitUntilTrue([&] { return !reportsFor("127.0.0.9").empty(); }));
    RawPeer user;
    const auto start = LimitsClock::now();
    ASSERT_TRUE(loginAtLevel1(user, "127.0.0.10"));
    EXPECT_LT(msSince(start), kzmtest::scaledNowMs(2000));
    const auto reports = reportsFor("127.0.0.9");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].data, reasonText("127.0.0.9", strovane::kReasonTooFast));
    EXPECT_EQ(reports[0].value, 0);
    EXPECT_EQ(acceptedFrom("127.0.0.9"), 0);
    EXPECT_GE(timedRead(user), 0);
}

// ---- the login deadline ----

// The deadlines below are the server's, scaled to the machine: the test has
// to connect, log in and answer within them, which a loaded machine makes
// slower.
TEST_F(NetLimits, AConnectionWithoutLevel1IsClosedAtTheDeadline) {
    const int deadlineMs = kzmtest::scaledNowMs(700);
    strovane::flnSetLoginDeadlineMs(deadlineMs);
    struct Case {
        const char* name;
        bool tls;
        bool shareLogin;
        bool level1;
    };
    const Case cases[] = {
        {"TCP without TLS", false, false, false},
        {"TLS without the share password", true, false, false},
        {"the share password, level never set", true, true, false},
        {"level 1 set", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grant_ = c.level1;
        RawPeer p;
        const auto start = LimitsClock::now();
        ASSERT_TRUE(p.connect(tcpPort_, c.tls, "127.0.0.6"));
        if (c.shareLogin) {
            ASSERT_TRUE(p.login(kPassword));
        }
        if (c.level1) {
            auto f = p.readFrame();
            ASSERT_TRUE(f && f->second == "lev1");
            // Well past the deadline it is still served (a plain sleep: the
            // deadline is scaled already).
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * deadlineMs));
            EXPECT_GE(timedRead(p), 0);
            continue;
        }
        EXPECT_TRUE(p.closedByPeer(10000));
        const long ms = msSince(start);
        std::printf("%s: closed after %ld ms (deadline %d ms)\n", c.name, ms, deadlineMs);
        EXPECT_GE(ms, deadlineMs - 100);
    }
    // Reported once for the address, for the first connection: it never
    // finished a handshake, so the program never heard of it (id 0).
    const auto reports = reportsFor("127.0.0.6");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].data, reasonText("127.0.0.6", strovane::kReasonNoLogin));
    EXPECT_EQ(reports[0].value, 0);
}

// The program's answers to a connection below level 1 (the "wait" of a
// login whose password check is queued) start its time anew, but never
// past eight times that time after the accept.
TEST_F(NetLimits, AnswersBeforeLevel1MoveTheDeadlineWithinABound) {
    const int deadlineMs = kzmtest::scaledNowMs(400);
    const int mostMs = 8 * deadlineMs;
    // Answers come at well under the deadline: 150 ms of 400 on a quiet
    // machine (a plain sleep: the event waits scale their times again).
    const int answerEveryMs = deadlineMs * 3 / 8;
    strovane::flnSetLoginDeadlineMs(deadlineMs);
    grant_ = false;
    RawPeer p;
    const auto start = LimitsClock::now();
    ASSERT_TRUE(p.connect(tcpPort_, true, "127.0.0.11"));
    ASSERT_TRUE(p.login(kPassword));
    ASSERT_TRUE(waitUntilTrue([&] { return newestIdFrom("127.0.0.11") != 0; }));
    const int32_t id = newestIdFrom("127.0.0.11");
    // Answered on: still open well past the deadline.
    long lastAnswer = 0;
    while (msSince(start) < 4 * deadlineMs) {
        ASSERT_EQ(strovane::flnToClient(id, "wait"), 0) << "closed after " << msSince(start) << " ms";
        lastAnswer = msSince(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(answerEveryMs));
    }
    EXPECT_GT(lastAnswer, 3 * deadlineMs);
    // Answered on, it is closed at the bound all the same (an answer then
    // finds no connection).
    long closedAt = -1;
    const int giveUpMs = mostMs + kzmtest::scaledNowMs(5000);
    while (closedAt < 0 && msSince(start) < giveUpMs) {
        if (strovane::flnToClient(id, "wait") != 0) closedAt = msSince(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(answerEveryMs));
    }
    EXPECT_TRUE(p.closedByPeer());
    std::printf("answered every %d ms: closed after %ld ms (bound %d ms)\n", answerEveryMs, closedAt, mostMs);
    EXPECT_GE(closedAt, mostMs - 100);
    EXPECT_LT(closedAt, mostMs + kzmtest::scaledNowMs(2000));
    // Without answers the deadline holds as before: the last answer plus
    // its time.
    RawPeer q;
    const auto second = LimitsClock::now();
    ASSERT_TRUE(q.connect(tcpPort_, true, "127.0.0.12"));
    ASSERT_TRUE(q.login(kPassword));
    ASSERT_TRUE(waitUntilTrue([&] { return newestIdFrom("127.0.0.12") != 0; }));
    ASSERT_EQ(strovane::flnToClient(newestIdFrom("127.0.0.12"), "wait"), 0);
    const long answeredAt = msSince(second);
    EXPECT_TRUE(q.closedByPeer(10000));
    EXPECT_GE(msSince(second), answeredAt + deadlineMs - 100);
}

TEST_F(NetLimits, RefusalsAreReportedOncePerAddressAndMinute) {
    strovane::flnSetLoginDeadlineMs(kzmtest::scaledNowMs(300));
    strovane::flnSetLoginGraceMs(kGraceMs);
    std::vector<std::unique_ptr<RawPeer>> peers;
    auto open = [&](const char* address, int n) {
        for (int i = 0; i < n; ++i) {
            peers.push_back(std::make_unique<RawPeer>());
            ASSERT_TRUE(connectIdle(*peers.back(), address));
        }
    };
    // Three from one address and two from another miss the deadline.
    open("127.0.0.7", 3);
    open("127.0.0.8", 2);
    ASSERT_TRUE(waitUntilTrue([&] {
        return acceptedFrom("127.0.0.7") == 3 && acceptedFrom("127.0.0.8") == 2 &&
               openFrom("127.0.0.7").empty() && openFrom("127.0.0.8").empty();
    }));
    // Within the minute, more connections than the address may hold make
    // older ones give way: a new reason, still no second report.
    strovane::flnSetLoginDeadlineMs(0);
    open("127.0.0.7", static_cast<int>(strovane::kMaxWaitingPerAddress) + 2);
    ASSERT_TRUE(waitUntilTrue([&] {
        return acceptedFrom("127.0.0.7") == 3 + static_cast<int>(strovane::kMaxWaitingPerAddress) + 2 &&
               openFrom("127.0.0.7").size() == strovane::kMaxWaitingPerAddress;
    }));
    const auto seven = reportsFor("127.0.0.7");
    const auto eight = reportsFor("127.0.0.8");
    ASSERT_EQ(seven.size(), 1u);
    ASSERT_EQ(eight.size(), 1u);
    EXPECT_EQ(seven[0].data, reasonText("127.0.0.7", strovane::kReasonNoLogin));
    EXPECT_EQ(eight[0].data, reasonText("127.0.0.8", strovane::kReasonNoLogin));
    EXPECT_GT(seven[0].value, 0);
    EXPECT_GT(eight[0].value, 0);
}

}  // namespace
}  // namespace nettest
