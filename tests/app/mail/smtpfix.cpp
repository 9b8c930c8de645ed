// The mail sending tests' servers (see smtpfix.h).
#include "smtpfix.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "loopwait.h"
#include "testtime.h"

namespace kzmtest {

namespace {

// The pair lives in a temporary folder that goes away with the static object in certs(), at the
// end of the process.
struct CertFiles {
    QTemporaryDir dir;
    QString cert, key;
    bool made = false;
};

CertFiles& certs() {
    static CertFiles c;
    if (!c.made) {
        // Set before openssl runs, so a failed attempt is not repeated by later calls; the two
        // paths are then returned although no files stand behind them.
        c.made = true;
        c.cert = c.dir.path() + "/cert.pem";
        c.key = c.dir.path() + "/key.pem";
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout", c.key, "-out", c.cert,
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        openssl.waitForFinished(kzmtest::scaledMs(30000));
    }
    return c;
}

// A missing file reads as empty text, which lets authCount() give 0 before there is an auth.txt.
std::string readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// The folder of the shared test support files: built in, or (the
// acceptance checks) the source folder the environment names.
QString supportDir() {
#ifdef KZM_TEST_SUPPORT_DIR
    return QStringLiteral(KZM_TEST_SUPPORT_DIR);
#else
    return QString::fromLocal8Bit(qgetenv("KZM_SOURCE_DIR")) + "/tests/support";
#endif
}

}  // namespace

QString smtpTestCertificate() { return certs().cert; }
QString smtpTestKey() { return certs().key; }

SmtpTestServer::~SmtpTestServer() {
    if (process_) {
        process_->kill();
        process_->waitForFinished(kzmtest::scaledMs(3000));
    }
}

bool SmtpTestServer::start(bool tls) {
    process_ = std::make_unique<QProcess>();
    // The system's Python, which holds the distribution's aiosmtpd.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    // The server learns the path of the refuse file here, though the file first comes into being
    // with refuse(). Both sides share dir_: refusals go in, mails and the AUTH log come out.
    QStringList args{supportDir() + "/mail/smtp_server.py", "--out", dir_.path(), "--user",
                     kSmtpUser, "--password", kSmtpPassword, "--refuse-file", dir_.path() + "/refuse.txt"};
    if (tls) args << "--cert" << smtpTestCertificate() << "--key" << smtpTestKey();
    process_->start(python, args);
    if (!process_->waitForStarted(kzmtest::scaledMs(5000))) return false;
    kzmtest::waitForLine(*process_, 20000);
    // Port 0 stands for a server that printed no usable line, and makes start() return false.
    port_ = QString::fromLatin1(process_->readLine()).trimmed().toInt();
    return port_ > 0;
}

std::string SmtpTestServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<ReceivedMail> SmtpTestServer::received() const {
    // One .json file is one mail. The order of the result is the order of the file names, so it
    // rests on the server naming them in ascending order.
    QStringList names = QDir(dir_.path()).entryList({"*.json"}, QDir::Files, QDir::Name);
    std::vector<ReceivedMail> out;
    for (const QString& n : names) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(readFile(dir_.path() + "/" + n))).object();
        ReceivedMail m;
        m.from = o.value("from").toString().toStdString();
        for (const QJsonValue& v : o.value("to").toArray()) m.to.push_back(v.toString().toStdString());
        m.data = o.value("data").toString().toStdString();
        out.push_back(std::move(m));
    }
    return out;
}

int SmtpTestServer::authCount() const {
    const std::string text = readFile(dir_.path() + "/auth.txt");
    // Counts line breaks, so each AUTH has to be logged as one finished line.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void SmtpTestServer::refuse(const std::string& address) {
    QFile f(dir_.path() + "/refuse.txt");
    // Appending keeps earlier refusals: two calls with different addresses leave two lines, and
    // both are refused until acceptAll().
    if (f.open(QIODevice::Append)) f.write((address + "\n").c_str());
}

// Removing a file that does not exist merely returns false, so this may be called without an
// earlier refuse().
void SmtpTestServer::acceptAll() { QFile::remove(dir_.path() + "/refuse.txt"); }

FakeMailProgram::FakeMailProgram() {
    QFile script(path().c_str());
    if (script.open(QIODevice::WriteOnly)) {
        // The next number comes from counting the .eml files: with two present the message becomes
        // 0003.eml. It is first written as 0003.eml.tmp, which neither the count nor messages()
        // matches, and renamed when complete. A FAIL-ME message is deleted before the rename, so
        // it leaves no file and uses up no number.
        script.write("#!/bin/sh\n"
                     "dir=$(dirname \"$0\")\n"
                     "n=$(ls \"$dir\" | grep -c '\\.eml$')\n"
                     "f=$(printf '%s/%04d.eml' \"$dir\" $((n + 1)))\n"
                     "echo \"$*\" > \"$f.tmp\"\n"
                     "cat >> \"$f.tmp\"\n"
                     "if grep -q FAIL-ME \"$f.tmp\"; then rm \"$f.tmp\"; echo 'mailbox unavailable' >&2; exit 75; fi\n"
                     "mv \"$f.tmp\" \"$f\"\n");
        script.close();
        // A newly written file has no execute permission, and without it the script could not be
        // started as a program.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

std::string FakeMailProgram::path() const { return (dir_.path() + "/sendmail").toStdString(); }

std::vector<std::string> FakeMailProgram::messages() const {
    std::vector<std::string> out;
    for (const QString& n : QDir(dir_.path()).entryList({"*.eml"}, QDir::Files, QDir::Name))
        out.push_back(readFile(dir_.path() + "/" + n));
    return out;
}

std::vector<std::string> maildirMails(const std::string& root, const std::string& folder) {
    // The dot is added here: folder "Sent" reads root/.Sent/cur. Mails still in new/ are not
    // included.
    const QString dir = QString::fromStdString(root) + "/." + QString::fromStdString(folder) + "/cur";
    std::vector<std::string> out;
    for (const QString& n : QDir(dir).entryList(QDir::Files, QDir::Name)) out.push_back(readFile(dir + "/" + n));
    return out;
}

}  // namespace kzmtest
