#include "answermarkuploader.h"
#include "codedprojects.h"
#include "fieldcipher.h"
#include "passwordkey.h"
#include "project.h"
#include "projectfiles.h"
#include "projectmerger.h"
#include "readonlyplace.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

#include <algorithm>

namespace {

// Every reference the merged file holds, as "what refers: missing id"; empty when all resolve.
QStringList danglingReferences(const ProjectFiles &files, const QString &name)
{
    struct Reference
    {
        const char *what;
        const char *sql;
    };
    const Reference references[] = {
        {"answer source", "SELECT sourceId FROM tbl_question_answer WHERE sourceId NOT IN (SELECT sourceId FROM tbl_source)"},
        {"answer question",
         "SELECT questionId FROM tbl_question_answer WHERE questionId NOT IN (SELECT questionId FROM tbl_question)"},
        {"highlight source", "SELECT sourceId FROM tbl_highlight WHERE sourceId NOT IN (SELECT sourceId FROM tbl_source)"},
        {"highlight question",
         "SELECT questionId FROM tbl_highlight WHERE questionId NOT IN (SELECT questionId FROM tbl_question)"},
        {"highlight zelbi", "SELECT zelbiId FROM tbl_highlight WHERE zelbiId NOT IN (SELECT zelbiId FROM tbl_zelbi)"},
        {"memo source", "SELECT sourceId FROM tbl_memo WHERE sourceId NOT IN (SELECT sourceId FROM tbl_source)"},
        {"memo question", "SELECT questionId FROM tbl_memo WHERE questionId NOT IN (SELECT questionId FROM tbl_question)"},
        {"zelbi parent",
         "SELECT parentZelbiId FROM tbl_zelbi WHERE parentZelbiId <> -1 AND parentZelbiId NOT IN (SELECT zelbiId FROM tbl_zelbi)"},
        {"link group", "SELECT level FROM tbl_level_zelbi WHERE level NOT IN (SELECT level FROM tbl_level)"},
        {"link zelbi", "SELECT zelbiId FROM tbl_level_zelbi WHERE zelbiId NOT IN (SELECT zelbiId FROM tbl_zelbi)"},
        {"shortcut zelbi",
         "SELECT zelbiId FROM tbl_zelbi_shortcut_key WHERE zelbiId NOT IN (SELECT zelbiId FROM tbl_zelbi)"},
        {"value key",
         "SELECT keyId FROM tbl_source_metadata_value WHERE keyId NOT IN (SELECT keyId FROM tbl_source_metadata_key)"},
        {"metadata source", "SELECT sourceId FROM tbl_source_metadata WHERE sourceId NOT IN (SELECT sourceId FROM tbl_source)"},
        {"metadata key",
         "SELECT keyId FROM tbl_source_metadata WHERE keyId NOT IN (SELECT keyId FROM tbl_source_metadata_key)"},
        {"metadata value",
         "SELECT valueId FROM tbl_source_metadata WHERE valueId NOT IN (SELECT valueId FROM tbl_source_metadata_value)"},
        {"metadata value of another key",
         "SELECT m.valueId FROM tbl_source_metadata m JOIN tbl_source_metadata_value v ON v.valueId = m.valueId"
         " WHERE v.keyId <> m.keyId"},
    };
    QStringList dangling;
    for (const Reference &reference : references) {
        for (const QVariant &id : files.column(name, QString::fromLatin1(reference.sql)))
            dangling.append(QStringLiteral("%1: %2").arg(QLatin1String(reference.what), id.toString()));
    }
    return dangling;
}

QStringList texts(const ProjectFiles &files, const QString &name, const QString &select)
{
    QStringList values;
    for (const QVariant &value : files.column(name, select))
        values.append(value.toString());
    return values;
}

int count(const ProjectFiles &files, const QString &name, const QString &table)
{
    return files.column(name, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value(0).toInt();
}

// A further project: a source of its own, a zelbi "Trust" under another id, a zelbi "New"
// twice with a highlight on each, the key "Age" with the master's value and a new one, a
// new key, the group "Feelings" and a new group.
bool createFurther(ProjectFiles &files, const QString &name, const QString &sourceTitle, const QString &text)
{
    return files.create(name)
        && files.exec(name, QStringLiteral(
               "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, '%1', 'doc', 'cy', 10);\n"
               "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'How?', 1), (2, 'When?', 2);\n"
               "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice) VALUES (1, 'Place', 0), (2, 'Age', 0);\n"
               "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'Town'), (2, 2, '30'),"
               " (3, 2, '50');\n"
               "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
               " (1, 1, 1, 1, 'cy', 11), (2, 1, 2, 3, 'cy', 12);\n"
               "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y)"
               " VALUES (1, -1, '#0000ff', 'New', '', 20, 'cy', 1, 1), (2, -1, '#000000', 'Trust', 'theirs', 21, 'cy', 2, 2),"
               " (3, 1, '#111111', 'Child', '', 22, 'cy', 3, 3), (4, -1, '#222222', 'New', '', 23, 'cy', 4, 4);\n"
               "INSERT INTO tbl_level (level, levelDescription) VALUES (1, 'Other'), (2, 'Feelings');\n"
               "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 2, 2), (2, 1, 1);\n"
               "INSERT INTO tbl_zelbi_shortcut_key (shortcutKey, zelbiId) VALUES ('Ctrl+1', 1), ('Ctrl+2', 4);\n"
               "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
               " VALUES (1, 1, 1, 1, 0, 4, 'cy', 30), (2, 4, 1, 1, 10, 4, 'cy', 31), (3, 2, 1, 2, 0, 2, 'cy', 32);\n"
               "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, author, timestamp)"
               " VALUES (1, 1, 2, 'their note', 0, 1, 'cy', 40)")
                                .arg(sourceTitle))
        && files.exec(name,
                      QStringLiteral("INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer,"
                                     " timestamp) VALUES (1, 2, 1, 'cy', 'Soon.', 50), (2, 1, 1, 'cy', ?, 51)"),
                      {text});
}

// What a project holds, named by texts rather than ids, one line per row; a row of a plain
// key's link names no value, since a source holds one value of such a key and the
// master's wins.
QSet<QString> contents(const ProjectFiles &files, const QString &name)
{
    const char *const selects[] = {
        "SELECT 'source ' || title FROM tbl_source",
        "SELECT 'question ' || question FROM tbl_question",
        "SELECT 'answer ' || s.title || '|' || q.question || '|' || a.answer FROM tbl_question_answer a"
        " JOIN tbl_source s ON s.sourceId = a.sourceId JOIN tbl_question q ON q.questionId = a.questionId",
        "SELECT 'memo ' || s.title || '|' || q.question || '|' || m.content || '|' || m.start FROM tbl_memo m"
        " JOIN tbl_source s ON s.sourceId = m.sourceId JOIN tbl_question q ON q.questionId = m.questionId",
        "SELECT 'zelbi ' || title FROM tbl_zelbi",
        "SELECT 'key ' || key FROM tbl_source_metadata_key",
        "SELECT 'value ' || k.key || '=' || v.value FROM tbl_source_metadata_value v"
        " JOIN tbl_source_metadata_key k ON k.keyId = v.keyId",
        "SELECT 'link ' || s.title || '|' || k.key || '=' || CASE WHEN k.multipleChoice THEN v.value ELSE '' END"
        " FROM tbl_source_metadata l JOIN tbl_source s ON s.sourceId = l.sourceId"
        " JOIN tbl_source_metadata_key k ON k.keyId = l.keyId JOIN tbl_source_metadata_value v ON v.valueId = l.valueId",
        "SELECT 'group ' || levelDescription FROM tbl_level",
        "SELECT 'group link ' || g.levelDescription || '|' || z.title FROM tbl_level_zelbi l"
        " JOIN tbl_level g ON g.level = l.level JOIN tbl_zelbi z ON z.zelbiId = l.zelbiId",
        "SELECT 'shortcut ' || shortcutKey FROM tbl_zelbi_shortcut_key",
    };
    QSet<QString> lines;
    for (const char *select : selects) {
        for (const QVariant &line : files.column(name, QString::fromLatin1(select)))
            lines.insert(line.toString());
    }
    return lines;
}

// Highlights as source, question, zelbi, start and end.
QList<QStringList> spans(const ProjectFiles &files, const QString &name)
{
    QList<QStringList> result;
    for (const QVariant &row : files.column(name, QStringLiteral(
             "SELECT s.title || '|' || q.question || '|' || z.title || '|' || h.start || '|' || (h.start + h.length)"
             " FROM tbl_highlight h JOIN tbl_source s ON s.sourceId = h.sourceId"
             " JOIN tbl_question q ON q.questionId = h.questionId JOIN tbl_zelbi z ON z.zelbiId = h.zelbiId")))
        result.append(row.toString().split(QLatin1Char('|')));
    return result;
}

// The input's rows the merged file neither holds nor folded: a highlight may have joined a
// wider one of its source, question and zelbi.
QStringList missingFromMerge(const ProjectFiles &files, const QString &input, const QString &merged)
{
    const QSet<QString> held = contents(files, merged);
    QStringList missing;
    for (const QString &line : contents(files, input)) {
        if (!held.contains(line))
            missing.append(line);
    }
    const QList<QStringList> heldSpans = spans(files, merged);
    for (const QStringList &span : spans(files, input)) {
        const bool covered = std::any_of(heldSpans.cbegin(), heldSpans.cend(), [&span](const QStringList &h) {
            return h.mid(0, 3) == span.mid(0, 3) && h.at(3).toInt() <= span.at(3).toInt()
                && h.at(4).toInt() >= span.at(4).toInt();
        });
        if (!covered)
            missing.append(QStringLiteral("highlight ") + span.join(QLatin1Char('|')));
    }
    missing.sort();
    return missing;
}

} // namespace

class TestProjectMerger : public QObject
{
    Q_OBJECT

private slots:
    void mergingTwoCopiesKeepsOneOfEach();
    void mergingThreeProjects();
    void mergeFromReadOnlyInputs();
    void duplicatesWithinAFurtherProject();
    void foldKeepsEveryRow_data();
    void foldKeepsEveryRow();
    void sourceOfTheSameTitle_data();
    void sourceOfTheSameTitle();
    void codingsKeepTheirWords_data();
    void codingsKeepTheirWords();
    void mergedFileTakesThePassword();
    void mergeRefusals();
    void failedMergeLeavesNoTarget();
    void probing();
    void openProblem_data();
    void openProblem();
    void removeProject();
};

void TestProjectMerger::mergingTwoCopiesKeepsOneOfEach()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx")));
    QVERIFY(QFile::copy(files.path(QStringLiteral("a.bzx")), files.path(QStringLiteral("b.bzx"))));

    ProjectMerger merger;
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    QVERIFY(merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QString()));

    const QString m = QStringLiteral("m.bzx");
    const QList<QPair<QString, int>> expected{
        {QStringLiteral("tbl_source"), 2}, {QStringLiteral("tbl_question_answer"), 2},
        {QStringLiteral("tbl_zelbi"), 2}, {QStringLiteral("tbl_question"), 2},
        {QStringLiteral("tbl_source_metadata_key"), 1}, {QStringLiteral("tbl_source_metadata_value"), 2},
        {QStringLiteral("tbl_source_metadata"), 2}, {QStringLiteral("tbl_level"), 1},
        {QStringLiteral("tbl_level_zelbi"), 2}, {QStringLiteral("tbl_zelbi_shortcut_key"), 1},
        {QStringLiteral("tbl_highlight"), 2}, {QStringLiteral("tbl_memo"), 1},
    };
    for (const auto &table : expected)
        QVERIFY2(count(files, m, table.first) == table.second, qPrintable(table.first));
    QCOMPARE(danglingReferences(files, m), QStringList());
    // The master's ids run from 1 in list order.
    QCOMPARE(texts(files, m, QStringLiteral("SELECT sourceId || title FROM tbl_source ORDER BY 1")),
             (QStringList{QStringLiteral("1Interview A"), QStringLiteral("2Interview B")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT zelbiId || title || parentZelbiId FROM tbl_zelbi ORDER BY 1")),
             (QStringList{QStringLiteral("1Trust-1"), QStringLiteral("2Doubt1")}));
    // The two copies of the memo are one, on the master's source.
    QCOMPARE(texts(files, m, QStringLiteral("SELECT DISTINCT sourceId FROM tbl_memo")), QStringList{QStringLiteral("1")});
    // The files merged from are not changed.
    QCOMPARE(count(files, QStringLiteral("a.bzx"), QStringLiteral("tbl_memo")), 1);
    QCOMPARE(texts(files, QStringLiteral("a.bzx"), QStringLiteral("SELECT sourceId FROM tbl_source ORDER BY 1")),
             (QStringList{QStringLiteral("3"), QStringLiteral("7")}));
}

// Inputs on read-only media: merged as from any other place, and left byte for byte as
// they were, times included; the copies read in their place are gone afterwards.
void TestProjectMerger::mergeFromReadOnlyInputs()
{
    ProjectFiles files;
    QVERIFY(QDir().mkpath(files.path(QStringLiteral("media"))));
    const QString a = QStringLiteral("media/a.bzx");
    const QString b = QStringLiteral("media/b.bzx");
    QVERIFY(files.createFull(a));
    QVERIFY(createFurther(files, b, QStringLiteral("Interview C"), QStringLiteral("Quite well.")));
    // The same inputs where they could be written, for the expected result.
    QVERIFY(QFile::copy(files.path(a), files.path(QStringLiteral("a.bzx"))));
    QVERIFY(QFile::copy(files.path(b), files.path(QStringLiteral("b.bzx"))));
    for (const QString &name : {a, b}) {
        QFile file(files.path(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }
    // A temporary folder of this test's own, so other tests' work files do not show.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    QVERIFY(QDir().mkpath(files.path(QStringLiteral("tmp"))));
    qputenv("TMPDIR", QFile::encodeName(files.path(QStringLiteral("tmp"))));
    const auto restoreTemp = qScopeGuard([&oldTemp] { qputenv("TMPDIR", oldTemp); });
    ReadOnlyPlace fileA(files.path(a));
    ReadOnlyPlace fileB(files.path(b));
    ReadOnlyPlace media(files.path(QStringLiteral("media")));
    if (!fileA.isReadOnly() || !fileB.isReadOnly() || !media.isReadOnly())
        QSKIP("This platform offers no way to make a place read-only for this user");
    const QByteArray bytesA = files.bytes(a);
    const QByteArray bytesB = files.bytes(b);
    const QDateTime timeA = files.modified(a);
    const QDateTime timeB = files.modified(b);

    ProjectMerger merger;
    QVERIFY(merger.tryProjectPassword(QStringLiteral("a"), files.path(a), QString()));
    QVERIFY(merger.tryProjectSingleQuestion(QStringLiteral("a"), files.path(a), true));
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(a), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(b), QString()));
    QVERIFY(merger.merge(QStringLiteral("m"), files.path(QStringLiteral("m.bzx")), QString()));
    merger.clearMerger();

    ProjectMerger writable;
    QVERIFY(writable.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(writable.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    QVERIFY(writable.merge(QStringLiteral("w"), files.path(QStringLiteral("w.bzx")), QString()));
    for (const QString &table : {QStringLiteral("tbl_source"), QStringLiteral("tbl_question_answer"),
                                 QStringLiteral("tbl_zelbi"), QStringLiteral("tbl_highlight"),
                                 QStringLiteral("tbl_memo"), QStringLiteral("tbl_source_metadata")}) {
        const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
        QCOMPARE(files.rows(QStringLiteral("m.bzx"), select), files.rows(QStringLiteral("w.bzx"), select));
    }
    QCOMPARE(count(files, QStringLiteral("m.bzx"), QStringLiteral("tbl_source")), 3);

    QCOMPARE(files.bytes(a), bytesA);
    QCOMPARE(files.bytes(b), bytesB);
    QCOMPARE(files.modified(a), timeA);
    QCOMPARE(files.modified(b), timeB);
    QCOMPARE(QDir(files.path(QStringLiteral("media"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("a.bzx"), QStringLiteral("b.bzx")}));
    writable.clearMerger();
    QCOMPARE(QDir(files.path(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList());
}

void TestProjectMerger::mergingThreeProjects()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx")));
    QVERIFY(createFurther(files, QStringLiteral("b.bzx"), QStringLiteral("Interview C"), QStringLiteral("Quite well.")));
    QVERIFY(createFurther(files, QStringLiteral("c.bzx"), QStringLiteral("Interview A"),
                          QStringLiteral("Entirely different words here.")));

    ProjectMerger merger;
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("c"), files.path(QStringLiteral("c.bzx")), QString()));
    QVERIFY(merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QString()));

    const QString m = QStringLiteral("m.bzx");
    QCOMPARE(danglingReferences(files, m), QStringList());
    QCOMPARE(texts(files, m, QStringLiteral("SELECT sourceId || ':' || title FROM tbl_source ORDER BY sourceId")),
             (QStringList{QStringLiteral("1:Interview A"), QStringLiteral("2:Interview B"),
                          QStringLiteral("3:Interview C"), QStringLiteral("4:Interview A (1)")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT question FROM tbl_question ORDER BY questionId")),
             (QStringList{QStringLiteral("Why?"), QStringLiteral("How?"), QStringLiteral("When?")}));
    // One zelbi per title; "Trust" keeps the master's colour and description.
    QCOMPARE(texts(files, m, QStringLiteral("SELECT title FROM tbl_zelbi ORDER BY zelbiId")),
             (QStringList{QStringLiteral("Trust"), QStringLiteral("Doubt"), QStringLiteral("New"),
                          QStringLiteral("Child")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT description FROM tbl_zelbi WHERE title='Trust'")),
             QStringList{QStringLiteral("about trust")});
    QCOMPARE(texts(files, m, QStringLiteral("SELECT p.title FROM tbl_zelbi c JOIN tbl_zelbi p ON p.zelbiId = c.parentZelbiId"
                                            " WHERE c.title='Child'")),
             QStringList{QStringLiteral("New")});
    // Both highlights of the two "New" zelbis of each further project end on the one "New".
    QCOMPARE(texts(files, m, QStringLiteral("SELECT s.title || ' ' || h.start FROM tbl_highlight h"
                                            " JOIN tbl_zelbi z ON z.zelbiId = h.zelbiId"
                                            " JOIN tbl_source s ON s.sourceId = h.sourceId"
                                            " WHERE z.title='New' ORDER BY 1")),
             (QStringList{QStringLiteral("Interview A (1) 0"), QStringLiteral("Interview A (1) 10"),
                          QStringLiteral("Interview C 0"), QStringLiteral("Interview C 10")}));
    // Keys and values by name; links keep to values of their own key.
    QCOMPARE(texts(files, m, QStringLiteral("SELECT key FROM tbl_source_metadata_key ORDER BY keyId")),
             (QStringList{QStringLiteral("Age"), QStringLiteral("Place")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT k.key || '=' || v.value FROM tbl_source_metadata_value v"
                                            " JOIN tbl_source_metadata_key k ON k.keyId = v.keyId ORDER BY 1")),
             (QStringList{QStringLiteral("Age=30"), QStringLiteral("Age=40"), QStringLiteral("Age=50"),
                          QStringLiteral("Place=Town")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT s.title || ' ' || k.key || '=' || v.value FROM tbl_source_metadata l"
                                            " JOIN tbl_source s ON s.sourceId = l.sourceId"
                                            " JOIN tbl_source_metadata_key k ON k.keyId = l.keyId"
                                            " JOIN tbl_source_metadata_value v ON v.valueId = l.valueId ORDER BY 1")),
             (QStringList{QStringLiteral("Interview A (1) Age=50"), QStringLiteral("Interview A (1) Place=Town"),
                          QStringLiteral("Interview A Age=30"), QStringLiteral("Interview B Age=40"),
                          QStringLiteral("Interview C Age=50"), QStringLiteral("Interview C Place=Town")}));
    // Groups by title; the links of "Trust" and "New" follow.
    QCOMPARE(texts(files, m, QStringLiteral("SELECT levelDescription FROM tbl_level ORDER BY level")),
             (QStringList{QStringLiteral("Feelings"), QStringLiteral("Other")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT g.levelDescription || ' ' || z.title FROM tbl_level_zelbi l"
                                            " JOIN tbl_level g ON g.level = l.level"
                                            " JOIN tbl_zelbi z ON z.zelbiId = l.zelbiId ORDER BY 1")),
             (QStringList{QStringLiteral("Feelings Doubt"), QStringLiteral("Feelings Trust"),
                          QStringLiteral("Other New")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT k.shortcutKey || ' ' || z.title FROM tbl_zelbi_shortcut_key k"
                                            " JOIN tbl_zelbi z ON z.zelbiId = k.zelbiId ORDER BY 1")),
             (QStringList{QStringLiteral("Ctrl+1 Doubt"), QStringLiteral("Ctrl+2 New")}));
    QCOMPARE(count(files, m, QStringLiteral("tbl_question_answer")), 6);
    QCOMPARE(count(files, m, QStringLiteral("tbl_memo")), 3);
}

void TestProjectMerger::duplicatesWithinAFurtherProject()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx")));
    QVERIFY(files.create(QStringLiteral("b.bzx")));
    // Two questions of one text, two keys of one name, two groups of one title (one the
    // master's, one new), each with something that refers to it.
    QVERIFY(files.exec(QStringLiteral("b.bzx"), QStringLiteral(
        "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'Other', 'doc', 'x', 1);\n"
        "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'How?', 1), (2, 'How?', 2);\n"
        "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp) VALUES"
        " (1, 1, 1, 'x', 'one', 1), (2, 2, 1, 'x', 'two', 1);\n"
        "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice) VALUES (1, 'Age', 0), (2, 'Age', 0);\n"
        "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, '70'), (2, 2, '80');\n"
        "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
        " (1, 1, 2, 2, 'x', 1);\n"
        "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y) VALUES"
        " (1, -1, '#000000', 'Z1', '', 1, 'x', 1, 1), (2, -1, '#000000', 'Z2', '', 1, 'x', 1, 1),"
        " (3, -1, '#000000', 'Z3', '', 1, 'x', 1, 1), (4, -1, '#000000', 'Z4', '', 1, 'x', 1, 1);\n"
        "INSERT INTO tbl_level (level, levelDescription) VALUES (1, 'Feelings'), (2, 'Feelings'), (3, 'Late'),"
        " (4, 'Late');\n"
        "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 1, 1), (2, 2, 2), (3, 3, 3), (4, 4, 4)")));

    ProjectMerger merger;
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    QVERIFY(merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QString()));

    const QString m = QStringLiteral("m.bzx");
    QCOMPARE(danglingReferences(files, m), QStringList());
    QCOMPARE(texts(files, m, QStringLiteral("SELECT q.question || ' ' || a.answer FROM tbl_question_answer a"
                                            " JOIN tbl_question q ON q.questionId = a.questionId"
                                            " JOIN tbl_source s ON s.sourceId = a.sourceId WHERE s.title='Other' ORDER BY 1")),
             (QStringList{QStringLiteral("How? one"), QStringLiteral("How? two")}));
    QCOMPARE(texts(files, m, QStringLiteral("SELECT key FROM tbl_source_metadata_key")), QStringList{QStringLiteral("Age")});
    QCOMPARE(texts(files, m, QStringLiteral("SELECT g.levelDescription || ' ' || z.title FROM tbl_level_zelbi l"
                                            " JOIN tbl_level g ON g.level = l.level"
                                            " JOIN tbl_zelbi z ON z.zelbiId = l.zelbiId WHERE z.title LIKE 'Z%' ORDER BY 1")),
             (QStringList{QStringLiteral("Feelings Z1"), QStringLiteral("Feelings Z2"), QStringLiteral("Late Z3"),
                          QStringLiteral("Late Z4")}));
    QCOMPARE(count(files, m, QStringLiteral("tbl_level")), 2);
}

void TestProjectMerger::foldKeepsEveryRow_data()
{
    QTest::addColumn<QString>("masterSql");
    QTest::addColumn<QString>("otherSql");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("expected");

    const QString masterBase = QStringLiteral(
        "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'M', 'doc', 'm', 1);\n"
        "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Why?', 1);\n"
        "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
        " VALUES (1, 1, 1, 'm', 'master text', 1);\n");
    const QString zelbi = QStringLiteral(
        "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y)"
        " VALUES (1, -1, '#000000', 'Z', '', 1, 'o', 1, 1);\n");

    QTest::newRow("groups matched by title, one new")
        << masterBase + QStringLiteral(
               "INSERT INTO tbl_level (level, levelDescription) VALUES (1, 'G1'), (2, 'G2'), (3, 'R'), (4, 'P');\n"
               "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y)"
               " VALUES (1, -1, '#000000', 'Base', '', 1, 'm', 1, 1);\n"
               "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 1, 1)")
        << zelbi + QStringLiteral(
               "INSERT INTO tbl_level (level, levelDescription) VALUES (1, 'P'), (2, 'R'), (3, 'U');\n"
               "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 1, 1), (2, 3, 1)")
        << QStringLiteral("SELECT g.level || ' ' || g.levelDescription || ' ' || z.title FROM tbl_level_zelbi l"
                          " JOIN tbl_level g ON g.level = l.level JOIN tbl_zelbi z ON z.zelbiId = l.zelbiId ORDER BY 1")
        << QStringList{QStringLiteral("1 G1 Base"), QStringLiteral("4 P Z"), QStringLiteral("5 U Z")};

    QTest::newRow("two sources of one title")
        << masterBase
        << zelbi + QStringLiteral(
               "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'Dup', 'doc', 'o', 1),"
               " (2, 'Dup', 'doc', 'o', 2);\n"
               "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Why?', 1);\n"
               "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
               " VALUES (1, 1, 1, 'o', 'first text', 1), (2, 1, 2, 'o', '', 1);\n"
               "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
               " VALUES (1, 1, 1, 1, 0, 5, 'o', 1);\n"
               "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, author, timestamp)"
               " VALUES (1, 1, 1, 'on first', 0, 1, 'o', 1), (2, 2, 1, 'on second', 0, 0, 'o', 1)")
        << QStringLiteral("SELECT (SELECT group_concat(answer) FROM tbl_question_answer a WHERE a.sourceId = s.sourceId)"
                          " || '/' || (SELECT COUNT(*) FROM tbl_highlight h WHERE h.sourceId = s.sourceId)"
                          " || '/' || (SELECT group_concat(content) FROM tbl_memo m WHERE m.sourceId = s.sourceId)"
                          " FROM tbl_source s WHERE s.title = 'Dup' ORDER BY s.sourceId")
        << QStringList{QStringLiteral("first text/1/on first"), QStringLiteral("/0/on second")};

    QTest::newRow("two questions of one text")
        << masterBase
        << zelbi + QStringLiteral(
               "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'S', 'doc', 'o', 1);\n"
               "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Why?', 1), (2, 'Why?', 2);\n"
               "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
               " VALUES (1, 1, 1, 'o', 'first', 1), (2, 2, 1, 'o', 'second', 1);\n"
               "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
               " VALUES (1, 1, 1, 1, 0, 3, 'o', 1), (2, 1, 1, 2, 0, 3, 'o', 1);\n"
               "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, author, timestamp)"
               " VALUES (1, 1, 2, 'on second', 0, 2, 'o', 1)")
        << QStringLiteral("SELECT a.answer || ' ' || a.questionId"
                          " || ' ' || (SELECT COUNT(*) FROM tbl_highlight h WHERE h.sourceId = a.sourceId"
                          " AND h.questionId = a.questionId)"
                          " || ' ' || (SELECT COUNT(*) FROM tbl_memo m WHERE m.sourceId = a.sourceId"
                          " AND m.questionId = a.questionId) FROM tbl_question_answer a ORDER BY 1")
        << QStringList{QStringLiteral("first 1 1 0"), QStringLiteral("master text 1 0 0"),
                       QStringLiteral("second 2 1 1")};

    QTest::newRow("one value text under two keys")
        << masterBase + QStringLiteral(
               "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice) VALUES (1, 'K2', 0);\n"
               "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'Yes');\n"
               "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp)"
               " VALUES (1, 1, 1, 1, 'm', 1)")
        << QStringLiteral(
               "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'S', 'doc', 'o', 1);\n"
               "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice) VALUES (1, 'K1', 0), (2, 'K2', 0);\n"
               "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'Yes'), (2, 2, 'Yes');\n"
               "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp)"
               " VALUES (1, 1, 1, 1, 'o', 1), (2, 1, 2, 2, 'o', 1)")
        << QStringLiteral("SELECT v.valueId || ' ' || k.key || '=' || v.value FROM tbl_source_metadata_value v"
                          " JOIN tbl_source_metadata_key k ON k.keyId = v.keyId ORDER BY 1")
        << QStringList{QStringLiteral("1 K2=Yes"), QStringLiteral("2 K1=Yes")};

    QTest::newRow("several values of a multiple-choice key")
        << masterBase + QStringLiteral(
               "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice) VALUES (1, 'Topics', 1);\n"
               "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'A');\n"
               "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp)"
               " VALUES (1, 1, 1, 1, 'm', 1)")
        << QStringLiteral(
               "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'M', 'doc', 'o', 1),"
               " (2, 'S', 'doc', 'o', 1);\n"
               "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Why?', 1);\n"
               "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
               " VALUES (1, 1, 1, 'o', 'master text', 1);\n"
               "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice) VALUES (1, 'Topics', 1);\n"
               "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'B'), (2, 1, 'A');\n"
               "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp)"
               " VALUES (1, 2, 1, 2, 'o', 1), (2, 2, 1, 1, 'o', 1), (3, 1, 1, 1, 'o', 1), (4, 1, 1, 2, 'o', 1)")
        << QStringLiteral("SELECT s.title || ' ' || v.value FROM tbl_source_metadata l"
                          " JOIN tbl_source s ON s.sourceId = l.sourceId"
                          " JOIN tbl_source_metadata_value v ON v.valueId = l.valueId ORDER BY 1")
        << QStringList{QStringLiteral("M A"), QStringLiteral("M B"), QStringLiteral("S A"), QStringLiteral("S B")};

    QTest::newRow("spans of two questions that would overlap")
        << masterBase
        << zelbi + QStringLiteral(
               "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'S', 'doc', 'o', 1);\n"
               "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Q1', 1), (2, 'Q2', 2);\n"
               "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
               " VALUES (1, 1, 1, 'o', 'alpha beta', 1), (2, 2, 1, 'o', 'gamma delta', 1);\n"
               "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
               " VALUES (1, 1, 1, 1, 0, 5, 'o', 1), (2, 1, 1, 2, 3, 5, 'o', 1), (3, 1, 1, 2, 8, 2, 'o', 1)")
        << QStringLiteral("SELECT q.question || ' ' || h.start || ' ' || h.length FROM tbl_highlight h"
                          " JOIN tbl_question q ON q.questionId = h.questionId ORDER BY 1")
        << QStringList{QStringLiteral("Q1 0 5"), QStringLiteral("Q2 3 7")};
}

void TestProjectMerger::foldKeepsEveryRow()
{
    QFETCH(QString, masterSql);
    QFETCH(QString, otherSql);
    QFETCH(QString, select);
    QFETCH(QStringList, expected);
    ProjectFiles files;
    const QString a = QStringLiteral("a.bzx");
    const QString b = QStringLiteral("b.bzx");
    const QString m = QStringLiteral("m.bzx");
    QVERIFY(files.create(a) && files.exec(a, masterSql));
    QVERIFY(files.create(b) && files.exec(b, otherSql));

    ProjectMerger merger;
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(a), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(b), QString()));
    QVERIFY(merger.merge(m, files.path(m), QString()));

    QCOMPARE(danglingReferences(files, m), QStringList());
    QCOMPARE(missingFromMerge(files, a, m), QStringList());
    QCOMPARE(missingFromMerge(files, b, m), QStringList());
    // One answer per source and question, whatever the inputs' question texts.
    QCOMPARE(files.column(m, QStringLiteral("SELECT sourceId FROM tbl_question_answer GROUP BY sourceId, questionId"
                                            " HAVING COUNT(*) > 1")),
             QVariantList());
    QCOMPARE(texts(files, m, select), expected);
}

void TestProjectMerger::sourceOfTheSameTitle_data()
{
    QTest::addColumn<QString>("masterText");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("answers");
    const QString text = QStringLiteral("We talked for an hour about the town and its people, and then we left.");
    QTest::newRow("same text: dropped") << text << text << QStringList{QStringLiteral("Talk")} << 2;
    QTest::newRow("other longer: added")
        << text << text + QStringLiteral(" More.") << QStringList{QStringLiteral("Talk"), QStringLiteral("Talk (1)")} << 4;
    QTest::newRow("master longer: dropped") << text + QStringLiteral(" More.") << text << QStringList{QStringLiteral("Talk")}
                                            << 2;
    QTest::newRow("different: added") << text << QStringLiteral("Nothing alike at all, not a single thing the same here.")
                                      << QStringList{QStringLiteral("Talk"), QStringLiteral("Talk (1)")} << 4;
}

void TestProjectMerger::sourceOfTheSameTitle()
{
    QFETCH(QString, masterText);
    QFETCH(QString, otherText);
    QFETCH(QStringList, titles);
    QFETCH(int, answers);
    ProjectFiles files;
    QVERIFY(createFurther(files, QStringLiteral("a.bzx"), QStringLiteral("Talk"), masterText));
    QVERIFY(createFurther(files, QStringLiteral("b.bzx"), QStringLiteral("Talk"), otherText));

    ProjectMerger merger;
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    QVERIFY(merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QString()));

    const QString m = QStringLiteral("m.bzx");
    QCOMPARE(texts(files, m, QStringLiteral("SELECT title FROM tbl_source ORDER BY sourceId")), titles);
    QCOMPARE(count(files, m, QStringLiteral("tbl_question_answer")), answers);
    QCOMPARE(danglingReferences(files, m), QStringList());
    if (titles.size() == 1) {
        // The dropped source's highlights fold into the master's, except the one on the second
        // "New": the master keeps its own two zelbis of that title, and the further project's
        // both become the first. Its memo is the master's own (same note on the same words).
        QCOMPARE(count(files, m, QStringLiteral("tbl_highlight")), 4);
        QCOMPARE(count(files, m, QStringLiteral("tbl_memo")), 1);
    }
}

void TestProjectMerger::codingsKeepTheirWords_data()
{
    QTest::addColumn<QString>("masterText");
    QTest::addColumn<QStringList>("masterCodings");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<QStringList>("otherCodings");
    // The sources the merged file holds, and its memos; -1 where the row leaves it open.
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("memos");

    QString sentences;
    for (int i = 1; i <= 40; ++i)
        sentences += QStringLiteral("This is sentence %1 of the talk. ").arg(i, 2, 10, QLatin1Char('0'));
    const QString otherText = sentences + QStringLiteral("Then we left.");
    const QString masterText = sentences + QStringLiteral("Then we quietly left.");
    const int left = otherText.lastIndexOf(QStringLiteral("left."));
    QTest::newRow("a word typed before the coded words")
            << masterText << QStringList{QStringLiteral("highlight|Calm|%1|7").arg(masterText.indexOf(QStringLiteral("quietly")))}
            << otherText
            << QStringList{QStringLiteral("highlight|Leaving|%1|5").arg(left), QStringLiteral("memo|the end|%1|5").arg(left),
                           QStringLiteral("highlight|Opening|0|4")}
            << 1 << 1;
    const QString home = sentences + QStringLiteral("Then we left home.");
    const QString town = sentences + QStringLiteral("Then we left town.");
    QTest::newRow("coded words changed: the further source stays apart")
            << home << QStringList{} << town
            << QStringList{QStringLiteral("highlight|Place|%1|4").arg(town.lastIndexOf(QStringLiteral("town"))),
                           QStringLiteral("highlight|Opening|0|4")}
            << 2 << 0;
    const QString insideCoding = sentences + QStringLiteral("Then we very quietly left.");
    QTest::newRow("a word typed inside the coded words: the further source stays apart")
            << insideCoding << QStringList{} << masterText
            << QStringList{QStringLiteral("memo|how|%1|16").arg(masterText.indexOf(QStringLiteral("we quietly left.")))} << 2 << 1;
    const QString same = QString::fromUtf8("We <b>met</b> in Zürich\tat noon.\n😀 A <i>good</i> day.");
    const QStringList codings{QStringLiteral("highlight|Meeting|3|3"), QStringLiteral("memo|where|10|6"),
                              QStringLiteral("memo|when|17|8"), QStringLiteral("highlight|Mood|26|14")};
    QTest::newRow("two copies: one memo of each") << same << codings << same << codings << 1 << 2;
    QTest::newRow("a coding past the end of its text does not keep the copy apart")
            << same << QStringList{} << same << QStringList{QStringLiteral("highlight|Lost|1000|4")} << 1 << 0;

    // Generated talks: the further project's text, and the master's with words typed,
    // removed or replaced near its end, then made the longer one.
    for (quint32 seed = 1; seed <= 16; ++seed) {
        CodedTextGenerator generator(seed);
        CodedTextGenerator::Text other = generator.text(150);
        CodedTextGenerator::Text master = other;
        for (int edit = 0; edit < 3; ++edit)
            generator.editNearEnd(master, 0.04);
        while (AnswerMarkupLoader::shownText(master.markup()).size() <= other.shown().size())
            master.tokens.append({QStringLiteral(" ") + generator.word(), false, false});
        const QStringList otherCodings = CodedProjects::codings(QStringLiteral("highlight"), QStringLiteral("theirs"), generator.spans(other, 10))
                + CodedProjects::codings(QStringLiteral("memo"), QStringLiteral("their note"), generator.spans(other, 4));
        const QStringList masterCodings = CodedProjects::codings(QStringLiteral("highlight"), QStringLiteral("ours"), generator.spans(master, 4));
        QTest::addRow("generated, seed %u", seed) << master.markup() << masterCodings << other.markup() << otherCodings << -1 << -1;
    }
}

void TestProjectMerger::codingsKeepTheirWords()
{
    QFETCH(QString, masterText);
    QFETCH(QStringList, masterCodings);
    QFETCH(QString, otherText);
    QFETCH(QStringList, otherCodings);
    QFETCH(int, sources);
    QFETCH(int, memos);
    ProjectFiles files;
    const QString a = QStringLiteral("a.bzx");
    const QString b = QStringLiteral("b.bzx");
    const QString m = QStringLiteral("m.bzx");
    QVERIFY(CodedProjects::create(files, a, {masterText}, masterCodings));
    QVERIFY(CodedProjects::create(files, b, {otherText}, otherCodings));
    const CoveredText::Spans before = CodedProjects::covered(files, a) + CodedProjects::covered(files, b);

    ProjectMerger merger;
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(a), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(b), QString()));
    QVERIFY(merger.merge(m, files.path(m), QString()));

    QCOMPARE(danglingReferences(files, m), QStringList());
    const QStringList differences = CoveredText::differences(before, CodedProjects::covered(files, m));
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    if (sources >= 0)
        QCOMPARE(count(files, m, QStringLiteral("tbl_source")), sources);
    if (memos >= 0)
        QCOMPARE(count(files, m, QStringLiteral("tbl_memo")), memos);
}

void TestProjectMerger::mergedFileTakesThePassword()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx"), QStringLiteral("first")));
    QVERIFY(createFurther(files, QStringLiteral("b.bzx"), QStringLiteral("Interview C"), QStringLiteral("Quite well.")));

    ProjectMerger merger;
    QVERIFY(!merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QStringLiteral("wrong")));
    QVERIFY(!merger.master());
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QStringLiteral("first")));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    QVERIFY(merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QStringLiteral("merged")));
    merger.clearMerger();

    Project withoutPassword(QStringLiteral("m"));
    QVERIFY(!withoutPassword.load(QUrl::fromLocalFile(files.path(QStringLiteral("m.bzx"))), QString()));
    Project project(QStringLiteral("m"));
    QVERIFY(project.load(QUrl::fromLocalFile(files.path(QStringLiteral("m.bzx"))), QStringLiteral("merged")));
    QStringList answers;
    for (const QuestionAnswer &answer : project.answers())
        answers.append(answer.answer());
    answers.sort();
    QCOMPARE(answers, (QStringList{QStringLiteral("Because we trust them."), QStringLiteral("Quite well."),
                                   QStringLiteral("Slowly, with doubt."), QStringLiteral("Soon.")}));
}

void TestProjectMerger::mergeRefusals()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx")));
    QVERIFY(files.createFull(QStringLiteral("b.bzx")));
    ProjectMerger merger;
    QVERIFY(!merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QString()));
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(!merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));

    const QByteArray before = [&] {
        QFile file(files.path(QStringLiteral("b.bzx")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(merger.exists(files.path(QStringLiteral("b.bzx"))));
    QVERIFY(!merger.merge(QStringLiteral("b.bzx"), files.path(QStringLiteral("b.bzx")), QString()));
    QFile file(files.path(QStringLiteral("b.bzx")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QVERIFY(!QFileInfo::exists(files.path(QStringLiteral("m.bzx"))));
}

void TestProjectMerger::failedMergeLeavesNoTarget()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx")));
    QVERIFY(files.createFull(QStringLiteral("b.bzx")));
    ProjectMerger merger;
    QVERIFY(merger.setMaster(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    // A second key of the same text cannot be inserted, so the write fails part-way.
    merger.master()->addShortcutKey(merger.master()->shortcutKeys().first());

    QVERIFY(!merger.merge(QStringLiteral("m.bzx"), files.path(QStringLiteral("m.bzx")), QString()));
    QCOMPARE(QDir(files.path(QString())).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("a.bzx"), QStringLiteral("b.bzx")}));

    // The projects in memory are merged already: a second attempt would double them.
    merger.master()->shortcutKeys().removeLast();
    QVERIFY(!merger.merge(QStringLiteral("n.bzx"), files.path(QStringLiteral("n.bzx")), QString()));
    QVERIFY(!QFileInfo::exists(files.path(QStringLiteral("n.bzx"))));
}

void TestProjectMerger::probing()
{
    ProjectFiles files;
    QVERIFY(files.create(QStringLiteral("multi.bzx"), false));
    QVERIFY(files.create(QStringLiteral("multi2.bzx"), false));
    QVERIFY(files.create(QStringLiteral("single.bzx"), true));
    QVERIFY(files.create(QStringLiteral("locked.bzx"), false, QStringLiteral("pw")));
    ProjectMerger merger;

    QVERIFY(!merger.tryProjectSingleQuestion(QStringLiteral("m"), files.path(QStringLiteral("multi.bzx")), false));
    QVERIFY(merger.tryProjectSingleQuestion(QStringLiteral("m"), files.path(QStringLiteral("multi.bzx")), true));
    QVERIFY(!merger.tryProjectSingleQuestion(QStringLiteral("x"), files.path(QStringLiteral("missing.bzx")), true));
    QVERIFY(merger.setMaster(QStringLiteral("m"), files.path(QStringLiteral("multi.bzx")), QString()));
    QVERIFY(merger.tryProjectSingleQuestion(QStringLiteral("m2"), files.path(QStringLiteral("multi2.bzx")), false));
    QVERIFY(!merger.tryProjectSingleQuestion(QStringLiteral("s"), files.path(QStringLiteral("single.bzx")), false));
    QVERIFY(merger.tryProjectSingleQuestion(QStringLiteral("s"), files.path(QStringLiteral("single.bzx")), true));
    QVERIFY(merger.addProject(QStringLiteral("m2"), files.path(QStringLiteral("multi2.bzx")), QString()));
    QVERIFY(!merger.tryProjectSingleQuestion(QStringLiteral("s"), files.path(QStringLiteral("single.bzx")), true));

    QVERIFY(merger.tryProjectPassword(QStringLiteral("l"), files.path(QStringLiteral("locked.bzx")), QStringLiteral("pw")));
    QVERIFY(!merger.tryProjectPassword(QStringLiteral("l"), files.path(QStringLiteral("locked.bzx")), QStringLiteral("no")));
    QVERIFY(!merger.tryProjectPassword(QStringLiteral("l"), files.path(QStringLiteral("locked.bzx")), QString()));
    QVERIFY(merger.tryProjectPassword(QStringLiteral("m"), files.path(QStringLiteral("multi2.bzx")), QString()));
    QVERIFY(!merger.tryProjectPassword(QStringLiteral("x"), files.path(QStringLiteral("missing.bzx")), QString()));
    QVERIFY(!QFileInfo::exists(files.path(QStringLiteral("missing.bzx"))));
}

void TestProjectMerger::openProblem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    QTest::newRow("project") << "project" << "";
    QTest::newRow("protected project") << "protected" << "";
    QTest::newRow("missing") << "missing" << "File does not exist.";
    QTest::newRow("folder") << "folder" << "File does not exist.";
    QTest::newRow("text file") << "text" << "File is not a Velkaro project.";
    QTest::newRow("empty file") << "empty" << "File is empty: it holds no project.";
    QTest::newRow("another program's database") << "foreign" << "File is not a Velkaro project.";
}

void TestProjectMerger::openProblem()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    ProjectFiles files;
    const QString path = files.path(QStringLiteral("probe.bzx"));
    if (kind == QLatin1String("project") || kind == QLatin1String("protected")) {
        QVERIFY(files.create(QStringLiteral("probe.bzx"), false,
                             kind == QLatin1String("protected") ? QStringLiteral("pw") : QString()));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("foreign")) {
        QVERIFY(files.exec(QStringLiteral("probe.bzx"), QStringLiteral("CREATE TABLE notes (body TEXT)")));
    } else if (kind != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            file.write("Not a database at all.\n");
    }
    const auto digest = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = digest();

    ProjectMerger merger;
    QCOMPARE(merger.openProblem(path), problem);
    QCOMPARE(digest(), before);
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
}

void TestProjectMerger::removeProject()
{
    ProjectFiles files;
    QVERIFY(files.createFull(QStringLiteral("a.bzx")));
    QVERIFY(files.createFull(QStringLiteral("b.bzx")));
    ProjectMerger merger;
    QVERIFY(merger.addProject(QStringLiteral("a"), files.path(QStringLiteral("a.bzx")), QString()));
    QVERIFY(merger.addProject(QStringLiteral("b"), files.path(QStringLiteral("b.bzx")), QString()));
    QVERIFY(!merger.removeProject(files.path(QStringLiteral("c.bzx"))));
    QVERIFY(merger.removeProject(files.path(QStringLiteral("a.bzx"))));
    QCOMPARE(merger.projectCount(), 1);
    QVERIFY(merger.compareAllSourceByName().isEmpty());
}

QTEST_GUILESS_MAIN(TestProjectMerger)
#include "tst_projectmerger.moc"
