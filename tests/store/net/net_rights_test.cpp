// The server serves a connection as the database user the program logged
// it in as: records that user may not read come back empty, record
// information answers for that user whatever the request names, and only
// users who may write upload or delete, and then only stored files.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "format.h"
#include "locks.h"
#include "net/net.h"
#include "net_server_fixture.h"
#include "strovane.h"
#include "testtime.h"

namespace {

using namespace nettest;

constexpr int32_t kReader = 7, kReaderGroup = 2;

class NetRights : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        events_->onEvent([this](const Event& e) {
            if (e.code != 106) return;
            int32_t id = e.value, level = 1, r = 0;
            int32_t user = kReader, group = kReaderGroup, flags = nextFlags_;
            ffnSetClientUser(&id, &user, &group, &flags, &r);
            ffnSetAccessLevel(&id, &level, &r);
        });
    }
    bool login(RawPeer& p, int32_t flags) {
        nextFlags_ = flags;
        if (!p.connect(tcpPort_) || !p.login(kPassword)) return false;
        auto f = p.readFrame();
        return f && f->first == 8 && f->second == "lev1";
    }
    // The size of element id's reply (0: empty).
    size_t readSize(RawPeer& p, int32_t id) {
        if (!p.sendFrame(4, le32(id))) return 0;
        auto r = p.readReply(4);
        return r && r->size() > 4 ? r->size() - 4 : 0;
    }
    std::atomic<int32_t> nextFlags_{0};
};

TEST_F(NetRights, AReadOnlyUserReadsOnlyWhatItMay) {
    RawPeer p;
    ASSERT_TRUE(login(p, 0));
    EXPECT_GT(readSize(p, ids_[3]), 0u);   // a record of everybody
    EXPECT_EQ(readSize(p, ids_[4]), 0u);   // restricted to user 5
    EXPECT_GT(readSize(p, ids_[2]), 0u);   // not a record
    // Record information with the owner's ids answers for the own user.
    p.sendFrame(18, le32(ids_[4]) + le32(0) + le32(5));
    auto info = p.readReply(18);
    ASSERT_TRUE(info && info->size() == 4);
    EXPECT_EQ(get32(*info, 0), 0);
    p.sendFrame(18, le32(ids_[3]) + le32(0) + le32(5));
    info = p.readReply(18);
    ASSERT_TRUE(info && info->size() == 4);
    EXPECT_EQ(get32(*info, 0), 3);
    // No uploads or deletes at all.
    EXPECT_EQ(p.upload(1, 0, 3), 0);
    EXPECT_EQ(p.upload(3, ids_[2], 0), 0);
}

TEST_F(NetRights, WritersTouchOnlyStoredFiles) {
    const std::string before = fileBytes();
    RawPeer p;
    ASSERT_TRUE(login(p, 2));
    struct Target {
        const char* name;
        int32_t id;
    };
    for (const Target& t : {Target{"the head", ids_[0]}, Target{"a record", ids_[3]},
                            Target{"a form", ids_[2]}}) {
        SCOPED_TRACE(t.name);
        const int32_t h = p.upload(2, t.id, 3);
        if (h != 0) {
            EXPECT_EQ(p.upload(10, h, 3, "abc"), 0);
        }
        EXPECT_EQ(p.upload(3, t.id, 0), 0);
    }
    EXPECT_EQ(fileBytes(), before);
    // A new stored file, then its rewrite and delete, are allowed.
    const int32_t h = p.upload(1, 0, 3);
    ASSERT_NE(h, 0);
    const int32_t id = p.upload(10, h, 3, "abc");
    ASSERT_GT(id, 0);
    const int32_t h2 = p.upload(2, id, 2);
    ASSERT_NE(h2, 0);
    EXPECT_EQ(p.upload(10, h2, 2, "xy"), id);
    EXPECT_EQ(p.upload(3, id, 0), id);
}

TEST_F(NetRights, TheProgramClosesAConnection) {
    RawPeer p;
    ASSERT_TRUE(login(p, 0));
    auto accepted = events_->waitFor(106);
    ASSERT_TRUE(accepted);
    int32_t id = accepted->value, r = 1;
    ffnCloseClient(&id, &r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(p.closedByPeer());
    auto gone = events_->waitFor(102);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->value, id);
    int32_t missing = 999;
    ffnCloseClient(&missing, &r);
    EXPECT_EQ(r, 1);
}

// Element 1 reaches clients only as the image the program published: none
// gives an empty answer, and the stored head (here holding a secret) is
// never sent.
TEST_F(NetRights, TheHeadIsServedOnlyFromThePublishedImage) {
    RawPeer p;
    ASSERT_TRUE(login(p, 1));
    ASSERT_EQ(ids_[0], 1);
    EXPECT_EQ(readSize(p, 1), 0u);
    const std::string image = le32(0x10000016) + "public head, no passwords";
    int32_t n = static_cast<int32_t>(image.size()), r = 1;
    ffnSetPublicHead(image.data(), &n, &r);
    EXPECT_EQ(r, 0);
    ASSERT_TRUE(p.sendFrame(4, le32(1)));
    auto reply = p.readReply(4);
    ASSERT_TRUE(reply && reply->size() == 4 + image.size());
    std::string content = reply->substr(4);
    strovane::flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
    EXPECT_EQ(content, image);
    n = 0;
    ffnSetPublicHead(nullptr, &n, &r);
    EXPECT_EQ(readSize(p, 1), 0u);
}

// A connection whose events the program does not fetch is no longer read
// past 256 of them; once they are fetched it is read again, and no message
// was lost.
TEST_F(NetRights, AConnectionIsNotReadWhileItsEventsPileUp) {
    RawPeer p;
    ASSERT_TRUE(login(p, 1));
    ASSERT_TRUE(events_->waitFor(106));
    events_->pause();
    constexpr int kSent = 600;
    for (int i = 0; i < kSent; ++i) ASSERT_TRUE(p.sendFrame(3, "m" + std::to_string(i)));
    // The server reads until more than 256 events wait, then no more: the
    // count passes 256 and then holds still (a scaled 300 ms).
    const auto still = kzmtest::scaled(std::chrono::milliseconds(300));
    int32_t held = -1;
    auto since = std::chrono::steady_clock::now();
    EXPECT_TRUE(kzmtest::waitUntil(
        "the connection no longer read",
        [&] {
            const int32_t now = strovane::flnQueueCount();
            if (now != held) {
                held = now;
                since = std::chrono::steady_clock::now();
            }
            return held > 256 && std::chrono::steady_clock::now() - since >= still;
        },
        10000))
        << held;
    EXPECT_GT(held, 256);
    EXPECT_LT(held, kSent);
    events_->resume();
    const std::string last = "m" + std::to_string(kSent - 1);
    ASSERT_TRUE(events_->waitUntil([&](const Event& e) { return e.data == last; }));
    int after = 0;
    for (const Event& e : events_->all())
        if (e.code == 300 && !e.data.empty() && e.data[0] == 'm') ++after;
    // resume() fetched the held ones without keeping them.
    EXPECT_EQ(held + after, kSent);
}

// Frames of type 1 with data become messages and slow the client down
// like user messages.
TEST_F(NetRights, ReplyFramesCountTowardsTheThrottle) {
    RawPeer p;
    ASSERT_TRUE(login(p, 1));
    ASSERT_TRUE(events_->waitFor(106));
    events_->pause();
    bool throttled = false;
    for (int i = 0; i < 40 && !throttled; ++i) {
        ASSERT_TRUE(p.sendFrame(1, "Xreply " + std::to_string(i)));
        auto f = p.readFrame(i < 20 ? 20 : 300);
        throttled = f && f->first == 19;
    }
    events_->resume();
    EXPECT_TRUE(throttled);
}

}  // namespace
