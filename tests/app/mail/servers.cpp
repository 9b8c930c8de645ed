// The mail tests' servers (see servers.h).
#include "servers.h"

#include <QFile>

#include "loopwait.h"
#include "testtime.h"

namespace kzmtest {

QString mailTestData(const QString& name) { return QStringLiteral(KZM_MAIL_TEST_DATA "/") + name; }

// An object that was never started has no process. The wait lets the killed child end before
// QProcess is destroyed.
PyServer::~PyServer() {
    if (process_) {
        process_->kill();
        process_->waitForFinished(scaledMs(3000));
    }
}

bool PyServer::start(const QString& script, const QStringList& args) {
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    // The system's Python, which holds the distribution's pyftpdlib.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    process_->start(python, QStringList{mailTestData(script)} + args);
    if (!process_->waitForStarted(scaledMs(5000))) return false;
    waitForLine(*process_, 10000);
    // The script's first output line is its port. When no line came in time, readLine gives
    // nothing, toInt gives 0 and the start counts as failed.
    port_ = QString::fromLatin1(process_->readLine()).trimmed().toInt();
    return port_ > 0;
}

bool makeLocalCertificate(const QString& dir, QString& cert, QString& key) {
    cert = dir + "/cert.pem";
    key = dir + "/key.pem";
    QProcess openssl;
    // The key is written without a passphrase, so a server can load it unattended. Clients that
    // connect by address compare it with the subjectAltName, hence the IP entry beside the CN.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout", key, "-out", cert,
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    return openssl.waitForFinished(scaledMs(30000)) && openssl.exitCode() == 0;
}

}  // namespace kzmtest
