/*
 * Tests how BZXFileOpenHelper creates, opens, upgrades and refuses project files. Each test builds
 * an SQLite file through TestDatabase, gives its path to a helper, and then inspects the file, its
 * bytes and the files beside it. The anonymous namespace holds two kinds of fixture. One describes
 * the current format: tables, column declarations, view statements and indexes. The other is an
 * older layout with sample rows, built by oldProjectSql, plus small readers for bytes, sibling
 * files, helper connections and index definitions. Helpers live in brace-scoped blocks so they are
 * destroyed before the file is reopened or checked.
 */
#include "bzxfileopenhelper.h"
#include "messagecapture.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {

// The thirteen tables a current-format file must contain. newFileHasTheCurrentFormat sorts a copy
// because its query orders by name. openDecision only checks that each one is present.
// upgradeKeepsEveryRowAndABackup walks this list to snapshot rows before an upgrade. The count of
// thirteen is checked again in everyOpenLeavesTheIndexes.
const QStringList expectedTables = {
    QStringLiteral("tbl_preference"),
    QStringLiteral("tbl_level"),
    QStringLiteral("tbl_zelbi"),
    QStringLiteral("tbl_level_zelbi"),
    QStringLiteral("tbl_source"),
    QStringLiteral("tbl_question"),
    QStringLiteral("tbl_question_answer"),
    QStringLiteral("tbl_highlight"),
    QStringLiteral("tbl_memo"),
    QStringLiteral("tbl_source_metadata"),
    QStringLiteral("tbl_source_metadata_key"),
    QStringLiteral("tbl_source_metadata_value"),
    QStringLiteral("tbl_zelbi_shortcut_key"),
};

// Column definitions of the current format, in the order the file declares them.
const QMap<QString, QString> expectedColumns = {
    {QStringLiteral("tbl_preference"), QStringLiteral("key TEXT PRIMARY KEY, value TEXT")},
    {QStringLiteral("tbl_level"), QStringLiteral("level INTEGER PRIMARY KEY, levelDescription TEXT")},
    {QStringLiteral("tbl_zelbi"),
     QStringLiteral("zelbiId INTEGER PRIMARY KEY, author TEXT, color TEXT, description TEXT, parentZelbiId INTEGER, "
                    "timestamp DATETIME, title TEXT, x INTEGER, y INTEGER")},
    {QStringLiteral("tbl_level_zelbi"), QStringLiteral("id INTEGER PRIMARY KEY, level INTEGER, zelbiId INTEGER")},
    {QStringLiteral("tbl_source"),
     QStringLiteral("sourceId INTEGER PRIMARY KEY, author TEXT, icon TEXT, timestamp DATETIME, title TEXT")},
    {QStringLiteral("tbl_question"), QStringLiteral("questionId INTEGER PRIMARY KEY, question TEXT, questionOrder INTEGER")},
    {QStringLiteral("tbl_question_answer"),
     QStringLiteral("answerId INTEGER PRIMARY KEY, answer TEXT, author TEXT, questionId INTEGER, sourceId INTEGER, "
                    "timestamp DATETIME")},
    {QStringLiteral("tbl_highlight"),
     QStringLiteral("highlightId INTEGER PRIMARY KEY, author TEXT, length INTEGER, questionId INTEGER, sourceId INTEGER, "
                    "start INTEGER, timestamp DATETIME, zelbiId INTEGER")},
    {QStringLiteral("tbl_memo"),
     QStringLiteral("memoId INTEGER PRIMARY KEY, author TEXT, content TEXT, length INTEGER, questionId INTEGER, "
                    "sourceId INTEGER, start INTEGER, timestamp DATETIME")},
    {QStringLiteral("tbl_source_metadata"),
     QStringLiteral("metadataId INTEGER PRIMARY KEY, author TEXT, keyId INTEGER, sourceId INTEGER, timestamp DATETIME, "
                    "valueId INTEGER")},
    {QStringLiteral("tbl_source_metadata_key"),
     QStringLiteral("keyId INTEGER PRIMARY KEY, key TEXT, multipleChoice INTEGER, sortValuesAlphabetically INTEGER")},
    {QStringLiteral("tbl_source_metadata_value"), QStringLiteral("valueId INTEGER PRIMARY KEY, keyId INTEGER, value TEXT")},
    {QStringLiteral("tbl_zelbi_shortcut_key"), QStringLiteral("shortcutKey TEXT PRIMARY KEY, zelbiId INTEGER")},
};

// The eight view statements, in creation order and with exact whitespace.
// newFileHasTheCurrentFormat compares them character by character with the sql text SQLite stored,
// so any change to spacing or line breaks here must match the helper's text.
const QStringList expectedViewStatements = {
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_answers_metadata_values AS
SELECT answerId,
       t1.author,
       t1.sourceId,
       t1.questionId,
       t2.*,
       t3.*
FROM tbl_question_answer AS t1
LEFT JOIN tbl_source_metadata AS t2 ON t1.sourceId=t2.sourceId
LEFT JOIN tbl_source_metadata_value AS t3 ON t2.valueId=t3.valueId;)"),
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_metadata_key_occurrences AS
SELECT t1.keyId,
       t2.key,
       COUNT (DISTINCT t1.sourceId) AS sourcesOccurrences
FROM tbl_source_metadata t1
INNER JOIN tbl_source_metadata_key t2 ON t1.keyId=t2.keyId
GROUP BY t1.keyId;)"),
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_metadata_overview_2 AS
SELECT t1.*,
       t2.key,

  (SELECT COUNT(*)
   FROM tbl_source) AS sourcesCount,

  (SELECT COUNT(*)
   FROM tbl_source_metadata AS t3
   WHERE t1.valueId=t3.valueId) AS valueOccurrences,

  (SELECT COUNT(*)
   FROM tbl_source_metadata AS t3
   WHERE t3.keyId=t1.keyId) AS keyOccurrences,
       t4.sourcesOccurrences
FROM tbl_source_metadata_value AS t1
LEFT JOIN tbl_source_metadata_key AS t2 ON t1.keyId=t2.keyId
INNER JOIN v_metadata_key_occurrences AS t4 ON t1.keyId=t4.keyId;)"),
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_highlights_query AS
SELECT t1.*,
       t1.author AS highlightAuthor,
       t2.author AS zelbiAuthor,
       t3.level,
       t4.keyId,
       t4.valueId,
       t5.value,
       t1.timestamp AS highlightDate,
       t2.timestamp AS zelbiDate,
       t6.title AS sourceTitle,
       t2.color
FROM tbl_highlight AS t1
LEFT JOIN tbl_zelbi AS t2 ON t1.zelbiId=t2.zelbiId
LEFT JOIN tbl_level_zelbi AS t3 ON t1.zelbiId=t3.zelbiId
LEFT JOIN tbl_source_metadata AS t4 ON t1.sourceId=t4.sourceId
LEFT JOIN tbl_source_metadata_value AS t5 ON t4.valueId=t5.valueId
LEFT JOIN tbl_source AS t6 ON t1.sourceId=t6.sourceId;)"),
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_highlights_overlapping AS
SELECT t1.highlightId AS mainHighlightId,
       t2.*,
       t2.start+t2.length AS END
FROM tbl_highlight AS t1,

  (SELECT *
   FROM tbl_highlight) AS t2
WHERE (((t1.start >= t2.start
         AND t1.start < (t2.start+t2.length))
        OR (t1.start+t1.length > t2.start
            AND t1.start <= (t2.start+t2.length)))
       AND t1.sourceId=t2.sourceId
       AND t1.questionId=t2.questionId);)"),
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_highlights_overlap_ranges AS
SELECT mainHighlightId AS highlightId,
       MIN
  (START) AS
START, MAX(END) AS END,
       MAX(END)-MIN
  (START) AS LENGTH,
       sourceId,
       questionId
FROM v_highlights_overlapping
GROUP BY mainHighlightId;)"),
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_highlight AS
SELECT t1.*,
       t2.title AS zelbiTitle,
       t3.title AS sourceTitle,
       SUBSTR(t4.answer, t1.
              START+1, t1.LENGTH) AS quote,
       t5.color
FROM tbl_highlight t1
INNER JOIN tbl_zelbi t2 ON t1.zelbiId=t2.zelbiId
INNER JOIN tbl_source t3 ON t1.sourceId=t3.sourceId
INNER JOIN tbl_question_answer t4 ON t4.sourceId=t1.sourceId
AND t4.questionId=t1.questionId
INNER JOIN tbl_zelbi t5 ON t1.zelbiId=t5.zelbiId;)"),
    QStringLiteral(R"(CREATE VIEW IF NOT EXISTS v_memo AS
SELECT t1.*,
       t2.title AS sourceTitle,
       SUBSTR(t3.answer, t1.
              START+1, t1.LENGTH) AS quote
FROM tbl_memo t1
INNER JOIN tbl_source t2 ON t1.sourceId=t2.sourceId
INNER JOIN tbl_question_answer t3 ON t3.sourceId=t1.sourceId
AND t3.questionId=t1.questionId;)"),
};

// The secondary indexes: name -> "table(columns)".
const QMap<QString, QString> expectedIndexes = {
    {QStringLiteral("idx_highlight_zelbi"), QStringLiteral("tbl_highlight(zelbiId)")},
    {QStringLiteral("idx_highlight_source_question"), QStringLiteral("tbl_highlight(sourceId, questionId)")},
    {QStringLiteral("idx_memo_source_question"), QStringLiteral("tbl_memo(sourceId, questionId)")},
    {QStringLiteral("idx_question_answer_source_question"), QStringLiteral("tbl_question_answer(sourceId, questionId)")},
    {QStringLiteral("idx_source_metadata_source"), QStringLiteral("tbl_source_metadata(sourceId)")},
    {QStringLiteral("idx_source_metadata_key"), QStringLiteral("tbl_source_metadata(keyId)")},
    {QStringLiteral("idx_source_metadata_value"), QStringLiteral("tbl_source_metadata(valueId)")},
    {QStringLiteral("idx_source_metadata_value_key"), QStringLiteral("tbl_source_metadata_value(keyId)")},
    {QStringLiteral("idx_level_zelbi_zelbi"), QStringLiteral("tbl_level_zelbi(zelbiId)")},
    {QStringLiteral("idx_zelbi_parent"), QStringLiteral("tbl_zelbi(parentZelbiId)")},
};

// A project file as an older program wrote it: the same columns, declared in another
// order and without AUTOINCREMENT, with an outdated view of one of the current names.
struct OldTable
{
    // Table name, also the key looked up in oldProjectSql's changedTables map.
    QString name;
    // Old CREATE statement: same columns as the current format but in another order, with a plain
    // INTEGER PRIMARY KEY.
    QString create;
    // Sample rows, using non-consecutive ids so renumbering or loss shows up in the comparisons.
    QString rows;
};

// The sample answers feed the quote checks. Highlight 11 covers start 0, length 5 of answer 'Hello
// world', giving "Hello". Highlight 13 covers start 2, length 3 of 'Other text', giving "her". The
// tbl_level_zelbi ids 10, 12 and 15 let the upgrade test see them renumbered to 1, 2 and 3.
const QList<OldTable> oldTables = {
    {QStringLiteral("tbl_preference"), QStringLiteral("CREATE TABLE tbl_preference (key TEXT PRIMARY KEY, value TEXT)"),
     QStringLiteral("INSERT INTO tbl_preference VALUES ('___db_hash', 'abc'), ('HighlightsColumn.Width', '60')")},
    {QStringLiteral("tbl_level"), QStringLiteral("CREATE TABLE tbl_level (level INTEGER PRIMARY KEY, levelDescription TEXT)"),
     QStringLiteral("INSERT INTO tbl_level VALUES (1, 'Team A'), (2, 'Team B')")},
    {QStringLiteral("tbl_zelbi"),
     QStringLiteral("CREATE TABLE tbl_zelbi (zelbiId INTEGER PRIMARY KEY, parentZelbiId INTEGER, color TEXT, title TEXT, "
                    "description TEXT, timestamp DATETIME, author TEXT, x INTEGER, y INTEGER)"),
     QStringLiteral("INSERT INTO tbl_zelbi VALUES (3, -1, '#ff0000', 'Root', 'top', 1600000000, 'ann', 10, 20), "
                    "(7, 3, '#00ff00', 'Child', '', 1600000001, 'bob', 30, 40)")},
    {QStringLiteral("tbl_level_zelbi"),
     QStringLiteral("CREATE TABLE tbl_level_zelbi (id INTEGER PRIMARY KEY, level INTEGER, zelbiId INTEGER)"),
     QStringLiteral("INSERT INTO tbl_level_zelbi VALUES (10, 1, 3), (12, 2, 7), (15, 1, 7)")},
    {QStringLiteral("tbl_source"),
     QStringLiteral("CREATE TABLE tbl_source (sourceId INTEGER PRIMARY KEY, title TEXT, icon TEXT, author TEXT, "
                    "timestamp DATETIME)"),
     QStringLiteral("INSERT INTO tbl_source VALUES (2, 'Interview', 'doc', 'ann', 1600000002), "
                    "(5, 'Notes', 'txt', 'bob', 1600000003)")},
    {QStringLiteral("tbl_question"),
     QStringLiteral("CREATE TABLE tbl_question (questionId INTEGER PRIMARY KEY, question TEXT, questionOrder INTEGER)"),
     QStringLiteral("INSERT INTO tbl_question VALUES (1, 'What?', 0), (4, 'Why?', 1)")},
    {QStringLiteral("tbl_question_answer"),
     QStringLiteral("CREATE TABLE tbl_question_answer (answerId INTEGER PRIMARY KEY, questionId INTEGER, "
                    "sourceId INTEGER, author TEXT, answer TEXT, timestamp DATETIME)"),
     QStringLiteral("INSERT INTO tbl_question_answer VALUES (8, 1, 2, 'ann', 'Hello world', 1600000004), "
                    "(9, 4, 5, 'bob', 'Other text', 1600000005)")},
    {QStringLiteral("tbl_highlight"),
     QStringLiteral("CREATE TABLE tbl_highlight (highlightId INTEGER PRIMARY KEY, zelbiId INTEGER, sourceId INTEGER, "
                    "questionId INTEGER, start INTEGER, length INTEGER, author TEXT, timestamp DATETIME)"),
     QStringLiteral("INSERT INTO tbl_highlight VALUES (11, 3, 2, 1, 0, 5, 'ann', 1600000006), "
                    "(13, 7, 5, 4, 2, 3, 'bob', 1600000007)")},
    {QStringLiteral("tbl_memo"),
     QStringLiteral("CREATE TABLE tbl_memo (memoId INTEGER PRIMARY KEY, sourceId INTEGER, questionId INTEGER, "
                    "content TEXT, start INTEGER, length INTEGER, author TEXT, timestamp DATETIME)"),
     QStringLiteral("INSERT INTO tbl_memo VALUES (6, 2, 1, 'a memo', 6, 5, 'ann', 1600000008)")},
    {QStringLiteral("tbl_source_metadata"),
     QStringLiteral("CREATE TABLE tbl_source_metadata (metadataId INTEGER PRIMARY KEY, sourceId INTEGER, keyId INTEGER, "
                    "valueId INTEGER, author TEXT, timestamp DATETIME)"),
     QStringLiteral("INSERT INTO tbl_source_metadata VALUES (21, 2, 31, 41, 'ann', 1600000009)")},
    {QStringLiteral("tbl_source_metadata_key"),
     QStringLiteral("CREATE TABLE tbl_source_metadata_key (keyId INTEGER PRIMARY KEY, multipleChoice INTEGER, "
                    "sortValuesAlphabetically INTEGER, key TEXT)"),
     QStringLiteral("INSERT INTO tbl_source_metadata_key VALUES (31, 0, 1, 'Age')")},
    {QStringLiteral("tbl_source_metadata_value"),
     QStringLiteral("CREATE TABLE tbl_source_metadata_value (valueId INTEGER PRIMARY KEY, keyId INTEGER, value TEXT)"),
     QStringLiteral("INSERT INTO tbl_source_metadata_value VALUES (41, 31, '40-50')")},
    {QStringLiteral("tbl_zelbi_shortcut_key"),
     QStringLiteral("CREATE TABLE tbl_zelbi_shortcut_key (shortcutKey TEXT PRIMARY KEY, zelbiId INTEGER)"),
     QStringLiteral("INSERT INTO tbl_zelbi_shortcut_key VALUES ('A', 3), ('7', 7)")},
};

// Version and file kind go into the preference table as text; a null string leaves the entry out.
// A table named in changedTables is made by the given statements instead (empty: left out).
QString oldProjectSql(const QString &version, const QString &singleQuestion,
                      const QMap<QString, QString> &changedTables = {})
{
    // Statements collected in table order and joined into one script for TestDatabase::exec.
    QStringList statements;
    for (const OldTable &table : oldTables) {
        // Three cases per table. If it is not named in changedTables, the old create and rows are
        // used. If it maps to a non-empty text, that text replaces both. If it maps to an empty
        // string, the table is left out of the file altogether.
        if (!changedTables.contains(table.name))
            statements << table.create << table.rows;
        else if (!changedTables.value(table.name).isEmpty())
            statements << changedTables.value(table.name);
    }
    // Only a null string omits the entry. An empty but non-null version would still write a row
    // with an empty value.
    if (!version.isNull())
        statements << QStringLiteral("INSERT INTO tbl_preference VALUES ('___db_version', '%1')").arg(version);
    if (!singleQuestion.isNull())
        statements << QStringLiteral("INSERT INTO tbl_preference VALUES ('___single_question', '%1')").arg(singleQuestion);
    // A stale v_highlight holding only tbl_highlight's columns. It has no quote column, so a file
    // that kept this view after opening fails the quote check in upgradeKeepsEveryRowAndABackup.
    statements << QStringLiteral("CREATE VIEW v_highlight AS SELECT * FROM tbl_highlight");
    return statements.join(QStringLiteral(";\n"));
}

// Whole file contents, or an empty array when the file cannot be opened. For a missing file, a
// before/after comparison therefore compares two empty arrays.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files beside the project that an open left behind, by name.
QStringList filesBeside(const QString &path)
{
    // The pattern "<name>*" catches backups like "test.bzx.bak_…" and SQLite's "-journal"/"-wal"
    // companions. The project file itself is removed from the list.
    const QFileInfo info(path);
    QStringList names = info.dir().entryList({info.fileName() + QStringLiteral("*")}, QDir::Files);
    names.removeAll(info.fileName());
    return names;
}

QStringList helperConnections()
{
    // Connections whose names start with "db_" are taken as the helpers' own. Tests use this to
    // see that helpers add one each and leave none behind.
    return QSqlDatabase::connectionNames().filter(QRegularExpression(QStringLiteral("^db_")));
}

// Every row of a table as column -> value, in key order; the declared column order does not matter.
QList<QVariantMap> tableRows(TestDatabase &file, const QString &table)
{
    // ORDER BY 1 sorts by the first declared column, which is the primary key in both the old and
    // the current layouts. Because QVariantMap keys rows by column name, old and upgraded rows
    // compare equal despite the reordered columns.
    return file.rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
}

// The file's own indexes (not SQLite's automatic ones) as name -> "table(columns)".
QMap<QString, QString> indexesOf(TestDatabase &file)
{
    // Keyed by index name, so comparing with expectedIndexes checks both the set of names and each
    // definition.
    QMap<QString, QString> indexes;
    // The escaped LIKE excludes sqlite_autoindex_* entries, such as the one SQLite makes for
    // tbl_preference's TEXT primary key. Without ESCAPE, "_" would match any character.
    const QList<QVariantMap> rows = file.rows(
        QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    for (const QVariantMap &row : rows) {
        const QString name = row.value(QStringLiteral("name")).toString();
        QStringList columns;
        // Columns are read in seqno order, so a two-column index reads "sourceId, questionId"
        // exactly as declared.
        for (const QVariant &column :
             file.column(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(name)))
            columns << column.toString();
        indexes.insert(name, QStringLiteral("%1(%2)").arg(row.value(QStringLiteral("tbl_name")).toString(),
                                                          columns.join(QStringLiteral(", "))));
    }
    return indexes;
}

} // namespace

// Qt Test class. QTest runs each private slot in order, with init before and cleanup after each
// test function (and each data row).
class TestBZXFileOpenHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newFileHasTheCurrentFormat();
    void openDecision_data();
    void openDecision();
    void upgradeKeepsEveryRowAndABackup_data();
    void upgradeKeepsEveryRowAndABackup();
    void failedUpgradeLeavesTheFileAsItWas_data();
    void failedUpgradeLeavesTheFileAsItWas();
    void failedStructureLeavesTheFileAsItWas_data();
    void failedStructureLeavesTheFileAsItWas();
    void openRepairsDanglingReferences();
    void everyOpenLeavesTheIndexes_data();
    void everyOpenLeavesTheIndexes();
    void lookupsUseTheIndexes_data();
    void lookupsUseTheIndexes();
    void targetThatCannotOpenIsReported();
    void readOnlyFileIsRefused();
    void helpersKeepToTheirOwnConnections();

private:
    // Fetches the "target" connection registered by init without opening it. Each call returns a
    // handle to the same connection.
    QSqlDatabase target() const { return QSqlDatabase::database(QStringLiteral("target"), false); }
};

// A fresh, unopened QSQLITE connection for each test, so one test's database name or open state
// never leaks into the next.
void TestBZXFileOpenHelper::init()
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("target"));
}

// Closed before removal; the test bodies end their helper scopes and local handles before this
// runs.
void TestBZXFileOpenHelper::cleanup()
{
    target().close();
    QSqlDatabase::removeDatabase(QStringLiteral("target"));
}

// create=true on a path that does not yet exist must produce the full current schema, with no
// preference rows and nothing left beside it.
void TestBZXFileOpenHelper::newFileHasTheCurrentFormat()
{
    TestDatabase file;
    // "new.bzx" in TestDatabase's directory, a name that has not been created yet.
    const QString path = QFileInfo(file.path()).dir().filePath(QStringLiteral("new.bzx"));
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(path), true);
        QSqlDatabase db = target();
        QVERIFY(helper.openInitialisedDatabase(db));
        QCOMPARE(helper.errorString(), QString());
        QVERIFY(db.isOpen());
        QCOMPARE(db.databaseName(), path);
    }
    // The helper is gone here, but the target connection stays open with the new file, and the
    // checks below query through it.
    QSqlDatabase db = target();

    QStringList tables;
    QSqlQuery query(db);
    // The "tbl\_" filter keeps out sqlite_sequence, which SQLite creates for the AUTOINCREMENT
    // tables.
    QVERIFY(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'tbl\\_%' ESCAPE '\\' "
                                      "ORDER BY name")));
    while (query.next())
        tables << query.value(0).toString();
    QStringList sortedExpected = expectedTables;
    sortedExpected.sort();
    QCOMPARE(tables, sortedExpected);

    // table_info yields columns in declared order. The check therefore also fixes the current
    // order: key first, the rest alphabetical, as expectedColumns spells them.
    for (const QString &table : expectedTables) {
        QVERIFY(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        QStringList columns;
        while (query.next()) {
            // Builds "name TYPE" and appends " PRIMARY KEY" when pk is non-zero. For example,
            // tbl_level gives "level INTEGER PRIMARY KEY, levelDescription TEXT".
            columns << query.value(QStringLiteral("name")).toString() + QLatin1Char(' ')
                    + query.value(QStringLiteral("type")).toString()
                    + (query.value(QStringLiteral("pk")).toInt() ? QStringLiteral(" PRIMARY KEY") : QString());
        }
        QCOMPARE(columns.join(QStringLiteral(", ")), expectedColumns.value(table));
    }

    // Integer keys never reuse the id of a deleted row; text keys cannot auto-increment.
    QVERIFY(query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='tbl_zelbi'")) && query.next());
    // SQLite stores the CREATE text as issued, so this pins the helper's exact layout of the key
    // line, including the trailing comma and newline.
    QVERIFY(query.value(0).toString().contains(QStringLiteral("zelbiId INTEGER PRIMARY KEY AUTOINCREMENT,\n")));
    QVERIFY(query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='tbl_preference'")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("CREATE TABLE tbl_preference (\nkey TEXT PRIMARY KEY,\n    value TEXT\n)"));

    // rowid order in sqlite_master follows creation order, matching the order of
    // expectedViewStatements.
    QVERIFY(query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='view' ORDER BY rowid")));
    QStringList views;
    while (query.next())
        views << query.value(0).toString();
    QCOMPARE(views.size(), expectedViewStatements.size());
    for (int i = 0; i < views.size(); ++i) {
        // SQLite keeps the statement as written, less "IF NOT EXISTS" and the closing semicolon.
        QString expected = expectedViewStatements.at(i);
        expected.remove(QStringLiteral("IF NOT EXISTS "));
        // Drops the closing ';' so the text matches what SQLite stored.
        expected.chop(1);
        QCOMPARE(views.at(i), expected);
    }

    // The caller stamps a new project; the helper writes no preference of its own.
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_preference")) && query.next());
    // An empty tbl_preference means there is neither a version nor a kind entry.
    QCOMPARE(query.value(0).toInt(), 0);
    // No backup and no journal beside the new file.
    QVERIFY(filesBeside(path).isEmpty());
}

// NoFile: the file is deleted before opening. EmptyFile: TestDatabase's file with nothing
// executed. PreferencesOnly: only tbl_preference, with optional entries. OldProject: the full
// older layout. ForeignDatabase: a valid SQLite file holding an unrelated table. NotADatabase: the
// file is overwritten with plain text.
enum class Content { NoFile, EmptyFile, PreferencesOnly, OldProject, ForeignDatabase, NotADatabase };
// Needed so QTest::addColumn and QFETCH can carry Content values.
Q_DECLARE_METATYPE(Content)

void TestBZXFileOpenHelper::openDecision_data()
{
    QTest::addColumn<Content>("content");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("singleQuestion");
    // Passed as the helper's second constructor argument, which allows creating a missing file.
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("versionAfter");  // null: no version entry

    // A null QString means "leave the entry out" when building the file, and "expect no version
    // row" when checking versionAfter.
    const QString none;
    const QString newer = QStringLiteral("[301] File was created with a newer version of Velkaro. Cannot read!");
    const QString older = QStringLiteral("[302] File was created with too old version of Velkaro.");
    const QString foreign = QStringLiteral("[303] File is not a Velkaro project.");
    const QString five = QStringLiteral("5");

    // Without the create flag, a missing file is refused with code 101 and is not created.
    QTest::newRow("no file") << Content::NoFile << none << none << false << false
                             << QStringLiteral("[101] File does not exist.") << false << none;
    QTest::newRow("new file") << Content::NoFile << none << none << true << true << QString() << false << none;
    // An existing empty file opens without the create flag, with no error and no backup.
    QTest::newRow("empty file") << Content::EmptyFile << none << none << false << true << QString() << false << none;
    // Per these rows: versions 6 and 17 are refused as newer (301), and 2, 0 and -2 as too old
    // (302). Either way the file keeps its bytes and gets no backup.
    QTest::newRow("version 6") << Content::OldProject << "6" << "0" << false << false << newer << false << "6";
    QTest::newRow("version 17, no kind") << Content::OldProject << "17" << none << false << false << newer << false << "17";
    QTest::newRow("version 2") << Content::OldProject << "2" << "1" << false << false << older << false << "2";
    QTest::newRow("version 0") << Content::OldProject << "0" << "1" << false << false << older << false << "0";
    QTest::newRow("version -2") << Content::OldProject << "-2" << none << false << false << older << false << "-2";
    QTest::newRow("version 5 adds missing tables")
        << Content::PreferencesOnly << "5" << "1" << false << true << QString() << false << five;
    QTest::newRow("version 5, no kind") << Content::PreferencesOnly << "5" << none << false << true << QString() << false << five;
    // Versions 3 and 4, a missing version on a full older project, and the text "five" with kind 0
    // are all upgraded. Each gets a backup and a version entry of "5".
    QTest::newRow("version 4") << Content::OldProject << "4" << "0" << false << true << QString() << true << five;
    QTest::newRow("version 3") << Content::OldProject << "3" << "1" << false << true << QString() << true << five;
    QTest::newRow("no version, kind 1") << Content::OldProject << none << "1" << false << true << QString() << true << five;
    QTest::newRow("non-numeric version, kind 0")
        << Content::OldProject << "five" << "0" << false << true << QString() << true << five;
    // A preferences-only file opens as it is: no backup, and its version entry is left unchanged,
    // even a non-numeric one.
    QTest::newRow("own tables, no entries")
        << Content::PreferencesOnly << none << none << false << true << QString() << false << none;
    QTest::newRow("non-numeric version, no kind")
        << Content::PreferencesOnly << "five" << none << false << true << QString() << false << "five";
    // A foreign SQLite file and a plain text file get the same 303 refusal.
    QTest::newRow("foreign database") << Content::ForeignDatabase << none << none << false << false << foreign << false << none;
    QTest::newRow("not a database") << Content::NotADatabase << none << none << false << false << foreign << false << none;
}

// Builds the file described by the row, opens it with the target connection, and checks the
// result, the error text, any backup, and the file's state afterwards.
void TestBZXFileOpenHelper::openDecision()
{
    QFETCH(Content, content);
    QFETCH(QString, version);
    QFETCH(QString, singleQuestion);
    QFETCH(bool, create);
    QFETCH(bool, opened);
    QFETCH(QString, error);
    QFETCH(bool, backup);
    QFETCH(QString, versionAfter);

    TestDatabase file;
    switch (content) {
    case Content::NoFile:
    case Content::EmptyFile:
        break;
    case Content::PreferencesOnly: {
        QString sql = QStringLiteral("CREATE TABLE tbl_preference (key TEXT PRIMARY KEY, value TEXT)");
        if (!version.isNull())
            sql += QStringLiteral(";\nINSERT INTO tbl_preference VALUES ('___db_version', '%1')").arg(version);
        if (!singleQuestion.isNull())
            sql += QStringLiteral(";\nINSERT INTO tbl_preference VALUES ('___single_question', '%1')").arg(singleQuestion);
        QVERIFY(file.exec(sql));
        break;
    }
    case Content::OldProject:
        QVERIFY(file.exec(oldProjectSql(version, singleQuestion)));
        break;
    case Content::ForeignDatabase:
        QVERIFY(file.exec(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
                                         "INSERT INTO customers VALUES (1, 'Ada')")));
        break;
    case Content::NotADatabase:
        break;
    }
    // TestDatabase's connection is closed so the helper and fileBytes see the finished file
    // without another open handle.
    file.db().close();
    if (content == Content::NoFile)
        QVERIFY(QFile::remove(file.path()));
    if (content == Content::NotADatabase) {
        QFile text(file.path());
        QVERIFY(text.open(QIODevice::WriteOnly));
        // Overwrites the SQLite file TestDatabase made with text that has no database header.
        text.write("Dear diary,\nnot a database at all.\n");
    }
    // The pre-open bytes, used to check that a refused file is unchanged and that a backup is an
    // exact copy.
    const QByteArray before = fileBytes(file.path());

    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), create);
        QSqlDatabase db = target();
        QCOMPARE(helper.openInitialisedDatabase(db), opened);
        QCOMPARE(helper.errorString(), error);
        QCOMPARE(db.isOpen(), opened);
        // An empty backupPath means no backup was made.
        QCOMPARE(helper.backupPath().isEmpty(), !backup);
    }
    // The helper is gone; target is closed too before the directory is listed and bytes are read.
    target().close();

    const QStringList beside = filesBeside(file.path());
    if (backup) {
        QCOMPARE(beside.size(), 1);
        // The backup sits beside "test.bzx" under the name plus ".bak_" and 13 or more digits, and
        // nothing else is left there.
        QVERIFY(QRegularExpression(QStringLiteral("^test\\.bzx\\.bak_\\d{13,}$")).match(beside.first()).hasMatch());
        QCOMPARE(fileBytes(QFileInfo(file.path()).dir().filePath(beside.first())), before);
    } else {
        QCOMPARE(beside, QStringList());
    }

    // On refusal the file is untouched. A missing file stays missing, so the helper did not create
    // it.
    if (!opened) {
        QCOMPARE(QFileInfo::exists(file.path()), content != Content::NoFile);
        QCOMPARE(fileBytes(file.path()), before);
        return;
    }

    QVERIFY(file.db().open());
    QStringList tables;
    for (const QVariant &name : file.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        tables << name.toString();
    for (const QString &table : expectedTables)
        QVERIFY2(tables.contains(table), qPrintable(table));
    // The eight views of the current format exist after any successful open.
    QCOMPARE(file.column(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='view'")), QVariantList{8});
    const QVariantList versionRows =
        file.column(QStringLiteral("SELECT value FROM tbl_preference WHERE key='___db_version'"));
    QCOMPARE(versionRows, versionAfter.isNull() ? QVariantList() : QVariantList{versionAfter});
    const QVariantList kindRows =
        file.column(QStringLiteral("SELECT value FROM tbl_preference WHERE key='___single_question'"));
    // The kind entry is expected exactly as written, or still absent. No row in the table changes
    // it.
    QCOMPARE(kindRows, singleQuestion.isNull() ? QVariantList() : QVariantList{singleQuestion});
}

void TestBZXFileOpenHelper::upgradeKeepsEveryRowAndABackup_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("singleQuestion");
    QTest::addColumn<bool>("withMemos");

    QTest::newRow("version 4") << "4" << "0" << true;
    // tbl_memo is left out of this file entirely, so the upgrade must create it empty.
    QTest::newRow("version 3 without memos") << "3" << "1" << false;
    QTest::newRow("no version entry") << QString() << "1" << true;
}

// Upgrades an old file through openOrRestore, then checks that each row survives, that the backup
// is byte-identical, and that the new declarations and views replace the old.
void TestBZXFileOpenHelper::upgradeKeepsEveryRowAndABackup()
{
    QFETCH(QString, version);
    QFETCH(QString, singleQuestion);
    QFETCH(bool, withMemos);

    TestDatabase file;
    QMap<QString, QString> changed;
    if (!withMemos)
        changed.insert(QStringLiteral("tbl_memo"), QString());
    QVERIFY(file.exec(oldProjectSql(version, singleQuestion, changed)));
    QMap<QString, QList<QVariantMap>> before;
    // Snapshots each table's rows before the upgrade, skipping tbl_memo when the file has none.
    for (const QString &table : expectedTables) {
        if (table != QLatin1String("tbl_memo") || withMemos)
            before.insert(table, tableRows(file, table));
    }
    file.db().close();
    const QByteArray original = fileBytes(file.path());

    QString backupPath;
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        // On failure, the helper's error text is printed with the message.
        QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
        QCOMPARE(helper.errorString(), QString());
        backupPath = helper.backupPath();
    }
    // The backup path is the project path plus ".bak_" and a suffix.
    QVERIFY(backupPath.startsWith(file.path() + QStringLiteral(".bak_")));
    QCOMPARE(fileBytes(backupPath), original);
    // The backup is the only file beside the project: no journal or half-built copy remains.
    QCOMPARE(filesBeside(file.path()), QStringList{QFileInfo(backupPath).fileName()});

    QVERIFY(file.db().open());
    // Preferences compare as key-to-value maps. The expected map is the old entries with
    // ___db_version set to "5". The upgrade replaces "4" and adds the entry when it was missing;
    // '___db_hash' and the column width carry over.
    QMap<QString, QVariant> preferences;
    for (const QVariantMap &row : before.take(QStringLiteral("tbl_preference")))
        preferences.insert(row.value(QStringLiteral("key")).toString(), row.value(QStringLiteral("value")));
    preferences.insert(QStringLiteral("___db_version"), QStringLiteral("5"));
    QMap<QString, QVariant> preferencesAfter;
    for (const QVariantMap &row : tableRows(file, QStringLiteral("tbl_preference")))
        preferencesAfter.insert(row.value(QStringLiteral("key")).toString(), row.value(QStringLiteral("value")));
    QCOMPARE(preferencesAfter, preferences);

    // Group links keep what they link, under new ids.
    const QString links = QStringLiteral("SELECT level || ':' || zelbiId FROM tbl_level_zelbi ORDER BY level, zelbiId");
    // Old rows (10,1,3), (12,2,7) and (15,1,7) sort by level and zelbiId into the pairs "1:3",
    // "1:7" and "2:7".
    QCOMPARE(file.column(links), (QVariantList{"1:3", "1:7", "2:7"}));
    // The ids 10, 12 and 15 become 1, 2 and 3.
    QCOMPARE(file.column(QStringLiteral("SELECT id FROM tbl_level_zelbi ORDER BY id")), (QVariantList{1, 2, 3}));
    // Removed here because their ids changed. The remaining tables must match row for row, ids
    // included.
    before.remove(QStringLiteral("tbl_level_zelbi"));

    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(tableRows(file, it.key()), it.value());
    if (!withMemos)
        QCOMPARE(tableRows(file, QStringLiteral("tbl_memo")), QList<QVariantMap>());

    // The file now has the current declarations and views, not the old ones.
    QCOMPARE(file.column(QStringLiteral("SELECT name FROM pragma_table_info('tbl_zelbi') LIMIT 2")),
             (QVariantList{"zelbiId", "author"}));
    // Only the current v_highlight has a quote column. SUBSTR(answer, start+1, length) gives
    // "Hello" for (0, 5) and "her" for (2, 3).
    QCOMPARE(file.column(QStringLiteral("SELECT quote FROM v_highlight ORDER BY highlightId")),
             (QVariantList{"Hello", "her"}));
}

// Each row breaks one table of a version 4 file so that copying its rows into the current layout
// fails.
void TestBZXFileOpenHelper::failedUpgradeLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("replacement");

    // tbl_source without its icon column.
    QTest::newRow("column missing") << "tbl_source"
                                    << "CREATE TABLE tbl_source (sourceId INTEGER PRIMARY KEY, title TEXT, author TEXT, "
                                       "timestamp DATETIME);\n"
                                       "INSERT INTO tbl_source VALUES (2, 'Interview', 'ann', 1600000002)";
    // An empty replacement leaves tbl_question out of the file.
    QTest::newRow("table missing") << "tbl_question" << QString();
    // Without a key constraint the old table holds two rows with the same key, which the current
    // TEXT PRIMARY KEY rejects.
    QTest::newRow("rows the current keys reject")
        << "tbl_preference"
        << "CREATE TABLE tbl_preference (key TEXT, value TEXT);\n"
           "INSERT INTO tbl_preference VALUES ('HighlightsColumn.Width', '60'), ('HighlightsColumn.Width', '70')";
}

void TestBZXFileOpenHelper::failedUpgradeLeavesTheFileAsItWas()
{
    QFETCH(QString, table);
    QFETCH(QString, replacement);

    TestDatabase file;
    // Only the named table is replaced; the rest keep the older layout and rows.
    QVERIFY(file.exec(oldProjectSql(QStringLiteral("4"), QStringLiteral("0"), {{table, replacement}})));
    file.db().close();
    const QByteArray original = fileBytes(file.path());

    QString backupPath;
    {
        // Collects the messages logged while the helper works, so the failing INSERT INTO can be
        // looked for.
        MessageCapture log;
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        QSqlDatabase db = target();
        QVERIFY(!helper.openInitialisedDatabase(db));
        // Code 208: the open is refused and the target connection is left closed.
        QCOMPARE(helper.errorString(), QStringLiteral("[208] Failed to migrate tables."));
        QVERIFY(!db.isOpen());
        QVERIFY(log.contains(QStringLiteral("INSERT INTO")));
        backupPath = helper.backupPath();
    }
    // Both the project and its backup still hold the exact original bytes.
    QCOMPARE(fileBytes(file.path()), original);
    QCOMPARE(fileBytes(backupPath), original);
    // Neither the half-built file nor its journal stays behind.
    QCOMPARE(filesBeside(file.path()), QStringList{QFileInfo(backupPath).fileName()});
    // The helper's own connection is removed even when the upgrade fails.
    QCOMPARE(helperConnections(), QStringList());
}

// Each row takes a name the helper needs for one stage, using an object of a different kind. The
// error code shows which stage stopped: 203 tables, 204 views, 214 indexes.
void TestBZXFileOpenHelper::failedStructureLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("takingObject");
    QTest::addColumn<QString>("error");

    // Tables, views and indexes share one namespace, "IF NOT EXISTS" or not.
    QTest::newRow("table name taken") << "CREATE INDEX tbl_memo ON tbl_preference (value)"
                                      << "[203] Failed to create database tables.";
    QTest::newRow("view name taken") << "CREATE INDEX v_memo ON tbl_preference (value)"
                                     << "[204] Failed to create database views.";
    QTest::newRow("index name taken") << "CREATE VIEW idx_memo_source_question AS SELECT key FROM tbl_preference"
                                      << "[214] Failed to create database indexes.";
}

// A version 5 file that needs no upgrade, so a stage failure must leave neither a backup nor any
// change.
void TestBZXFileOpenHelper::failedStructureLeavesTheFileAsItWas()
{
    QFETCH(QString, takingObject);
    QFETCH(QString, error);

    TestDatabase file;
    QVERIFY(file.exec(QStringLiteral("CREATE TABLE tbl_preference (key TEXT PRIMARY KEY, value TEXT);\n"
                                     "INSERT INTO tbl_preference VALUES ('___db_version', '5');\n")
                      + takingObject));
    file.db().close();
    const QByteArray original = fileBytes(file.path());

    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        QSqlDatabase db = target();
        QVERIFY(!helper.openInitialisedDatabase(db));
        QCOMPARE(helper.errorString(), error);
    }
    // The tables made before the failure are rolled back with it.
    QCOMPARE(fileBytes(file.path()), original);
    QCOMPARE(filesBeside(file.path()), QStringList());
}

// The first open turns the empty TestDatabase file into the current format. The inserts then plant
// references to missing or invalid rows, and the second open must clean them up.
void TestBZXFileOpenHelper::openRepairsDanglingReferences()
{
    TestDatabase file;
    file.db().close();
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        QVERIFY(helper.openOrRestore());
    }
    QVERIFY(file.db().open());
    QVERIFY(file.exec(
        "INSERT INTO tbl_preference VALUES ('___db_version', '5'), ('___single_question', '0');\n"
        "INSERT INTO tbl_source (sourceId, title) VALUES (1, 'kept');\n"
        "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title) VALUES (1, -1, 'top'), (2, 2, 'own parent'), "
        "(3, 99, 'lost parent'), (4, -5, 'below top'), (5, 1, 'child');\n"
        "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length) "
        "VALUES (1, 5, 1, 1, 0, 1), (2, 99, 1, 1, 0, 1), (3, 5, 99, 1, 0, 1);\n"
        "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId) VALUES (1, 1, 1, 1), (2, 99, 1, 1);\n"
        "INSERT INTO tbl_memo (memoId, sourceId, questionId, content) VALUES (1, 99, 1, 'not repaired')"));
    file.db().close();

    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
        // The version is "5", so this open repairs without taking a backup.
        QCOMPARE(helper.backupPath(), QString());
    }
    QVERIFY(file.db().open());
    // Zelbi 1 keeps -1. Zelbi 2, its own parent, becomes -1; so does 3, whose parent 99 is
    // missing, and 4, whose parent -5 is not a row. Zelbi 5 keeps its existing parent 1.
    QCOMPARE(file.column("SELECT parentZelbiId FROM tbl_zelbi ORDER BY zelbiId"), (QVariantList{-1, -1, -1, -1, 1}));
    // Highlight 2 (zelbi 99) and highlight 3 (source 99) are deleted, while highlight 1 stays.
    QCOMPARE(file.column("SELECT highlightId FROM tbl_highlight"), QVariantList{1});
    // Metadata 2 points at source 99 and is deleted.
    QCOMPARE(file.column("SELECT metadataId FROM tbl_source_metadata"), QVariantList{1});
    // The memo that points at source 99 is left in place.
    QCOMPARE(file.column("SELECT memoId FROM tbl_memo"), QVariantList{1});
    QCOMPARE(filesBeside(file.path()), QStringList());
}

// Four starting points: an empty file, the old layout already stamped "5", and two files that need
// an upgrade.
void TestBZXFileOpenHelper::everyOpenLeavesTheIndexes_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("upgraded");

    QTest::newRow("new file") << QString() << false;
    // The older column layout stamped "5" opens without an upgrade, yet must still gain the
    // indexes.
    QTest::newRow("current format written without indexes") << oldProjectSql("5", "0") << false;
    QTest::newRow("upgrade from version 4") << oldProjectSql("4", "0") << true;
    QTest::newRow("upgrade without version entry") << oldProjectSql(QString(), "1") << true;
}

void TestBZXFileOpenHelper::everyOpenLeavesTheIndexes()
{
    QFETCH(QString, content);
    QFETCH(bool, upgraded);

    TestDatabase file;
    // An empty content string leaves TestDatabase's file as created; the helper builds the schema
    // into it.
    if (!content.isEmpty())
        QVERIFY(file.exec(content));
    file.db().close();

    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
        QCOMPARE(helper.backupPath().isEmpty(), !upgraded);
    }
    QVERIFY(file.db().open());
    // Exactly the ten expected indexes, by name and definition, whatever the starting point.
    QCOMPARE(indexesOf(file), expectedIndexes);
    const QString objects = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    // The full schema, sql text included, and the neighbouring files after the first open, kept to
    // compare with the second.
    const QList<QVariantMap> objectsAfterFirstOpen = file.rows(objects);
    const QStringList besideAfterFirstOpen = filesBeside(file.path());
    file.db().close();

    // The indexes are the only addition: the file still opens as it is, even before the
    // program has stamped it, and a second open neither upgrades nor changes it.
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
        QCOMPARE(helper.backupPath(), QString());
    }
    QVERIFY(file.db().open());
    // Same objects with the same sql: the second open adds, drops and rewrites nothing.
    QCOMPARE(file.rows(objects), objectsAfterFirstOpen);
    QCOMPARE(filesBeside(file.path()), besideAfterFirstOpen);
    QCOMPARE(file.column(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name LIKE 'tbl\\_%' "
                                        "ESCAPE '\\'")),
             QVariantList{13});
    QCOMPARE(file.column(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='view'")), QVariantList{8});
    // integrity_check returns the single row "ok" when the file and its indexes are consistent.
    QCOMPARE(file.column(QStringLiteral("PRAGMA integrity_check")), QVariantList{"ok"});
}

// Each row pairs a lookup the program makes with the index SQLite's planner is expected to choose
// for it.
void TestBZXFileOpenHelper::lookupsUseTheIndexes_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("index");

    QTest::newRow("highlights of a zelbi") << "SELECT highlightId FROM tbl_highlight WHERE zelbiId=1"
                                           << "idx_highlight_zelbi";
    QTest::newRow("highlights of an answer") << "SELECT quote FROM v_highlight WHERE sourceId=1 AND questionId=2"
                                             << "idx_highlight_source_question";
    QTest::newRow("memos of an answer") << "SELECT quote FROM v_memo WHERE sourceId=1 AND questionId=2"
                                        << "idx_memo_source_question";
    // The highlight is found by its key. The join to its answer then goes through the (sourceId,
    // questionId) index on tbl_question_answer.
    QTest::newRow("answer of a highlight") << "SELECT quote FROM v_highlight WHERE highlightId=1"
                                           << "idx_question_answer_source_question";
    QTest::newRow("metadata of a source") << "SELECT valueId FROM tbl_source_metadata WHERE sourceId=1"
                                          << "idx_source_metadata_source";
    QTest::newRow("groups of a zelbi") << "SELECT level FROM tbl_level_zelbi WHERE zelbiId=1"
                                       << "idx_level_zelbi_zelbi";
    QTest::newRow("children of a zelbi") << "SELECT zelbiId FROM tbl_zelbi WHERE parentZelbiId=1"
                                         << "idx_zelbi_parent";
}

// Runs the query on a freshly created, empty file and reads the plan's detail lines.
void TestBZXFileOpenHelper::lookupsUseTheIndexes()
{
    QFETCH(QString, select);
    QFETCH(QString, index);

    TestDatabase file;
    file.db().close();
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        QVERIFY(helper.openOrRestore());
    }
    QVERIFY(file.db().open());
    QStringList plan;
    for (const QVariantMap &step : file.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + select))
        plan << step.value(QStringLiteral("detail")).toString();
    // The " INDEX name" pattern matches both "USING INDEX" and "USING COVERING INDEX" detail text.
    // The whole plan is printed when it is missing.
    QVERIFY2(plan.join(QLatin1Char('\n')).contains(QStringLiteral(" INDEX ") + index), qPrintable(plan.join(QLatin1Char('\n'))));
}

// A connection whose driver is not available cannot open. The helper reports that with code 213
// plus the driver's text in parentheses.
void TestBZXFileOpenHelper::targetThatCannotOpenIsReported()
{
    TestDatabase file;
    file.db().close();
    {
        // QSqlDatabase yields an invalid connection for an unknown driver name; opening it fails
        // with "Driver not loaded".
        QSqlDatabase broken = QSqlDatabase::addDatabase(QStringLiteral("QNOSUCHDRIVER"), QStringLiteral("broken"));
        BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
        // Constructing the helper sets no error; errors appear only after an open call.
        QCOMPARE(helper.errorString(), QString());
        QVERIFY(!helper.openInitialisedDatabase(broken));
        QCOMPARE(helper.errorString(), QStringLiteral("[213] Could not open initialised default database. (Driver not loaded)"));
    }
    // Removed after the scope so no handle to "broken" still exists.
    QSqlDatabase::removeDatabase(QStringLiteral("broken"));
}

// A version 4 file that would otherwise be upgraded must be refused before any backup or change
// when it cannot be written.
void TestBZXFileOpenHelper::readOnlyFileIsRefused()
{
    TestDatabase file;
    QVERIFY(file.exec(oldProjectSql(QStringLiteral("4"), QStringLiteral("0"))));
    file.db().close();
    const QByteArray original = fileBytes(file.path());
    // Only read permission for the owner and user.
    QVERIFY(QFile::setPermissions(file.path(), QFile::ReadOwner | QFile::ReadUser));
    // Some accounts can still write despite the permissions; the check is meaningless for them, so
    // the test is skipped.
    if (QFileInfo(file.path()).isWritable())
        QSKIP("this account may write any file");

    BZXFileOpenHelper helper(QUrl::fromLocalFile(file.path()), false);
    QVERIFY(!helper.openOrRestore());
    // Code 103, with the file's bytes unchanged and no backup beside it.
    QCOMPARE(helper.errorString(), QStringLiteral("[103] Insufficient permissions. File is read-only."));
    QCOMPARE(fileBytes(file.path()), original);
    QCOMPARE(filesBeside(file.path()), QStringList());
}

// Two helpers alive at once must each use a separate connection and remove it. Neither may touch
// Qt's default connection.
void TestBZXFileOpenHelper::helpersKeepToTheirOwnConnections()
{
    TestDatabase first;
    TestDatabase second;
    first.db().close();
    second.db().close();
    {
        // Made within the same millisecond, they must still not share a connection.
        BZXFileOpenHelper a(QUrl::fromLocalFile(first.path()), false);
        BZXFileOpenHelper b(QUrl::fromLocalFile(second.path()), false);
        // Each helper registers its "db_" connection on construction, before either opens
        // anything.
        QCOMPARE(helperConnections().size(), 2);
        QVERIFY(a.openOrRestore());
        QVERIFY(b.openOrRestore());
    }
    // Both connections are gone once the helpers are destroyed.
    QCOMPARE(helperConnections(), QStringList());
    // The helpers never create Qt's default connection, so code relying on it is not affected.
    QVERIFY(!QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)));
    QVERIFY(first.db().open());
    QVERIFY(second.db().open());
    // Each file received its own schema, shown by its eight views.
    QCOMPARE(first.column("SELECT COUNT(*) FROM sqlite_master WHERE type='view'"), QVariantList{8});
    QCOMPARE(second.column("SELECT COUNT(*) FROM sqlite_master WHERE type='view'"), QVariantList{8});
}

// Runs the tests with a QCoreApplication, with no GUI. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBZXFileOpenHelper)
#include "tst_bzxfileopenhelper.moc"
