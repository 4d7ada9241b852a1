/*
 * Checks the Preference record, a key with a text value in tbl_preference, and one replace rule of
 * ZelbiShortcutKey. init gives every test a fresh TestDatabase that holds the preference table,
 * and cleanup deletes it. Each test passes that database explicitly instead of going through a
 * connection provider. The data-driven tests check how values are stored and how case-sensitive
 * key lookup behaves, and MessageCapture observes what the destructor logs.
 */
#include "messagecapture.h"
#include "preference.h"
#include "recordwriter.h"
#include "testdatabase.h"
#include "zelbishortcutkey.h"

#include <QTest>

class TestPreference : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savingAKeyAgainReplacesItsRow();
    void valuesAreStoredAsText_data();
    void valuesAreStoredAsText();
    void lookup_data();
    void lookup();
    void lookupWithoutTableFindsNothing();
    void destructionNamesTheKey();
    void shortcutKeyGoesToTheLastZelbiSaved();

private:
    // Owned by the test object between init and cleanup, and nullptr after cleanup.
    TestDatabase *m_db = nullptr;
};

void TestPreference::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->createTable(Preference::table()));
}

void TestPreference::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void TestPreference::savingAKeyAgainReplacesItsRow()
{
    // Fresh records each time, as the store builds them: never read, yet replacing.
    Preference first("Source.FontSize", 13);
    QVERIFY(writeRecord(first, m_db->db()));
    Preference second("Source.FontSize", 15);
    // The second write with the same key replaces the row, so one row holding "15" remains.
    QVERIFY(writeRecord(second, m_db->db()));
    const QList<QVariantMap> rows = m_db->rows("SELECT key, value FROM tbl_preference");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("key"), QVariant("Source.FontSize"));
    QCOMPARE(rows.first().value("value"), QVariant("15"));
}

void TestPreference::valuesAreStoredAsText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");

    QTest::newRow("true") << QVariant(true) << "'1'";
    QTest::newRow("false") << QVariant(false) << "'0'";
    QTest::newRow("integer") << QVariant(5) << "'5'";
    QTest::newRow("text") << QVariant("[3,4]") << "'[3,4]'";
    QTest::newRow("empty text") << QVariant("") << "''";
}

void TestPreference::valuesAreStoredAsText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, stored);

    Preference preference("key", value);
    QVERIFY(writeRecord(preference, m_db->db()));
    // quote shows the stored SQL literal. The quotes mean TEXT even for a bool or an int, so true
    // is kept as '1' and not as an integer.
    QCOMPARE(m_db->column("SELECT quote(value) FROM tbl_preference"), QVariantList{stored});

    const Preference found = Preference::findById("key", m_db->db());
    QVERIFY(found.isValid());
    QVERIFY(found.isSaved());
    QCOMPARE(found.value().userType(), int(QMetaType::QString));
    // Strips the quotes of the literal: "'[3,4]'" has size 7, and mid(1, 5) gives "[3,4]".
    QCOMPARE(found.value().toString(), stored.mid(1, stored.size() - 2));
}

void TestPreference::lookup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");

    QTest::newRow("exact key") << "Source.FontSize" << true;
    // Key matching is case-sensitive.
    QTest::newRow("other case") << "source.fontsize" << false;
    QTest::newRow("absent key") << "HighlightsColumn.Width" << false;
    QTest::newRow("empty key") << "" << false;
}

void TestPreference::lookup()
{
    QFETCH(QString, key);
    QFETCH(bool, found);

    QVERIFY(m_db->exec("INSERT INTO tbl_preference VALUES ('Source.FontSize', '14')"));
    const Preference preference = Preference::findById(key, m_db->db());
    QCOMPARE(preference.isValid(), found);
    QCOMPARE(preference.isSaved(), found);
    // On a miss the key and value come back empty and invalid; the requested key is not echoed.
    QCOMPARE(preference.key(), found ? key : QString());
    QCOMPARE(preference.value(), found ? QVariant("14") : QVariant());
}

void TestPreference::lookupWithoutTableFindsNothing()
{
    TestDatabase empty;
    // This database has no preference table, and the lookup still returns an invalid record.
    const Preference preference = Preference::findById("___db_version", empty.db());
    QVERIFY(!preference.isValid());
    QVERIFY(!preference.value().isValid());
}

void TestPreference::destructionNamesTheKey()
{
    const Preference version("___db_version", 5);
    // capture is created after version, so only the copy's destruction inside the braces is
    // recorded before the check.
    MessageCapture capture;
    { const Preference copy(version); }
    const QStringList lines = capture.messages("default");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("Preference::~Preference():"), qPrintable(lines[0]));
    QVERIFY2(lines[0].endsWith(" id ___db_version"), qPrintable(lines[0]));
}

void TestPreference::shortcutKeyGoesToTheLastZelbiSaved()
{
    QVERIFY(m_db->createTable(ZelbiShortcutKey::table()));
    ZelbiShortcutKey first;
    first.setShortcutKey("A");
    first.setZelbiId(1);
    QVERIFY(writeRecord(first, m_db->db()));
    ZelbiShortcutKey second;
    second.setShortcutKey("A");
    second.setZelbiId(2);
    QVERIFY(writeRecord(second, m_db->db()));

    const QList<ZelbiShortcutKey> keys = ZelbiShortcutKey::findAll(m_db->db());
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.first().zelbiId(), 2);
}

QTEST_GUILESS_MAIN(TestPreference)
#include "tst_preference.moc"
