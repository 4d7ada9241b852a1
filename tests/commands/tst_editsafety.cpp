/*
 * Runs edits through the project's undo manager while something else happens at the same time,
 * then reads the file on a separate SQLite connection to check that each edit landed whole or not
 * at all. The other events are a project close, open or save-as, more edits queued behind the
 * first, a lock held by another connection, ids already taken, and a failing undo or redo. dump
 * turns chosen tables into sorted "table|values" lines, and linesOf and countOf pick lines out of
 * such a dump. orphans lists rows whose referenced record is gone, and LockHolder holds a lock
 * from its own thread for a set time. Each slot builds its project through a fixture and waits on
 * the manager with the QTRY macros before it reads the file, so the checks see only committed
 * state.
 */
#include "bzxfile.h"
#include "group.h"
#include "highlight.h"
#include "memo.h"
#include "idmanager.h"
#include "importprojectfixture.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "projectmodelrows.h"
#include "recordconnection.h"
#include "savedocumenttrackerchangesundocommand.h"
#include "sourcemetadatavalue.h"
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
#include <QThreadPool>
#include <QTimer>

#include <memory>

// Every edit ends whole or not at all, whatever happens while it runs: the project closed,
// replaced or copied, more edits asked for, the file locked by another program, the disk
// full, ids taken. Each case checks the file afterwards, read on a connection of its own.

namespace {

// The rows the cases look at, one line per row ("table|values"), sorted.
QStringList dump(const QString &path)
{
    // The counter gives every call a connection name of its own; Qt connection names are global,
    // so reusing a name still registered would replace that connection.
    static int sequence = 0;
    const QString name = QStringLiteral("edit-safety-dump-%1").arg(++sequence);
    QStringList lines;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // On failure a single line naming the path is returned, so any comparison against expected
        // rows fails and shows which file could not be opened.
        if (!db.open())
            return {QStringLiteral("cannot open ") + path};
        // Each query's first column is a literal table tag, which is what linesOf matches on; the
        // ids are cast or read as text so every value joins as a plain string.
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
            // A failed query adds a marker line instead of stopping, so a missing table shows up
            // as a difference in the compared dump.
            if (!query.exec(sql)) {
                lines << QStringLiteral("failed: ") + sql;
                continue;
            }
            while (query.next()) {
                QStringList values;
                // Every column is turned into text and joined with '|'; a highlight row with
                // zelbiId 4, start 0 and length 10 becomes "highlight|4|0|10".
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
    }
    // This runs only after the block has closed, so db and every query on it are destroyed first;
    // removing a connection that is still referenced makes Qt warn and keeps it in use.
    QSqlDatabase::removeDatabase(name);
    // Sorting makes the result independent of the order SQLite returns rows in, so two dumps of
    // the same rows compare equal.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of one table in a dump, to keep the expectations short.
QStringList linesOf(const QStringList &lines, const QString &table)
{
    QStringList found;
    for (const QString &line : lines) {
        // Matching the tag plus the separator stops one tag from also matching a longer tag that
        // begins with the same letters.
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
    // begin, then the optional read: a read inside a transaction keeps the file's shared
    // lock, under which a writer can begin but not commit.
    LockHolder(const QString &path, const QString &begin, int holdMs, const QString &read = QString())
    {
        // The connection is created inside the thread because a Qt SQL connection may only be used
        // in the thread that made it.
        m_thread.reset(QThread::create([this, path, begin, holdMs, read] {
            const QString name = QStringLiteral("edit-safety-lock");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                // The busy timeout lets the holder wait for the file if the project's own
                // connection is writing at that moment, instead of failing at once.
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
                // m_locked is true only if the open, the begin statement and the optional read all
                // succeed; the read keeps the transaction holding the file's shared lock.
                m_locked = db.open() && QSqlQuery(db).exec(begin) && (read.isEmpty() || QSqlQuery(db).exec(read));
                // Released whether or not the lock was taken, and only after m_locked is set, so
                // waitUntilTaken never blocks for its full timeout and always sees the final
                // result.
                m_taken.release();
                if (m_locked) {
                    // The lock is held for its time, then given up.
                    QThread::msleep(holdMs);
                    // ROLLBACK ends the transaction and gives up every lock it held; nothing was
                    // written, so the file is left as it was.
                    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                }
            }
            QSqlDatabase::removeDatabase(name);
        }));
        m_thread->start();
    }
    // The destructor joins the thread, because the thread body writes m_locked and m_taken through
    // this.
    ~LockHolder() { m_thread->wait(); }
    bool waitUntilTaken()
    {
        // False if the thread did not report within 30 seconds or reported that it could not take
        // the lock.
        return m_taken.tryAcquire(1, 30000) && m_locked;
    }
    // True when the thread finished within 60 seconds, which means the lock has been rolled back.
    bool waitUntilReleased() { return m_thread->wait(60000); }

private:
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_taken;
    bool m_locked = false;
};

// Each value selects one branch of runEdit.
enum class Edit { Merge, CodingOverTwoSpans, CsvImport };
// Each value selects what the timer does in projectChangeDuringALongEditWaitsForIt while the
// delete runs.
enum class WhileRunning { Close, OpenAnother, SaveAs };
// An edit asked for while the one before it runs, which deletes what it refers to.
enum class Queued { CodingBehindZelbiDelete, CodingAndMemoBehindSourceDelete, EditorSaveBehindSourceDelete,
                    // The order matters: editQueuedBehindADeleteIsRefused stores a group, a
                    // property with a value and a memo for every value from
                    // GroupLinkBehindGroupDelete onward, so values that need those rows must come
                    // after it.
                    ValueBehindKeyUndo, GroupLinkBehindGroupDelete, GroupRenameBehindGroupDelete,
                    PropertyLinkBehindKeyDelete, ShortcutBehindZelbiDelete, DuplicateBehindZelbiDelete,
                    MergeBehindZelbiDelete, MemoUpdateBehindMemoDelete, AnswerUpdateBehindSourceDelete,
                    SourceRenameBehindSourceDelete };
// Which step meets the held lock in failedStepKeepsTheRedoHistory.
enum class Failing { NewEdit, Undo, Redo };

// Every row that refers to a record the file no longer holds, one line each.
QStringList orphans()
{
    // Each UNION branch keeps the rows of one table for which some referenced key has no matching
    // row, labelled with the table and its id; an empty result means nothing dangles.
    const QString sql = QStringLiteral(
            "SELECT 'highlight ' || highlightId FROM tbl_highlight h "
            "WHERE NOT EXISTS (SELECT 1 FROM tbl_zelbi z WHERE z.zelbiId = h.zelbiId) "
            "OR NOT EXISTS (SELECT 1 FROM tbl_source s WHERE s.sourceId = h.sourceId) "
            "OR NOT EXISTS (SELECT 1 FROM tbl_question q WHERE q.questionId = h.questionId) "
            "UNION ALL SELECT 'memo ' || memoId FROM tbl_memo m "
            "WHERE NOT EXISTS (SELECT 1 FROM tbl_source s WHERE s.sourceId = m.sourceId) "
            "OR NOT EXISTS (SELECT 1 FROM tbl_question q WHERE q.questionId = m.questionId) "
            "UNION ALL SELECT 'answer ' || answerId FROM tbl_question_answer a "
            "WHERE NOT EXISTS (SELECT 1 FROM tbl_source s WHERE s.sourceId = a.sourceId) "
            "OR NOT EXISTS (SELECT 1 FROM tbl_question q WHERE q.questionId = a.questionId) "
            "UNION ALL SELECT 'value ' || valueId FROM tbl_source_metadata_value v "
            "WHERE NOT EXISTS (SELECT 1 FROM tbl_source_metadata_key k WHERE k.keyId = v.keyId) "
            "UNION ALL SELECT 'link ' || metadataId FROM tbl_source_metadata l "
            "WHERE NOT EXISTS (SELECT 1 FROM tbl_source s WHERE s.sourceId = l.sourceId) "
            "OR NOT EXISTS (SELECT 1 FROM tbl_source_metadata_key k WHERE k.keyId = l.keyId) "
            "OR NOT EXISTS (SELECT 1 FROM tbl_source_metadata_value v WHERE v.valueId = l.valueId)");
    QStringList lines;
    // Only the first column, the label built in the query, is kept.
    for (const QVariantList &row : ImportProjectFixture::rows(sql))
        lines << row.value(0).toString();
    return lines;
}

// Builds a coding on the fixture's span of offsets 0 to 4 for the given zelbi, then moves it to
// the given source and question.
Highlight coding(int zelbiId, int sourceId, int questionId)
{
    Highlight highlight = SpanProjectFixture::highlight({zelbiId, 0, 4});
    highlight.setSourceId(sourceId);
    highlight.setQuestionId(questionId);
    return highlight;
}

// Writes one top-level zelbi (parent -1) straight into the file and returns whether the save
// succeeded.
bool storeZelbi(int zelbiId, const QString &title)
{
    Zelbi zelbi = makeZelbi(zelbiId, -1, title);
    return BZXFile::saveModel(zelbi, QSqlDatabase());
}

} // namespace

// These declarations let the enums travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(WhileRunning)
Q_DECLARE_METATYPE(Queued)
Q_DECLARE_METATYPE(Failing)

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
    void editQueuedBehindADeleteIsRefused_data();
    void editQueuedBehindADeleteIsRefused();
    void failedStepKeepsTheRedoHistory_data();
    void failedStepKeepsTheRedoHistory();

private:
    // Shared by both runs in lockedFileFailsTheWholeEdit, so the locked and the unlocked attempt
    // issue exactly the same edit.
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
    // The argument is the free-flow flag, the same one editQueuedBehindADeleteIsRefused passes as
    // freeFlow.
    ImportProjectFixture project(true);
    QVERIFY(project.isReady());
    // A source with 20000 codings makes its delete slow enough that the timer fires while it is
    // still running.
    QVERIFY(ImportProjectFixture::addLongSource(20000));
    const QString path = project.path(QStringLiteral("project.bzx"));
    const QString copy = project.path(QStringLiteral("copy.bzx"));
    BZXFile *store = ImportProjectFixture::store();

    bool busyAtAction = false;
    bool actionDone = false;
    // A zero-delay timer runs only once the event loop turns, which first happens inside
    // QTRY_VERIFY_WITH_TIMEOUT, after deleteSource has already been asked for.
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
    // The project is closed again (a no-op check for the close case) and its tasks are awaited, so
    // dump reads a file that no project connection is writing.
    store->close();
    store->waitForProjectTasks();

    // The whole delete, and the open lock given back.
    const QStringList after = dump(path);
    QCOMPARE(countOf(after, QStringLiteral("highlight")), 0);
    QCOMPARE(linesOf(after, QStringLiteral("source")), QStringList());
    // A lock value of 0 means the open lock was given back by the close, even after an action that
    // changed the project mid-edit.
    QCOMPARE(linesOf(after, QStringLiteral("lock")), QStringList{QStringLiteral("lock|0")});
    if (action == WhileRunning::SaveAs) {
        // The copy must also hold the whole delete, so save-as waited for the delete before it
        // copied the file.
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
    // Both adds are asked for from the event loop while deleteSource is still running, so they
    // have to queue behind it.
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
    // Three steps: the delete and the two adds, each recorded on its own.
    QTRY_COMPARE_WITH_TIMEOUT(manager->count(), 3, 60000);
    QVERIFY(busyWhenAsked);
    QVERIFY(!manager->isBusy());

    // Both in the file after the delete, in the order asked (ids rise with it).
    QCOMPARE(ImportProjectFixture::sourceTitles(), (QStringList{"Second", "Third"}));
    // The delete removed every coding of the long source before the adds ran.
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
    // The CSV the test wrote is loaded into a transposed import model, which the manager then
    // imports from.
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

    // Merging zelbis 1 and 2 into a new zelbi 4 named Merged: the spans 0-10 and 20-30 of zelbi 1
    // and 40-50 of zelbi 2 all move to zelbi 4 with lengths 10, and zelbi 3 stays.
    const QStringList merged{"highlight|4|0|10", "highlight|4|20|10", "highlight|4|40|10", "zelbi|3|Hope",
                             "zelbi|4|Merged"};
    // Coding 5 to 25 on zelbi 1 overlaps both 0-10 and 20-30, so all three join into one coding
    // from 0 of length 30; zelbi 2's span is untouched.
    const QStringList joined{"highlight|1|0|30", "highlight|2|40|10", "zelbi|1|Trust", "zelbi|2|Doubt",
                             "zelbi|3|Hope"};
    // The import adds Source 2 with the answer hello to Q1?; the Interview 1 rows belong to the
    // fixture and must still be there.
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
    // Three codings with ids 1 to 3, written straight into the file before the manager is used.
    for (const CodedSpan &span : {CodedSpan{1, 0, 10}, CodedSpan{1, 20, 30}, CodedSpan{2, 40, 50}})
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span, ++highlightId)));
    QVERIFY(ProjectModelRows::storeQuestion(1, QStringLiteral("Q1?"), 1));
    // The rows were written past the manager, so the models are reloaded and the id counters
    // reseeded from the file before any edit picks ids.
    ProjectModelRows::load();
    store->zelbiModelAccess()->setList(Zelbi::findAll());
    project.reseedIds();
    const QString csv = QFileInfo(path).absolutePath() + QStringLiteral("/table.csv");
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A question header and one answer, which the import turns into Source 2 answering Q1?.
        file.write("Q1?\nhello\n");
    }
    const QStringList before = dump(path);

    UndoManager *manager = project.manager();
    QSignalSpy failed(manager, &UndoManager::editFailed);
    {
        // Held past the busy wait, and given up while the edit still waits for it.
        LockHolder holder(path, lock, 6500);
        QVERIFY(holder.waitUntilTaken());
        // Asked for while the holder owns the lock, so the edit's first write meets it.
        runEdit(edit, manager, csv);
        QVERIFY(holder.waitUntilReleased());
    }
    // The test waits for at least one failure and checks only the first one's reason.
    QTRY_VERIFY_WITH_TIMEOUT(failed.count() >= 1, 30000);
    QCOMPARE(failed.first().at(0).toInt(), int(UndoManager::Locked));
    // The file must match the dump taken before the edit: no row written, even after the lock was
    // given up mid-edit.
    QCOMPARE(dump(path), before);
    // A failed edit leaves no undo step.
    QCOMPARE(manager->count(), 0);

    // The same edit on the file set free gives what it gives on a file never locked.
    runEdit(edit, manager, csv);
    // The tables the edit changes hold the expected rows; the others are as before.
    QStringList expected = unlocked;
    // Tables the edit touches come wholly from the expected list; every other table is copied from
    // before. For a merge, zelbi and highlight lines come from merged, and source, question,
    // answer and lock lines from before.
    for (const QString &line : before) {
        const QString table = line.section(QLatin1Char('|'), 0, 0);
        if (countOf(unlocked, table) == 0)
            expected << line;
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(dump(path), expected);
    // The same edit now succeeds and records exactly one step.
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
    // The taken id is written straight into the file, outside the manager.
    QVERIFY(SpanProjectFixture::exec(
            QStringLiteral("INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title) VALUES (%1, -1, 'Other')").arg(takenId)));
    if (seededAfter)
        project.reseedIds();
    const QStringList before = dump(path);

    UndoManager *manager = project.manager();
    QSignalSpy failed(manager, &UndoManager::editFailed);
    // Two adds, so the case shows whether a refused id also blocks the next add.
    for (const char *title : {"New 1", "New 2"})
        manager->addZelbi({{QStringLiteral("title"), QString::fromLatin1(title)}});

    // No row replaced, no highlight moved to another zelbi; the user told each time.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), seededAfter ? 2 : 1, 30000);
    QStringList after = dump(path);
    if (!seededAfter) {
        // The id after the taken one is free, and the second zelbi gets it.
        QVERIFY(after.removeOne(QStringLiteral("zelbi|5|New 2")));
    }
    // Every other row is exactly as before, so the Other row and the fixture's zelbis were never
    // overwritten.
    QCOMPARE(after, before);
}

void TestEditSafety::editQueuedBehindADeleteIsRefused_data()
{
    QTest::addColumn<bool>("freeFlow");
    QTest::addColumn<Queued>("queued");
    QTest::addColumn<QStringList>("refusals");

    // The messages are compared word for word with the second argument of each editFailed signal.
    const QString zelbiGone = QStringLiteral("The change could not be saved because its zelbi has been deleted.");
    const QString sourceGone = QStringLiteral("The change could not be saved because its source has been deleted.");
    const QString keyGone = QStringLiteral("The change could not be saved because its property has been deleted.");
    const QString groupGone = QStringLiteral("The change could not be saved because its group has been deleted.");
    const QString memoGone = QStringLiteral("The change could not be saved because the memo has been deleted.");
    // Every case runs in a free-flow project and in one with questions.
    for (const bool freeFlow : {true, false}) {
        const char *kind = freeFlow ? "free-flow" : "with questions";
        QTest::addRow("coding behind its zelbi's delete, %s", kind)
                << freeFlow << Queued::CodingBehindZelbiDelete << QStringList{zelbiGone};
        QTest::addRow("coding and memo behind their source's delete, %s", kind)
                << freeFlow << Queued::CodingAndMemoBehindSourceDelete << QStringList{sourceGone, sourceGone};
        QTest::addRow("answer editor's save behind its source's delete, %s", kind)
                << freeFlow << Queued::EditorSaveBehindSourceDelete << QStringList{sourceGone};
        QTest::addRow("property value behind the undo of its property, %s", kind)
                << freeFlow << Queued::ValueBehindKeyUndo << QStringList{keyGone};
        QTest::addRow("zelbi linked to a group behind the group's delete, %s", kind)
                << freeFlow << Queued::GroupLinkBehindGroupDelete << QStringList{groupGone};
        QTest::addRow("group renamed behind its delete, %s", kind)
                << freeFlow << Queued::GroupRenameBehindGroupDelete << QStringList{groupGone};
        QTest::addRow("property link behind its property's delete, %s", kind)
                << freeFlow << Queued::PropertyLinkBehindKeyDelete << QStringList{keyGone};
        QTest::addRow("shortcut key behind its zelbi's delete, %s", kind)
                << freeFlow << Queued::ShortcutBehindZelbiDelete << QStringList{zelbiGone};
        QTest::addRow("duplicate behind the zelbi's delete, %s", kind)
                << freeFlow << Queued::DuplicateBehindZelbiDelete << QStringList{zelbiGone};
        QTest::addRow("merge behind one zelbi's delete, %s", kind)
                << freeFlow << Queued::MergeBehindZelbiDelete << QStringList{zelbiGone};
        QTest::addRow("memo text behind the memo's delete, %s", kind)
                << freeFlow << Queued::MemoUpdateBehindMemoDelete << QStringList{memoGone};
        QTest::addRow("answer text behind its source's delete, %s", kind)
                << freeFlow << Queued::AnswerUpdateBehindSourceDelete << QStringList{sourceGone};
        QTest::addRow("source renamed behind its delete, %s", kind)
                << freeFlow << Queued::SourceRenameBehindSourceDelete << QStringList{sourceGone};
    }
}

void TestEditSafety::editQueuedBehindADeleteIsRefused()
{
    QFETCH(bool, freeFlow);
    QFETCH(Queued, queued);
    QFETCH(QStringList, refusals);

    ImportProjectFixture project(freeFlow);
    QVERIFY(project.isReady());
    // A free-flow project still holds one question row, as the next check requires, so questionId
    // is valid in both kinds.
    if (!freeFlow)
        QVERIFY(project.setQuestions({QStringLiteral("Q1?")}));
    const QList<QVariantList> questions = ImportProjectFixture::rows(QStringLiteral("SELECT questionId FROM tbl_question"));
    QCOMPARE(questions.size(), 1);
    const int questionId = questions.first().value(0).toInt();
    BZXFile *store = ImportProjectFixture::store();
    QVERIFY(ProjectModelRows::storeSource(1, QStringLiteral("First")));
    QVERIFY(ProjectModelRows::storeSource(2, QStringLiteral("Second")));
    QVERIFY(ProjectModelRows::storeAnswer(1, 1, questionId, QStringLiteral("Yes. Yes. No.")));
    QVERIFY(ProjectModelRows::storeAnswer(2, 2, questionId, QStringLiteral("No. No.")));
    QVERIFY(storeZelbi(1, QStringLiteral("Trust")));
    QVERIFY(storeZelbi(2, QStringLiteral("Doubt")));
    // Only the enumerators from GroupLinkBehindGroupDelete onward need the group, property, value
    // and memo rows.
    if (queued >= Queued::GroupLinkBehindGroupDelete) {
        // A group, a property with a value and a memo for the edits that refer to them.
        QVERIFY(SpanProjectFixture::exec(
                QStringLiteral("INSERT INTO tbl_level (level, levelDescription) VALUES (1, 'Team')")));
        QVERIFY(ProjectModelRows::storeKey(1, QStringLiteral("Region"), false));
        QVERIFY(ProjectModelRows::storeValue(1, 1, QStringLiteral("North")));
        Memo storedMemo;
        storedMemo.setMemoId(1);
        storedMemo.setSourceId(1);
        storedMemo.setQuestionId(questionId);
        storedMemo.setStart(0);
        storedMemo.setLength(3);
        storedMemo.setContent(QStringLiteral("first thought"));
        QVERIFY(SpanProjectFixture::store(storedMemo));
    }
    // The rows were written straight into the file, so every model and the id manager are reloaded
    // before the manager edits.
    ProjectModelRows::load();
    store->zelbiModelAccess()->setList(Zelbi::findAll());
    store->groupModelAccess()->setList(Group::findAll());
    store->zelbiGroupModelAccess()->setList({});
    store->zelbiShortcutKeyModelAccess()->setList({});
    IdManager::instance().reload(true);

    ReachableUndoManager *manager = project.manager();
    int keyId = 0;
    if (queued == Queued::ValueBehindKeyUndo) {
        // Added through the manager so that it is an undoable step; the case's first edit then
        // undoes it.
        manager->addMetadataKeyAndValues(QStringLiteral("Age"), {QStringLiteral("18-25"), QStringLiteral("26-35")});
        const QList<QVariantList> keys = ImportProjectFixture::rows(QStringLiteral("SELECT keyId FROM tbl_source_metadata_key"));
        QCOMPARE(keys.size(), 1);
        keyId = keys.first().value(0).toInt();
    }
    // The step count before the case, which the later checks add to.
    const int steps = manager->count();
    QSignalSpy failed(manager, &UndoManager::editFailed);

    // The worker is kept busy, so that the first edit is still waiting to run when the
    // others are asked for; they run after it, in order.
    QSemaphore hold;
    // The pool task blocks on the semaphore until the timer releases it, or 30 seconds at most.
    manager->workerPool()->start([&hold] { hold.tryAcquire(1, 30000); });
    bool busyWhenAsked = false;
    // Runs inside QTRY_VERIFY_WITH_TIMEOUT, after the first edit has been asked for but while the
    // blocked worker keeps it waiting.
    QTimer::singleShot(0, this, [&] {
        busyWhenAsked = manager->isBusy();
        switch (queued) {
        case Queued::CodingBehindZelbiDelete:
            manager->deleteZelbi(2);
            manager->addHighlight(coding(2, 1, questionId));
            break;
        case Queued::CodingAndMemoBehindSourceDelete: {
            manager->addHighlight(coding(1, 2, questionId));
            Memo memo;
            memo.setSourceId(2);
            memo.setQuestionId(questionId);
            memo.setStart(0);
            memo.setLength(3);
            memo.setContent(QStringLiteral("note"));
            manager->addMemo(memo);
            break;
        }
        case Queued::EditorSaveBehindSourceDelete: {
            // Built as the editor builds it, before the delete has run.
            QuestionAnswer answer = store->questionAnswerMainModelAccess()->answer(2, questionId);
            QVERIFY(answer.isValid());
            answer.setAnswer(QStringLiteral("No. No. No."));
            // The command is built from the answer as read now, before the queued delete of source
            // 2 has run.
            QVERIFY(manager->pushCommand(new SaveDocumentTrackerChangesUndoCommand(
                    answer, {}, {coding(1, 2, questionId)}, store, nullptr)));
            break;
        }
        case Queued::ValueBehindKeyUndo:
            manager->addMetadataValue(SourceMetadataValue(0, keyId, QStringLiteral("36-45")));
            break;
        case Queued::GroupLinkBehindGroupDelete:
            manager->deleteGroup(1);
            manager->addZelbiGroup(1, 1);
            break;
        case Queued::GroupRenameBehindGroupDelete:
            manager->deleteGroup(1);
            manager->addGroup(1, QStringLiteral("Crew"));
            break;
        case Queued::PropertyLinkBehindKeyDelete:
            manager->deleteMetadataKey(1);
            manager->addMetadata(1, 1, 1);
            break;
        case Queued::ShortcutBehindZelbiDelete:
            manager->deleteZelbi(2);
            manager->setZelbiShortcut(QStringLiteral("K"), 2);
            break;
        case Queued::DuplicateBehindZelbiDelete:
            manager->deleteZelbi(2);
            manager->duplicateZelbi(2);
            break;
        case Queued::MergeBehindZelbiDelete:
            manager->deleteZelbi(2);
            manager->mergeZelbis(1, 2, QStringLiteral("Both"));
            break;
        case Queued::MemoUpdateBehindMemoDelete: {
            // Built as the memo editor builds it, before the delete has run.
            Memo edited = store->memo(1);
            QVERIFY(edited.isValid());
            edited.setContent(QStringLiteral("second thought"));
            manager->deleteMemo(1);
            // The update carries a memo read before the delete, and runs after it.
            manager->updateMemo(edited);
            break;
        }
        case Queued::AnswerUpdateBehindSourceDelete: {
            QuestionAnswer answer = store->questionAnswerMainModelAccess()->answer(2, questionId);
            QVERIFY(answer.isValid());
            answer.setAnswer(QStringLiteral("No. No. No."));
            manager->deleteSource(2);
            manager->updateAnswer(answer);
            break;
        }
        case Queued::SourceRenameBehindSourceDelete:
            manager->deleteSource(2);
            manager->updateSourceTitle(2, QStringLiteral("Third"));
            break;
        }
        // Lets the worker go, so the first edit and the ones queued after it run in order.
        hold.release();
    });
    // Cases that delete inside the timer start with an unrelated rename of source 1, just to have
    // an edit waiting; the others start with the delete or undo the queued edits depend on.
    switch (queued) {
    case Queued::CodingBehindZelbiDelete:
    case Queued::GroupLinkBehindGroupDelete:
    case Queued::GroupRenameBehindGroupDelete:
    case Queued::PropertyLinkBehindKeyDelete:
    case Queued::ShortcutBehindZelbiDelete:
    case Queued::DuplicateBehindZelbiDelete:
    case Queued::MergeBehindZelbiDelete:
    case Queued::MemoUpdateBehindMemoDelete:
    case Queued::AnswerUpdateBehindSourceDelete:
    case Queued::SourceRenameBehindSourceDelete:
        manager->updateSourceTitle(1, QStringLiteral("Renamed"));
        break;
    case Queued::CodingAndMemoBehindSourceDelete:
    case Queued::EditorSaveBehindSourceDelete:
        manager->deleteSource(2);
        break;
    case Queued::ValueBehindKeyUndo:
        manager->undo();
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!manager->hasEditsInProgress(), 30000);
    QVERIFY(busyWhenAsked);

    // The deletes themselves went through; what was queued behind them left nothing.
    QCOMPARE(orphans(), QStringList());
    // One refusal per queued edit that referred to a deleted record, each with the Missing reason
    // and its message, in order.
    QCOMPARE(failed.count(), refusals.size());
    for (int i = 0; i < refusals.size(); ++i) {
        QCOMPARE(failed.at(i).at(0).toInt(), int(UndoManager::Missing));
        QCOMPARE(failed.at(i).at(1).toString(), refusals.at(i));
    }
    switch (queued) {
    case Queued::CodingBehindZelbiDelete:
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_zelbi")), 1);
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_highlight")), 0);
        // Two steps, the rename and the delete; the refused coding added none.
        QCOMPARE(manager->count(), steps + 2);
        break;
    case Queued::CodingAndMemoBehindSourceDelete:
    case Queued::EditorSaveBehindSourceDelete:
        QCOMPARE(ImportProjectFixture::sourceTitles(), QStringList{QStringLiteral("First")});
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_highlight")), 0);
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_memo")), 0);
        // Only the delete counts; the coding and memo, or the editor's save, were refused and left
        // no step.
        QCOMPARE(manager->count(), steps + 1);
        break;
    case Queued::ValueBehindKeyUndo:
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_source_metadata_key")), 0);
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_source_metadata_value")), 0);
        // The undone step is still there to redo.
        QCOMPARE(manager->count(), steps);
        // The undo ran, so the count is unchanged and the key's add can still be redone; the
        // refused value did not clear the redo history.
        QVERIFY(manager->canRedo());
        break;
    case Queued::GroupLinkBehindGroupDelete:
    case Queued::GroupRenameBehindGroupDelete:
        // No group made in place of the one gone, and no link to it.
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_level")), 0);
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_level_zelbi")), 0);
        QCOMPARE(manager->count(), steps + 2);
        break;
    case Queued::PropertyLinkBehindKeyDelete:
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_source_metadata_key")), 0);
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_source_metadata")), 0);
        QCOMPARE(manager->count(), steps + 2);
        break;
    case Queued::ShortcutBehindZelbiDelete:
    case Queued::DuplicateBehindZelbiDelete:
    case Queued::MergeBehindZelbiDelete:
        QCOMPARE(ImportProjectFixture::rows(QStringLiteral("SELECT title FROM tbl_zelbi")),
                 (QList<QVariantList>{{QStringLiteral("Trust")}}));
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_zelbi_shortcut_key")), 0);
        QCOMPARE(manager->count(), steps + 2);
        break;
    case Queued::MemoUpdateBehindMemoDelete:
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_memo")), 0);
        QCOMPARE(manager->count(), steps + 2);
        break;
    case Queued::AnswerUpdateBehindSourceDelete:
    case Queued::SourceRenameBehindSourceDelete:
        // Source 1 was renamed and source 2 is gone with its answer, leaving only source 1's
        // answer.
        QCOMPARE(ImportProjectFixture::sourceTitles(), QStringList{QStringLiteral("Renamed")});
        QCOMPARE(ImportProjectFixture::count(QStringLiteral("tbl_question_answer")), 1);
        QCOMPARE(manager->count(), steps + 2);
        break;
    }
}

void TestEditSafety::failedStepKeepsTheRedoHistory_data()
{
    QTest::addColumn<Failing>("failing");
    QTest::newRow("a new edit") << Failing::NewEdit;
    QTest::newRow("an undo") << Failing::Undo;
    QTest::newRow("a redo") << Failing::Redo;
}

void TestEditSafety::failedStepKeepsTheRedoHistory()
{
    QFETCH(Failing, failing);

    ImportProjectFixture project(true);
    QVERIFY(project.isReady());
    const QString path = project.path(QStringLiteral("project.bzx"));
    UndoManager *manager = project.manager();
    manager->addZelbi({{QStringLiteral("title"), QStringLiteral("A")}});
    manager->addZelbi({{QStringLiteral("title"), QStringLiteral("B")}});
    // Undoing B leaves two steps with the index on the first: A in the file, B to redo.
    manager->undo();
    QCOMPARE(manager->count(), 2);
    QCOMPARE(manager->index(), 1);
    const QStringList before = dump(path);
    QCOMPARE(linesOf(before, QStringLiteral("zelbi")).size(), 1);

    QSignalSpy failed(manager, &UndoManager::editFailed);
    {
        // Another program reads the file: the step begins and writes, but cannot commit.
        LockHolder holder(path, QStringLiteral("BEGIN"), 6500, QStringLiteral("SELECT COUNT(*) FROM tbl_zelbi"));
        QVERIFY(holder.waitUntilTaken());
        switch (failing) {
        case Failing::NewEdit:
            manager->addZelbi({{QStringLiteral("title"), QStringLiteral("C")}});
            break;
        case Failing::Undo:
            manager->undo();
            break;
        case Failing::Redo:
            manager->redo();
            break;
        }
        QVERIFY(holder.waitUntilReleased());
    }
    // Exactly one failure, with the Locked reason.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
    QCOMPARE(failed.first().at(0).toInt(), int(UndoManager::Locked));
    // For an undo A is still in the file, and for a redo B is still absent.
    QCOMPARE(dump(path), before);
    // The history is as it was: one step to undo, one to redo.
    QCOMPARE(manager->count(), 2);
    QCOMPARE(manager->index(), 1);
    QVERIFY(manager->canUndo());
    QVERIFY(manager->canRedo());

    // With the lock gone, the same redo now commits: B joins A, and the index moves to 2.
    manager->redo();
    const QStringList zelbis = linesOf(dump(path), QStringLiteral("zelbi"));
    QCOMPARE(zelbis.size(), 2);
    QVERIFY(zelbis.last().endsWith(QStringLiteral("|B")));
    QCOMPARE(manager->index(), 2);
}

// QTEST_MAIN makes the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEditSafety)
#include "tst_editsafety.moc"
