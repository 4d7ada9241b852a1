/*
 * Tests ReducedCopy's structure copy and sources copy of a project opened through
 * BZXFileOpenHelper, written into a temporary output directory. init makes a fresh project and
 * directory for each test function and data row. cleanup checks that neither export left its named
 * connection registered. fillProject writes rows into the tables, one answer among them stored as
 * enciphered text. Tests read each copy on short-lived connections of their own and compare it
 * table by table with the project. Other tests cover extensions, refusing to overwrite the
 * project, replacing an existing file, failures that leave the target alone with no *.part work
 * files, and an export already running.
 */
#include "bzxfileopenhelper.h"
#include "messagecapture.h"
#include "reducedcopy.h"
#include "testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The project's thirteen tables; structureCopy also checks that a copy holds exactly thirteen.
// Every table a copy is not expected to fill is read back and must be empty.
const QStringList allTables = {
    QStringLiteral("tbl_preference"),       QStringLiteral("tbl_level"),
    QStringLiteral("tbl_zelbi"),            QStringLiteral("tbl_level_zelbi"),
    QStringLiteral("tbl_source"),           QStringLiteral("tbl_question"),
    QStringLiteral("tbl_question_answer"),  QStringLiteral("tbl_highlight"),
    QStringLiteral("tbl_memo"),             QStringLiteral("tbl_source_metadata"),
    QStringLiteral("tbl_source_metadata_key"), QStringLiteral("tbl_source_metadata_value"),
    QStringLiteral("tbl_zelbi_shortcut_key"),
};

// What a protected project stores in place of an answer's text: not valid as plain text, and
// it has to arrive unchanged for the copy to open with the same password.
const QString cipherText = QStringLiteral("djEw8Jq+Ab3/x0T2k9Q1mZr7c2VjcmV0IHRleHQ=\x01\xe9");

// Rows of a file other than the project, read on a connection of the test's own.
QList<QVariantMap> readRows(const QString &path, const QString &select)
{
    // The counter gives each call a connection name of its own, "reader-1", "reader-2" and so on,
    // so a read never picks up a connection still registered.
    static int counter = 0;
    const QString name = QStringLiteral("reader-%1").arg(++counter);
    QList<QVariantMap> result;
    {
        // The inner scope destroys db and query before removeDatabase runs; removing a connection
        // that still has live handles makes Qt warn that it is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A file that cannot be opened gives an empty list, the same as a table with no rows.
        if (db.open()) {
            QSqlQuery query(db);
            // A failed SELECT is only logged, so a table missing from the copy reads as empty.
            if (!query.exec(select))
                qWarning().noquote() << "test SQL failed:" << select << query.lastError().text();
            while (query.next()) {
                QVariantMap row;
                const QSqlRecord record = query.record();
                // Rows are keyed by column name, so comparing two lists compares each row column
                // by column, by name and value.
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), record.value(i));
                result << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Folds tbl_preference rows into a key-to-text map. A repeated key keeps the last row read, and
// because every value is turned into text, an integer 1 and the text "1" compare equal.
QVariantMap preferences(const QList<QVariantMap> &rows)
{
    QVariantMap map;
    for (const QVariantMap &row : rows)
        map.insert(row.value(QStringLiteral("key")).toString(), row.value(QStringLiteral("value")).toString());
    return map;
}

// Hashes the whole file. A file that cannot be opened gives an empty array, which differs from any
// real hash taken earlier.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Work files an export can leave next to its target; every test expects none to remain.
QStringList leftoverWorkFiles(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.part"), QStringLiteral("*.part-journal")}, QDir::Files);
}

} // namespace

class TestReducedCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void structureCopy_data();
    void structureCopy();
    void sourcesCopy();
    void copiesOpenAsProjects_data();
    void copiesOpenAsProjects();
    void extension_data();
    void extension();
    void ownPathRefused_data();
    void ownPathRefused();
    void existingFileReplaced();
    void failureLeavesTargetAsItWas_data();
    void failureLeavesTargetAsItWas();
    void runningExportNotTakenOver();

private:
    void fillProject(bool singleQuestion);
    QString outputPath(const QString &name) const { return m_outDir->filePath(name); }
    QList<QVariantMap> projectRows(const QString &select) { return m_project->rows(select); }

    // Owned by the test: created in init and deleted in cleanup, so each test function and each
    // data row starts from an empty project and an empty output directory.
    TestDatabase *m_project = nullptr;
    QTemporaryDir *m_outDir = nullptr;
};

void TestReducedCopy::init()
{
    m_project = new TestDatabase;
    m_outDir = new QTemporaryDir;
    BZXFileOpenHelper helper(QUrl::fromLocalFile(m_project->path()), true);
    // The open has to succeed before fillProject writes rows; if it fails, the test stops with the
    // helper's error text.
    QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
}

void TestReducedCopy::cleanup()
{
    // An export has to remove its named connection whether it succeeds or fails. A leftover name
    // would make the next export of that kind refuse as already running, as
    // runningExportNotTakenOver shows.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("bzxSourcesExport")));
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("bzxStructureExport")));
    delete m_project;
    m_project = nullptr;
    delete m_outDir;
    m_outDir = nullptr;
}

void TestReducedCopy::fillProject(bool singleQuestion)
{
    // A prepared query, because cipherText is bound as a value instead of being spliced into the
    // SQL text.
    QSqlQuery insertAnswer(m_project->db());
    // The preferences cover version 5, an open lock of 1, a stored hash and the encrypted flag, so
    // each test can see which entries a copy keeps and that the lock is written as 0.
    QVERIFY(m_project->exec(QStringLiteral(
        "INSERT INTO tbl_preference VALUES ('___db_version', '5');\n"
        "INSERT INTO tbl_preference VALUES ('___single_question', '%1');\n"
        "INSERT INTO tbl_preference VALUES ('___db_open_lock', '1');\n"
        "INSERT INTO tbl_preference VALUES ('___db_hash', 'c2FsdGVkIGhhc2g=');\n"
        "INSERT INTO tbl_preference VALUES ('___db_encrypted', '1');\n"
        "INSERT INTO tbl_level VALUES (1, 'Themes');\n"
        "INSERT INTO tbl_level VALUES (2, 'Empty group');\n"
        "INSERT INTO tbl_zelbi VALUES (10, 'ann', '#ff0000', 'Root', 0, '2024-03-01 10:00:00', 'Trust', 5, 6);\n"
        "INSERT INTO tbl_zelbi VALUES (11, 'bob', '#00ff00', NULL, 10, '2024-03-02 11:00:00', 'Doubt', -3, 40);\n"
        "INSERT INTO tbl_level_zelbi VALUES (1, 1, 10);\n"
        "INSERT INTO tbl_level_zelbi VALUES (2, 1, 11);\n"
        "INSERT INTO tbl_source VALUES (3, 'ann', 'doc', '2024-03-01 09:00:00', 'Interview 1');\n"
        "INSERT INTO tbl_source VALUES (4, 'bob', 'pdf', '2024-03-01 09:30:00', 'Interview 2');\n"
        "INSERT INTO tbl_source_metadata_key VALUES (4, 'Age', 0, 1);\n"
        "INSERT INTO tbl_source_metadata_value VALUES (5, 4, '30');\n"
        "INSERT INTO tbl_source_metadata VALUES (6, 'ann', 4, 3, '2024-03-01 12:00:00', 5);\n"
        "INSERT INTO tbl_question VALUES (7, 'Why?', 1);\n"
        "INSERT INTO tbl_question_answer VALUES (8, 'plain answer', 'bob', 7, 4, '2024-03-03 08:00:00');\n"
        "INSERT INTO tbl_highlight VALUES (9, 'ann', 4, 7, 3, 0, '2024-03-04 08:00:00', 10);\n"
        "INSERT INTO tbl_memo VALUES (12, 'ann', 'note', 4, 7, 3, 0, '2024-03-04 09:00:00');\n"
        "INSERT INTO tbl_zelbi_shortcut_key VALUES ('F1', 10)")
                                    .arg(singleQuestion ? 1 : 0)));
    // With several questions a second question row is added. The structure copy then leaves
    // tbl_question empty; in single-question mode it copies the table.
    if (!singleQuestion)
        QVERIFY(m_project->exec(QStringLiteral("INSERT INTO tbl_question VALUES (13, 'How?', 2)")));
    QVERIFY(insertAnswer.prepare(QStringLiteral("INSERT INTO tbl_question_answer VALUES (14, ?, 'ann', 7, 3, "
                                                "'2024-03-03 07:00:00')")));
    insertAnswer.addBindValue(cipherText);
    QVERIFY2(insertAnswer.exec(), qPrintable(insertAnswer.lastError().text()));
}

void TestReducedCopy::structureCopy_data()
{
    QTest::addColumn<bool>("singleQuestion");
    QTest::newRow("single question") << true;
    QTest::newRow("several questions") << false;
}

void TestReducedCopy::structureCopy()
{
    QFETCH(bool, singleQuestion);
    fillProject(singleQuestion);
    const QString target = outputPath(QStringLiteral("structure.bzx"));

    QString error;
    QVERIFY2(ReducedCopy::exportStructure(m_project->db(), target, singleQuestion, &error), qPrintable(error));
    QVERIFY(error.isEmpty());

    // The structure copy keeps the levels, their links, zelbi and the metadata keys and values,
    // but no sources, answers, highlights or memos. tbl_question is kept only in single-question
    // mode.
    QStringList copied = {QStringLiteral("tbl_level"), QStringLiteral("tbl_level_zelbi"), QStringLiteral("tbl_zelbi"),
                          QStringLiteral("tbl_source_metadata_key"), QStringLiteral("tbl_source_metadata_value")};
    if (singleQuestion)
        copied << QStringLiteral("tbl_question");
    for (const QString &table : allTables) {
        if (table == QLatin1String("tbl_preference"))
            continue;
        const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
        const QList<QVariantMap> rows = readRows(target, select);
        if (copied.contains(table)) {
            QVERIFY2(!rows.isEmpty(), qPrintable(table));
            // With ORDER BY 1 on both sides, equal lists mean the same rows in the same order with
            // the same values.
            QCOMPARE(rows, projectRows(select));
        } else {
            QVERIFY2(rows.isEmpty(), qPrintable(table));
        }
    }

    // No version and no password entries: nothing in this copy is enciphered.
    const QVariantMap expected = {{QStringLiteral("___single_question"), singleQuestion ? "1" : "0"},
                                  {QStringLiteral("___db_open_lock"), "0"}};
    // The project's lock is 1, but the copy must hold 0.
    QCOMPARE(preferences(readRows(target, QStringLiteral("SELECT * FROM tbl_preference"))), expected);

    // Every object of the format is there, tables and views.
    const QString objects = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    // The sql text of every object is compared, so the copy's schema is identical and not merely
    // similar; the two counts below pin it to thirteen tables and eight views.
    QCOMPARE(readRows(target, objects), projectRows(objects));
    QCOMPARE(readRows(target, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT LIKE 'sqlite%'")).size(),
             13);
    QCOMPARE(readRows(target, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")).size(), 8);
    QVERIFY(leftoverWorkFiles(m_outDir->path()).isEmpty());
}

void TestReducedCopy::sourcesCopy()
{
    fillProject(false);
    const QString target = outputPath(QStringLiteral("sources.bzx"));
    // The project's hash is taken before the export, to show the export does not write to the
    // project file, for example to release its lock.
    const QByteArray projectBefore = fileHash(m_project->path());

    QString error;
    QVERIFY2(ReducedCopy::exportSources(m_project->db(), target, &error), qPrintable(error));
    QCOMPARE(fileHash(m_project->path()), projectBefore);

    // The sources copy keeps sources, their metadata, questions and answers, and none of the level
    // or zelbi tables, highlights or memos.
    const QStringList copied = {QStringLiteral("tbl_source"), QStringLiteral("tbl_source_metadata_key"),
                                QStringLiteral("tbl_source_metadata_value"), QStringLiteral("tbl_source_metadata"),
                                QStringLiteral("tbl_question"), QStringLiteral("tbl_question_answer")};
    for (const QString &table : allTables) {
        if (table == QLatin1String("tbl_preference"))
            continue;
        const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
        const QList<QVariantMap> rows = readRows(target, select);
        if (copied.contains(table)) {
            QVERIFY2(!rows.isEmpty(), qPrintable(table));
            QCOMPARE(rows, projectRows(select));
        } else {
            QVERIFY2(rows.isEmpty(), qPrintable(table));
        }
    }

    // The stored form of the answer, compared as SQLite holds it, not as Qt decodes it.
    const QString rawAnswer =
        QStringLiteral("SELECT typeof(answer) AS type, hex(answer) AS bytes FROM tbl_question_answer WHERE answerId = 14");
    const QList<QVariantMap> copiedAnswer = readRows(target, rawAnswer);
    QCOMPARE(copiedAnswer.size(), 1);
    QCOMPARE(copiedAnswer.first(), projectRows(rawAnswer).first());
    // The copy must hold the answer as text, not a blob, and decoding its hex must give exactly
    // the UTF-8 bytes of cipherText, so nothing was re-encoded on the way.
    QCOMPARE(copiedAnswer.first().value(QStringLiteral("type")).toString(), QStringLiteral("text"));
    QCOMPARE(QByteArray::fromHex(copiedAnswer.first().value(QStringLiteral("bytes")).toByteArray()),
             cipherText.toUtf8());

    // The whole table, so the copy keeps its format version and opens with the same password;
    // the lock is released.
    const QVariantMap expected = {{QStringLiteral("___db_version"), "5"},
                                  {QStringLiteral("___single_question"), "0"},
                                  {QStringLiteral("___db_open_lock"), "0"},
                                  {QStringLiteral("___db_hash"), "c2FsdGVkIGhhc2g="},
                                  {QStringLiteral("___db_encrypted"), "1"}};
    // Of the five entries, only the lock differs from the project: 1 there, 0 in the copy.
    QCOMPARE(preferences(readRows(target, QStringLiteral("SELECT * FROM tbl_preference"))), expected);
    QVERIFY(leftoverWorkFiles(m_outDir->path()).isEmpty());
}

void TestReducedCopy::copiesOpenAsProjects_data()
{
    QTest::addColumn<bool>("sources");
    QTest::addColumn<bool>("upgraded");
    // The structure copy has no version entry, so its first open takes the upgrade path.
    QTest::newRow("structure copy") << false << true;
    QTest::newRow("sources copy") << true << false;
}

void TestReducedCopy::copiesOpenAsProjects()
{
    QFETCH(bool, sources);
    QFETCH(bool, upgraded);
    fillProject(true);
    const QString target = outputPath(QStringLiteral("copy.bzx"));
    // Both copies are made in single-question mode, so tbl_question holds one row either way.
    QVERIFY(sources ? ReducedCopy::exportSources(m_project->db(), target)
                    : ReducedCopy::exportStructure(m_project->db(), target, true));

    {
        // The scope destroys the helper before readRows opens the file on another connection.
        BZXFileOpenHelper helper(QUrl::fromLocalFile(target), false);
        QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
        // A backup path that exists on disk marks the upgrade path. Only the structure copy, which
        // has no ___db_version entry, is expected to take it.
        QCOMPARE(!helper.backupPath().isEmpty() && QFileInfo::exists(helper.backupPath()), upgraded);
    }
    const QVariantMap prefs = preferences(readRows(target, QStringLiteral("SELECT * FROM tbl_preference")));
    // After one open, both copies carry version 5; the structure copy got its version from that
    // open.
    QCOMPARE(prefs.value(QStringLiteral("___db_version")).toString(), QStringLiteral("5"));
    QCOMPARE(prefs.value(QStringLiteral("___single_question")).toString(), QStringLiteral("1"));
    QCOMPARE(readRows(target, QStringLiteral("SELECT * FROM tbl_question")).size(), 1);
}

void TestReducedCopy::extension_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    // .bzx is appended unless the name already ends in .bzx in any case, and the case given is
    // kept. "copy.bzx.old" ends in .old, so it gets .bzx as well.
    QTest::newRow("no extension") << "copy" << "copy.bzx";
    QTest::newRow("lower case") << "copy.bzx" << "copy.bzx";
    QTest::newRow("upper case") << "copy.BZX" << "copy.BZX";
    QTest::newRow("mixed case") << "copy.Bzx" << "copy.Bzx";
    QTest::newRow("other extension") << "copy.db" << "copy.db.bzx";
    QTest::newRow("extension inside the name") << "copy.bzx.old" << "copy.bzx.old.bzx";
}

void TestReducedCopy::extension()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    fillProject(false);

    QVERIFY(ReducedCopy::exportStructure(m_project->db(), outputPath(given), false));
    // Exactly one file must exist, under the expected name, so nothing is also written under the
    // name as given.
    QCOMPARE(QDir(m_outDir->path()).entryList(QDir::Files), QStringList{written});
}

void TestReducedCopy::ownPathRefused_data()
{
    QTest::addColumn<QString>("spelling");
    // %1 becomes the project's file path and %2 its directory. "link" instead makes a symbolic
    // link to the project in the output directory.
    QTest::newRow("same path") << "%1";
    QTest::newRow("without extension") << "%2/test";
    QTest::newRow("with a dot segment") << "%2/./test.bzx";
    QTest::newRow("through a link") << "link";
}

void TestReducedCopy::ownPathRefused()
{
    QFETCH(QString, spelling);
    fillProject(false);
    const QFileInfo project(m_project->path());
    QString target;
    if (spelling == QLatin1String("link")) {
        target = outputPath(QStringLiteral("link.bzx"));
        QVERIFY(QFile::link(project.absoluteFilePath(), target));
    } else {
        // For example "%2/./test.bzx" becomes the project's directory with a "/./" segment and its
        // name. The export has to see through that spelling, a missing extension or a link.
        target = QString(spelling)
                     .replace(QStringLiteral("%1"), project.filePath())
                     .replace(QStringLiteral("%2"), project.absolutePath());
    }
    const QByteArray before = fileHash(project.filePath());

    QString error;
    QVERIFY(!ReducedCopy::exportSources(m_project->db(), target, &error));
    // The refusal is checked by its message, by the project's hash being unchanged, and by the
    // absence of work files in either directory.
    QVERIFY2(error.contains(QStringLiteral("overwrite itself")), qPrintable(error));
    QCOMPARE(fileHash(project.filePath()), before);
    QVERIFY(leftoverWorkFiles(project.absolutePath()).isEmpty());
    QVERIFY(leftoverWorkFiles(m_outDir->path()).isEmpty());
}

void TestReducedCopy::existingFileReplaced()
{
    fillProject(false);
    const QString target = outputPath(QStringLiteral("old.bzx"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The earlier file is not a database at all. The export replaces it, and only old.bzx
        // remains afterwards.
        old.write("an earlier file");
    }

    QVERIFY(ReducedCopy::exportSources(m_project->db(), target));
    QCOMPARE(readRows(target, QStringLiteral("SELECT * FROM tbl_source")).size(), 2);
    QCOMPARE(QDir(m_outDir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.bzx")});
}

void TestReducedCopy::failureLeavesTargetAsItWas_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("errorPart");
    QTest::addColumn<QString>("notLogged");
    // A table without its key constraint lets two rows share a key; the second cannot be
    // inserted into the copy, while the rows after it still are.
    QTest::newRow("row that cannot be inserted")
        << "DROP TABLE tbl_zelbi;\n"
           "CREATE TABLE tbl_zelbi (zelbiId INTEGER, title TEXT);\n"
           "INSERT INTO tbl_zelbi VALUES (10, 'first');\n"
           "INSERT INTO tbl_zelbi VALUES (10, 'same key');\n"
           "INSERT INTO tbl_zelbi VALUES (11, 'after')"
        << "1 row(s) of tbl_zelbi" << "same key";
    // Spliced in bare, this column name would turn the statement into a valid insert of its
    // value into another column; quoted, it is only a name the copy does not have.
    QTest::newRow("column name written as SQL")
        << "DROP TABLE tbl_level;\n"
           "CREATE TABLE tbl_level (level INTEGER PRIMARY KEY, \"levelDescription) VALUES (?, ?) --\"\"\" TEXT);\n"
           "INSERT INTO tbl_level VALUES (1, 'smuggled')"
        << "tbl_level cannot be written" << QString();
    // The structure copy reads tbl_source_metadata_value, so dropping that table makes the read
    // fail.
    QTest::newRow("table missing") << "DROP TABLE tbl_source_metadata_value"
                                   << "tbl_source_metadata_value could not be read" << QString();
}

void TestReducedCopy::failureLeavesTargetAsItWas()
{
    QFETCH(QString, damage);
    QFETCH(QString, errorPart);
    QFETCH(QString, notLogged);
    fillProject(false);
    // The damage is applied after fillProject, so the tables it drops and rebuilds were filled
    // first.
    QVERIFY(m_project->exec(damage));
    const QString target = outputPath(QStringLiteral("kept.bzx"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier file");
    }
    // The earlier file's hash; after the failed export the file has to be byte for byte the same.
    const QByteArray before = fileHash(target);

    QString error;
    {
        // Rows may hold enciphered answers or the password's hash: their values stay out of the log.
        MessageCapture capture;
        QVERIFY(!ReducedCopy::exportStructure(m_project->db(), target, false, &error));
        // notLogged is empty for rows with no value to check. For the duplicate-key row, the
        // failing row's own text must not appear in any message.
        QVERIFY(notLogged.isEmpty() || !capture.contains(notLogged));
    }
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    QCOMPARE(fileHash(target), before);
    QVERIFY(leftoverWorkFiles(m_outDir->path()).isEmpty());

    // Without an earlier file, nothing appears at the target.
    QFile::remove(target);
    // With no earlier file, a failed export creates nothing. An empty listing also shows that no
    // work file is left.
    QVERIFY(!ReducedCopy::exportStructure(m_project->db(), target, false));
    QVERIFY(QDir(m_outDir->path()).entryList(QDir::Files).isEmpty());
}

void TestReducedCopy::runningExportNotTakenOver()
{
    fillProject(false);
    const QString target = outputPath(QStringLiteral("second.bzx"));
    {
        // A connection registered under the sources export's name stands for an export in
        // progress. The export has to refuse instead of reusing it or closing it.
        QSqlDatabase running = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bzxSourcesExport"));
        running.setDatabaseName(outputPath(QStringLiteral("first.bzx")));
        QVERIFY(running.open());

        QString error;
        QVERIFY(!ReducedCopy::exportSources(m_project->db(), target, &error));
        QVERIFY2(error.contains(QStringLiteral("already running")), qPrintable(error));
        // The running connection is still open on first.bzx, so it was neither closed nor pointed
        // at the new target.
        QVERIFY(running.isOpen());
        QCOMPARE(running.databaseName(), outputPath(QStringLiteral("first.bzx")));
        QVERIFY(!QFileInfo::exists(target));
        running.close();
    }
    // The connection is removed only after the scope has destroyed its last handle, for the same
    // reason as in readRows.
    QSqlDatabase::removeDatabase(QStringLiteral("bzxSourcesExport"));

    // The other kind of copy has its own name and is not held up.
    QVERIFY(ReducedCopy::exportStructure(m_project->db(), target, false));
}

QTEST_GUILESS_MAIN(TestReducedCopy)
#include "tst_reducedcopy.moc"
