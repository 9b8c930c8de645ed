// Element 2, the forms element, reaches clients only as the image the program
// published (the forms without the database password's hash and check
// values): without one a client's read comes back empty, and the stored
// element is never sent. Only elements 1 and 2 take a published image.
#include <gtest/gtest.h>

#include "format.h"
#include "net/net.h"
#include "net_server_fixture.h"
#include "strovane.h"

namespace {

using namespace nettest;

class NetPublicForms : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        events_->onEvent([](const Event& e) {
            if (e.code != 106) return;
            int32_t id = e.value, level = 1, r = 0;
            ffnSetAccessLevel(&id, &level, &r);
        });
    }
    // The plain content of element id as a logged-in client reads it ("" for
    // an empty answer).
    std::string readContent(RawPeer& p, int32_t id) {
        if (!p.sendFrame(4, le32(id))) return "<send failed>";
        auto r = p.readReply(4);
        if (!r) return "<no reply>";
        if (r->size() <= 4) return {};
        std::string content = r->substr(4);
        strovane::flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
        return content;
    }
    int32_t publish(int32_t id, const std::string& image) {
        int32_t n = static_cast<int32_t>(image.size()), r = -1;
        ffnSetPublicElement(&id, image.data(), &n, &r);
        return r;
    }
};

TEST_F(NetPublicForms, TheFormsElementIsServedOnlyFromThePublishedImage) {
    // The stored forms element holds what must not leave the server.
    ASSERT_EQ(ids_[1], 2);
    const std::string stored = le32(0x20000001) + "forms with $argon2id$v=19$secret";
    int32_t id = 2;
    ffUpdateElBegin();
    int32_t n = static_cast<int32_t>(stored.size());
    ffOutArr(stored.data(), &n);
    ffUpdateElEnd(&id);

    RawPeer p;
    ASSERT_TRUE(p.connect(tcpPort_) && p.login(kPassword));
    auto level = p.readFrame();
    ASSERT_TRUE(level && level->second == "lev1");

    EXPECT_EQ(readContent(p, 2), "") << "no image yet: an empty answer, never the stored element";

    const std::string forms = le32(0x20000001) + "every form, no password";
    const std::string head = le32(0x10000016) + "public head";
    EXPECT_EQ(publish(2, forms), 0);
    EXPECT_EQ(publish(1, head), 0);
    EXPECT_EQ(readContent(p, 2), forms);
    EXPECT_EQ(readContent(p, 1), head) << "each element keeps its own image";

    // A fresh image replaces the last one.
    const std::string changed = le32(0x20000001) + "a form added";
    EXPECT_EQ(publish(2, changed), 0);
    EXPECT_EQ(readContent(p, 2), changed);

    // Other elements take no image and are read as stored.
    EXPECT_EQ(publish(3, "not kept"), 1);
    EXPECT_EQ(publish(0, "not kept"), 1);
    EXPECT_GT(readContent(p, ids_[2]).size(), 70000u);

    // An empty image removes it again; the head's stays.
    EXPECT_EQ(publish(2, ""), 0);
    EXPECT_EQ(readContent(p, 2), "");
    EXPECT_EQ(readContent(p, 1), head);
}

// The images are forgotten when sharing ends: a later share serves neither
// until the program hands them over again.
TEST_F(NetPublicForms, SharingAgainStartsWithoutImages) {
    ASSERT_EQ(publish(2, le32(0x20000001) + "forms"), 0);
    stopServer();
    int32_t r = 1;
    for (int attempt = 0; attempt < 5 && r != 0; ++attempt) {
        int32_t port = freeSharePort(), len = 0;
        ffnShare(kPassword, &len, &port, &r);
        tcpPort_ = tcpPortOf(port);
    }
    ASSERT_EQ(r, 0);
    stopped_ = false;
    ASSERT_TRUE(events_->waitFor(100));
    RawPeer p;
    ASSERT_TRUE(p.connect(tcpPort_) && p.login(kPassword));
    auto level = p.readFrame();
    ASSERT_TRUE(level && level->second == "lev1");
    EXPECT_EQ(readContent(p, 2), "");
}

}  // namespace
