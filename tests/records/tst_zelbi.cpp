#include "messagecapture.h"
#include "recordwriter.h"
#include "testdatabase.h"
#include "zelbi.h"

#include <QJsonObject>
#include <QTest>

class TestZelbi : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsPersistedFields();
    void findAllSkipsRowsWithoutPositiveId();
    void findByIdOfAbsentIdIsDefault();
    void variantMapAndJsonKeys();
    void equalsIgnoresVisibility();
    void copiesShareUntilWritten();
};

void TestZelbi::roundTripKeepsPersistedFields()
{
    TestDatabase db;
    QVERIFY(db.createTable(Zelbi::table()));
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    Zelbi zelbi(5, 2, QColor(18, 52, 86), "Trust", "about trust", QDateTime::fromSecsSinceEpoch(1000), "ann", 40, 70);
    QVERIFY(writeRecord(zelbi, db.db()));

    QCOMPARE(db.column("SELECT color FROM tbl_zelbi"), QVariantList{"#123456"});
    QCOMPARE(db.column("SELECT COUNT(*) FROM pragma_table_info('tbl_zelbi') WHERE name='visible'"), QVariantList{0});

    const QList<Zelbi> all = Zelbi::findAll(db.db());
    QCOMPARE(all.size(), 1);
    const Zelbi &read = all.first();
    QVERIFY(read.isSaved());
    QCOMPARE(read.zelbiId(), 5);
    QCOMPARE(read.parentZelbiId(), 2);
    QCOMPARE(read.color(), QColor(18, 52, 86));
    QCOMPARE(read.title(), QStringLiteral("Trust"));
    QCOMPARE(read.description(), QStringLiteral("about trust"));
    QCOMPARE(read.author(), QStringLiteral("ann"));
    QCOMPARE(read.x(), 40);
    QCOMPARE(read.y(), 70);
    // The row carries the time of saving, not the record's own timestamp.
    QVERIFY(read.timestamp() >= before);
    QCOMPARE(zelbi.timestamp(), QDateTime::fromSecsSinceEpoch(1000));
}

void TestZelbi::findAllSkipsRowsWithoutPositiveId()
{
    TestDatabase db;
    QVERIFY(db.createTable(Zelbi::table()));
    QVERIFY(db.exec("INSERT INTO tbl_zelbi VALUES (0, -1, '#fff', 'zero', '', 0, '', 1, 1);\n"
                    "INSERT INTO tbl_zelbi VALUES (2, -1, '#fff', 'two', '', NULL, '', NULL, 1);\n"
                    "INSERT INTO tbl_zelbi VALUES (1, -1, '#fff', 'one', '', 0, '', 1, 1)"));
    const QList<Zelbi> all = Zelbi::findAll(db.db());
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].title(), QStringLiteral("one"));
    QCOMPARE(all[1].title(), QStringLiteral("two"));
    // NULL reads as the type's empty value and counts as read.
    QCOMPARE(all[1].x(), 0);
    QCOMPARE(all[1].timestamp(), QDateTime::fromSecsSinceEpoch(0));
    QVERIFY(all[1].validFlag());
}

void TestZelbi::findByIdOfAbsentIdIsDefault()
{
    TestDatabase db;
    QVERIFY(db.createTable(Zelbi::table()));
    RecordConnection::setProvider([&db] { return db.db(); });
    Zelbi stored(3, -1, QColor("#abcdef"), "x", "", QDateTime(), "", 1, 1);
    QVERIFY(writeRecord(stored));

    const Zelbi found = Zelbi::findById(3);
    QVERIFY(found.isSaved());
    QCOMPARE(found.color(), QColor("#abcdef"));

    const Zelbi absent = Zelbi::findById(99);
    QVERIFY(!absent.isSaved());
    QVERIFY(!absent.isValid());
    QCOMPARE(absent.zelbiId(), -1);
    QCOMPARE(absent.x(), 1);
    RecordConnection::setProvider(nullptr);
}

void TestZelbi::variantMapAndJsonKeys()
{
    Zelbi zelbi(1, -1, QColor("#00ff00"), "t", "d", QDateTime(), "a", 3, 4);
    zelbi.setTitleFilterVisible(false);
    const QVariantMap map = zelbi.toVariantMap();
    QCOMPARE(map.keys(), QStringList({"author", "color", "description", "parentZelbiId", "timestamp", "title",
                                      "visible", "x", "y", "zelbiId"}));
    QCOMPARE(map.value("visible").toBool(), false);
    const QJsonObject json = zelbi.toJson().toObject();
    QCOMPARE(json.keys(), map.keys());
    QCOMPARE(json.value("title").toString(), QStringLiteral("t"));
    QCOMPARE(json.value("x").toInt(), 3);
}

void TestZelbi::equalsIgnoresVisibility()
{
    Zelbi a(1, -1, QColor("#010203"), "t", "", QDateTime::fromSecsSinceEpoch(5), "", 1, 1);
    Zelbi b(a);
    b.setFilterVisible(false);
    QVERIFY(a.equals(b));
    QVERIFY(a.visible());
    b.setTimestamp(QDateTime::fromSecsSinceEpoch(6));
    QVERIFY(!a.equals(b));
}

void TestZelbi::copiesShareUntilWritten()
{
    Zelbi a(1, -1, QColor(), "same", "", QDateTime(), "", 1, 1);
    Zelbi b(a);
    b.setTitle("same");
    b.setTitle("other");
    QCOMPARE(a.title(), QStringLiteral("same"));
    QCOMPARE(b.title(), QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(TestZelbi)
#include "tst_zelbi.moc"
