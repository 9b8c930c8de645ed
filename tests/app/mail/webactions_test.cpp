// The web and mail import actions against a loopback HTTP responder of the
// test: pages with or without tags, the posted form data, the time limit
// (shortened), the automatic parse of "import_web" and the mail import's
// call. Both ways of fetching make the plain request here; the hidden
// browser has its own tests (web_test).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/install.h"
#include "mail/transferactions.h"
#include "actions_fixture.h"
#include "core/textcodes.h"
#include "records/services.h"
#include "records/textexpand.h"

namespace kzmtest {
namespace {

// Answers every request with one page, or with nothing at all while silent.
class LoopbackResponder {
  public:
    // One request as read() took it apart. A request without a Content-Type or body leaves those
    // texts empty, so the tests need no separate flag for a missing header.
    struct Request {
        std::string method, path, contentType, body;
    };

    LoopbackResponder() {
        // No port is named, so the system picks a free one and url() asks for it afterwards. Test
        // programs running side by side can't collide this way.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                sockets_.emplace_back(s);
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { read(s); });
            }
        });
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    std::string page = "<html><b>Hi</b> there</html>";
    int status = 200;
    bool silent = false;
    std::vector<Request> requests;

  private:
    // Runs on each readyRead. A request may arrive in several pieces, so the bytes gather in a
    // buffer per socket and the method returns early until both head and body are there. Only then
    // is the request recorded, and answered once.
    void read(QTcpSocket* s) {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        // Splitting at the line feed leaves a carriage return at the end of the lines, which the
        // trimmed() calls below take off.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request r;
        // "GET /p?a=1&b=2 HTTP/1.1" gives "GET" and "/p?a=1&b=2". value() yields an empty array
        // where a part is absent, so a malformed line doesn't stop the test program.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0).toStdString();
        r.path = first.value(1).toStdString();
        // Stays 0 without a Content-Length header, so a GET is complete as soon as its head is.
        qsizetype length = 0;
        for (const QByteArray& line : lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") length = value.toLongLong();
            if (name == "content-type") r.contentType = value.toStdString();
        }
        // The 4 is the blank line "\r\n\r\n" that ends the head. With a head of 100 bytes and a
        // body of 10, nothing is recorded before 114 bytes have come.
        if (buffer.size() < headEnd + 4 + length) return;
        r.body = buffer.mid(headEnd + 4, length).toStdString();
        requests.push_back(r);
        buffer.clear();
        // The socket stays open without an answer, so the client can end the wait only by its own
        // limit. The request is already recorded at this point.
        if (silent) return;
        const QByteArray body = QByteArray::fromStdString(page);
        s->write("HTTP/1.1 " + QByteArray::number(status) +
                 " X\r\nContent-Type: text/html\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes are written. The length above counts bytes, not
        // characters, as HTTP asks.
        s->disconnectFromHost();
    }

    QTcpServer server_;
    // Owns the accepted sockets until the responder goes, so the pointers used as keys in buffers_
    // stay distinct. Declared after server_, the sockets are destroyed before it, and Qt then
    // takes each off its parent's list, so none is deleted twice.
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

class WebActionsTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // A proxy set up on the machine must not catch the loopback requests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        bbInstallActions();
        mlInstallTransferActions();
        mlTransferSeamReset();
        mlTransferSeam().fetchWeb = [](const std::string& address, bool, const std::string& formData) {
            return mlFetchWebPlain(address, formData);
        };
        recordSlotsReset();
        ActionCatalog = {testAction("get_web"), testAction("http_request"),
                         testAction("import_web"), testAction("import_outlook")};
        // Expansion turns "@" into "&", so tests see what was expanded.
        textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame&, bool) {
            std::string out = text;
            for (char& c : out)
                if (c == '@') c = '&';
            return out;
        };
    }
    // Seam and slots may still hold lambdas that refer to locals of the finished test, so they are
    // dropped before the base class cleans up.
    void TearDown() override {
        mlTransferSeamReset();
        recordSlotsReset();
        ActionsTest::TearDown();
    }
    LoopbackResponder web;
};

TEST_F(WebActionsTest, GetWebStripsTagsOnlyForTxt) {
    struct Case {
        const char* p1;
        const char* p2;
        std::string result;
    };
    // The stripped results below come from psStripTags itself, so the cases check when tags are
    // stripped, not how. The first three characters of the parameter decide: "txtonly" strips as
    // "txt" does.
    const std::string page = "<html><b>Hi</b> there</html>";
    const Case cases[] = {
        {"", "", page},
        {"text", "", page},  // "tex" is not "txt"
        {"TXT", "", page},   // compared case-sensitively
        {"txt", "", psStripTags(page)},
        {"txtonly", "wb1", psStripTags(page)},
        {"", "wb1", page},
    };
    for (const Case& c : cases) {
        // Each case must account for exactly one request of its own.
        web.requests.clear();
        EXPECT_EQ(run("get_web", {web.url("/p?a=1@b=2"), c.p1, c.p2, ""}), c.result)
            << c.p1 << " " << c.p2;
        ASSERT_EQ(web.requests.size(), 1u);
        EXPECT_EQ(web.requests[0].method, "GET");
        EXPECT_EQ(web.requests[0].path, "/p?a=1&b=2");  // the address is expanded
    }
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(WebActionsTest, HttpRequestPostsOnlyNonEmptyFormData) {
    web.page = "<p>ok</p>";
    // The "@" arrives as "&", which shows that the form data is expanded just as the address is.
    EXPECT_EQ(run("http_request", {web.url("/form"), "name=a@x=1", "", ""}), "<p>ok</p>");
    ASSERT_EQ(web.requests.size(), 1u);
    EXPECT_EQ(web.requests[0].method, "POST");
    EXPECT_EQ(web.requests[0].body, "name=a&x=1");
    EXPECT_EQ(web.requests[0].contentType, "application/x-www-form-urlencoded");
    // Empty form data: a plain request, tags kept.
    EXPECT_EQ(run("http_request", {web.url("/plain"), "", "", ""}), "<p>ok</p>");
    ASSERT_EQ(web.requests.size(), 2u);
    EXPECT_EQ(web.requests[1].method, "GET");
    EXPECT_EQ(web.requests[1].path, "/plain");
}

TEST_F(WebActionsTest, FailuresGiveEmptyTextAndATimeOutIsLogged) {
    // An error status and a bad address: "" without a time-out line.
    web.status = 404;
    // The 404 answer still carries the page as its body, so the empty result comes from the
    // status.
    EXPECT_EQ(run("get_web", {web.url("/missing"), "", "", ""}), "");
    EXPECT_EQ(run("get_web", {"file:///etc/passwd", "", "", ""}), "");
    EXPECT_TRUE(errorLines().empty());
    // A server that never answers: the (shortened) limit ends the wait for
    // the browser way and the plain way alike.
    web.silent = true;
    // Copied before the next assignment, because mlFetchTimeoutMs() hands out a reference to the
    // limit itself.
    const int fullLimitMs = mlFetchTimeoutMs();
    EXPECT_EQ(fullLimitMs, 23000);
    mlFetchTimeoutMs() = 300;
    for (const char* way : {"wb1", ""}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(run("get_web", {web.url("/slow"), "", way, ""}), "") << way;
        // Ended by the shortened limit, before the full one would have.
        EXPECT_LT(clock.elapsed(), fullLimitMs) << way;
    }
    EXPECT_EQ(run("http_request", {web.url("/slow"), "a=1", "", ""}), "");
    const auto errors = errorLines();
    // Two from the get_web ways and one from http_request.
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& e : errors)
        EXPECT_NE(e.find("Import HTML Request Timeout: " + web.url("/slow")), std::string::npos)
            << e;
}

TEST_F(WebActionsTest, ImportWebParsesTheFetchedTextForTheContextRecord) {
    std::vector<std::pair<std::string, int32_t>> parsed;
    // Stands in for the parser and notes which text came with which record. The fifth argument of
    // run() below arrives here as the record's id.
    recordSlots().autoParse = [&parsed](const std::string& text, RecordRec& record) {
        parsed.emplace_back(text, record.id);
        return true;
    };
    EXPECT_EQ(run("import_web", {web.url("/a"), "txt", "", ""}, 42), "0");
    EXPECT_EQ(run("import_web", {web.url("/b"), "", "wb1", ""}, 43), "0");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], std::make_pair(psStripTags(web.page), int32_t{42}));
    EXPECT_EQ(parsed[1], std::make_pair(web.page, int32_t{43}));
    // Nothing fetched: nothing parsed.
    web.status = 500;
    // The count stays at 2, so an empty fetch never reaches the parser.
    EXPECT_EQ(run("import_web", {web.url("/c"), "", "", ""}, 44), "0");
    EXPECT_EQ(parsed.size(), 2u);
}

TEST_F(WebActionsTest, ImportOutlookHandsOverItsParametersAndCount) {
    std::vector<std::string> calls;
    // Returns 3, which must come back as the action's result "3".
    mlTransferSeam().outlookImportMail = [&calls](const std::string& from, const std::string& to,
                                                const std::string& style, const std::string& mask) {
        calls.push_back(from + "|" + to + "|" + style + "|" + mask);
        return int32_t{3};
    };
    struct Case {
        const char* style;
        const char* passed;
    };
    // An empty style becomes "all" and one beginning with "one" is cut to "one". Other texts pass
    // unchanged, even the incomplete "al".
    const Case cases[] = {
        {"", "all"}, {"one", "one"}, {"oneByOne", "one"}, {"all", "all"}, {"al", "al"}};
    for (const Case& c : cases) {
        calls.clear();
        // The "@" at the end of the folder names and the mask shows which of them went through
        // expansion.
        EXPECT_EQ(run("import_outlook", {"In@", "Done@", c.style, "Order@"}), "3") << c.style;
        ASSERT_EQ(calls.size(), 1u);
        // Only the subject mask is expanded.
        EXPECT_EQ(calls[0], std::string("In@|Done@|") + c.passed + "|Order&") << c.style;
    }
}

}  // namespace
}  // namespace kzmtest
