#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "filemanipulationcommand.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "recordconnection.h"
#include "spanprojectfixture.h"
#include "testwaits.h"
#include "undosteptransaction.h"

#include <QAtomicInt>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int memoKey = 7;
constexpr int batchedHighlightKey = 11;
constexpr int singleHighlightKey = 12;

// An edit whose redo and undo are given by the test, run by the undo manager like any other.
class ScriptedCommand : public FileManipulationCommand
{
public:
    ScriptedCommand(std::function<void()> redo, std::function<void()> undo)
        : FileManipulationCommand(BZXFile::instance(), nullptr)
        , m_redo(std::move(redo))
        , m_undo(std::move(undo))
    {
    }

    void redo() override { m_redo(); }
    void undo() override { m_undo(); }

    static void failStep() { noteWrite(false); }

private:
    std::function<void()> m_redo;
    std::function<void()> m_undo;
};

// Runs a command as the asynchronous edits run: on the manager's worker, while the test
// thread waits in the manager's event loop.
class StepRunner : public UndoManager
{
public:
    using UndoManager::UndoManager;

    void runOnWorker(FileManipulationCommand *command)
    {
        runCommandEntry(EntryMode::Async, [command] { return command; });
    }
};

// A thread-safe list of what happened, in order.
class EventLog
{
public:
    void add(const QString &event)
    {
        QMutexLocker locker(&m_mutex);
        m_events.append(event);
    }
    QStringList events() const
    {
        QMutexLocker locker(&m_mutex);
        return m_events;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_events;
};

// How many rows of the table have the value, as a connection of its own sees them: it
// cannot see what another connection has not committed yet.
int committedCount(const QString &path, const QString &table, const QString &column, int value)
{
    static QAtomicInt counter;
    const QString name = QStringLiteral("deferred-probe-%1").arg(counter.fetchAndAddRelaxed(1));
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(table, column))) {
                query.addBindValue(value);
                if (query.exec() && query.next())
                    count = query.value(0).toInt();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// What the scripted step writes, as an independent connection sees it.
QString committedState(const QString &path)
{
    return QStringLiteral("memo %1, highlights %2 %3")
            .arg(committedCount(path, QStringLiteral("tbl_memo"), QStringLiteral("memoId"), memoKey))
            .arg(committedCount(path, QStringLiteral("tbl_highlight"), QStringLiteral("highlightId"), batchedHighlightKey))
            .arg(committedCount(path, QStringLiteral("tbl_highlight"), QStringLiteral("highlightId"), singleHighlightKey));
}

const QString allCommitted = QStringLiteral("memo 1, highlights 1 1");

// One step with a single announced memo, a highlight inside a highlight batch, an
// answer-edit batch, and a single announced highlight, all for the fixture's answer.
void writeStep(EventLog *log)
{
    BZXFile *store = BZXFile::instance();
    BatchOperationManager *batches = store->operationManager();
    const int sourceId = SpanProjectFixture::sourceId;
    const int questionId = SpanProjectFixture::questionId;
    store->saveMemo(SpanProjectFixture::memo(0, 4, QStringLiteral("note"), memoKey));
    batches->beginHighlightsBatch(sourceId, questionId);
    store->saveHighlight(SpanProjectFixture::highlight({1, 0, 10}, batchedHighlightKey));
    batches->endHighlightsBatch(sourceId, questionId);
    batches->beginEditAnswer(sourceId, questionId);
    batches->endEditAnswer(sourceId, questionId);
    store->saveHighlight(SpanProjectFixture::highlight({2, 12, 20}, singleHighlightKey));
    log->add(QStringLiteral("written"));
}

void unwriteStep()
{
    BZXFile *store = BZXFile::instance();
    store->deleteHighlight(store->highlight(singleHighlightKey));
    store->deleteHighlight(store->highlight(batchedHighlightKey));
    store->deleteMemo(store->memo(memoKey));
}

const QStringList announcedStep = {
        QStringLiteral("memoSaved 7"),
        QStringLiteral("highlightsBatchUpdateFinished 1 1"),
        QStringLiteral("editAnswerFinished 1 1"),
        QStringLiteral("highlightSaved 12"),
};

} // namespace

class TestDeferredSignals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workerReceiverHearsTheStepAfterItsCommit();
    void guiReceiverReadsTheCommittedRows();
    void rolledBackStepAnnouncesNothing();
    void nestedStepsAnnounceAtTheOutermostCommit_data();
    void nestedStepsAnnounceAtTheOutermostCommit();
    void writesOutsideAStepAnnounceAtOnce();

private:
    // Logs each announcement of the step with what an independent connection sees then;
    // Qt::DirectConnection runs the slots on the emitting thread, the undo worker.
    void listenOnWorker(EventLog *log, QObject *context);
    QString projectPath() const;

    std::unique_ptr<SpanProjectFixture> m_project;
    std::unique_ptr<StepRunner> m_runner;
};

void TestDeferredSignals::init()
{
    m_project = std::make_unique<SpanProjectFixture>();
    QVERIFY(m_project->isReady());
    m_runner = std::make_unique<StepRunner>(BZXFile::instance());
}

void TestDeferredSignals::cleanup()
{
    m_runner.reset();
    m_project.reset();
}

QString TestDeferredSignals::projectPath() const
{
    return RecordConnection::resolve(QSqlDatabase()).databaseName();
}

void TestDeferredSignals::listenOnWorker(EventLog *log, QObject *context)
{
    BZXFile *store = BZXFile::instance();
    BatchOperationManager *batches = store->operationManager();
    const QString path = projectPath();
    auto note = [log, path](const QString &event) {
        log->add(event);
        log->add(QStringLiteral("  sees ") + committedState(path));
    };
    connect(store, &BZXFile::memoSaved, context,
            [note](const Memo &memo) { note(QStringLiteral("memoSaved %1").arg(memo.memoId())); }, Qt::DirectConnection);
    connect(store, &BZXFile::memoDeleted, context,
            [note](const Memo &memo) { note(QStringLiteral("memoDeleted %1").arg(memo.memoId())); },
            Qt::DirectConnection);
    connect(store, &BZXFile::highlightSaved, context,
            [note](const Highlight &highlight) { note(QStringLiteral("highlightSaved %1").arg(highlight.highlightId())); },
            Qt::DirectConnection);
    connect(store, &BZXFile::highlightDeleted, context,
            [note](const Highlight &highlight) {
                note(QStringLiteral("highlightDeleted %1").arg(highlight.highlightId()));
            },
            Qt::DirectConnection);
    connect(batches, &BatchOperationManager::highlightsBatchUpdateFinished, context,
            [note](int sourceId, int questionId) {
                note(QStringLiteral("highlightsBatchUpdateFinished %1 %2").arg(sourceId).arg(questionId));
            },
            Qt::DirectConnection);
    connect(batches, &BatchOperationManager::editAnswerFinished, context,
            [note](int sourceId, int questionId) {
                note(QStringLiteral("editAnswerFinished %1 %2").arg(sourceId).arg(questionId));
            },
            Qt::DirectConnection);
}

void TestDeferredSignals::workerReceiverHearsTheStepAfterItsCommit()
{
    {
        EventLog log;
        QObject context;
        listenOnWorker(&log, &context);
        m_runner->runOnWorker(new ScriptedCommand([&log] { writeStep(&log); }, [] { unwriteStep(); }));
        QCOMPARE(m_runner->count(), 1);
        QStringList expected{QStringLiteral("written")};
        for (const QString &event : announcedStep)
            expected << event << QStringLiteral("  sees ") + allCommitted;
        QCOMPARE(log.events(), expected);
    }

    // An undo is a step as well: its deletions are announced once they are committed.
    EventLog undoLog;
    QObject undoContext;
    listenOnWorker(&undoLog, &undoContext);
    m_runner->undo();
    const QString noneLeft = QStringLiteral("  sees memo 0, highlights 0 0");
    QCOMPARE(undoLog.events(), (QStringList{
            QStringLiteral("highlightDeleted 12"), noneLeft,
            QStringLiteral("highlightDeleted 11"), noneLeft,
            QStringLiteral("memoDeleted 7"), noneLeft,
    }));
}

void TestDeferredSignals::guiReceiverReadsTheCommittedRows()
{
    // Lives on the test thread, so the worker's signals reach it queued, and it reads the
    // file on the test thread's own connection, as a view's model does.
    QObject receiver;
    QStringList reads;
    QSemaphore readDone;
    BZXFile *store = BZXFile::instance();
    connect(store, &BZXFile::memoSaved, &receiver, [&reads, &readDone, store](const Memo &memo) {
        reads << QStringLiteral("memo %1 reads \"%2\"").arg(memo.memoId()).arg(store->memo(memo.memoId()).content());
        readDone.release();
    });
    connect(store->operationManager(), &BatchOperationManager::highlightsBatchUpdateFinished, &receiver,
            [&reads, &readDone, store](int sourceId, int questionId) {
                QStringList ids;
                for (const Highlight &highlight : store->highlights(sourceId, questionId))
                    ids << QString::number(highlight.highlightId());
                reads << QStringLiteral("batch reads highlights %1").arg(ids.join(QLatin1Char(' ')));
                readDone.release();
            });

    // The step stays open for a while after its writes, long enough for the test thread's
    // wait loop to deliver anything announced early; normally nothing comes and the wait
    // runs out.
    EventLog log;
    m_runner->runOnWorker(new ScriptedCommand(
            [&log, &readDone] {
                writeStep(&log);
                readDone.tryAcquire(1, 300);
            },
            [] { unwriteStep(); }));
    QTRY_COMPARE_WITH_TIMEOUT(reads.size(), 2, TestWaits::generousMs);
    QCOMPARE(reads, (QStringList{
            QStringLiteral("memo 7 reads \"note\""),
            QStringLiteral("batch reads highlights 11 12"),
    }));
}

void TestDeferredSignals::rolledBackStepAnnouncesNothing()
{
    EventLog log;
    QObject context;
    listenOnWorker(&log, &context);
    int heardOnTestThread = 0;
    BZXFile *store = BZXFile::instance();
    connect(store, &BZXFile::memoSaved, &context, [&heardOnTestThread] { ++heardOnTestThread; });
    connect(store, &BZXFile::memoDeleted, &context, [&heardOnTestThread] { ++heardOnTestThread; });
    connect(store->operationManager(), &BatchOperationManager::highlightsBatchUpdateFinished, &context,
            [&heardOnTestThread] { ++heardOnTestThread; });

    MessageCapture messages;
    m_runner->runOnWorker(new ScriptedCommand(
            [&log] {
                writeStep(&log);
                ScriptedCommand::failStep();
            },
            [] { unwriteStep(); }));
    QCoreApplication::processEvents();

    // The compensating undo ran inside the doomed step: neither its deletions nor the
    // writes it took back are announced, so views that follow the signals stay as they were.
    QCOMPARE(log.events(), QStringList{QStringLiteral("written")});
    QCOMPARE(heardOnTestThread, 0);
    QCOMPARE(m_runner->count(), 0);
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
    QCOMPARE(committedState(projectPath()), QStringLiteral("memo 0, highlights 0 0"));
    QVERIFY(BZXFile::instance()->operationManager()->isIdle());
}

void TestDeferredSignals::nestedStepsAnnounceAtTheOutermostCommit_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<QStringList>("announced");

    const QString first = QStringLiteral("memo 21");
    const QString nested = QStringLiteral("memo 22");
    const QString last = QStringLiteral("memo 23");
    QTest::newRow("both commit") << true << true << QStringList{first, nested, last};
    QTest::newRow("inner rolls back") << false << true << QStringList{first, last};
    QTest::newRow("outer rolls back") << true << false << QStringList();
}

void TestDeferredSignals::nestedStepsAnnounceAtTheOutermostCommit()
{
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(QStringList, announced);

    BZXFile *store = BZXFile::instance();
    QStringList heard;
    QObject context;
    connect(store, &BZXFile::memoSaved, &context,
            [&heard](const Memo &memo) { heard << QStringLiteral("memo %1").arg(memo.memoId()); });
    auto save = [store](int key) {
        return store->saveMemo(SpanProjectFixture::memo(0, 2, QStringLiteral("m"), key)) == key;
    };

    {
        UndoStepTransaction outer;
        QVERIFY(outer.isOpen());
        QVERIFY(save(21));
        {
            UndoStepTransaction inner;
            QVERIFY(inner.isOpen());
            QVERIFY(save(22));
            if (innerCommits)
                QVERIFY(inner.commit());
            else
                inner.rollback();
        }
        QVERIFY(save(23));
        // Other connections see none of it yet, so nothing is announced either.
        QCOMPARE(heard, QStringList());
        if (outerCommits)
            QVERIFY(outer.commit());
        else
            outer.rollback();
    }
    QCOMPARE(heard, announced);

    QStringList stored;
    for (const QVariantList &row : SpanProjectFixture::tableRows(QStringLiteral("tbl_memo")))
        stored << QStringLiteral("memo %1").arg(row.value(0).toInt());
    QCOMPARE(stored, announced);
}

void TestDeferredSignals::writesOutsideAStepAnnounceAtOnce()
{
    BZXFile *store = BZXFile::instance();
    BatchOperationManager *batches = store->operationManager();
    QStringList heard;
    QObject context;
    connect(store, &BZXFile::memoSaved, &context, [&heard] { heard << QStringLiteral("memoSaved"); });
    connect(store, &BZXFile::zelbiUpdated, &context, [&heard] { heard << QStringLiteral("zelbiUpdated"); });
    connect(batches, &BatchOperationManager::metadataBatchUpdateFinished, &context,
            [&heard] { heard << QStringLiteral("metadataBatchUpdateFinished"); });

    QCOMPARE(store->saveMemo(SpanProjectFixture::memo(0, 2, QStringLiteral("m"), 30)), 30);
    QCOMPARE(heard, QStringList{QStringLiteral("memoSaved")});
    QCOMPARE(store->saveZelbi(makeZelbi(4, 0, QStringLiteral("Faith"))), 4);
    QCOMPARE(heard.last(), QStringLiteral("zelbiUpdated"));
    QVERIFY(batches->beginMetadataBatch());
    QVERIFY(batches->endMetadataBatch());
    QCOMPARE(heard, (QStringList{QStringLiteral("memoSaved"), QStringLiteral("zelbiUpdated"),
                                 QStringLiteral("metadataBatchUpdateFinished")}));
}

QTEST_GUILESS_MAIN(TestDeferredSignals)
#include "tst_deferredsignals.moc"
