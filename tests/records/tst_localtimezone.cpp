/*
 * Checks that LocalTimeZone::pin sets TZ to a zone file, so that stored epoch seconds read back
 * through readSqlField as that zone's local times on both sides of each daylight-saving change.
 * Also checks that pin returns false and leaves TZ alone when TZ is already set or the file is
 * missing. initTestCase saves and clears TZ before pinning, and cleanupTestCase restores it.
 */
#include "localtimezone.h"
#include "readsqlfield.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

namespace {

// The tests are skipped when this zone file does not exist.
const QString berlin = QStringLiteral("/usr/share/zoneinfo/Europe/Berlin");

// A stored timestamp as the records read it back.
QDateTime readBack(qint64 seconds)
{
    // A one-column row holding an integer, the form in which seconds since the epoch are read.
    QSqlRecord row;
    row.append(QSqlField(QStringLiteral("timestamp"), QVariant::LongLong));
    row.setValue(0, seconds);
    return readSqlField<QDateTime>(QStringLiteral("timestamp"), row, QDateTime(), QStringLiteral("test"));
}

} // namespace

class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pinnedZoneFileGivesTheZonesLocalTimes_data();
    void pinnedZoneFileGivesTheZonesLocalTimes();
    void aZoneTheUserSetIsKept();

private:
    QByteArray m_tz;
    bool m_hadTz = false;
};

void TestLocalTimeZone::initTestCase()
{
    if (!QFileInfo::exists(berlin))
        QSKIP("the time zone data (Debian package tzdata) is missing");
    // The set flag is kept apart from the value because an unset TZ and an empty one differ.
    m_hadTz = qEnvironmentVariableIsSet("TZ");
    m_tz = qgetenv("TZ");
    qunsetenv("TZ");
    QVERIFY(LocalTimeZone::pin(berlin));
    // A leading colon makes the C library read the zone from that file path.
    QCOMPARE(qgetenv("TZ"), ":" + QFile::encodeName(berlin));
}

void TestLocalTimeZone::cleanupTestCase()
{
    if (m_hadTz)
        qputenv("TZ", m_tz);
    else
        qunsetenv("TZ");
}

void TestLocalTimeZone::pinnedZoneFileGivesTheZonesLocalTimes_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("local");
    QTest::addColumn<int>("offset");
    // Both changes of 2021: the clock jumps from 02:00 to 03:00 on 28 March and falls back
    // from 03:00 to 02:00 on 31 October, so 02:30 happens twice then.
    QTest::newRow("winter") << qint64(1610000000) << "2021-01-07T07:13:20" << 3600;
    // One second later the local clock reads 03:00:00 and the offset grows from 3600 to 7200.
    QTest::newRow("last second before spring") << qint64(1616893199) << "2021-03-28T01:59:59" << 3600;
    QTest::newRow("first second of summer") << qint64(1616893200) << "2021-03-28T03:00:00" << 7200;
    QTest::newRow("summer") << qint64(1625000000) << "2021-06-29T22:53:20" << 7200;
    // This row and the "second 02:30" row are 3600 seconds apart yet show the same local time.
    // Only the offset tells them apart.
    QTest::newRow("first 02:30 in autumn") << qint64(1635640200) << "2021-10-31T02:30:00" << 7200;
    QTest::newRow("last second of summer") << qint64(1635641999) << "2021-10-31T02:59:59" << 7200;
    QTest::newRow("first second of winter") << qint64(1635642000) << "2021-10-31T02:00:00" << 3600;
    QTest::newRow("second 02:30 in autumn") << qint64(1635643800) << "2021-10-31T02:30:00" << 3600;
    QTest::newRow("epoch") << qint64(0) << "1970-01-01T01:00:00" << 3600;
}

void TestLocalTimeZone::pinnedZoneFileGivesTheZonesLocalTimes()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, local);
    QFETCH(int, offset);
    const QDateTime time = readBack(seconds);
    // Read back as local time, not UTC. Converting back gives the exact seconds even inside the
    // repeated hour.
    QCOMPARE(time.timeSpec(), Qt::LocalTime);
    QCOMPARE(time.toString(Qt::ISODate), local);
    QCOMPARE(time.offsetFromUtc(), offset);
    QCOMPARE(time.toSecsSinceEpoch(), seconds);
}

void TestLocalTimeZone::aZoneTheUserSetIsKept()
{
    const QByteArray pinned = qgetenv("TZ");
    // TZ is already set by the pin in initTestCase, so pin must fail and keep it.
    QVERIFY(!LocalTimeZone::pin(QStringLiteral("/etc/localtime")));
    QCOMPARE(qgetenv("TZ"), pinned);
    qunsetenv("TZ");
    // With TZ unset, a missing file still fails and leaves TZ unset.
    QVERIFY(!LocalTimeZone::pin(QStringLiteral("/no/such/zone/file")));
    QVERIFY(!qEnvironmentVariableIsSet("TZ"));
    // Restores the pinned zone for any test that runs after this one.
    qputenv("TZ", pinned);
}

QTEST_GUILESS_MAIN(TestLocalTimeZone)
#include "tst_localtimezone.moc"
