#include "fieldcipher.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtDebug>

namespace {
constexpr int randomByteSize = 1;
constexpr int crc16Size = 2;
constexpr int sha1Size = 20;
constexpr int compressionLevel = 9;
constexpr int headerSize = 2;

// The compressed form is qCompress's: the uncompressed length as a 4-byte big-endian
// number, then a zlib stream. qUncompress answers an empty array both for an empty
// original and for damaged data, so the length prefix tells the two apart.
bool uncompress(const QByteArray &compressed, QByteArray *data)
{
    *data = qUncompress(compressed);
    if (!data->isEmpty())
        return true;
    return compressed.size() == 4 && qFromBigEndian<quint32>(compressed.constData()) == 0;
}
} // namespace

void FieldCipher::setKey(quint64 key)
{
    m_key = key;
    m_keyBytes.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyBytes[i] = char((key >> (8 * i)) & 0xFF);
}

quint16 FieldCipher::crc16(const QByteArray &data)
{
    return qChecksum(data.constData(), uint(data.size()), Qt::ChecksumIso3309);
}

void FieldCipher::chain(QByteArray &body) const
{
    quint8 last = 0;
    for (int i = 0; i < body.size(); ++i) {
        last = quint8(body.at(i)) ^ quint8(m_keyBytes.at(i % 8)) ^ last;
        body[i] = char(last);
    }
}

void FieldCipher::unchain(QByteArray &body) const
{
    quint8 last = 0;
    for (int i = 0; i < body.size(); ++i) {
        const quint8 c = quint8(body.at(i));
        body[i] = char(c ^ last ^ quint8(m_keyBytes.at(i % 8)));
        last = c;
    }
}

void FieldCipher::report(Error error, bool *ok) const
{
    m_lastError.storeRelaxed(error);
    if (ok)
        *ok = error == NoError;
}

QByteArray FieldCipher::encryptBytes(const QByteArray &plaintext, bool *ok) const
{
    Error error = NoError;
    const QByteArray cipher = encipher(plaintext, &error);
    report(error, ok);
    return cipher;
}

QByteArray FieldCipher::decryptBytes(const QByteArray &cipher, bool *ok) const
{
    Error error = NoError;
    const QByteArray plaintext = decipher(cipher, &error);
    report(error, ok);
    return plaintext;
}

QByteArray FieldCipher::encipher(const QByteArray &plaintext, Error *error) const
{
    if (!hasKey()) {
        qWarning("No key set.");
        *error = NoKeySet;
        return QByteArray();
    }

    quint8 flags = Crc16Checked;
    QByteArray data = plaintext;
    const QByteArray compressed = qCompress(plaintext, compressionLevel);
    if (compressed.size() < plaintext.size()) {
        data = compressed;
        flags |= Compressed;
    }

    QByteArray body;
    body.reserve(randomByteSize + crc16Size + data.size());
    // Only makes two encipherings of one text differ; its quality does not matter.
    body.append(char(QRandomGenerator::global()->generate() & 0xFF));
    char checksum[crc16Size];
    qToBigEndian<quint16>(crc16(data), checksum);
    body.append(checksum, crc16Size);
    body.append(data);
    chain(body);

    QByteArray cipher;
    cipher.reserve(headerSize + body.size());
    cipher.append(char(formatVersion));
    cipher.append(char(flags));
    cipher.append(body);
    *error = NoError;
    return cipher;
}

QByteArray FieldCipher::decipher(const QByteArray &cipher, Error *error) const
{
    if (!hasKey()) {
        qWarning("No key set.");
        *error = NoKeySet;
        return QByteArray();
    }
    // Too short to hold even the random byte: not a cipher string at all.
    if (cipher.size() < headerSize + randomByteSize) {
        *error = UnknownVersion;
        return QByteArray();
    }
    if (quint8(cipher.at(0)) != formatVersion) {
        qWarning("Invalid version or not a cyphertext.");
        *error = UnknownVersion;
        return QByteArray();
    }

    *error = IntegrityFailed;
    const quint8 flags = quint8(cipher.at(1));
    QByteArray body = cipher.mid(headerSize);
    unchain(body);
    QByteArray data = body.mid(randomByteSize);

    if (flags & Crc16Checked) {
        if (data.size() < crc16Size)
            return QByteArray();
        const quint16 stored = qFromBigEndian<quint16>(data.constData());
        data.remove(0, crc16Size);
        if (stored != crc16(data))
            return QByteArray();
    } else if (flags & Sha1Checked) {
        if (data.size() < sha1Size)
            return QByteArray();
        const QByteArray stored = data.left(sha1Size);
        data.remove(0, sha1Size);
        if (stored != QCryptographicHash::hash(data, QCryptographicHash::Sha1))
            return QByteArray();
    }

    if (flags & Compressed) {
        QByteArray uncompressed;
        if (!uncompress(data, &uncompressed))
            return QByteArray();
        data = uncompressed;
    }

    *error = NoError;
    return data;
}

QString FieldCipher::encryptText(const QString &text) const
{
    return QString::fromLatin1(encryptBytes(text.toUtf8()).toBase64());
}

QString FieldCipher::decryptText(const QString &text, bool *ok) const
{
    return decryptToString(QByteArray::fromBase64(text.toLatin1()), ok);
}

QString FieldCipher::decryptToString(const QByteArray &cipher, bool *ok) const
{
    return QString::fromUtf8(decryptBytes(cipher, ok));
}
