// Steps of the checks that damage a copy of a database file on purpose:
// the file's bytes read and written whole, a little-endian word, and where
// a content byte of an element lies in the file (its parts followed through
// the layout table), so that a check can overwrite exactly the part it
// means to damage.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <map>

namespace acc {

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline int32_t fileLe32(const QByteArray& b, qsizetype at) {
    int32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The file offset of content byte `at` of element id, its parts followed
// through the layout table (free bytes left out); 0 when it has none.
inline qsizetype elementContentOffset(const QByteArray& b, int32_t id, int32_t at) {
    struct Part {
        qsizetype address;
        int32_t size, freeBytes, next;
    };
    std::map<int32_t, Part> parts;
    for (int32_t k = 0; k < fileLe32(b, 144); ++k) {
        const qsizetype s = 4264 + 28 * qsizetype(k);
        parts.try_emplace(fileLe32(b, s),
                          Part{fileLe32(b, s + 4), fileLe32(b, s + 12), fileLe32(b, s + 16), fileLe32(b, s + 20)});
    }
    for (int32_t part = id; part != 0 && parts.count(part); part = parts[part].next) {
        const Part& p = parts[part];
        if (at < p.size - p.freeBytes) return p.address + 4 + at;
        at -= p.size - p.freeBytes;
    }
    return 0;
}

}  // namespace acc
