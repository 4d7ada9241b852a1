#include "passwordkey.h"

#include <QCryptographicHash>

namespace {
constexpr int halfLength = 16;

template <typename Hash>
quint64 keyFromHalves(const QByteArray &passwordHash, Hash hash)
{
    const quint64 upper = quint32(hash(passwordHash.left(halfLength)));
    const quint64 lower = quint32(hash(passwordHash.mid(halfLength)));
    return (upper << 32) | lower;
}
} // namespace

int PasswordKey::elfHash(const QByteArray &bytes)
{
    quint32 h = 0;
    for (const char byte : bytes) {
        // Sign extension of bytes above 0x7F is part of the hash's definition.
        h = (h << 4) + quint32(qint32(qint8(byte)));
        const quint32 g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h &= ~g;
        }
    }
    return int(h & 0x7FFFFFFFu);
}

quint32 PasswordKey::legacyHash(const QByteArray &bytes)
{
    quint32 h = 0;
    for (const char byte : bytes)
        h = 31 * h + quint8(byte);
    return h;
}

QByteArray PasswordKey::passwordHash(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
}

quint64 PasswordKey::passwordKey(const QByteArray &passwordHash)
{
    return keyFromHalves(passwordHash, elfHash);
}

quint64 PasswordKey::legacyPasswordKey(const QByteArray &passwordHash)
{
    return keyFromHalves(passwordHash, legacyHash);
}
