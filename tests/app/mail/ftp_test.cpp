// FTP transfers against pyftpdlib on 127.0.0.1: locations, uploads, delete
// by pattern, time-outs against a silent listener, the TLS rule, the
// listing filter and the password kept out of the log.
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

#include "core/partext.h"
#include "core/progress.h"
#include "dialogs/options.h"
#include "fake_services.h"
#include "mail/ftp.h"
#include "servers.h"

namespace kzmtest {
namespace {

constexpr const char* kUser = "anna";
constexpr const char* kPassword = "Pw-7f3q9";

// The path lives in a function-local static, so what SetUpTestSuite writes through the reference
// is what later SetUp and startServer calls read; keyFile works the same way.
QString& certFile() {
    static QString c;
    return c;
}
QString& keyFile() {
    static QString k;
    return k;
}

// The ASSERT ends only this helper, not the test that called it. The file is flushed and closed
// when f goes out of scope, so its bytes are on disk on return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Gives each test its own temporary root with a local and a server folder. Members are destroyed
// in reverse order, so ftp_ goes before root_, whose folder it serves.
class FtpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, because a plain local would delete the folder on return while the tests still
        // need the certificate and key in it.
        static QTemporaryDir certs;
        ASSERT_TRUE(makeLocalCertificate(certs.path(), certFile(), keyFile()));
    }
    void SetUp() override {
        OptionsText.clear();
        // The server's own certificate is named as the CA file, so the client can verify it.
        // Clearing the options first also means plain FTP is not allowed unless a test sets it.
        ParSet(OptionsText, "ssl_ca_file", certFile().toStdString());
        ftpTimeouts() = FtpTimeouts{3, 10, 10, 10, 10};
        local_ = root_.path() + "/local/";
        server_ = root_.path() + "/server/";
        QDir().mkpath(local_);
        QDir().mkpath(server_);
    }
    void TearDown() override {
        // Runs after each test, so every transfer made here also checks that no log line holds the
        // password. EXPECT rather than ASSERT lets the resets below still happen.
        for (const auto& line : log_.lines())
            EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
        // The log tells what the server and the control said.
        if (HasFailure())
            for (const auto& line : log_.lines()) std::cerr << line.category << ": " << line.text << "\n";
        OptionsText.clear();
        ftpTimeouts() = FtpTimeouts{};
    }
    bool startServer(bool tls) {
        QStringList args{server_, kUser, kPassword};
        // Without the two certificate paths the server offers no encryption, which the
        // plain-server test depends on.
        if (tls) args << certFile() << keyFile();
        return ftp_.start("ftpserver.py", args);
    }
    // Call it after startServer, since the port comes from the running server. The slash is added
    // only with a folder: a bare trailing slash would be split off as the folder "/" instead of an
    // empty one.
    std::string location(const std::string& dir = {}) const {
        return "ftp://127.0.0.1:" + std::to_string(ftp_.port()) + (dir.empty() ? "" : "/" + dir);
    }
    // Each file's content names the file, so an upload stored under the wrong name would show. The
    // order of names is the upload order.
    std::vector<QString> localFiles(std::initializer_list<const char*> names) {
        std::vector<QString> out;
        for (const char* n : names) {
            writeFile(local_ + n, QByteArray("content of ") + n);
            out.push_back(local_ + n);
        }
        return out;
    }
    // The category must match exactly, including case: "Error" and "error" are different
    // categories in these tests.
    bool logged(const std::string& fragment, const std::string& category) const {
        for (const auto& line : log_.lines())
            if (line.category == category && line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    QTemporaryDir root_;
    QString local_, server_;
    PyServer ftp_;
    FakeDbLog log_;
    FakeProgress progress_;
};

TEST(FtpLocation, SplitsHostAndFolder) {
    struct Case {
        const char* location;
        const char* host;
        const char* dir;
    } cases[] = {
        {"files.example", "files.example", ""},
        {"ftp://", "", ""},
        {"FTP://files.example", "files.example", ""},
        {"files.example\\pub\\in", "files.example", "pub/in/"},
        {"ftp://files.example/pub/in/", "files.example", "pub/in/"},
        {"files.example/", "files.example", "/"},
        {"Ftp://files.example:2121/x", "files.example:2121", "x/"},
    };
    for (const Case& c : cases) {
        // host goes in as the whole location and comes out cut down to the host, so the call must
        // come before the second check.
        std::string host = c.location;
        EXPECT_EQ(FTPSeparateHostDir(host), c.dir) << c.location;
        EXPECT_EQ(host, c.host) << c.location;
    }
}

TEST_F(FtpTest, UploadsThreeFilesOverTlsIntoAFolder) {
    QDir().mkpath(server_ + "in");
    ASSERT_TRUE(startServer(true));
    const auto files = localFiles({"a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(FTPUploadFiles(location("in"), kUser, kPassword, files), 3);
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) {
        QFile f(server_ + "in/" + n);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n;
        EXPECT_EQ(f.readAll(), QByteArray("content of ") + n);
    }
    EXPECT_TRUE(logged("Starting Upload: in/a.txt", "FTP"));
    EXPECT_TRUE(logged("Connected", "FTP"));
    EXPECT_TRUE(logged("Complete: ", "FTP"));
    // Progress: connecting at 5, each file at 10 + 88 x i / n, hidden at the end.
    const auto& calls = progress_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().percent, 5);
    EXPECT_EQ(calls.front().text, "Connecting to FTP");
    EXPECT_EQ(calls.back().percent, 200);
    std::vector<double> starts;
    // rfind with position 0 tests for a prefix, leaving out the connecting and hiding reports.
    for (const auto& c : calls)
        if (c.text.rfind("Uploading ", 0) == 0) starts.push_back(c.percent);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_DOUBLE_EQ(starts[0], 10);
    // With n = 3 the files start at 10, about 39.33 and about 68.67.
    EXPECT_DOUBLE_EQ(starts[1], 10 + 88.0 / 3);
    EXPECT_DOUBLE_EQ(starts[2], 10 + 88.0 * 2 / 3);
    for (const auto& c : calls) EXPECT_FALSE(c.showNow);
}

TEST_F(FtpTest, StopsAtTheFirstRefusedFileAndCountsTheOnesBefore) {
    // A folder of the second file's name makes the server refuse it.
    QDir().mkpath(server_ + "b.txt");
    ASSERT_TRUE(startServer(true));
    const auto files = localFiles({"a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(FTPUploadFiles(location(), kUser, kPassword, files), 1);
    EXPECT_TRUE(QFile::exists(server_ + "a.txt"));
    EXPECT_FALSE(QFile::exists(server_ + "c.txt"));
    // The missing file alone would not show whether c.txt was tried and failed; the log shows it
    // was never begun.
    EXPECT_FALSE(logged("Starting Upload: c.txt", "FTP"));
    EXPECT_TRUE(logged("    ", "Error"));
}

TEST_F(FtpTest, NoFilesMeansNoConnection) {
    // A failed connection returns 0 as well, so the empty log and the absence of progress calls
    // are what prove that none was tried.
    EXPECT_EQ(FTPUploadFiles("ftp://127.0.0.1:1", kUser, kPassword, {}), 0);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_TRUE(progress_.calls().empty());
}

TEST_F(FtpTest, DeletesTheMatchingFilesOnly) {
    for (const char* n : {"a.txt", "b.log", "c.doc"}) writeFile(server_ + n, "x");
    QDir().mkpath(server_ + "sub");
    ASSERT_TRUE(startServer(true));
    // An empty pattern matches nothing.
    FTPDeleteFile(location(), kUser, kPassword, "");
    for (const char* n : {"a.txt", "b.log", "c.doc"}) EXPECT_TRUE(QFile::exists(server_ + n)) << n;
    // The bar separates alternative patterns; c.doc matches neither and must survive.
    FTPDeleteFile(location(), kUser, kPassword, "*.txt|*.log");
    EXPECT_FALSE(QFile::exists(server_ + "a.txt"));
    EXPECT_FALSE(QFile::exists(server_ + "b.log"));
    EXPECT_TRUE(QFile::exists(server_ + "c.doc"));
    EXPECT_TRUE(QDir(server_ + "sub").exists());
    EXPECT_TRUE(logged("Starting deleting: a.txt", "FTP"));
    // Each run connects anew (the second run's first command too).
    EXPECT_FALSE(logged("FTP Connection Failed", "error"));
    EXPECT_TRUE(logged("Changing dir: /", "FTP"));
    // The listing is logged whole.
    bool whole = false;
    // Both names and a line break must stand in one log entry. c.doc is never deleted, so a
    // deletion message cannot satisfy this.
    for (const auto& line : log_.lines())
        whole = whole || (line.text.find("a.txt") != std::string::npos && line.text.find("c.doc") != std::string::npos &&
                          line.text.find("\r\n") != std::string::npos);
    EXPECT_TRUE(whole);
    bool chnging = false;
    for (const auto& c : progress_.calls()) chnging = chnging || c.text == "Chnging dir...";
    EXPECT_TRUE(chnging);
}

// A carriage return inside a name could end the FTP command early and turn the rest into a second
// one. keep.dat matches neither pattern, so it would vanish only that way; the deleted a.txt shows
// that the run did work.
TEST_F(FtpTest, ListingNamesWithControlBytesAreNeverDeleted) {
    writeFile(server_ + "a.txt", "x");
    writeFile(server_ + "keep.dat", "x");
    writeFile(server_ + "evil\rDELE keep.dat", "x");
    ASSERT_TRUE(startServer(true));
    FTPDeleteFile(location(), kUser, kPassword, "*.txt|evil*");
    EXPECT_FALSE(QFile::exists(server_ + "a.txt"));
    EXPECT_TRUE(QFile::exists(server_ + "keep.dat"));
    EXPECT_TRUE(QFile::exists(server_ + "evil\rDELE keep.dat"));
}

TEST_F(FtpTest, ASilentServerTimesOutAndTheConnectionFails) {
    // It listens but never sends the greeting an FTP client waits for.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The log text checked below carries this number of seconds.
    ftpTimeouts().connect = 1;
    const auto files = localFiles({"a.txt"});
    EXPECT_EQ(FTPUploadFiles("ftp://127.0.0.1:" + std::to_string(silent.serverPort()), kUser, kPassword, files), 0);
    EXPECT_TRUE(logged("FTP timeout: 1 sec", "error"));
    EXPECT_TRUE(logged("FTP Connection Failed", "error"));
}

TEST_F(FtpTest, APlainServerIsRefusedUnlessAllowed) {
    ASSERT_TRUE(startServer(false));
    const auto files = localFiles({"a.txt"});
    EXPECT_EQ(FTPUploadFiles(location(), kUser, kPassword, files), 0);
    EXPECT_TRUE(logged("The FTP server offers no encryption.", "Error"));
    // Also makes sure that the file found after the second attempt came from that attempt.
    EXPECT_FALSE(QFile::exists(server_ + "a.txt"));
    ParSet(OptionsText, "ftp_allow_plain", "1");
    EXPECT_EQ(FTPUploadFiles(location(), kUser, kPassword, files), 1);
    EXPECT_TRUE(QFile::exists(server_ + "a.txt"));
}

// A progress panel that starts a second transfer from inside the first's wait.
class ReenteringProgress final : public ProgressService {
public:
    // Takes over the progress reports and remembers the former service, which the destructor puts
    // back. The object must therefore go before that service does, as a local in a test goes
    // before the fixture's members.
    ReenteringProgress() : previous_(progressService()) { setProgressService(this); }
    ~ReenteringProgress() override { setProgressService(previous_); }
    void progress(double, const std::string& text, bool) override {
        // Only an upload report starts the nested transfer, when the outer one is already under
        // way; once inner has a result, later reports do nothing.
        if (text.rfind("Uploading ", 0) != 0 || inner >= 0) return;
        inner = FTPUploadFiles(location, kUser, kPassword, files);
    }
    std::string location;
    std::vector<QString> files;
    // -1 means not tried yet, which keeps it apart from the 0 of a refused transfer.
    int inner = -1;

private:
    ProgressService* previous_;
};

TEST_F(FtpTest, ASecondTransferWhileOneRunsIsRefused) {
    ASSERT_TRUE(startServer(true));
    ReenteringProgress panel;
    panel.location = location();
    panel.files = localFiles({"b.txt"});
    const auto files = localFiles({"a.txt"});
    // The refused inner call must not disturb the outer transfer, which still counts its one file.
    EXPECT_EQ(FTPUploadFiles(location(), kUser, kPassword, files), 1);
    EXPECT_EQ(panel.inner, 0);
    EXPECT_TRUE(logged("another transfer is running", "error"));
    EXPECT_FALSE(QFile::exists(server_ + "b.txt"));
}

}  // namespace
}  // namespace kzmtest
