// The mail tests' servers: pyftpdlib and a small web server run as Python
// processes on 127.0.0.1 with ephemeral ports, a silent listener that
// accepts and never answers, and a certificate for 127.0.0.1.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <memory>

namespace kzmtest {

// A file of the tests' data folder.
QString mailTestData(const QString& name);

// One Python server process; stopped with the object.
class PyServer {
public:
    PyServer() = default;
    ~PyServer();
    PyServer(const PyServer&) = delete;
    PyServer& operator=(const PyServer&) = delete;
    // Starts script (of the data folder) with args; false when it printed no
    // port within a few seconds.
    bool start(const QString& script, const QStringList& args);
    int port() const { return port_; }

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// Makes a self-signed certificate for 127.0.0.1 in dir; false on failure.
bool makeLocalCertificate(const QString& dir, QString& cert, QString& key);

}  // namespace kzmtest
