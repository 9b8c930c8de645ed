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
#include "servers.h"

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
    // Navigates WB1 and waits for "complete" (false after 10 s).
    bool load(const std::string& address, const std::string& post = {}) {
        WB1().Tag.clear();
        WB1().Navigate(address, post);
        QElapsedTimer clock;
        clock.start();
        while (WB1().Tag != "complete" && clock.elapsed() < 10000)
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

}  // namespace
}  // namespace kzmtest
