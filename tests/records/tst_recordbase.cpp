#include "debugquery.h"
#include "messagecapture.h"
#include "readsqlfield.h"
#include "recordwriter.h"
#include "testdatabase.h"
#include "zelbi.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTest>

class TestRecordBase : public QObject
{
    Q_OBJECT

private slots:
    void fieldSetsAndColumns();
    void readSqlFieldCases_data();
    void readSqlFieldCases();
    void missingColumnIsLoggedAndRestIsRead();
    void debugQueryWritesThreeLinesOnlyOnError();
    void debugQueryCutsLongBoundValues();
    void copySemanticsOfFlags();
    void writeRuleKeepsOldRowWhenInsertFails();
    void writeRuleReplacesSavedRecord();
    void plainInsertOfDuplicateKeyFails();
};

void TestRecordBase::fieldSetsAndColumns()
{
    QCOMPARE(Zelbi::persistedColumnNames(),
             QStringList({"zelbiId", "parentZelbiId", "color", "title", "description", "timestamp", "author", "x", "y"}));
    QCOMPARE(Zelbi::fieldInfos().size(), 10);
    QVERIFY(Zelbi::fieldInfos().value(257).primaryKey);
    QVERIFY(Zelbi::fieldInfos().value(266).transient);
    QCOMPARE(Zelbi::columnName(999), QString());
    QCOMPARE(Zelbi::lastField(), 266);
    QCOMPARE(Zelbi::tableName(), QStringLiteral("tbl_zelbi"));

    const FieldInfo empty;
    QVERIFY(!empty.defined);
    QVERIFY(empty.transient);
    QVERIFY(!empty.defaultValue.isValid());
}

void TestRecordBase::readSqlFieldCases_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expectedInt");
    QTest::addColumn<bool>("expectedOk");

    QTest::newRow("number") << QVariant(42) << 42 << true;
    QTest::newRow("numeric text") << QVariant(QStringLiteral("17")) << 17 << true;
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("abc")) << 0 << true;
    QTest::newRow("NULL") << QVariant(QVariant::Int) << 0 << true;
}

void TestRecordBase::readSqlFieldCases()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expectedInt);
    QFETCH(bool, expectedOk);

    QSqlRecord row;
    QSqlField field(QStringLiteral("n"), stored.type());
    field.setValue(stored);
    row.append(field);
    bool ok = !expectedOk;
    QCOMPARE(readSqlField<int>(QStringLiteral("n"), row, -5, QStringLiteral("q"), &ok), expectedInt);
    QCOMPARE(ok, expectedOk);
}

void TestRecordBase::missingColumnIsLoggedAndRestIsRead()
{
    TestDatabase db;
    QVERIFY(db.exec("CREATE TABLE tbl_zelbi (zelbiId INTEGER PRIMARY KEY, parentZelbiId INTEGER, color TEXT, "
                    "description TEXT, timestamp DATETIME, author TEXT, x INTEGER, y INTEGER);\n"
                    "INSERT INTO tbl_zelbi VALUES (3, -1, '#ff0000', 'd', 0, 'ann', 5, 6)"));
    MessageCapture capture;
    const QList<Zelbi> zelbis = Zelbi::findAll(db.db());
    QCOMPARE(zelbis.size(), 1);
    QCOMPARE(zelbis.first().title(), QString());
    QCOMPARE(zelbis.first().author(), QStringLiteral("ann"));
    QCOMPARE(zelbis.first().x(), 5);
    QVERIFY(!zelbis.first().validFlag());
    QCOMPARE(capture.messages("fieldExtractor"),
             QStringList{QStringLiteral("Query Find All Zelbi(s) did not have the following field: \"title\"")});
}

void TestRecordBase::debugQueryWritesThreeLinesOnlyOnError()
{
    TestDatabase db;
    MessageCapture capture;
    QSqlQuery good(db.db());
    QVERIFY(good.exec("SELECT 1"));
    debugQuery(good, QStringLiteral("ctx"), 7);
    QVERIFY(capture.messages().isEmpty());

    QSqlQuery bad(db.db());
    bad.prepare("SELECT * FROM missing_table WHERE a=?");
    bad.addBindValue(5);
    QVERIFY(!bad.exec());
    debugQuery(bad, QStringLiteral("ctx"), 7);
    const QStringList lines = capture.messages();
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("ctx 7 Error on query: SELECT * FROM missing_table"));
    QVERIFY(lines[1].startsWith("ctx 7 Error:"));
    QVERIFY(lines[2].startsWith("ctx 7 Bound Values:"));
    QVERIFY(lines[2].contains('5'));
}

void TestRecordBase::debugQueryCutsLongBoundValues()
{
    TestDatabase db;
    MessageCapture capture;
    QSqlQuery bad(db.db());
    bad.prepare("INSERT INTO missing_table VALUES (?, ?, ?)");
    bad.addBindValue(QString(1000000, QLatin1Char('x')) + QStringLiteral("END"));
    bad.addBindValue(QByteArray(500000, 'y'));
    bad.addBindValue(42);
    QVERIFY(!bad.exec());
    debugQuery(bad, QStringLiteral("ctx"), 9);
    const QStringList lines = capture.messages();
    QCOMPARE(lines.size(), 3);
    // A failed write of a huge value logs its start and its size, not the value.
    QVERIFY2(lines[2].size() < 1000, qPrintable(QString::number(lines[2].size())));
    QVERIFY(lines[2].contains(QStringLiteral("1000003 characters")));
    QVERIFY(lines[2].contains(QStringLiteral("500000 bytes")));
    QVERIFY(!lines[2].contains(QStringLiteral("END")));
    QVERIFY(lines[2].contains(QStringLiteral("42")));
}

void TestRecordBase::copySemanticsOfFlags()
{
    const Zelbi fresh;
    QVERIFY(!fresh.validFlag());
    QVERIFY(!fresh.isSaved());
    const Zelbi copy(fresh);
    QVERIFY(copy.validFlag());
    QVERIFY(!copy.isSaved());
    Zelbi assigned;
    assigned = Zelbi(copy);
    assigned = fresh;
    QVERIFY(!assigned.validFlag());

    Zelbi withGuid;
    const QUuid uuid = withGuid.guid().ensure();
    QVERIFY(!uuid.isNull());
    QVERIFY(Zelbi(withGuid).guid().value().isNull());
    Zelbi target;
    target = withGuid;
    QVERIFY(target.guid().value().isNull());
}

void TestRecordBase::writeRuleKeepsOldRowWhenInsertFails()
{
    TestDatabase db;
    // A CHECK the new version violates makes the insert fail after the delete has run.
    QVERIFY(db.exec("CREATE TABLE tbl_zelbi (zelbiId INTEGER PRIMARY KEY, parentZelbiId INTEGER, color TEXT, "
                    "title TEXT CHECK (title <> 'forbidden'), description TEXT, timestamp DATETIME, author TEXT, "
                    "x INTEGER, y INTEGER)"));
    Zelbi zelbi(4, -1, QColor("#102030"), "kept", "", QDateTime(), "me", 1, 1);
    QVERIFY(writeRecord(zelbi, db.db()));

    zelbi.setTitle("forbidden");
    {
        MessageCapture quiet;
        QVERIFY(!writeRecord(zelbi, db.db()));
    }
    QCOMPARE(db.column("SELECT title FROM tbl_zelbi WHERE zelbiId=4"), QVariantList{"kept"});
}

void TestRecordBase::writeRuleReplacesSavedRecord()
{
    TestDatabase db;
    QVERIFY(db.createTable(Zelbi::table()));
    Zelbi zelbi(9, -1, QColor("#000000"), "first", "", QDateTime(), "", 1, 1);
    QVERIFY(writeRecord(zelbi, db.db()));
    zelbi.setTitle("second");
    QVERIFY(writeRecord(zelbi, db.db()));
    QCOMPARE(db.column("SELECT title FROM tbl_zelbi"), QVariantList{"second"});
}

void TestRecordBase::plainInsertOfDuplicateKeyFails()
{
    TestDatabase db;
    QVERIFY(db.createTable(Zelbi::table()));
    Zelbi zelbi(2, -1, QColor(), "a", "", QDateTime(), "", 1, 1);
    QVERIFY(zelbi.doSaveModel(db.db()));
    MessageCapture capture;
    QVERIFY(!zelbi.doSaveModel(db.db()));
    QVERIFY(!zelbi.isSaved());
    QCOMPARE(capture.messages().size(), 3);
    QVERIFY(capture.messages().first().contains("doSaveModel"));
    // Deleting a key without a row succeeds.
    QVERIFY(Zelbi(77, -1, QColor(), "", "", QDateTime(), "", 1, 1).doDeleteModel(db.db()));
}

QTEST_GUILESS_MAIN(TestRecordBase)
#include "tst_recordbase.moc"
