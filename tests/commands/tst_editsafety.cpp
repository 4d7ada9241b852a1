#include "bzxfile.h"
#include "highlight.h"
#include "idmanager.h"
#include "importprojectfixture.h"
#include "projectconnections.h"
#include "projectmodelrows.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"
#include "spanprojectfixture.h"
#include "transposedcsvimportmodel.h"
#include "undomanager.h"
#include "zelbi.h"

#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

// Every edit ends whole or not at all, whatever happens while it runs: the project closed,
// replaced or copied, more edits asked for, the file locked by another program, the disk
// full, ids taken. Each case checks the file afterwards, read on a connection of its own.

namespace {

// The rows the cases look at, one line per row ("table|values"), sorted.
QStringList dump(const QString &path)
{
    static int sequence = 0;
    const QString name = QStringLiteral("edit-safety-dump-%1").arg(++sequence);
    QStringList lines;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open ") + path};
        const QStringList queries{
                QStringLiteral("SELECT 'zelbi', CAST(zelbiId AS TEXT), title FROM tbl_zelbi"),
                QStringLiteral("SELECT 'highlight', zelbiId, start, length FROM tbl_highlight"),
                QStringLiteral("SELECT 'source', title FROM tbl_source"),
                QStringLiteral("SELECT 'question', question FROM tbl_question"),
                QStringLiteral("SELECT 'answer', s.title, a.answer FROM tbl_question_answer a "
                               "JOIN tbl_source s ON s.sourceId = a.sourceId"),
                QStringLiteral("SELECT 'lock', value FROM tbl_preference WHERE key = '___db_open_lock'"),
        };
        for (const QString &sql : queries) {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                lines << QStringLiteral("failed: ") + sql;
                continue;
            }
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of one table in a dump, to keep the expectations short.
QStringList linesOf(const QStringList &lines, const QString &table)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(table + QLatin1Char('|')))
            found << line;
    }
    return found;
}

int countOf(const QStringList &lines, const QString &table)
{
    return linesOf(lines, table).size();
}

// Another program holding the file's write lock (or, exclusive, every lock) on a
// connection of its own, for a while.
class LockHolder
{
public:
    LockHolder(const QString &path, const QString &begin, int holdMs)
    {
        m_thread.reset(QThread::create([this, path, begin, holdMs] {
            const QString name = QStringLiteral("edit-safety-lock");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
                m_locked = db.open() && QSqlQuery(db).exec(begin);
                m_taken.release();
                if (m_locked) {
                    // The lock is held for its time, then given up.
                    QThread::msleep(holdMs);
                    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                }
            }
            QSqlDatabase::removeDatabase(name);
        }));
        m_thread->start();
    }
    ~LockHolder() { m_thread->wait(); }
    bool waitUntilTaken()
    {
        return m_taken.tryAcquire(1, 30000) && m_locked;
    }
    bool waitUntilReleased() { return m_thread->wait(60000); }

private:
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_taken;
    bool m_locked = false;
};

enum class Edit { Merge, CodingOverTwoSpans, CsvImport };
enum class WhileRunning { Close, OpenAnother, SaveAs };

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(WhileRunning)

class TestEditSafety : public QObject
{
    Q_OBJECT

private slots:
    void projectChangeDuringALongEditWaitsForIt_data();
    void projectChangeDuringALongEditWaitsForIt();
    void editsAskedDuringAnEditLandInOrder();
    void lockedFileFailsTheWholeEdit_data();
    void lockedFileFailsTheWholeEdit();
    void newZelbiNeverReplacesARow_data();
    void newZelbiNeverReplacesARow();

private:
    static void runEdit(Edit edit, UndoManager *manager, const QString &csvPath);
};

void TestEditSafety::projectChangeDuringALongEditWaitsForIt_data()
{
    QTest::addColumn<WhileRunning>("action");
    QTest::newRow("close") << WhileRunning::Close;
    QTest::newRow("open another project") << WhileRunning::OpenAnother;
    QTest::newRow("save as") << WhileRunning::SaveAs;
}

void TestEditSafety::projectChangeDuringALongEditWaitsForIt()
{
    QFETCH(WhileRunning, action);
    ImportProjectFixture project(true);
    QVERIFY(project.isReady());
    QVERIFY(ImportProjectFixture::addLongSource(20000));
    const QString path = project.path(QStringLiteral("project.bzx"));
    const QString copy = project.path(QStringLiteral("copy.bzx"));
    BZXFile *store = ImportProjectFixture::store();

    bool busyAtAction = false;
    bool actionDone = false;
    QTimer::singleShot(0, this, [&] {
        busyAtAction = project.manager()->isBusy();
        switch (action) {
        case WhileRunning::Close:
            store->close();
            break;
        case WhileRunning::OpenAnother:
            store->openFile(project.path(QStringLiteral("other.bzx")), true, QString(), true);
            break;
        case WhileRunning::SaveAs:
            store->saveAs(copy);
            break;
        }
        actionDone = true;
    });
    project.manager()->deleteSource(1);
    QTRY_VERIFY_WITH_TIMEOUT(actionDone, 60000);
    // The action came while the delete ran, or the case shows nothing.
    QVERIFY(busyAtAction);
    store->close();
    store->waitForProjectTasks();

    // The whole delete, and the open lock given back.
    const QStringList after = dump(path);
    QCOMPARE(countOf(after, QStringLiteral("highlight")), 0);
    QCOMPARE(linesOf(after, QStringLiteral("source")), QStringList());
    QCOMPARE(linesOf(after, QStringLiteral("lock")), QStringList{QStringLiteral("lock|0")});
    if (action == WhileRunning::SaveAs) {
        const QStringList copied = dump(copy);
        QCOMPARE(countOf(copied, QStringLiteral("highlight")), 0);
        QCOMPARE(linesOf(copied, QStringLiteral("source")), QStringList());
        QCOMPARE(linesOf(copied, QStringLiteral("lock")), QStringList{QStringLiteral("lock|0")});
    }
}

void TestEditSafety::editsAskedDuringAnEditLandInOrder()
{
    // Enough for the first edit to be still running when the others are asked for; its
    // undo restores them one by one.
    constexpr int codings = 2000;
    ImportProjectFixture project(true);
    QVERIFY(project.isReady());
    QVERIFY(ImportProjectFixture::addLongSource(codings));
    const QString path = project.path(QStringLiteral("project.bzx"));
    UndoManager *manager = project.manager();

    bool busyWhenAsked = false;
    QTimer::singleShot(0, this, [&] {
        busyWhenAsked = manager->isBusy();
        Source second;
        second.setTitle(QStringLiteral("Second"));
        manager->addSource(second);
        Source third;
        third.setTitle(QStringLiteral("Third"));
        manager->addSource(third);
    });
    manager->deleteSource(1);
    QTRY_COMPARE_WITH_TIMEOUT(manager->count(), 3, 60000);
    QVERIFY(busyWhenAsked);
    QVERIFY(!manager->isBusy());

    // Both in the file after the delete, in the order asked (ids rise with it).
    QCOMPARE(ImportProjectFixture::sourceTitles(), (QStringList{"Second", "Third"}));
    QCOMPARE(countOf(dump(path), QStringLiteral("highlight")), 0);

    // Each its own undo step.
    manager->undo();
    QCOMPARE(ImportProjectFixture::sourceTitles(), QStringList{"Second"});
    manager->undo();
    QCOMPARE(ImportProjectFixture::sourceTitles(), QStringList());
    manager->undo();
    QCOMPARE(ImportProjectFixture::sourceTitles(), QStringList{"Long"});
    QCOMPARE(countOf(dump(path), QStringLiteral("highlight")), codings);
}

void TestEditSafety::runEdit(Edit edit, UndoManager *manager, const QString &csvPath)
{
    switch (edit) {
    case Edit::Merge:
        manager->mergeZelbis(1, 2, QStringLiteral("Merged"));
        break;
    case Edit::CodingOverTwoSpans:
        manager->addHighlight(SpanProjectFixture::highlight({1, 5, 25}));
        break;
    case Edit::CsvImport: {
        TransposedCSVImportModel table;
        table.openFile(QUrl::fromLocalFile(csvPath));
        manager->importSourcesFromCSV(&table);
        break;
    }
    }
}

void TestEditSafety::lockedFileFailsTheWholeEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QStringList>("unlocked");

    const QStringList merged{"highlight|4|0|10", "highlight|4|20|10", "highlight|4|40|10", "zelbi|3|Hope",
                             "zelbi|4|Merged"};
    const QStringList joined{"highlight|1|0|30", "highlight|2|40|10", "zelbi|1|Trust", "zelbi|2|Doubt",
                             "zelbi|3|Hope"};
    const QStringList imported{"answer|Interview 1|We trusted them at first, then less, and then not at all.",
                               "answer|Source 2|hello", "question|Q1?", "source|Interview 1", "source|Source 2"};
    // Writes fail on the write lock; reads fail too on the exclusive one, which is given up
    // while the edit still runs, so a read taken for "no rows" would be written.
    for (const QString &lock : {QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("BEGIN EXCLUSIVE")}) {
        QTest::addRow("merge, %s", qPrintable(lock)) << Edit::Merge << lock << merged;
        QTest::addRow("coding over two spans, %s", qPrintable(lock)) << Edit::CodingOverTwoSpans << lock << joined;
        QTest::addRow("CSV import, %s", qPrintable(lock)) << Edit::CsvImport << lock << imported;
    }
}

void TestEditSafety::lockedFileFailsTheWholeEdit()
{
    QFETCH(Edit, edit);
    QFETCH(QString, lock);
    QFETCH(QStringList, unlocked);

    SpanProjectFixture project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    const QString path = store->connections()->path();
    int highlightId = 0;
    for (const CodedSpan &span : {CodedSpan{1, 0, 10}, CodedSpan{1, 20, 30}, CodedSpan{2, 40, 50}})
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span, ++highlightId)));
    QVERIFY(ProjectModelRows::storeQuestion(1, QStringLiteral("Q1?"), 1));
    ProjectModelRows::load();
    store->zelbiModelAccess()->setList(Zelbi::findAll());
    project.reseedIds();
    const QString csv = QFileInfo(path).absolutePath() + QStringLiteral("/table.csv");
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Q1?\nhello\n");
    }
    const QStringList before = dump(path);

    UndoManager *manager = project.manager();
    QSignalSpy failed(manager, &UndoManager::editFailed);
    {
        // Held past the busy wait, and given up while the edit still waits for it.
        LockHolder holder(path, lock, 6500);
        QVERIFY(holder.waitUntilTaken());
        runEdit(edit, manager, csv);
        QVERIFY(holder.waitUntilReleased());
    }
    QTRY_VERIFY_WITH_TIMEOUT(failed.count() >= 1, 30000);
    QCOMPARE(failed.first().at(0).toInt(), int(UndoManager::Locked));
    QCOMPARE(dump(path), before);
    QCOMPARE(manager->count(), 0);

    // The same edit on the file set free gives what it gives on a file never locked.
    runEdit(edit, manager, csv);
    // The tables the edit changes hold the expected rows; the others are as before.
    QStringList expected = unlocked;
    for (const QString &line : before) {
        const QString table = line.section(QLatin1Char('|'), 0, 0);
        if (countOf(unlocked, table) == 0)
            expected << line;
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(dump(path), expected);
    QCOMPARE(manager->count(), 1);
}

void TestEditSafety::newZelbiNeverReplacesARow_data()
{
    QTest::addColumn<QString>("takenId");
    QTest::addColumn<bool>("seededAfter");

    // The largest id a key column holds: the counters must not wrap round to 0, 1, 2.
    QTest::newRow("zelbi with the largest id") << QStringLiteral("9223372036854775807") << true;
    // Another writer of the file took the next id after the counters were seeded.
    QTest::newRow("next id taken in the file") << QStringLiteral("4") << false;
}

void TestEditSafety::newZelbiNeverReplacesARow()
{
    QFETCH(QString, takenId);
    QFETCH(bool, seededAfter);

    SpanProjectFixture project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    const QString path = store->connections()->path();
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight({1, 0, 5}, 1)));
    store->zelbiModelAccess()->setList(Zelbi::findAll());
    project.reseedIds();
    QVERIFY(SpanProjectFixture::exec(
            QStringLiteral("INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title) VALUES (%1, -1, 'Other')").arg(takenId)));
    if (seededAfter)
        project.reseedIds();
    const QStringList before = dump(path);

    UndoManager *manager = project.manager();
    QSignalSpy failed(manager, &UndoManager::editFailed);
    for (const char *title : {"New 1", "New 2"})
        manager->addZelbi({{QStringLiteral("title"), QString::fromLatin1(title)}});

    // No row replaced, no highlight moved to another zelbi; the user told each time.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), seededAfter ? 2 : 1, 30000);
    QStringList after = dump(path);
    if (!seededAfter) {
        // The id after the taken one is free, and the second zelbi gets it.
        QVERIFY(after.removeOne(QStringLiteral("zelbi|5|New 2")));
    }
    QCOMPARE(after, before);
}

QTEST_MAIN(TestEditSafety)
#include "tst_editsafety.moc"
