// Hostile peers over raw sockets: requests before the login, a wrong
// password followed by a delete, negative and 2 GB lengths, bad upload
// handles and chunks, too many uploads, plain garbage and garbage after the
// TLS handshake. None of them changes the database or stops the server,
// which keeps serving a well-behaved client throughout.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "format.h"
#include "locks.h"
#include "net/net.h"
#include "net_server_fixture.h"
#include "net_support.h"
#include "testtime.h"
#include "strovane.h"

namespace {

using namespace nettest;

// Reads element id through a logged-in peer; the unscrambled content, or
// nullopt for an empty reply.
std::optional<std::string> peerRead(RawPeer& p, int32_t id) {
    if (!p.sendFrame(4, le32(id))) return std::nullopt;
    auto r = p.readReply(4);
    // The first four bytes of the reply are dropped and only the rest is unscrambled. A reply
    // shorter than that counts as empty, which is also how a peer without read level sees its read
    // refused.
    if (!r || r->size() < 4) return std::nullopt;
    std::string content = r->substr(4);
    strovane::flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
    return content;
}

// The helpers work on the fixture's database, port and share password. Each case opens its own
// RawPeer, so a connection the server closes does not disturb the next case.
class NetHostile : public ServerFixture {
protected:
    // A well-behaved client that must keep working.
    void checkGoodClient(RawPeer& good) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // failed but runs on.
        auto content = peerRead(good, ids_[3]);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->substr(0, 4), le32(0x30000003));
    }
    // True only if the first frame after the login is the type 8 packet "lev1". It therefore needs
    // grant_ to be true; the case without read level connects and logs in by hand.
    bool loginGranted(RawPeer& p) {
        if (!p.connect(tcpPort_) || !p.login(kPassword)) return false;
        auto f = p.readFrame();
        return f && f->first == 8 && f->second == "lev1";
    }
};

TEST_F(NetHostile, PeersThatBreakTheRulesChangeNothing) {
    // The file as it stands before any peer connects; the last line of the test compares against
    // it.
    const std::string before = fileBytes();
    auto goodPeer = std::make_unique<RawPeer>();
    RawPeer& good = *goodPeer;
    ASSERT_TRUE(loginGranted(good));
    checkGoodClient(good);

    {
        SCOPED_TRACE("requests before the login");
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_));
        EXPECT_TRUE(p.sendFrame(4, le32(ids_[3])));
        // A type 9 frame carries a command, a target and a length as 32-bit numbers, then the
        // data. These three ask for a delete (3), a new upload of 5 bytes (1) and a chunk for
        // handle -100 (10), the first handle a connection is given.
        EXPECT_TRUE(p.sendFrame(9, le32(3) + le32(ids_[3]) + le32(0)));
        EXPECT_TRUE(p.sendFrame(9, le32(1) + le32(0) + le32(5)));
        EXPECT_TRUE(p.sendFrame(9, le32(10) + le32(-100) + le32(5) + "abcde"));
        EXPECT_TRUE(p.sendFrame(6, le32(ids_[3])));
        EXPECT_TRUE(p.sendFrame(18, le32(ids_[3]) + le32(0) + le32(0)));
        EXPECT_TRUE(p.sendFrame(3, "a message nobody may send yet"));
        // One silent wait covers all seven requests above. The probe that follows shows that they
        // were ignored and did not close the connection.
        EXPECT_FALSE(p.readFrame(300));
        // The version probe is answered before the login.
        EXPECT_TRUE(p.sendFrame(2, ""));
        auto v = p.readReply(3);
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, "Ver:00.4");
    }
    {
        SCOPED_TRACE("a wrong password, then a delete");
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_));
        // Refused, the peer is told so (a level packet of its own) before
        // the connection closes.
        static const char key[] = "lakzunbotipmexvo";
        std::string field(16, '\0');
        // The field is built by hand: each password character is XORed with the key byte at its
        // place, the first giving 0x71 ^ 0x6C = 0x1D, and the ten bytes after the sixth stay zero.
        for (size_t i = 0; i < 6; ++i) field[i] = static_cast<char>("qmp_r4"[i] ^ key[i]);
        ASSERT_TRUE(p.sendFrame(5, field));
        const auto told = p.readFrame();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->first, 8);
        EXPECT_EQ(told->second, "lpwd");
        // The result is not checked, since the server may already have closed the connection and
        // the send may fail. The file comparison at the end shows that the delete had no effect.
        p.sendFrame(9, le32(3) + le32(ids_[2]) + le32(0));
        EXPECT_TRUE(p.closedByPeer());
        auto refused = events_->waitFor(105);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->data, "Wrong password");
    }
    {
        SCOPED_TRACE("a login field of the wrong size");
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_));
        p.sendFrame(5, std::string(15, 'x'));
        EXPECT_TRUE(p.closedByPeer());
    }
    struct Bad {
        const char* name;
        bool login;
        int32_t length;
    };
    // The lengths are tried in both states, before and after the login. The last one is 16777217,
    // a single byte above 16 MiB.
    for (const Bad& b : {Bad{"negative length before login", false, -5},
                         Bad{"2 GB length before login", false, 0x7FFFFFFF},
                         Bad{"negative length", true, -1},
                         Bad{"2 GB length", true, INT32_MAX},
                         Bad{"length above the limit", true, (16 << 20) + 1}}) {
        SCOPED_TRACE(b.name);
        RawPeer p;
        ASSERT_TRUE(b.login ? loginGranted(p) : p.connect(tcpPort_));
        // The header is written by hand so that its length can disagree with the four bytes behind
        // it. The announced payload never comes, so the server has to close on the length alone.
        p.sendRaw(std::string(1, '\x04') + le32(b.length) + le32(ids_[3]));
        EXPECT_TRUE(p.closedByPeer());
    }
    {
        SCOPED_TRACE("requests of the wrong size");
        RawPeer p;
        ASSERT_TRUE(loginGranted(p));
        // A read request carries a four-byte id; three bytes close the connection even for a peer
        // at level 1.
        p.sendFrame(4, "abc");
        EXPECT_TRUE(p.closedByPeer());
    }
    {
        SCOPED_TRACE("bad upload handles and chunks");
        RawPeer p;
        ASSERT_TRUE(loginGranted(p));
        // No upload is open yet, so handles of the valid range are refused as well. With 128 slots
        // the range runs from -100 to -100 - 127 = -227, and -99 and -228 lie just outside it.
        for (int32_t handle : {-99, -100, -101, -227, -228, 0, 5, INT32_MIN, INT32_MAX})
            EXPECT_EQ(p.upload(10, handle, 3, "abc"), 0) << handle;
        const int32_t h = p.upload(1, 0, 100);
        ASSERT_LE(h, -100);
        EXPECT_EQ(p.upload(10, h, 5, "abc"), 0);  // length and bytes differ
        const int32_t h2 = p.upload(1, 0, 10);
        EXPECT_EQ(p.upload(10, h2, 11, std::string(11, 'x')), 0);  // more than announced
        EXPECT_EQ(p.upload(10, h2, 5, "abcde"), 0);  // the slot was dropped
        // 20000 bytes are announced so that a chunk of 10001 stays within the upload and only the
        // limit on a single chunk can refuse it.
        const int32_t h3 = p.upload(1, 0, 20000);
        EXPECT_EQ(p.upload(10, h3, 10001, std::string(10001, 'x')), 0);  // chunk too long
        const int32_t h4 = p.upload(1, 0, 20000);
        EXPECT_EQ(p.upload(10, h4, -4, ""), 0);
        EXPECT_EQ(p.upload(1, 0, -1), 0);
        EXPECT_EQ(p.upload(1, 0, 0), 0);
        EXPECT_EQ(p.upload(1, 0, INT32_MAX), 0);
        EXPECT_EQ(p.upload(2, -5, 10), 0);
        // A rewrite of something that is no element, a delete of element 0,
        // of a missing one and of a continuation part.
        const int32_t h5 = p.upload(2, 9999, 3);
        // The value of h5 is not checked: if the server refuses the rewrite at its opening, h5 is
        // 0, and a chunk for handle 0 is refused too.
        EXPECT_EQ(p.upload(10, h5, 3, "abc"), 0);
        EXPECT_EQ(p.upload(3, 0, 0), 0);
        EXPECT_EQ(p.upload(3, 9999, 0), 0);
        strovane::LayoutFields f;
        {
            // The continuation part of the grown first element.
            auto layout = p.sendFrame(6, le32(ids_[0])) ? p.readReply(6) : std::nullopt;
            ASSERT_TRUE(layout && layout->size() == 24);
            f.next = get32(*layout, 16);
        }
        // Without a continuation part the next line would only repeat the delete of element 0 and
        // prove nothing.
        ASSERT_NE(f.next, 0);
        EXPECT_EQ(p.upload(3, f.next, 0), 0);
        checkGoodClient(good);
    }
    {
        SCOPED_TRACE("too many uploads");
        RawPeer p;
        ASSERT_TRUE(loginGranted(p));
        // None of these uploads gets a chunk, so all 128 stay open, with handles from -100 down to
        // -227.
        for (int i = 0; i < 128; ++i) EXPECT_EQ(p.upload(1, 0, 10), -100 - i);
        EXPECT_EQ(p.upload(1, 0, 10), 0);
        // A rewrite takes a slot like a new upload. Element 0 of the list exists, so only the lack
        // of a slot can refuse it.
        EXPECT_EQ(p.upload(2, ids_[0], 10), 0);
    }
    {
        SCOPED_TRACE("a client without read level");
        // Must be cleared before the login, so that the share password is accepted but no level
        // follows. It is set again at the end of the block because later cases call loginGranted.
        grant_ = false;
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_));
        ASSERT_TRUE(p.login(kPassword));
        EXPECT_FALSE(peerRead(p, ids_[3]));
        EXPECT_EQ(p.upload(3, ids_[2], 0), 0);
        EXPECT_EQ(p.upload(1, 0, 10), 0);
        p.sendFrame(7, le32(ids_[3]));
        auto type = p.readReply(7);
        ASSERT_TRUE(type);
        // Refused requests for a type or for information are still answered, with an empty reply
        // and with a zero, and the connection stays open.
        EXPECT_TRUE(type->empty());
        p.sendFrame(18, le32(ids_[3]) + le32(0) + le32(0));
        auto info = p.readReply(18);
        ASSERT_TRUE(info && info->size() == 4);
        EXPECT_EQ(get32(*info, 0), 0);
        grant_ = true;
    }
    {
        SCOPED_TRACE("plain garbage instead of TLS");
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_, false));
        // The first nine bytes would be a proper read request if they came through TLS.
        p.sendPlain(std::string(1, '\x04') + le32(4) + le32(ids_[3]) + pattern(3000, 1));
        EXPECT_TRUE(p.closedByPeer());
    }
    {
        SCOPED_TRACE("garbage after TLS");
        RawPeer p;
        ASSERT_TRUE(loginGranted(p));
        // The bytes go past the TLS layer of a finished handshake, so the server receives them
        // where it expects encrypted records.
        p.sendPlain(pattern(2000, 2));
        EXPECT_TRUE(p.closedByPeer());
    }
    {
        SCOPED_TRACE("a peer that never finishes the handshake does not block others");
        RawPeer silent;
        ASSERT_TRUE(silent.connect(tcpPort_, false));
        checkGoodClient(good);
    }
    checkGoodClient(good);
    goodPeer.reset();
    stopServer();
    // Compared only after the server has stopped, so that a change written late would show too.
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(NetHostile, SharingTwiceAndMessagesToMissingClients) {
    int32_t port = 1, len = 0, result = 0;
    // The fixture is sharing already, so a second share reports 1 and leaves the first one
    // running.
    ffnShare("x", &len, &port, &result);
    EXPECT_EQ(result, 1);
    int32_t id = 1, r = 0;
    len = 2;
    ffnToClient(&id, "hi", &len, &r);
    EXPECT_EQ(r, 1);
    {
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_));
        ASSERT_TRUE(p.login(kPassword));
        auto accepted = events_->waitFor(106);
        ASSERT_TRUE(accepted);
        id = accepted->value;
        EXPECT_EQ(id, 1);
        ffnToClient(&id, "hi", &len, &r);
        EXPECT_EQ(r, 0);
        // The level packet may arrive ahead of the message, so frames of type 8 are skipped.
        auto f = p.readFrame();
        while (f && f->first == 8) f = p.readFrame();
        ASSERT_TRUE(f);
        EXPECT_EQ(*f, (std::pair<uint8_t, std::string>{3, "hi"}));
    }
    // The peer is destroyed at the end of the block, but the server notices that in its own time;
    // only after event 102 is the id sure to be unknown.
    auto gone = events_->waitFor(102);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->value, 1);
    ffnToClient(&id, "hi", &len, &r);
    EXPECT_EQ(r, 1);
    // The next client gets the next id.
    RawPeer q;
    ASSERT_TRUE(q.connect(tcpPort_));
    auto next = events_->waitFor(101);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->value, 2);
}

TEST_F(NetHostile, StopWithTwoClientsClosesBothThenAnnounces) {
    auto a = std::make_unique<RawPeer>(), b = std::make_unique<RawPeer>();
    ASSERT_TRUE(a->connect(tcpPort_) && a->login(kPassword));
    ASSERT_TRUE(b->connect(tcpPort_) && b->login(kPassword));
    int32_t r = 1;
    ffnDisShare(&r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(a->closedByPeer());
    EXPECT_TRUE(b->closedByPeer());
    a.reset();
    b.reset();
    EXPECT_TRUE(events_->waitFor(104, 15000));
    EXPECT_TRUE(strovane::flnJoinServer(kzmtest::scaledMs(10000)));
    stopped_ = true;
    std::vector<int32_t> codes;
    // Other codes are left out, so the list shows that each client is announced as gone exactly
    // once and that 104 comes after both.
    for (const auto& e : events_->all())
        if (e.code == 102 || e.code == 104) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{102, 102, 104}));
}

TEST_F(NetHostile, ManyWaitingEventsThrottleTheClient) {
    RawPeer p;
    ASSERT_TRUE(p.connect(tcpPort_) && p.login(kPassword));
    // The program does not fetch its events: user messages pile up.
    events_->pause();
    std::optional<std::pair<uint8_t, std::string>> throttle;
    // The first 20 messages cannot reach the threshold by themselves, so their wait for a frame is
    // short; later ones get longer for the throttle packet to arrive.
    for (int i = 0; i < 40 && !throttle; ++i) {
        ASSERT_TRUE(p.sendFrame(3, "message " + std::to_string(i)));
        auto f = p.readFrame(i < 20 ? 20 : 300);
        while (f && f->first == 8) f = p.readFrame(20);
        if (f && f->first == 19) throttle = f;
    }
    // Read while the events are still paused, so the queue has not shrunk since the delay was
    // worked out and the count can serve as its upper bound. Resuming comes before the asserts,
    // which may leave the test.
    const int32_t queued = strovane::flnQueueCount();
    events_->resume();
    ASSERT_TRUE(throttle);
    ASSERT_EQ(throttle->second.size(), 4u);
    const int32_t delay = get32(throttle->second, 0);
    // (t + q - 22) * 50 with q above 25 and t from 0 to 6.
    EXPECT_GE(delay, 200);
    // The least delay is (0 + 26 - 22) * 50 = 200; with 30 events queued the most would be (6 + 30
    // - 22) * 50 = 700.
    EXPECT_LE(delay, (6 + queued - 22) * 50);
    EXPECT_EQ(delay % 50, 0);
}

TEST(NetPort, ThePortIsStoredWithoutByteOrderConversion) {
    TempDir dir;
    MessageLog messages;
    EventLog events;
    makeDatabase(dir.path + "/db.zqd");
    ffnSetSecurityFolder(dir.path.c_str());
    strovane::flnSetLoopbackOnly(true);
    // 6420 is 0x1914. Stored unconverted on a little-endian machine its bytes are 14 19, which the
    // network reads as 0x1419 = 5145, the port the peer connects to.
    int32_t port = 6420, len = 0, result = 1;
    ffnShare("p", &len, &port, &result);
    // The skip returns at once, so the database is closed and the loopback setting put back here
    // as well as at the end.
    if (result != 0) {
        ffClose();
        strovane::flnSetLoopbackOnly(false);
        GTEST_SKIP() << "TCP port 5145 is in use";
    }
    {
        RawPeer p;
        EXPECT_TRUE(p.connect(5145));
        EXPECT_TRUE(p.login("p"));
    }
    ffnDisShare(&result);
    EXPECT_TRUE(events.waitFor(104));
    // The server has to be finished before ffClose closes the database under it.
    EXPECT_TRUE(strovane::flnJoinServer(kzmtest::scaledMs(10000)));
    ffClose();
    strovane::flnSetLoopbackOnly(false);
    EXPECT_TRUE(messages.take().empty());
}

TEST(NetPort, ComputerAddressesFitTheCapacity) {
    char text[256];
    int32_t capacity = sizeof text;
    ffGetComputerIPs(text, &capacity);
    const std::string all = text;
    ASSERT_FALSE(all.empty());
    if (all != "Unknown") {
        // Dotted IPv4 addresses joined by "|".
        for (char c : all) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '|') << all;
    }
    // With a capacity of 4 the text is cut to three characters and a terminator, so "Unknown"
    // becomes "Unk". The fifth byte lies beyond the capacity and must keep its 'x'.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    capacity = 4;
    ffGetComputerIPs(small, &capacity);
    EXPECT_EQ(std::string(small), all.substr(0, 3));
    EXPECT_EQ(small[4], 'x');
}

}  // namespace
