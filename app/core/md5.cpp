// MD5 digest (see md5.h), computed by Qt's implementation of RFC 1321.
#include "core/md5.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

std::string sysMD5(std::string_view bytes) {
    QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QByteArray digest = QCryptographicHash::hash(view, QCryptographicHash::Md5);
    return digest.toHex().toUpper().toStdString();
}
