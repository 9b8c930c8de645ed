// The wire form of inter-process messages between running programs of the
// same user, and the blocking sender. Kept free of everything but QtCore and
// QtNetwork so that the command-line sender (tools/ipcsend) can use it.
//
// A receiver listens on a local socket in the user's runtime folder (owner-
// only access) whose name carries its numeric id, the number that stands for
// its window handle. A message is one frame:
//   "KZMI", then message number, wParam, lParam and dwData (int32 each,
//   little-endian), the data length (uint32, at most 1 MiB) and the data.
// The receiver answers with the single byte 0x06 once the message has been
// handled, and closes the connection.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

// Message numbers a receiver takes.
inline constexpr int32_t kIpcCopyData = 0x4A;  // a number and a text
inline constexpr int32_t kIpcGetSel = 0xB0;    // two numbers
inline constexpr int32_t kIpcUser = 0x400;     // two numbers

// Longest data of one message.
inline constexpr uint32_t kIpcMaxPayload = 1024 * 1024;
// Longest wait of a send for its answer, in milliseconds.
inline constexpr int kIpcSendTimeoutMs = 30000;
// Size of a frame without its data.
inline constexpr int kIpcHeaderSize = 24;
// The answer byte of a handled message.
inline constexpr char kIpcAck = 0x06;

struct IpcMessage {
    int32_t message = kIpcCopyData;
    int32_t wparam = 0;
    int32_t lparam = 0;
    int32_t dwdata = 0;
    std::string data;  // stored bytes (code page of the sender)
};

// The folder of the receivers' sockets (the user's runtime folder) and the
// socket path of receiver id.
QString ipcSocketFolder();
QString ipcSocketPath(int32_t id);

// The frame of message (data beyond kIpcMaxPayload is not encoded: callers
// check the size first).
QByteArray ipcEncode(const IpcMessage& message);

enum class IpcDecodeResult { NeedMore, Complete, Invalid };
// Reads one frame from the start of buffer: Complete fills message and sets
// used to the frame's size; NeedMore when the frame is not whole yet; Invalid
// for a wrong magic, an unknown message number or data over the limit.
IpcDecodeResult ipcDecode(const QByteArray& buffer, IpcMessage& message, qsizetype& used);

// Sends message to receiver id and waits until it has been handled, at most
// timeoutMs. False (with the reason in error, when given) when there is no
// such receiver, its socket does not belong to this user, the data is too
// long, or no answer came in time.
bool ipcSend(int32_t id, const IpcMessage& message, int timeoutMs = kIpcSendTimeoutMs,
             std::string* error = nullptr);
