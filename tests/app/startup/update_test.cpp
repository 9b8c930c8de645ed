// The update check against a local HTTP server that answers every request
// with one scripted reply.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "core/services.h"
#include "core/textable.h"
#include "dialogs/product.h"
#include "fake_services.h"
#include "startup/update.h"
#include "testpaths.h"
#include "ui/urlopen.h"

namespace {

// Answers each connection with status 200 and body, then closes it; keeps
// the request lines it saw.
class ReplyServer {
public:
    // Listening without a port number lets the system pick a free one, which url() reads back. The
    // server has no thread of its own: its handlers run only while the test's thread processes
    // events, so the update check has to do that while it waits for the reply.
    explicit ReplyServer(std::string body) : body_(std::move(body)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            // A request may arrive in pieces, so they are gathered in request_ until the blank
            // line that ends the headers. request_ is not emptied between connections, so each
            // server here is made for a single check.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                request_ += s->readAll().toStdString();
                if (request_.find("\r\n\r\n") == std::string::npos) return;
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " +
                                         std::to_string(body_.size()) +
                                         "\r\nConnection: close\r\n\r\n";
                s->write((head + body_).c_str(), static_cast<qint64>(head.size() + body_.size()));
                // The socket closes only after the pending bytes are written, so the reply is not
                // cut short.
                s->disconnectFromHost();
            });
        });
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/u"; }
    const std::string& request() const { return request_; }

private:
    QTcpServer server_;
    std::string body_;
    std::string request_;
};

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts are loaded once for the whole run, but each test still checks the result, so a
        // failed load stops every test of this fixture.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        // Links are recorded instead of reaching a real browser. The opener holds this fixture's
        // address, so TearDown must take it away before the fixture is gone.
        uiSetUrlOpener([this](const QUrl& u) {
            opened.push_back(u.toString().toStdString());
            return true;
        });
    }
    void TearDown() override { uiSetUrlOpener({}); }
    std::vector<std::string> opened;
    kzmtest::FakeMessageBox box;
};

const std::string kLabel = kBuildLabel;

TEST_F(UpdateCheck, RefusedReplies) {
    struct Case {
        const char* name;
        std::string reply;
        int16_t line;  // of text 6310
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"header later", "x***TXR_UPDATE***1***" + kLabel + "***v***d***http://a/***x***", 0},
        {"four fields", "***TXR_UPDATE***1***a***b***", 1},
        {"format 2", "***TXR_UPDATE***2***#1***v***d***http://a/***x***", 1},
        {"format not a number", "***TXR_UPDATE***one***#1***v***d***http://a/***x***", 1},
    };
    for (const Case& c : cases) {
        ReplyServer server(c.reply);
        // The answer must be queued before the check runs, because the box is shown during that
        // call.
        box.expect(txtGet(6310, c.line), vbOK);
        suRunUpdateCheck(server.url());
        ASSERT_FALSE(box.messages().empty()) << c.name;
        // The box keeps the messages of earlier cases, so the last one is this case's. The whole
        // text is compared, as expect() also accepts a message that merely contains the given
        // part.
        EXPECT_EQ(box.messages().back().text, txtGet(6310, c.line)) << c.name;
        EXPECT_EQ(box.messages().back().buttons, vbExclamation) << c.name;
    }
    EXPECT_TRUE(opened.empty());
    box.verifyAllConsumed();
}

TEST_F(UpdateCheck, SameBuildInformsAndSendsOnlyAPlainGet) {
    ReplyServer server("***TXR_UPDATE***1***" + kLabel + "***v***d***http://a/***x***");
    box.expect(txtGet(6320, 1), vbOK);
    suRunUpdateCheck(server.url());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbInformation);
    // The label follows the text directly, with nothing between them.
    EXPECT_NE(box.messages()[0].text.find(txtGet(6320, 1) + kLabel), std::string::npos);
    // rfind with position 0 tests the start only: the request line must be exactly this, with no
    // query added to /u.
    EXPECT_EQ(server.request().rfind("GET /u HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(server.request().find("User-Agent: KZM_VN/" + kLabel), std::string::npos);
    EXPECT_EQ(server.request().find("Cookie"), std::string::npos);
    box.verifyAllConsumed();
}

// Another build label (compared as exact text): the question; Yes opens a
// web link only, No and Cancel open nothing.
TEST_F(UpdateCheck, NewerBuildAsks) {
    struct Case {
        const char* name;
        std::string build;
        std::string link;
        int answer;
        bool opens;
    };
    // A label need not be higher to raise the question: "#1" does, and so does the current label
    // with one space added, since nothing is trimmed. In the last row the answer is Yes, yet the
    // file: link must not reach the opener.
    const Case cases[] = {
        {"yes", "#05671", "https://example.org/dl", vbYes, true},
        {"no", "#05671", "https://example.org/dl", vbNo, false},
        {"cancel", kLabel + " ", "https://example.org/dl", vbCancel, false},
        {"yes, not a web link", "#1", "file:///bin/sh", vbYes, false},
    };
    for (const Case& c : cases) {
        // The list belongs to the fixture, so links from the case before would spoil the count
        // below.
        opened.clear();
        ReplyServer server("***TXR_UPDATE***1***" + c.build + "***2.0***New things***" + c.link +
                           "***x***");
        box.expect(txtGet(6320, 3), c.answer);
        suRunUpdateCheck(server.url());
        const kzmtest::RecordedMessage& m = box.messages().back();
        EXPECT_EQ(m.buttons, vbYesNoCancel + vbInformation) << c.name;
        EXPECT_NE(m.text.find("2.0"), std::string::npos) << c.name;
        // The description is followed by the offered label in brackets, as in "New things
        // (#05671)".
        EXPECT_NE(m.text.find("New things (" + c.build + ")"), std::string::npos) << c.name;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.name;
    }
    box.verifyAllConsumed();
}

TEST_F(UpdateCheck, NoServerCountsAsAnEmptyReply) {
    box.expect(txtGet(6310, 0), vbOK);
    suRunUpdateCheck("http://127.0.0.1:1/u");
    box.expect(txtGet(6310, 0), vbOK);
    suRunUpdateCheck("ftp://127.0.0.1/u");  // only http and https are fetched
    EXPECT_TRUE(suUpdateUrl().empty());      // the default build has no service
    box.verifyAllConsumed();
}

}  // namespace
