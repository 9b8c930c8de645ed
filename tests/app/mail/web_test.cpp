// The web download and the hidden browser against a small web server on
// 127.0.0.1.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mail/transferactions.h"
#include "fake_services.h"
#include "mail/web.h"
#include "mail/webpagetext.h"
#include "servers.h"
#include "testtime.h"

namespace kzmtest {
namespace {

class WebTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(web_.start("httpserver.py", {dir_.path()})); }
    void TearDown() override { mlTransferSeamReset(); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(web_.port()) + path;
    }
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Navigates WB1 and waits for "complete" (false after 10 s times the
    // suite's time scale).
    bool load(const std::string& address, const std::string& post = {}) {
        WB1().Tag.clear();
        WB1().Navigate(address, post);
        const int allowedMs = kzmtest::scaledMs(10000);
        QElapsedTimer clock;
        clock.start();
        while (WB1().Tag != "complete" && clock.elapsed() < allowedMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return WB1().Tag == "complete";
    }

    QTemporaryDir dir_;
    PyServer web_;
    FakeDbLog log_;
    FakeProgress progress_;
};

TEST_F(WebTest, DownloadsReplaceTheTargetOrLeaveIt) {
    const QString target = dir_.path() + "/target.bin";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'z'));
    }
    // Ten bytes over a 100-byte file leave ten.
    EXPECT_TRUE(DownloadWebFile(url("/ten"), target));
    EXPECT_EQ(read(target), QByteArray("0123456789"));
    EXPECT_TRUE(log_.lines().empty());

    struct Case {
        std::string address;
    } failing[] = {{url("/empty")}, {url("/missing")}, {"ftp://127.0.0.1/x.png"}, {"www.example"}};
    for (const Case& c : failing) {
        const size_t before = log_.lines().size();
        EXPECT_FALSE(DownloadWebFile(c.address, target)) << c.address;
        EXPECT_EQ(read(target), QByteArray("0123456789")) << c.address;
        ASSERT_EQ(log_.lines().size(), before + 1) << c.address;
        EXPECT_EQ(log_.lines().back().text, "Can not load file from URL: " + c.address);
        EXPECT_EQ(log_.lines().back().category, "error");
    }
    // A new target is made from the bytes unchanged.
    QFile bin(dir_.path() + "/pic.png");
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    const QByteArray bytes("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
    bin.write(bytes);
    bin.close();
    EXPECT_TRUE(DownloadWebFile(url("/files/pic.png"), dir_.path() + "/copy.png"));
    EXPECT_EQ(read(dir_.path() + "/copy.png"), bytes);
}

TEST_F(WebTest, TheHiddenBrowserReadsTheBodyAndAlwaysCompletes) {
    // Before any navigation there is nothing to read.
    EXPECT_EQ(wbHTML(), "");
    ASSERT_TRUE(load(url("/page")));
    EXPECT_EQ(wbHTML(), "<p>Hello <b>there</b></p>\n");
    ASSERT_TRUE(load(url("/nobody")));
    EXPECT_EQ(wbHTML(), "");
    // A failed address also completes, with an empty page.
    ASSERT_TRUE(load("http://127.0.0.1:1/none"));
    EXPECT_EQ(wbHTML(), "");
    ASSERT_TRUE(load(url("/missing")));
    EXPECT_EQ(wbHTML(), "");
    EXPECT_EQ(wbBodyHTML("<frameset><frame src='x'></frameset>"), "");
}

TEST_F(WebTest, APostCarriesItsBodyAndContentType) {
    ASSERT_TRUE(load(url("/form"), "name=Anna&city=Rome"));
    EXPECT_EQ(wbHTML(), "application/x-www-form-urlencoded|name=Anna&amp;city=Rome");
    // The parsers' web fetch through the browser does the same.
    EXPECT_EQ(mlFetchWebBrowser(url("/form"), "q=1"), "application/x-www-form-urlencoded|q=1");
    EXPECT_EQ(mlFetchWebBrowser(url("/page"), {}), "<p>Hello <b>there</b></p>\n");
}

TEST_F(WebTest, TheBrowserFetchGivesUpAtItsTimeLimit) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    mlFetchTimeoutMs() = 300;
    const std::string address = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/slow";
    EXPECT_EQ(mlFetchWebBrowser(address, {}), "");
    bool logged = false;
    for (const auto& line : log_.lines())
        logged = logged || line.text.find("Import HTML Request Timeout: " + address) != std::string::npos;
    EXPECT_TRUE(logged);
    // The abandoned load never marks a later one complete.
    ASSERT_TRUE(load(url("/page")));
    EXPECT_EQ(wbHTML(), "<p>Hello <b>there</b></p>\n");
}

// A fetched page is read in the character set it declares: the reply's
// header before the page's meta tags, a byte-order mark before both; a page
// declaring nothing the program knows (or declaring UTF-8 wrongly) is UTF-8
// when valid, else in the database's code page (1252 here).
TEST(WebPageText, ThePageIsReadInTheCharsetItDeclares) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* contentType;
        QString text;
    };
    const Case cases[] = {
        {"header", "Lumi\xE8re", "text/html; charset=windows-1250", QStringLiteral("Lumi\u010Dre")},
        {"header before meta", "<meta charset=utf-8>\xE8", "text/html;charset=\"cp1250\"",
         QStringLiteral("<meta charset=utf-8>\u010D")},
        {"http-equiv", "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\xC6",
         "text/html", QStringLiteral("<head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                     "charset=windows-1251\"></head>\u0416")},
        {"meta, any case and quotes", "<META  CharSet = 'ISO-8859-1' >\x80", "",
         QStringLiteral("<META  CharSet = 'ISO-8859-1' >\u20AC")},
        {"the word outside a meta tag", "<p>charset=windows-1250</p>\xE8", "", QStringLiteral("<p>charset=windows-1250</p>\u00E8")},
        {"undeclared UTF-8", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "text/html", QStringLiteral("\u0141\u00F3d\u017A")},
        {"undeclared single bytes", "caf\xE9", "", QStringLiteral("caf\u00E9")},
        {"UTF-8 declared wrongly", "caf\xE9", "text/html; charset=utf-8", QStringLiteral("caf\u00E9")},
        {"unknown charset", "\x82\xA0", "text/html; charset=shift_jis", QStringLiteral("\u201A\u00A0")},
        {"byte-order mark", "\xEF\xBB\xBF\xC5\x81", "text/html; charset=windows-1250", QStringLiteral("\u0141")},
    };
    for (const Case& c : cases) EXPECT_EQ(mlWebPageText(c.bytes, c.contentType), c.text) << c.what;
}

}  // namespace
}  // namespace kzmtest
