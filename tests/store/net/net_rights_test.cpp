// The server serves a connection as the database user the program logged
// it in as: records that user may not read come back empty, record
// information answers for that user whatever the request names, and only
// users who may write upload or delete, and then only stored files.
#include <gtest/gtest.h>

#include "net/net.h"
#include "net_server_fixture.h"
#include "strovane.h"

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

}  // namespace
