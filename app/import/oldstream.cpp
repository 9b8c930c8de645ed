// The reader of version-1 database files (see oldstream.h).
#include "import/oldstream.h"

#include <cstring>

#include <QCryptographicHash>

namespace {
// Decodes an old database stream that is held whole in memory. Each typed read ends in take, which
// checks the bounds, deciphers once a password is set and moves the position on; texts and fonts
// are built from the integer reads. Values carry no tags, so callers must read them in exactly the
// order they were written.
constexpr int32_t kMaxTextLength = 100000;
constexpr int kBlock = 32;  // bytes of one SHA-256 block of the keystream

// The counter goes in low byte first: 258 appends the bytes 2, 1, 0, 0.
QByteArray keyBlock(const std::string& password, uint32_t counter) {
    QByteArray in(password.data(), static_cast<qsizetype>(password.size()));
    for (int i = 0; i < 4; ++i) in.append(static_cast<char>((counter >> (8 * i)) & 0xFF));
    return QCryptographicHash::hash(in, QCryptographicHash::Sha256);
}
}  // namespace

bool ieIsOldKind(int32_t kind) { return kind == 11 || kind == 12 || kind == 21 || kind == 22; }
bool ieOldKindHasPassword(int32_t kind) { return kind == 12 || kind == 22; }
bool ieOldKindIsLater(int32_t kind) { return kind == 21 || kind == 22; }

// XOR undoes itself, so the same call enciphers and deciphers.
void ieOldCipher(QByteArray& bytes, const std::string& password, int64_t offset) {
    int64_t blockNo = -1;
    QByteArray block;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int64_t at = offset + i;
        // A block is hashed only when the position enters it. With offset 30, the first two bytes
        // use places 30 and 31 of block 0, the third place 0 of block 1.
        if (at / kBlock != blockNo) {
            blockNo = at / kBlock;
            block = keyBlock(password, static_cast<uint32_t>(blockNo));
        }
        bytes[i] = static_cast<char>(bytes[i] ^ block[static_cast<qsizetype>(at % kBlock)]);
    }
}

OldStream::OldStream(QByteArray data) : data_(std::move(data)) {}

QByteArray OldStream::take(qsizetype n) {
    if (n < 0 || pos_ + n > data_.size()) throw OldStreamDamaged("read past the end of the stream");
    QByteArray out = data_.mid(pos_, n);
    // The kind code in bytes 0 to 3 is stored plain, so stream byte 4 meets keystream byte 0.
    if (enciphered_ && pos_ >= 4) ieOldCipher(out, password_, pos_ - 4);
    pos_ += n;
    return out;
}

int32_t OldStream::kind() {
    pos_ = 0;
    return int32();
}

void OldStream::setPassword(const std::string& password) {
    password_ = password;
    enciphered_ = true;
}

int16_t OldStream::int16() {
    const QByteArray b = take(2);
    return static_cast<int16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
}

int32_t OldStream::int32() {
    const QByteArray b = take(4);
    uint32_t v = 0;
    // Built from the highest byte down: 01 02 00 00 gives 513.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[i]);
    return static_cast<int32_t>(v);
}

bool OldStream::flag() { return int16() != 0; }

std::string OldStream::text() {
    const int32_t n = int32();
    if (n < 0 || n > kMaxTextLength) throw OldStreamDamaged("text length out of range");
    const QByteArray b = take(n);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

OldFont OldStream::font() {
    OldFont f;
    f.name = text();
    f.bold = flag();
    f.italic = flag();
    f.size = int16();
    return f;
}
