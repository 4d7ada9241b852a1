/*
 * Tests BZXFile's preference and record calls against a throwaway TestDatabase. The reads fall
 * back to a default, a preference save replaces its row as one step, and saveModel either only
 * inserts or deletes and then inserts. The instance forms write through the project's own
 * connection. Each test builds its own database, so no rows carry over between cases. initTestCase
 * first installs a handler that drops debug output and passes every other message to the handler
 * that was there before.
 */
#include "bzxfile.h"

#include "group.h"
#include "preference.h"
#include "projectconnections.h"
#include "testdatabase.h"

#include <QTest>

namespace {
// A default-constructed, invalid connection, so the static forms have to choose a connection
// themselves; the last check in invokableFormsUseTheProjectConnection expects them to reach the
// project that is open.
QSqlDatabase noConnectionGiven()
{
    return QSqlDatabase();
}

// The handler installed before quietDebug, kept so that warnings still reach QTest, which is what
// lets ignoreMessage in withoutProjectNothingIsWritten match them.
QtMessageHandler testHandler = nullptr;

// Preference destructors announce themselves on the debug output; keep test logs readable.
void quietDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only debug messages are dropped; warnings and failures pass through unchanged.
    if (type != QtDebugMsg)
        testHandler(type, context, message);
}
} // namespace

class TestRecordAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void getPreference_data();
    void getPreference();
    void savePreferenceReplacesTheRow();
    void failedReplaceKeepsTheOldRow();
    void saveModelFollowsTheWriteRule();
    void invokableFormsUseTheProjectConnection();
    void withoutProjectNothingIsWritten();
};

void TestRecordAccess::initTestCase()
{
    testHandler = qInstallMessageHandler(quietDebug);
}

void TestRecordAccess::getPreference_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    // An empty insert means no rows at all; getPreference skips the exec for it.
    const QString none;
    const QString rows = QStringLiteral(
            "INSERT INTO tbl_preference VALUES ('Source.FontSize', '13');\n"
            "INSERT INTO tbl_preference VALUES ('empty', '');\n"
            "INSERT INTO tbl_preference VALUES ('null', NULL);\n"
            "INSERT INTO tbl_preference VALUES ('Case', 'upper')");
    QTest::newRow("no row") << none << "Source.FontSize" << QVariant(QStringLiteral("default"));
    QTest::newRow("stored value") << rows << "Source.FontSize" << QVariant(QStringLiteral("13"));
    // A stored '' and a stored NULL both come back instead of the default; the two rows expect an
    // empty string and a null string, and getPreference tells them apart.
    QTest::newRow("empty value is a value") << rows << "empty" << QVariant(QString(""));
    QTest::newRow("NULL value is a value") << rows << "null" << QVariant(QString());
    // The stored key is 'Case', so asking for 'case' finds nothing and gets the default: lookup is
    // case-sensitive.
    QTest::newRow("keys match with case") << rows << "case" << QVariant(QStringLiteral("default"));
    QTest::newRow("empty key") << rows << "" << QVariant(QStringLiteral("default"));
}

void TestRecordAccess::getPreference()
{
    QFETCH(QString, insert);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    TestDatabase file;
    QVERIFY(file.createTable(Preference::table()));
    if (!insert.isEmpty())
        QVERIFY(file.exec(insert));

    const QVariant value = BZXFile::getPreference(key, QStringLiteral("default"), file.db());
    QCOMPARE(value.toString(), expected.toString());
    // Needed besides the text check, since "" and a null QString both give the same toString().
    QCOMPARE(value.isNull(), expected.isNull());
}

void TestRecordAccess::savePreferenceReplacesTheRow()
{
    TestDatabase file;
    QVERIFY(file.createTable(Preference::table()));

    // The same key saved twice leaves one row holding the later value, 80.
    QVERIFY(BZXFile::savePreference(QStringLiteral("HighlightsColumn.Width"), 55, file.db()));
    QVERIFY(BZXFile::savePreference(QStringLiteral("HighlightsColumn.Width"), 80, file.db()));
    QVERIFY(BZXFile::savePreference(QStringLiteral("___db_encrypted"), true, file.db()));

    QCOMPARE(file.column(QStringLiteral("SELECT value FROM tbl_preference WHERE key = 'HighlightsColumn.Width'")),
             QVariantList{QStringLiteral("80")});
    // Values come back as the column's text; callers convert them.
    QCOMPARE(BZXFile::getPreference(QStringLiteral("HighlightsColumn.Width"), 0, file.db()), QVariant(QStringLiteral("80")));
    // A bool true is stored and read back as the text "1"; the default false is not used because
    // the row exists.
    QCOMPARE(BZXFile::getPreference(QStringLiteral("___db_encrypted"), false, file.db()), QVariant(QStringLiteral("1")));
}

void TestRecordAccess::failedReplaceKeepsTheOldRow()
{
    TestDatabase file;
    // value is NOT NULL here, so saving a null QVariant makes the insert fail.
    QVERIFY(file.exec(QStringLiteral("CREATE TABLE tbl_preference (key TEXT PRIMARY KEY, value TEXT NOT NULL);\n"
                                     "INSERT INTO tbl_preference VALUES ('Source.FontSize', '13')")));

    // The insert fails on the constraint after the delete has run: the pair is one step.
    QVERIFY(!BZXFile::savePreference(QStringLiteral("Source.FontSize"), QVariant(), file.db()));
    // The old '13' is still read after the failed save, so the delete that ran first was undone
    // along with it.
    QCOMPARE(BZXFile::getPreference(QStringLiteral("Source.FontSize"), 0, file.db()), QVariant(QStringLiteral("13")));
}

void TestRecordAccess::saveModelFollowsTheWriteRule()
{
    TestDatabase file;
    QVERIFY(file.createTable(Group::table()));
    QVERIFY(file.exec(QStringLiteral("INSERT INTO tbl_level VALUES (1, 'Interviews')")));

    // A fresh record of a type that does not replace on save is only inserted.
    Group fresh;
    fresh.setGroupId(1);
    fresh.setTitle(QStringLiteral("Duplicate"));
    // Id 1 already exists and a fresh Group is only inserted, so the save fails and the existing
    // description stays as it was, with nothing deleted first.
    QVERIFY(!BZXFile::saveModel(fresh, file.db()));
    QCOMPARE(file.column(QStringLiteral("SELECT levelDescription FROM tbl_level")), QVariantList{QStringLiteral("Interviews")});

    Group other;
    other.setGroupId(2);
    other.setTitle(QStringLiteral("Surveys"));
    QVERIFY(BZXFile::saveModel(other, file.db()));
    // After a successful insert the record counts as saved, so a later save takes the
    // delete-and-insert path.
    QVERIFY(other.isSaved());

    // A record read from the file is deleted and inserted again.
    QList<Group> groups = Group::findAll(file.db());
    QCOMPARE(groups.size(), 2);
    QVERIFY(groups[0].isSaved());
    groups[0].setTitle(QStringLiteral("Interviews 2024"));
    QVERIFY(BZXFile::saveModel(groups[0], file.db()));
    // Only row 1 is replaced and row 2 is left alone; ORDER BY level fixes the order of the list.
    QCOMPARE(file.column(QStringLiteral("SELECT levelDescription FROM tbl_level ORDER BY level")),
             (QVariantList{QStringLiteral("Interviews 2024"), QStringLiteral("Surveys")}));
}

void TestRecordAccess::invokableFormsUseTheProjectConnection()
{
    TestDatabase file;
    QVERIFY(file.createTable(Preference::table()));
    BZXFile bzxFile;
    // Opening the file on the instance's connections gives the invokable forms a connection to
    // write to.
    QVERIFY(bzxFile.connections()->open(file.path()));

    bool saved = false;
    // Calling by name through the meta-object checks that savePreference and getPreference can be
    // invoked, not only called from C++.
    QVERIFY(QMetaObject::invokeMethod(&bzxFile, "savePreference", Q_RETURN_ARG(bool, saved),
                                      Q_ARG(QString, QStringLiteral("Report.GenerateOverlapViews")),
                                      Q_ARG(QVariant, true)));
    QVERIFY(saved);
    QCOMPARE(file.column(QStringLiteral("SELECT value FROM tbl_preference")), QVariantList{QStringLiteral("1")});

    QVariant value;
    QVERIFY(QMetaObject::invokeMethod(&bzxFile, "getPreference", Q_RETURN_ARG(QVariant, value),
                                      Q_ARG(QString, QStringLiteral("Report.GenerateOverlapViews")),
                                      Q_ARG(QVariant, false)));
    QCOMPARE(value, QVariant(QStringLiteral("1")));
    // A missing key gives the default back as passed, an int 7.
    QCOMPARE(bzxFile.getPreference(QStringLiteral("missing"), 7), QVariant(7));
    // The static forms resolve an invalid connection the same way.
    QCOMPARE(BZXFile::getPreference(QStringLiteral("Report.GenerateOverlapViews"), false, noConnectionGiven()),
             QVariant(QStringLiteral("1")));
}

void TestRecordAccess::withoutProjectNothingIsWritten()
{
    BZXFile bzxFile;
    // With no project open, both Qt SQL warnings are expected, for the exec and for the prepare on
    // a closed database.
    QTest::ignoreMessage(QtWarningMsg, "QSqlQuery::exec: database not open");
    QTest::ignoreMessage(QtWarningMsg, "QSqlQuery::prepare: database not open");
    QVERIFY(!bzxFile.savePreference(QStringLiteral("Source.FontSize"), 13));
    QCOMPARE(bzxFile.getPreference(QStringLiteral("Source.FontSize"), 12), QVariant(12));

    // A connection without the table: the failed read answers the default.
    TestDatabase file;
    // No table was created on this connection, so the save fails and the read below falls back to
    // 12.
    QVERIFY(!BZXFile::savePreference(QStringLiteral("Source.FontSize"), 13, file.db()));
    QCOMPARE(BZXFile::getPreference(QStringLiteral("Source.FontSize"), 12, file.db()), QVariant(12));
}

QTEST_GUILESS_MAIN(TestRecordAccess)
#include "tst_recordaccess.moc"
