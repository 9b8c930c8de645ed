// Frames of inter-process messages and the blocking sender.
#include "core/ipcwire.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Packs a message into one frame, unpacks frames from a receive buffer, and carries out a blocking
// send over a local socket. ipcSend checks the size, the id and the socket file first, then
// connects, writes the ipcEncode frame and waits for one answer byte. ipcEncode and ipcDecode must
// agree on the offsets: magic at 0, four numbers at 4, 8, 12 and 16, data length at 20, data from
// 24.
const char kMagic[4] = {'K', 'Z', 'M', 'I'};

void putLe32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 255));
}

// The caller makes sure that four bytes exist at this offset. The step through unsigned char keeps
// a byte such as 0xFF from being sign-extended over the higher bytes.
uint32_t getLe32(const QByteArray& in, qsizetype at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

void fail(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

QString ipcSocketFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString ipcSocketPath(int32_t id) {
    return ipcSocketFolder() + QStringLiteral("/kzm-ipc-") + QString::number(id);
}

QByteArray ipcEncode(const IpcMessage& message) {
    QByteArray out;
    // The length field and the append below both use this capped size, so they agree even for
    // oversized data.
    const auto size = static_cast<uint32_t>(std::min<size_t>(message.data.size(), kIpcMaxPayload));
    out.reserve(kIpcHeaderSize + static_cast<qsizetype>(size));
    out.append(kMagic, 4);
    putLe32(out, static_cast<uint32_t>(message.message));
    putLe32(out, static_cast<uint32_t>(message.wparam));
    putLe32(out, static_cast<uint32_t>(message.lparam));
    putLe32(out, static_cast<uint32_t>(message.dwdata));
    putLe32(out, size);
    out.append(message.data.data(), static_cast<qsizetype>(size));
    return out;
}

IpcDecodeResult ipcDecode(const QByteArray& buffer, IpcMessage& message, qsizetype& used) {
    // Compares only the bytes that have arrived, so a wrong start is refused before the header is
    // whole; an empty buffer passes and gives NeedMore.
    const qsizetype have = std::min<qsizetype>(buffer.size(), 4);
    if (std::memcmp(buffer.constData(), kMagic, static_cast<size_t>(have)) != 0)
        return IpcDecodeResult::Invalid;
    if (buffer.size() < kIpcHeaderSize) return IpcDecodeResult::NeedMore;
    const auto kind = static_cast<int32_t>(getLe32(buffer, 4));
    if (kind != kIpcCopyData && kind != kIpcGetSel && kind != kIpcUser)
        return IpcDecodeResult::Invalid;
    const uint32_t size = getLe32(buffer, 20);
    // Tested before the wait for data, so that an oversized length is refused at once instead of
    // being collected.
    if (size > kIpcMaxPayload) return IpcDecodeResult::Invalid;
    if (buffer.size() < kIpcHeaderSize + static_cast<qsizetype>(size)) return IpcDecodeResult::NeedMore;
    // The outputs are written only from here on; NeedMore and Invalid leave them as they were.
    message.message = kind;
    message.wparam = static_cast<int32_t>(getLe32(buffer, 8));
    message.lparam = static_cast<int32_t>(getLe32(buffer, 12));
    message.dwdata = static_cast<int32_t>(getLe32(buffer, 16));
    message.data.assign(buffer.constData() + kIpcHeaderSize, size);
    // Five data bytes give 29; anything after that in the buffer belongs to the next frame.
    used = kIpcHeaderSize + static_cast<qsizetype>(size);
    return IpcDecodeResult::Complete;
}

bool ipcSend(int32_t id, const IpcMessage& message, int timeoutMs, std::string* error) {
    if (message.data.size() > kIpcMaxPayload) {
        fail(error, "The message is longer than 1 MiB");
        return false;
    }
    if (id <= 0) {
        fail(error, "No receiver " + std::to_string(id));
        return false;
    }
    const QString path = ipcSocketPath(id);
    // Only a socket of this user is spoken to.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path fails the socket test below.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        fail(error, "No receiver " + std::to_string(id));
        return false;
    }
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) {
        fail(error, "The receiver " + std::to_string(id) + " does not belong to this user");
        return false;
    }
    // One deadline covers all the waits: of 30000 ms, a connect taking 2000 leaves 28000 for
    // writing and the answer.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        fail(error, "No receiver " + std::to_string(id) + ": " + socket.errorString().toStdString());
        return false;
    }
    socket.write(ipcEncode(message));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            fail(error, "The receiver " + std::to_string(id) + " took no message");
            return false;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // An answer that came in although the wait failed still counts.
            if (socket.bytesAvailable() > 0) break;
            fail(error, socket.state() == QLocalSocket::ConnectedState
                            ? "The receiver " + std::to_string(id) + " did not answer in time"
                            : "The receiver " + std::to_string(id) + " refused the message");
            return false;
        }
    }
    // Stays 0, which is not kIpcAck, if the read yields nothing.
    char answer = 0;
    socket.read(&answer, 1);
    socket.disconnectFromServer();
    if (answer != kIpcAck) {
        fail(error, "The receiver " + std::to_string(id) + " refused the message");
        return false;
    }
    return true;
}
