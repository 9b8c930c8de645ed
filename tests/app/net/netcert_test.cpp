// A changed server certificate on the client: the library's refusal line
// read, the box with both fingerprints, and the two answers it takes to
// trust the new certificate (either No leaves it refused, and nothing
// retries on its own). The share password kept for a share and for a
// server, in the credential store's file.
#include <gtest/gtest.h>

#include <utility>
#include <string>
#include <vector>

#include "core/credstore.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "fake_services.h"
#include "net/netcert.h"
#include "net/netsecret.h"
#include "net/netstate.h"
#include "testpaths.h"

namespace {

const std::string kPinned(64, 'a');
const std::string kPresented = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(NetCert, TheRefusalLineIsReadOnlyWhenWhole) {
    const auto r = netParseCertRefusal("10.0.0.9:5145 " + kPinned + " " + kPresented);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->peer, "10.0.0.9:5145");
    EXPECT_EQ(r->pinned, kPinned);
    EXPECT_EQ(r->presented, kPresented);
    for (const std::string& bad : {std::string(), "10.0.0.9:5145 " + kPinned, "10.0.0.9:5145 " + kPinned + " zz",
                                   "10.0.0.9:5145 " + kPinned + " " + kPresented + " more"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(netParseCertRefusal(bad).has_value());
    }
    // The port the user chose (6488) reaches the socket with its bytes in
    // network order: the library names TCP port 22553. The boxes name the
    // user's number; anything else is shown as it is.
    for (const auto& [peer, shown] : std::vector<std::pair<std::string, std::string>>{
             {"127.0.0.1:22553", "127.0.0.1:6488"}, {"server.lan:6488", "server.lan:22553"},
             {"10.0.0.9", "10.0.0.9"}, {"10.0.0.9:", "10.0.0.9:"}, {"h:99999", "h:99999"}, {"h:12x", "h:12x"}}) {
        SCOPED_TRACE(peer);
        EXPECT_EQ(netPeerShown(peer), shown);
    }
    EXPECT_EQ(netFingerprintText(kPresented),
              "0123 4567 89ab cdef 0123 4567 89ab cdef\r\n0123 4567 89ab cdef 0123 4567 89ab cdef");
}

class NetCertTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        netTransport().pinRefusal = [this] { return refusal; };
        netTransport().trustRefusedServer = [this] {
            ++trusted;
            return int32_t{0};
        };
    }
    void TearDown() override {
        box.verifyAllConsumed();
        netTransportReset();
        netStateReset();
    }
    kzmtest::FakeMessageBox box;
    std::string refusal = "127.0.0.1:22553 " + kPinned + " " + kPresented;
    int trusted = 0;
};

// The box names the server and shows both fingerprints; it takes Yes and
// then Yes again to trust the new certificate, and both default to No.
TEST_F(NetCertTest, TrustingTakesTwoAnswers) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool trusted, refused;
    };
    for (const Case& c : {Case{"no", {vbNo}, false, true}, Case{"yes, then no", {vbYes, vbNo}, false, true},
                          Case{"yes, yes", {vbYes, vbYes}, true, false}}) {
        SCOPED_TRACE(c.name);
        trusted = 0;
        box.expect(txtGet(7274, 3), c.answers[0]);
        if (c.answers.size() > 1) box.expect(glMsgArg(txtGet(7274, 4), "127.0.0.1:6488"), c.answers[1]);
        const size_t before = box.messages().size();
        EXPECT_EQ(netHandleCertRefusal(), c.trusted);
        EXPECT_EQ(trusted, c.trusted ? 1 : 0);
        EXPECT_EQ(NetState.certificateRefused, c.refused);
        ASSERT_EQ(box.messages().size(), before + c.answers.size());
        const auto& first = box.messages()[before];
        EXPECT_NE(first.text.find(glMsgArg(txtGet(7274, 0), "127.0.0.1:6488")), std::string::npos);
        EXPECT_NE(first.text.find(netFingerprintText(kPinned)), std::string::npos);
        EXPECT_NE(first.text.find(netFingerprintText(kPresented)), std::string::npos);
        for (size_t i = before; i < box.messages().size(); ++i)
            EXPECT_EQ(box.messages()[i].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    }
}

// A connect that failed for another reason asks nothing and leaves
// nothing refused; a pin that cannot be written is not trusted.
TEST_F(NetCertTest, NoRefusalAsksNothingAndAFailedPinIsNotTrusted) {
    NetState.certificateRefused = true;
    refusal.clear();
    EXPECT_FALSE(netHandleCertRefusal());
    EXPECT_FALSE(NetState.certificateRefused);
    EXPECT_TRUE(box.messages().empty());

    refusal = "127.0.0.1:22553 " + kPinned + " " + kPresented;
    netTransport().trustRefusedServer = [] { return int32_t{1}; };
    box.expect(txtGet(7274, 3), vbYes);
    box.expect(glMsgArg(txtGet(7274, 4), "127.0.0.1:6488"), vbYes);
    EXPECT_FALSE(netHandleCertRefusal());
    EXPECT_TRUE(NetState.certificateRefused);
}

// ---- the share password --------------------------------------------------

class SharePasswordTest : public ::testing::Test {
protected:
    void SetUp() override { credUseFileOnly(true); }
    void TearDown() override {
        credUseFileOnly(false);
        netTransportReset();
    }
    kzmtest::FakeFolders folders_;
};

// A share and a server without a kept password speak the program's own;
// a kept one is used for that database or that server alone, and an empty
// one typed forgets it. New passwords are 16 letters of the unambiguous
// alphabet, and differ.
TEST_F(SharePasswordTest, KeptPasswordsAreUsedWhereTheyWereKept) {
    const std::string builtIn = netConnectionPassword();
    EXPECT_EQ(netSharePasswordFor("/data/a.zqd"), builtIn);
    EXPECT_EQ(netServerPasswordFor("db.example", 6420), builtIn);
    ASSERT_TRUE(netKeepSharePassword("/data/a.zqd", "k7mwq2xr9pdt4hvn"));
    EXPECT_EQ(netSharePasswordFor("/data/a.zqd"), "k7mwq2xr9pdt4hvn");
    EXPECT_EQ(netSharePasswordFor("/data/b.zqd"), builtIn);
    EXPECT_FALSE(netKeepSharePassword("", "x"));
    EXPECT_FALSE(netKeepSharePassword("/data/b.zqd", ""));

    ASSERT_TRUE(netKeepServerPassword("db.example", 6420, "pw-of-share"));
    EXPECT_EQ(netServerPasswordFor("db.example", 6420), "pw-of-share");
    EXPECT_EQ(netServerPasswordFor("db.example", 6421), builtIn);
    EXPECT_EQ(netServerPasswordFor("other.example", 6420), builtIn);
    // The server's kept password is not the share's of the same name.
    EXPECT_EQ(netSharePasswordFor("db.example:6420"), builtIn);
    ASSERT_TRUE(netKeepServerPassword("db.example", 6420, ""));
    EXPECT_EQ(netServerPasswordFor("db.example", 6420), builtIn);

    const std::string a = netNewSharePassword(), b = netNewSharePassword();
    EXPECT_NE(a, b);
    for (const std::string& p : {a, b}) {
        ASSERT_EQ(p.size(), 16u);
        EXPECT_EQ(p.find_first_not_of("abcdefghijkmnpqrstuvwxyz23456789"), std::string::npos) << p;
    }
}

}  // namespace
