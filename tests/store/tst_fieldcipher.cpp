#include "fieldcipher.h"
#include "passwordkey.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {
constexpr quint64 secretKey = Q_UINT64_C(0x0120F7A00DE69599);

// The X.25 CRC written out bit by bit, independent of the cipher's own.
quint16 referenceCrc16(const QByteArray &data)
{
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    return quint16(~crc);
}

// Builds a cipher string the way project files hold them, for any flag combination,
// so deciphering is checked against the format rather than against the encipherer.
QByteArray buildCipher(quint64 key, quint8 flags, const QByteArray &plaintext, quint8 randomByte = 0x5A)
{
    const QByteArray data = (flags & FieldCipher::Compressed) ? qCompress(plaintext, 9) : plaintext;
    QByteArray body(1, char(randomByte));
    if (flags & FieldCipher::Crc16Checked) {
        char crc[2];
        qToBigEndian<quint16>(referenceCrc16(data), crc);
        body.append(crc, 2);
    } else if (flags & FieldCipher::Sha1Checked) {
        body.append(QCryptographicHash::hash(data, QCryptographicHash::Sha1));
    }
    body.append(data);

    quint8 last = 0;
    for (int i = 0; i < body.size(); ++i) {
        last = quint8(body.at(i)) ^ quint8((key >> (8 * (i % 8))) & 0xFF) ^ last;
        body[i] = char(last);
    }
    return QByteArray(1, char(FieldCipher::formatVersion)) + char(flags) + body;
}

QString repetitiveText()
{
    return QStringLiteral("The interviewee talks about the garden again. ").repeated(40);
}
} // namespace

class TestFieldCipher : public QObject
{
    Q_OBJECT

private slots:
    void knownVectors_data();
    void knownVectors();
    void storesCompressedOnlyWhenShorter_data();
    void storesCompressedOnlyWhenShorter();
    void roundTrips_data();
    void roundTrips();
    void emptyPlaintextIsFiveBytes();
    void sameTextEnciphersDifferently();
    void decipherEveryFlagCombination_data();
    void decipherEveryFlagCombination();
    void alteredByteFailsIntegrity_data();
    void alteredByteFailsIntegrity();
    void damagedDigestFailsIntegrity_data();
    void damagedDigestFailsIntegrity();
    void damagedUncheckedCompressionFails();
    void wrongKeyFails();
    void noKeySet();
    void notACipher_data();
    void notACipher();
};

void TestFieldCipher::knownVectors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CRC-16 check value") << "crc16" << QByteArray("123456789") << "906e";
    QTest::newRow("CRC-16 of nothing") << "crc16" << QByteArray() << "0";
    QTest::newRow("elfHash of nothing") << "elfHash" << QByteArray() << "0";
    QTest::newRow("elfHash sign-extends") << "elfHash" << QByteArray("\xff") << "fffff0f";
    QTest::newRow("elfHash keeps top bit clear") << "elfHash" << QByteArray("\xc3\xa9" "abcdefgh") << "7689c58";
    QTest::newRow("password hash") << "passwordHash" << QByteArray("secret") << "5ebe2294ecd0e0f08eab7690d2a6ee69";
    QTest::newRow("current key") << "passwordKey" << QByteArray("secret") << "120f7a00de69599";
    QTest::newRow("older key") << "legacyPasswordKey" << QByteArray("secret") << "ed51db8d80de21ea";
    QTest::newRow("older hash is Qt's unseeded hash")
            << "legacyHash" << QByteArray("5ebe2294ecd0e0f0")
            << QString::number(qHash(QByteArray("5ebe2294ecd0e0f0"), 0), 16);
    QTest::newRow("decipher under the current key") << "decryptText" << QByteArray("AwLbGtCVUMuH6Q==") << "Hello";
}

void TestFieldCipher::knownVectors()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);

    QString actual;
    if (kind == QLatin1String("crc16")) {
        actual = QString::number(FieldCipher::crc16(input), 16);
        QCOMPARE(FieldCipher::crc16(input), referenceCrc16(input));
    } else if (kind == QLatin1String("elfHash")) {
        actual = QString::number(PasswordKey::elfHash(input), 16);
    } else if (kind == QLatin1String("legacyHash")) {
        actual = QString::number(PasswordKey::legacyHash(input), 16);
    } else if (kind == QLatin1String("passwordHash")) {
        actual = QString::fromLatin1(PasswordKey::passwordHash(QString::fromUtf8(input)));
    } else if (kind == QLatin1String("passwordKey")) {
        actual = QString::number(PasswordKey::passwordKey(PasswordKey::passwordHash(QString::fromUtf8(input))), 16);
    } else if (kind == QLatin1String("legacyPasswordKey")) {
        actual = QString::number(PasswordKey::legacyPasswordKey(PasswordKey::passwordHash(QString::fromUtf8(input))), 16);
    } else if (kind == QLatin1String("decryptText")) {
        FieldCipher cipher;
        cipher.setKey(PasswordKey::passwordKey(PasswordKey::passwordHash(QStringLiteral("secret"))));
        actual = cipher.decryptText(QString::fromLatin1(input));
        QCOMPARE(cipher.lastError(), FieldCipher::NoError);
    } else {
        QFAIL("unknown kind");
    }
    QCOMPARE(actual, expected);
}

void TestFieldCipher::storesCompressedOnlyWhenShorter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");

    QTest::newRow("short answer") << QStringLiteral("Hello") << 0x02;
    QTest::newRow("long repetitive answer") << repetitiveText() << 0x03;
}

void TestFieldCipher::storesCompressedOnlyWhenShorter()
{
    QFETCH(QString, text);
    QFETCH(int, flags);

    FieldCipher cipher;
    cipher.setKey(secretKey);
    const QByteArray bytes = QByteArray::fromBase64(cipher.encryptText(text).toLatin1());
    QCOMPARE(int(quint8(bytes.at(0))), 0x03);
    QCOMPARE(int(quint8(bytes.at(1))), flags);
    if (flags & FieldCipher::Compressed)
        QVERIFY(bytes.size() < text.toUtf8().size());
    QCOMPARE(cipher.decryptToString(bytes), text);
}

void TestFieldCipher::roundTrips_data()
{
    QTest::addColumn<QString>("text");

    QString large;
    quint32 state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        large.append(QChar(0x20 + int((state >> 16) % 0x5E)));
    }

    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII") << QStringLiteral("She said: \"I keep bees.\"\n\tThen left.");
    QTest::newRow("multi-byte UTF-8") << QString::fromUtf8("Größe, ζωή, 日本語, emoji \xF0\x9F\x90\x9D");
    QTest::newRow("large, incompressible") << large;
    QTest::newRow("large, compressible") << repetitiveText().repeated(200);
}

void TestFieldCipher::roundTrips()
{
    QFETCH(QString, text);

    FieldCipher cipher;
    cipher.setKey(secretKey);
    const QString enciphered = cipher.encryptText(text);
    QCOMPARE(cipher.lastError(), FieldCipher::NoError);
    QVERIFY(!enciphered.isEmpty());
    QVERIFY(enciphered != text);
    QCOMPARE(QByteArray::fromBase64(enciphered.toLatin1()).toBase64(), enciphered.toLatin1());

    FieldCipher reader;
    reader.setKey(secretKey);
    const TextCipher &asTextCipher = reader;
    bool ok = false;
    QCOMPARE(asTextCipher.decryptText(enciphered, &ok), text);
    QVERIFY(ok);
    QCOMPARE(reader.lastError(), FieldCipher::NoError);
}

void TestFieldCipher::emptyPlaintextIsFiveBytes()
{
    FieldCipher cipher;
    cipher.setKey(secretKey);
    const QByteArray bytes = cipher.encryptBytes(QByteArray());
    QCOMPARE(bytes.size(), 5);
    QCOMPARE(bytes.left(2), QByteArray("\x03\x02"));
    // Success is told apart from failure by the flag, not by the (empty) result.
    bool ok = false;
    QCOMPARE(cipher.decryptBytes(bytes, &ok), QByteArray());
    QVERIFY(ok);
    QCOMPARE(cipher.lastError(), FieldCipher::NoError);
}

void TestFieldCipher::sameTextEnciphersDifferently()
{
    FieldCipher cipher;
    cipher.setKey(secretKey);
    // One random byte per enciphering: a handful of tries cannot all collide.
    QSet<QString> distinct;
    for (int i = 0; i < 8; ++i) {
        const QString enciphered = cipher.encryptText(QStringLiteral("verification text"));
        QCOMPARE(cipher.decryptText(enciphered), QStringLiteral("verification text"));
        distinct.insert(enciphered);
    }
    QVERIFY(distinct.size() > 1);
}

void TestFieldCipher::decipherEveryFlagCombination_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("plaintext");

    const QByteArray shortText = QByteArray("Kurz und bündig");
    const QByteArray longText = repetitiveText().toUtf8();
    for (int flags = 0; flags <= 7; ++flags) {
        QTest::addRow("flags 0x%02x, short", flags) << flags << shortText;
        QTest::addRow("flags 0x%02x, long", flags) << flags << longText;
        QTest::addRow("flags 0x%02x, empty", flags) << flags << QByteArray();
    }
}

void TestFieldCipher::decipherEveryFlagCombination()
{
    QFETCH(int, flags);
    QFETCH(QByteArray, plaintext);

    FieldCipher cipher;
    cipher.setKey(secretKey);
    QCOMPARE(cipher.decryptBytes(buildCipher(secretKey, quint8(flags), plaintext)), plaintext);
    QCOMPARE(cipher.lastError(), FieldCipher::NoError);
}

void TestFieldCipher::alteredByteFailsIntegrity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mask");

    for (const int mask : {0x01, 0x80, 0xFF}) {
        QTest::addRow("short, mask 0x%02x", mask) << QStringLiteral("Hello") << mask;
        QTest::addRow("compressed, mask 0x%02x", mask) << repetitiveText() << mask;
    }
}

void TestFieldCipher::alteredByteFailsIntegrity()
{
    QFETCH(QString, text);
    QFETCH(int, mask);

    FieldCipher cipher;
    cipher.setKey(secretKey);
    const QByteArray bytes = cipher.encryptBytes(text.toUtf8());
    for (int i = 2; i < bytes.size(); ++i) {
        QByteArray altered = bytes;
        altered[i] = char(altered.at(i) ^ mask);
        bool ok = true;
        QVERIFY2(cipher.decryptBytes(altered, &ok).isEmpty(), qPrintable(QStringLiteral("byte %1").arg(i)));
        QVERIFY(!ok);
        QCOMPARE(cipher.lastError(), FieldCipher::IntegrityFailed);
        QVERIFY(cipher.decryptText(QString::fromLatin1(altered.toBase64())).isEmpty());
    }
}

void TestFieldCipher::damagedDigestFailsIntegrity_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("truncated");

    QTest::newRow("CRC-16 mismatch") << 0x02 << false;
    QTest::newRow("SHA-1 mismatch") << 0x04 << false;
    QTest::newRow("too short for CRC-16") << 0x02 << true;
    QTest::newRow("too short for SHA-1") << 0x04 << true;
}

void TestFieldCipher::damagedDigestFailsIntegrity()
{
    QFETCH(int, flags);
    QFETCH(bool, truncated);

    FieldCipher cipher;
    cipher.setKey(secretKey);
    QByteArray bytes;
    if (truncated) {
        // Fewer bytes after the random byte than the digest the flags announce.
        bytes = buildCipher(secretKey, 0, QByteArray(flags == FieldCipher::Crc16Checked ? 1 : 19, 'x'));
        bytes[1] = char(flags);
    } else {
        // The last byte is data only, so only the digest comparison can notice.
        bytes = buildCipher(secretKey, quint8(flags), "abc");
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x10);
    }
    QVERIFY(cipher.decryptBytes(bytes).isEmpty());
    QCOMPARE(cipher.lastError(), FieldCipher::IntegrityFailed);
}

void TestFieldCipher::damagedUncheckedCompressionFails()
{
    FieldCipher cipher;
    cipher.setKey(secretKey);
    // Compressed but unchecked: nothing but the zlib stream itself can reveal the damage.
    QByteArray compressed = qCompress(repetitiveText().toUtf8(), 9);
    compressed.truncate(compressed.size() / 2);
    QByteArray bytes = buildCipher(secretKey, 0, compressed);
    bytes[1] = char(FieldCipher::Compressed);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^qUncompress")));
    QVERIFY(cipher.decryptBytes(bytes).isEmpty());
    QCOMPARE(cipher.lastError(), FieldCipher::IntegrityFailed);
}

void TestFieldCipher::wrongKeyFails()
{
    FieldCipher cipher;
    cipher.setKey(PasswordKey::passwordKey(PasswordKey::passwordHash(QStringLiteral("Secret"))));
    QVERIFY(cipher.decryptText(QStringLiteral("AwLbGtCVUMuH6Q==")).isEmpty());
    QCOMPARE(cipher.lastError(), FieldCipher::IntegrityFailed);
}

void TestFieldCipher::noKeySet()
{
    FieldCipher cipher;
    QVERIFY(!cipher.hasKey());

    QTest::ignoreMessage(QtWarningMsg, "No key set.");
    QVERIFY(cipher.encryptText(QStringLiteral("Hello")).isEmpty());
    QCOMPARE(cipher.lastError(), FieldCipher::NoKeySet);

    QTest::ignoreMessage(QtWarningMsg, "No key set.");
    QVERIFY(cipher.decryptText(QStringLiteral("AwLbGtCVUMuH6Q==")).isEmpty());
    QCOMPARE(cipher.lastError(), FieldCipher::NoKeySet);

    // A key of zero is still a key: the state is "set", not the value.
    cipher.setKey(0);
    QVERIFY(cipher.hasKey());
    QCOMPARE(cipher.decryptBytes(cipher.encryptBytes("zero")), QByteArray("zero"));
}

void TestFieldCipher::notACipher_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("warns");

    QTest::newRow("other version") << QByteArray("\x02\x02\x10\x20\x30", 5) << true;
    QTest::newRow("plain text") << QByteArray("just an answer") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("two bytes") << QByteArray("\x03\x02", 2) << false;
}

void TestFieldCipher::notACipher()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, warns);

    FieldCipher cipher;
    cipher.setKey(secretKey);
    // A successful call first, so a failure that forgot its code would show as success.
    QCOMPARE(cipher.decryptText(QStringLiteral("AwLbGtCVUMuH6Q==")), QStringLiteral("Hello"));
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    bool ok = true;
    QVERIFY(cipher.decryptBytes(bytes, &ok).isEmpty());
    QVERIFY(!ok);
    QCOMPARE(cipher.lastError(), FieldCipher::UnknownVersion);
}

QTEST_GUILESS_MAIN(TestFieldCipher)
#include "tst_fieldcipher.moc"
