// The database hand-over between running copies (see handover.h).
#include "startup/handover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

#include "mainwin/closing.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "startup/cmdline.h"

namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
// A request is one path and a line end; anything longer is not one.
constexpr qint64 kMaxRequest = 8192;

std::unique_ptr<QLocalServer> gServer;

QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// The holder's answer to one request: "1" and its window forward when it
// holds the database named, else "0".
void answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequest) socket->abort();
        return;
    }
    const QString asked = QString::fromUtf8(socket->readLine(kMaxRequest)).trimmed();
    const bool holds = !NoDatabaseOpen && !DbPath.isEmpty() && !asked.isEmpty() &&
                       canonical(DbPath) == canonical(asked);
    socket->write(holds ? "1" : "0");
    socket->flush();
    socket->disconnectFromServer();
    if (!holds || !mwMainFormLoaded()) return;
    QWidget& window = mwMainForm();
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
}

}  // namespace

QString suHandOverSocket(const QString& path) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    const QByteArray hash =
        QCryptographicHash::hash(canonical(path).toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QDir(folder).filePath(QStringLiteral("kzm-db-") + QString::fromLatin1(hash));
}

void suHoldDatabase() {
    suReleaseDatabase();
    if (DbPath.isEmpty()) return;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = suHandOverSocket(DbPath);
    // A socket left by a copy that crashed: no live copy can hold the same
    // database (the store's lock), so the name is free to take.
    if (!server->listen(name)) {
        QLocalServer::removeServer(name);
        if (!server->listen(name)) return;
    }
    QLocalServer* s = server.get();
    QObject::connect(s, &QLocalServer::newConnection, s, [s] {
        while (QLocalSocket* socket = s->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { answer(socket); });
            answer(socket);
        }
    });
    gServer = std::move(server);
}

void suReleaseDatabase() {
    if (!gServer) return;
    gServer->close();
    gServer.reset();
}

bool suHandOverDatabase(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    QLocalSocket socket;
    socket.connectToServer(suHandOverSocket(path));
    if (!socket.waitForConnected(kConnectMs)) return false;
    socket.write(canonical(path).toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kConnectMs)) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
    return socket.read(1) == "1";
}

bool suHandOverCommandLineDatabase() {
    if (!OtherCopyRunning || CommandLineParts[1].empty()) return false;
    // A start that names a login opens the database as that user itself.
    if (!CommandLineParts[2].empty() || !CommandLineParts[3].empty()) return false;
    for (const char* own : {"-share", "-empty", "-test", "-close", "-convert"})
        if (suHasSwitch(own)) return false;
    return suHandOverDatabase(QString::fromStdString(CommandLineParts[1]));
}
