#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The hashes from which a project password's cipher key is derived. Both key schemes
// work on the lowercase hexadecimal MD5 of the password, split into two 16-character
// halves that give the key's upper and lower 32 bits.
namespace PasswordKey {

// The ELF hash over the bytes taken as signed; the result never has its top bit set.
int elfHash(const QByteArray &bytes);

// h = 31 * h + b over the unsigned bytes, modulo 2^32: the hash the older files used.
quint32 legacyHash(const QByteArray &bytes);

// Lowercase hexadecimal MD5 of the password's UTF-8 bytes (32 characters).
QByteArray passwordHash(const QString &password);

// The current key: elfHash of each half of a password hash.
quint64 passwordKey(const QByteArray &passwordHash);

// The older key: legacyHash of each half of a password hash.
quint64 legacyPasswordKey(const QByteArray &passwordHash);

} // namespace PasswordKey
