// The reader of version-1 database files (*.2db): one stream of
// little-endian int16/int32 values and length-prefixed texts, optionally
// enciphered with the file's password. Every count, length and number is
// checked where it is read; a stream that ends early, a length out of range
// or a wrong password (which reads as noise) throws OldStreamDamaged. The
// layout is written down in docs/old-databases.md.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include <QByteArray>

// A version-1 stream that cannot be read on.
struct OldStreamDamaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The font of an old element.
struct OldFont {
    std::string name;
    bool bold = false, italic = false;
    int16_t size = 0;
};

// True for the four kind codes of version-1 files (11, 12, 21, 22).
bool ieIsOldKind(int32_t kind);
// True for the two password-protected kinds (12, 22).
bool ieOldKindHasPassword(int32_t kind);
// True for the two later kinds with extra items (21, 22).
bool ieOldKindIsLater(int32_t kind);

// XORs bytes with the keystream of password from stream position offset
// (the position counted from the first byte after the kind code): block b of
// the keystream is SHA-256 of the password bytes followed by b as a
// little-endian uint32.
void ieOldCipher(QByteArray& bytes, const std::string& password, int64_t offset = 0);

class OldStream {
public:
    explicit OldStream(QByteArray data);
    // The kind code: the first int32, read before any password is set.
    int32_t kind();
    // Deciphers every later read with password.
    void setPassword(const std::string& password);

    int16_t int16();
    int32_t int32();
    // An int16, true when not 0.
    bool flag();
    // An int32 length n and n bytes; n outside 0 .. 100000 is damage.
    std::string text();
    // Text name, flag bold, flag italic, int16 size.
    OldFont font();

    // True once every byte was read.
    bool atEnd() const { return pos_ >= data_.size(); }

private:
    QByteArray take(qsizetype n);
    QByteArray data_;
    qsizetype pos_ = 0;
    std::string password_;
    bool enciphered_ = false;
};
