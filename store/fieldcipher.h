#pragma once

#include "textcipher.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Enciphers answer texts of password-protected projects in the project file's own format:
// a version byte, a flags byte, then a body (random byte, checksum, data that may be
// compressed) XOR-chained under a 64-bit key. Existing project files hold this format,
// so every flag combination it allows can still be deciphered; enciphering always
// checksums with CRC-16 and compresses when that saves space.
//
// The key is meant to be set once, before other threads start using the cipher; after
// that any thread may encipher and decipher. Each call reports its own outcome through
// ok; lastError() is the outcome of whichever call finished last.
class FieldCipher : public TextCipher
{
public:
    enum Error {
        NoError = 0,
        NoKeySet = 1,
        UnknownVersion = 2,
        IntegrityFailed = 3,
    };

    enum Flag : quint8 {
        Compressed = 0x01,
        Crc16Checked = 0x02,
        Sha1Checked = 0x04,
    };

    static constexpr quint8 formatVersion = 0x03;

    FieldCipher() = default;

    void setKey(quint64 key);
    quint64 key() const { return m_key; }
    bool hasKey() const override { return !m_keyBytes.isEmpty(); }

    QByteArray encryptBytes(const QByteArray &plaintext, bool *ok = nullptr) const;
    QByteArray decryptBytes(const QByteArray &cipher, bool *ok = nullptr) const;

    // The text forms: UTF-8 plaintext, cipher bytes written as padded Base64.
    QString encryptText(const QString &text) const override;
    QString decryptText(const QString &text, bool *ok = nullptr) const override;
    QString decryptToString(const QByteArray &cipher, bool *ok = nullptr) const override;

    Error lastError() const { return Error(m_lastError.loadRelaxed()); }

    // The ISO 3309 (X.25) CRC-16 the format checks its data with.
    static quint16 crc16(const QByteArray &data);

private:
    QByteArray encipher(const QByteArray &plaintext, Error *error) const;
    QByteArray decipher(const QByteArray &cipher, Error *error) const;
    void chain(QByteArray &body) const;
    void unchain(QByteArray &body) const;
    void report(Error error, bool *ok) const;

    quint64 m_key = 0;
    QByteArray m_keyBytes;
    mutable QAtomicInt m_lastError = NoError;
};
