#include "fieldcipher.h"
#include "passwordkey.h"
#include "project.h"
#include "projectfiles.h"
#include "projectpassword.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QStringList projectTables{
    QStringLiteral("tbl_source"), QStringLiteral("tbl_source_metadata"), QStringLiteral("tbl_source_metadata_key"),
    QStringLiteral("tbl_source_metadata_value"), QStringLiteral("tbl_question"), QStringLiteral("tbl_question_answer"),
    QStringLiteral("tbl_highlight"), QStringLiteral("tbl_memo"), QStringLiteral("tbl_zelbi"),
    QStringLiteral("tbl_level"), QStringLiteral("tbl_level_zelbi"), QStringLiteral("tbl_zelbi_shortcut_key"),
};

QUrl urlOf(const ProjectFiles &files, const QString &name)
{
    return QUrl::fromLocalFile(files.path(name));
}

QString decipher(const QString &password, const QString &text)
{
    FieldCipher cipher;
    cipher.setKey(PasswordKey::passwordKey(PasswordKey::passwordHash(password)));
    bool ok = false;
    const QString plain = cipher.decryptText(text, &ok);
    return ok ? plain : QStringLiteral("<undecipherable>");
}

QList<QVariantMap> tableRows(const ProjectFiles &files, const QString &name, const QString &table,
                             const QString &password)
{
    QList<QVariantMap> rows = files.rows(name, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
    if (table == QLatin1String("tbl_question_answer") && !password.isEmpty()) {
        for (QVariantMap &row : rows)
            row[QStringLiteral("answer")] = decipher(password, row.value(QStringLiteral("answer")).toString());
    }
    return rows;
}

QStringList fileNamesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

Highlight highlight(int id, int zelbiId, int sourceId, int start, int length)
{
    Highlight h;
    h.setHighlightId(id);
    h.setZelbiId(zelbiId);
    h.setSourceId(sourceId);
    h.setQuestionId(1);
    h.setStart(start);
    h.setLength(length);
    return h;
}

} // namespace

class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryTable_data();
    void roundTripKeepsEveryTable();
    void savedFileTakesTheNewPassword();
    void password_data();
    void password();
    void fileWithoutKindIsRefused();
    void legacyPasswordIsConverted();
    void danglingMetadataLinksAreDropped();
    void saveNeverReplacesAFile();
    void failedWriteLeavesNoFile();
    void connectionsStayPrivate();
    void renumberMovesOccupantsOutOfTheWay();
    void renumberGroupsStepsByOne();
    void renumberRepointsDependants();
    void replaceZelbiFoldsIntoTheKeptOne();
    void eraseSourceTakesItsAnswers();
    void addHighlight_data();
    void addHighlight();
};

void TestProject::roundTripKeepsEveryTable_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("no password") << QString();
    QTest::newRow("protected") << QStringLiteral("s3cret");
}

void TestProject::roundTripKeepsEveryTable()
{
    QFETCH(QString, password);
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("in.bzx"), password));

    Project project(QStringLiteral("in"));
    QVERIFY(project.load(urlOf(files, QStringLiteral("in.bzx")), password));
    QCOMPARE(project.sources().size(), 2);
    QCOMPARE(project.answers().size(), 2);
    QCOMPARE(project.answerById(11)->answer(), QStringLiteral("Because we trust them."));
    QVERIFY(project.saveToFile(QStringLiteral("out"), urlOf(files, QStringLiteral("out.bzx")), password));
    QCOMPARE(project.absoluteFilePath(), QFileInfo(files.path(QStringLiteral("out.bzx"))).absoluteFilePath());

    for (const QString &table : projectTables) {
        const QList<QVariantMap> written = tableRows(files, QStringLiteral("out.bzx"), table, password);
        QVERIFY2(!written.isEmpty(), qPrintable(table));
        QCOMPARE(written, tableRows(files, QStringLiteral("in.bzx"), table, password));
    }
    QCOMPARE(files.column(QStringLiteral("out.bzx"),
                          QStringLiteral("SELECT value FROM tbl_preference WHERE key='___single_question'")),
             QVariantList{QStringLiteral("0")});
    QCOMPARE(files.column(QStringLiteral("out.bzx"),
                          QStringLiteral("SELECT value FROM tbl_preference WHERE key='___db_encrypted'")),
             QVariantList{password.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")});
    // Only the finished file is left beside the source: no work file.
    QCOMPARE(fileNamesIn(files.path(QString())), (QStringList{QStringLiteral("in.bzx"), QStringLiteral("out.bzx")}));
}

void TestProject::savedFileTakesTheNewPassword()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("in.bzx"), QStringLiteral("old")));
    {
        Project project(QStringLiteral("in"));
        QVERIFY(project.load(urlOf(files, QStringLiteral("in.bzx")), QStringLiteral("old")));
        QVERIFY(project.saveToFile(QStringLiteral("out"), urlOf(files, QStringLiteral("out.bzx")), QStringLiteral("new")));
    }
    const QVariantList stored =
        files.column(QStringLiteral("out.bzx"), QStringLiteral("SELECT answer FROM tbl_question_answer ORDER BY answerId"));
    QCOMPARE(decipher(QStringLiteral("new"), stored.value(0).toString()), QStringLiteral("Because we trust them."));

    Project withOld(QStringLiteral("out"));
    QVERIFY(!withOld.load(urlOf(files, QStringLiteral("out.bzx")), QStringLiteral("old")));
    Project withNew(QStringLiteral("out"));
    QVERIFY(withNew.load(urlOf(files, QStringLiteral("out.bzx")), QStringLiteral("new")));
    QCOMPARE(withNew.answerById(13)->answer(), QStringLiteral("Slowly, with doubt."));
}

void TestProject::password_data()
{
    QTest::addColumn<QString>("filePassword");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("loads");
    QTest::newRow("plain file, no password") << QString() << QString() << true;
    QTest::newRow("plain file, a password") << QString() << QStringLiteral("guess") << false;
    QTest::newRow("protected, no password") << QStringLiteral("pw") << QString() << false;
    QTest::newRow("protected, wrong password") << QStringLiteral("pw") << QStringLiteral("pW") << false;
    QTest::newRow("protected, right password") << QStringLiteral("pw") << QStringLiteral("pw") << true;
}

void TestProject::password()
{
    QFETCH(QString, filePassword);
    QFETCH(QString, given);
    QFETCH(bool, loads);
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("p.bzx"), filePassword));
    const QList<QVariantMap> before = files.rows(QStringLiteral("p.bzx"), QStringLiteral("SELECT * FROM tbl_preference"));

    Project project(QStringLiteral("p"));
    QCOMPARE(project.load(urlOf(files, QStringLiteral("p.bzx")), given), loads);
    if (loads) {
        QCOMPARE(project.answers().size(), 2);
        QCOMPARE(project.answerById(11)->answer(), QStringLiteral("Because we trust them."));
    }
    // Verifying never rewrites the password rows of a file of the current scheme.
    QCOMPARE(files.rows(QStringLiteral("p.bzx"), QStringLiteral("SELECT * FROM tbl_preference")), before);
}

void TestProject::fileWithoutKindIsRefused()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("p.bzx"), QStringLiteral("pw")));
    QVERIFY(files.exec(QStringLiteral("p.bzx"), QStringLiteral("DELETE FROM tbl_preference WHERE key='___single_question'")));
    Project project(QStringLiteral("p"));
    QVERIFY(!project.load(urlOf(files, QStringLiteral("p.bzx")), QStringLiteral("pw")));
}

void TestProject::legacyPasswordIsConverted()
{
    ProjectFiles files;
    const QString name = QStringLiteral("old.bzx");
    QVERIFY(files.createFull(name));
    FieldCipher legacy;
    legacy.setKey(PasswordKey::legacyPasswordKey(PasswordKey::passwordHash(QStringLiteral("pw"))));
    QVERIFY(files.exec(name, QStringLiteral("UPDATE tbl_preference SET value=? WHERE key='___db_encrypted'"), {1}));
    QVERIFY(files.exec(name, QStringLiteral("INSERT INTO tbl_preference (key, value) VALUES ('___db_hash', ?)"),
                       {legacy.encryptBytes(ProjectPassword::checkText().toLatin1())}));
    QVERIFY(files.exec(name, QStringLiteral("UPDATE tbl_question_answer SET answer=? WHERE answerId=11"),
                       {legacy.encryptText(QStringLiteral("Because we trust them."))}));
    QVERIFY(files.exec(name, QStringLiteral("UPDATE tbl_question_answer SET answer=? WHERE answerId=13"),
                       {legacy.encryptText(QStringLiteral("Slowly, with doubt."))}));

    const QByteArray before = files.bytes(name);
    {
        Project wrong(QStringLiteral("old"));
        QVERIFY(!wrong.load(urlOf(files, name), QStringLiteral("nope")));
    }
    Project project(QStringLiteral("old"));
    QVERIFY(project.load(urlOf(files, name), QStringLiteral("pw")));
    QCOMPARE(project.answerById(13)->answer(), QStringLiteral("Slowly, with doubt."));

    // The conversion happens in the copy read: the file read stays as it was, and the
    // project opened through the store converts it when the user opens it.
    QCOMPARE(files.bytes(name), before);
    QVERIFY(project.hasPassword());
}

void TestProject::danglingMetadataLinksAreDropped()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("p.bzx")));
    QVERIFY(files.exec(QStringLiteral("p.bzx"),
                       QStringLiteral("INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author,"
                                      " timestamp) VALUES (9, 99, 5, 6, 'x', 1)")));
    Project project(QStringLiteral("p"));
    QVERIFY(project.load(urlOf(files, QStringLiteral("p.bzx")), QString()));
    QVERIFY(!project.sourceMetadataById(9));
    QCOMPARE(project.sourceMetadata().size(), 2);
}

void TestProject::saveNeverReplacesAFile()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("in.bzx")));
    QFile existing(files.path(QStringLiteral("taken.bzx")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    Project project(QStringLiteral("in"));
    QVERIFY(project.load(urlOf(files, QStringLiteral("in.bzx")), QString()));
    QVERIFY(!project.saveToFile(QStringLiteral("taken"), urlOf(files, QStringLiteral("taken.bzx")), QString()));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
    QCOMPARE(fileNamesIn(files.path(QString())), (QStringList{QStringLiteral("in.bzx"), QStringLiteral("taken.bzx")}));
}

void TestProject::failedWriteLeavesNoFile()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("in.bzx")));
    Project project(QStringLiteral("in"));
    QVERIFY(project.load(urlOf(files, QStringLiteral("in.bzx")), QString()));
    // Two sources under one id cannot both be inserted.
    project.addSource(project.sources().first());

    QVERIFY(!project.saveToFile(QStringLiteral("out"), urlOf(files, QStringLiteral("out.bzx")), QString()));
    QCOMPARE(fileNamesIn(files.path(QString())), QStringList{QStringLiteral("in.bzx")});

    QVERIFY(!project.saveToFile(QStringLiteral("out"), QUrl::fromLocalFile(files.path(QStringLiteral("no/such/dir/out.bzx"))),
                                QString()));
}

void TestProject::connectionsStayPrivate()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx")));
    QVERIFY(files.createFull(QStringLiteral("b.bzx")));
    QSqlDatabase application = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    application.setDatabaseName(files.path(QStringLiteral("a.bzx")));
    QVERIFY(application.open());
    {
        // The same name twice, and the name of the application's connection: none is replaced.
        Project first(QStringLiteral("project"), urlOf(files, QStringLiteral("a.bzx")));
        Project second(QStringLiteral("project"), urlOf(files, QStringLiteral("b.bzx")));
        Project third(QString::fromLatin1(QSqlDatabase::defaultConnection), urlOf(files, QStringLiteral("b.bzx")));
        QVERIFY(first.isOpened() && second.isOpened() && third.isOpened());
        QVERIFY(first.connectionName() != second.connectionName());
        QCOMPARE(first.fileName(), QStringLiteral("a.bzx"));
        QCOMPARE(second.fileName(), QStringLiteral("b.bzx"));
        QCOMPARE(third.fileName(), QStringLiteral("b.bzx"));
    }
    QSqlDatabase still = QSqlDatabase::database();
    QVERIFY(still.isOpen());
    QCOMPARE(still.databaseName(), files.path(QStringLiteral("a.bzx")));
    QSqlQuery query(still);
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_source")) && query.next());
    QCOMPARE(query.value(0).toInt(), 2);
    query.clear();
    still.close();
    still = QSqlDatabase();
    application = QSqlDatabase();
    QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
}

void TestProject::renumberMovesOccupantsOutOfTheWay()
{
    Project project(QStringLiteral("memory"));
    for (int id : {1, 2, 1002}) {
        QuestionAnswer answer;
        answer.setAnswerId(id);
        answer.setAnswer(QStringLiteral("answer %1").arg(id));
        project.addAnswer(answer);
    }
    const QuestionAnswer moved = project.changeAnswerId(1, 2);
    QCOMPARE(moved.answer(), QStringLiteral("answer 1"));
    QCOMPARE(project.answerById(2)->answer(), QStringLiteral("answer 1"));
    QCOMPARE(project.answerById(1002)->answer(), QStringLiteral("answer 2"));
    QCOMPARE(project.answerById(2002)->answer(), QStringLiteral("answer 1002"));
    QVERIFY(!project.answerById(1));
    QCOMPARE(project.changeAnswerId(7, 7).answerId(), QuestionAnswer().answerId());
}

void TestProject::renumberGroupsStepsByOne()
{
    Project project(QStringLiteral("memory"));
    for (int id : {3, 4, 5}) {
        Group group;
        group.setGroupId(id);
        group.setTitle(QStringLiteral("group %1").arg(id));
        project.addGroup(group);
        ZelbiGroup link;
        link.setId(id * 10);
        link.setGroupId(id);
        link.setZelbiId(1);
        project.addZelbiGroup(link);
    }
    project.changeGroupId(3, 4);
    QCOMPARE(project.groupById(4)->title(), QStringLiteral("group 3"));
    QCOMPARE(project.groupById(5)->title(), QStringLiteral("group 4"));
    QCOMPARE(project.groupById(6)->title(), QStringLiteral("group 5"));
    QCOMPARE(project.zelbiGroupById(30)->groupId(), 4);
    QCOMPARE(project.zelbiGroupById(40)->groupId(), 5);
    QCOMPARE(project.zelbiGroupById(50)->groupId(), 6);
}

void TestProject::renumberRepointsDependants()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("p.bzx")));
    Project project(QStringLiteral("p"));
    QVERIFY(project.load(urlOf(files, QStringLiteral("p.bzx")), QString()));

    // Source 3 onto 7: source 7 and its dependants step aside to 1007 first.
    QCOMPARE(project.changeSourceId(3, 7).title(), QStringLiteral("Interview A"));
    QCOMPARE(project.sourceById(1007)->title(), QStringLiteral("Interview B"));
    QCOMPARE(project.answerById(11)->sourceId(), 7);
    QCOMPARE(project.answerById(13)->sourceId(), 1007);
    QCOMPARE(project.highlightById(20)->sourceId(), 7);
    QCOMPARE(project.highlightById(21)->sourceId(), 1007);
    QCOMPARE(project.memoById(30)->sourceId(), 7);
    QCOMPARE(project.sourceMetadataById(2)->sourceId(), 7);
    QCOMPARE(project.sourceMetadataById(4)->sourceId(), 1007);

    project.changeQuestionId(4, 1);
    QCOMPARE(project.answerById(11)->questionId(), 1);
    QCOMPARE(project.highlightById(20)->questionId(), 1);
    QCOMPARE(project.memoById(30)->questionId(), 1);

    project.changeMetadataKeyId(5, 1);
    QCOMPARE(project.metadataValueById(6)->keyId(), 1);
    QCOMPARE(project.sourceMetadataById(4)->keyId(), 1);
    project.changeMetadataValueId(8, 2);
    QCOMPARE(project.sourceMetadataById(4)->valueId(), 2);

    project.changeZelbiId(12, 1);
    QCOMPARE(project.highlightById(21)->zelbiId(), 1);
    QCOMPARE(project.zelbiGroupById(5)->zelbiId(), 1);
    QCOMPARE(project.shortcutKeyByKey(QStringLiteral("Ctrl+1"))->zelbiId(), 1);
    project.changeZelbiId(10, 2);
    QCOMPARE(project.zelbiById(1)->parentZelbiId(), 2);
    QCOMPARE(project.highlightById(20)->zelbiId(), 2);
    QCOMPARE(project.zelbiGroupById(3)->zelbiId(), 2);
}

void TestProject::replaceZelbiFoldsIntoTheKeptOne()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("p.bzx")));
    Project project(QStringLiteral("p"));
    QVERIFY(project.load(urlOf(files, QStringLiteral("p.bzx")), QString()));
    const int position = project.zelbis().indexOf(*project.zelbiById(12));
    QCOMPARE(project.replaceZelbi(position, 10), position);
    QVERIFY(!project.zelbiById(12));
    QCOMPARE(project.highlightById(21)->zelbiId(), 10);
    QCOMPARE(project.zelbiGroupById(5)->zelbiId(), 10);
    QCOMPARE(project.shortcutKeyByKey(QStringLiteral("Ctrl+1"))->zelbiId(), 10);
}

void TestProject::eraseSourceTakesItsAnswers()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("p.bzx")));
    Project project(QStringLiteral("p"));
    QVERIFY(project.load(urlOf(files, QStringLiteral("p.bzx")), QString()));
    QCOMPARE(project.eraseSourceWithAnswers(0), 0);
    QVERIFY(!project.sourceById(3));
    QVERIFY(!project.answerById(11));
    QVERIFY(project.answerById(13));
    QCOMPARE(project.highlightsForSource(3).size(), 1);
}

void TestProject::addHighlight_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<int>("questionId");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("appended");
    QTest::addColumn<int>("heldStart");
    QTest::addColumn<int>("heldEnd");
    QTest::newRow("touching at the end") << 1 << 1 << 10 << 10 << false << 10 << 30;
    QTest::newRow("inside") << 1 << 1 << 22 << 3 << false << 20 << 30;
    QTest::newRow("overlapping the end") << 1 << 1 << 25 << 10 << false << 20 << 35;
    QTest::newRow("one apart") << 1 << 1 << 31 << 5 << true << 20 << 30;
    QTest::newRow("other zelbi") << 2 << 1 << 22 << 3 << true << 20 << 30;
    // The same offsets of another question's answer are another text.
    QTest::newRow("other question") << 1 << 2 << 22 << 3 << true << 20 << 30;
}

void TestProject::addHighlight()
{
    QFETCH(int, zelbiId);
    QFETCH(int, questionId);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, appended);
    QFETCH(int, heldStart);
    QFETCH(int, heldEnd);
    Project project(QStringLiteral("memory"));
    QVERIFY(project.addHighlight(highlight(1, 1, 1, 20, 10)));
    Highlight offered = highlight(2, zelbiId, 1, start, length);
    offered.setQuestionId(questionId);
    int heldId = 0;
    QCOMPARE(project.addHighlight(offered, &heldId), appended);
    QCOMPARE(heldId, appended ? 2 : 1);
    QCOMPARE(project.highlights().size(), appended ? 2 : 1);
    QCOMPARE(project.highlightById(1)->start(), heldStart);
    QCOMPARE(project.highlightById(1)->end(), heldEnd);
    // The held copy is the project's own.
    project.highlightById(1)->setStart(0);
    QCOMPARE(offered.start(), start);
}

QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
