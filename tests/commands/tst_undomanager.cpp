/*
 * Tests the undo manager's entry protocol with edits built from RowCommand trees. Each command
 * writes rows into a step_rows table and records its redo, undo and deletion in a shared Journal,
 * which the tests compare with the order they expect. For every test, init makes a fresh temporary
 * project, opens the file's connections and creates the table before the TestUndoManager is built;
 * cleanup tears them down in reverse. Semaphores in the command options, released from single-shot
 * timers, let a test act while an asynchronous edit is paused inside its redo. TestUndoManager
 * exposes the protected entry calls and can hold workerStarted until the worker pool drains.
 */
#include "bzxfile.h"
#include "bzxfileopenhelper.h"
#include "filemanipulationcommand.h"
#include "messagecapture.h"
#include "projectconnections.h"
#include "recordconnection.h"
#include "testwaits.h"
#include "undomanager.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {

// What the test commands did, in order, from whichever thread ran them.
class Journal
{
public:
    void add(const QString &entry)
    {
        // Locked because in async entries redo runs on a worker thread while the test thread reads
        // or clears the same list.
        QMutexLocker locker(&m_mutex);
        m_entries.append(entry);
    }
    QStringList entries() const
    {
        QMutexLocker locker(&m_mutex);
        // Returns a copy taken under the lock, so the caller compares a snapshot that later writes
        // cannot change.
        return m_entries;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_entries.clear();
    }

private:
    // Mutable so the const entries() can still lock it.
    mutable QMutex m_mutex;
    QStringList m_entries;
};

// Prepares sql on the connection that RecordConnection::resolve gives for a default QSqlDatabase,
// binds the values in order and runs it. Returns false if either prepare or exec fails; commands
// pass that result straight to noteWrite.
bool execOnThisThread(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    if (!query.prepare(sql))
        return false;
    // Each value fills the next positional ? placeholder, so the list order must match the
    // placeholders.
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

// Inserts its rows on redo and deletes them on undo, on the calling thread's project
// connection, placing the children's turn before or after its own writes.
class RowCommand : public FileManipulationCommand
{
public:
    // The switches that shape one command; rows() sets only ids and leaves the rest at these
    // defaults.
    struct Options {
        // Inserted on redo and deleted on undo; an id already in step_rows makes the insert fail
        // on the primary key.
        QList<int> ids;
        bool childrenFirst = false;
        // False makes the constructor call invalidate(), which the tests expect to get the command
        // deleted instead of pushed.
        bool valid = true;
        // Adds an insert into a table that does not exist after undo's deletes, so the undo's last
        // write fails.
        bool failUndo = false;
        QSemaphore *started = nullptr;  // released when redo begins
        QSemaphore *proceed = nullptr;  // acquired before redo writes
    };

    RowCommand(const QString &name, const Options &options, Journal *journal, BZXFile *file,
               QUndoCommand *parent = nullptr)
        : FileManipulationCommand(file, parent), m_name(name), m_options(options), m_journal(journal)
    {
        if (!options.valid)
            invalidate();
    }
    // Journaling the deletion lets tests see when the manager destroys a command, including the
    // children it owns.
    ~RowCommand() override { m_journal->add(QStringLiteral("delete ") + m_name); }

    void redo() override
    {
        // Tells a waiting test thread that redo has begun, before any row is written.
        if (m_options.started)
            m_options.started->release();
        // Blocks this redo until the test releases proceed, which keeps an async edit busy for as
        // long as the test needs.
        if (m_options.proceed)
            m_options.proceed->acquire();
        // The base redo runs the children; calling it before or after the own writes gives the two
        // orders checked in parentAndChildrenRunInOrder.
        if (m_options.childrenFirst)
            FileManipulationCommand::redo();
        m_journal->add(QStringLiteral("redo ") + m_name);
        for (int id : m_options.ids) {
            // Each result goes to noteWrite, so one failed insert (for example id 7 against the
            // stored row 7) marks the whole entry as failed.
            noteWrite(execOnThisThread(QStringLiteral("INSERT INTO step_rows (id, label) VALUES (?, ?)"),
                                       {id, m_name}));
        }
        if (!m_options.childrenFirst)
            FileManipulationCommand::redo();
    }

    // The mirror image of redo.
    void undo() override
    {
        // With the parent first on redo, the children are undone first, so redo P, C1, C2 is
        // reversed as undo C2, C1, P.
        if (!m_options.childrenFirst)
            FileManipulationCommand::undo();
        m_journal->add(QStringLiteral("undo ") + m_name);
        for (int id : m_options.ids)
            noteWrite(execOnThisThread(QStringLiteral("DELETE FROM step_rows WHERE id = ?"), {id}));
        // The failing insert comes after the deletes, so it tests that a rollback also brings back
        // the rows already deleted.
        if (m_options.failUndo)
            noteWrite(execOnThisThread(QStringLiteral("INSERT INTO no_such_table VALUES (1)")));
        if (m_options.childrenFirst)
            FileManipulationCommand::undo();
    }

private:
    QString m_name;
    Options m_options;
    Journal *m_journal;
};

// Builds options with only the ids set: a valid command that writes parent-first and waits on no
// semaphore.
RowCommand::Options rows(QList<int> ids)
{
    RowCommand::Options options;
    options.ids = ids;
    return options;
}

// Opens the entry protocol to the tests, and can hold the caller back after a worker has
// started, as a slow GUI thread would.
class TestUndoManager : public UndoManager
{
public:
    using UndoManager::UndoManager;
    using UndoManager::EntryMode;
    using UndoManager::runCommandEntry;
    using UndoManager::runEntry;

    // When true, workerStarted blocks until the worker pool is idle, so the worker has finished
    // before the manager starts waiting for it.
    bool holdUntilWorkerDone = false;

protected:
    void workerStarted() override
    {
        if (holdUntilWorkerDone)
            workerPool()->waitForDone();
    }
};

} // namespace

// QTest runs the private slots in declaration order, calling init before each one and cleanup
// after it.
class TestUndoManager_ : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parentAndChildrenRunInOrder_data();
    void parentAndChildrenRunInOrder();
    void invalidCommandIsDeletedNotPushed_data();
    void invalidCommandIsDeletedNotPushed();
    void failedWriteRollsBackTheEdit_data();
    void failedWriteRollsBackTheEdit();
    void failedUndoLeavesFileAndStack();
    void editDuringAsyncEditRunsAfterIt();
    void workerFinishingBeforeTheWaitDoesNotHang();
    void stackClearedWhenOpenedStateChanges();
    void clearDuringAsyncEditWaitsForIt();
    void macroIsOneStepWithItsText();
    void emptyMacroIsIgnored();

private:
    QList<int> storedIds();
    QString labelOf(int id);
    // A parent passed here takes ownership of the new command as its child, so only the parent is
    // pushed or returned.
    RowCommand *command(const QString &name, const RowCommand::Options &options, QUndoCommand *parent = nullptr)
    {
        return new RowCommand(name, options, &m_journal, m_file.get(), parent);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BZXFile> m_file;
    std::unique_ptr<TestUndoManager> m_manager;
    Journal m_journal;
};

void TestUndoManager_::init()
{
    // A fresh temporary directory per test, so every test starts from an empty project file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString path = m_dir->filePath(QStringLiteral("project.bzx"));
    BZXFileOpenHelper helper(QUrl::fromLocalFile(path), true);
    // The helper must open or restore the file before BZXFile opens the same path.
    QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));

    m_file = std::make_unique<BZXFile>();
    QVERIFY(m_file->connections()->open(path));
    // id is the primary key, so inserting an id twice fails; the rollback tests depend on this.
    QVERIFY(execOnThisThread(QStringLiteral("CREATE TABLE step_rows (id INTEGER PRIMARY KEY, label TEXT NOT NULL)")));
    m_manager = std::make_unique<TestUndoManager>(m_file.get());
    // Cleared last, so deletions journaled by the previous test's cleanup do not leak into this
    // one.
    m_journal.clear();
}

void TestUndoManager_::cleanup()
{
    // The manager goes first: its commands still journal their deletion and belong to the file,
    // which must outlive them.
    m_manager.reset();
    m_file.reset();
    m_dir.reset();
}

QList<int> TestUndoManager_::storedIds()
{
    QList<int> ids;
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    // A failed query returns {-1}, which no expected list contains, so a broken read cannot pass
    // as an empty table.
    if (!query.exec(QStringLiteral("SELECT id FROM step_rows ORDER BY id")))
        return {-1};
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QString TestUndoManager_::labelOf(int id)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.prepare(QStringLiteral("SELECT label FROM step_rows WHERE id = ?"));
    query.addBindValue(id);
    // An empty string both when the query fails and when no row has the id.
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

void TestUndoManager_::parentAndChildrenRunInOrder_data()
{
    QTest::addColumn<bool>("childrenFirst");
    QTest::addColumn<QStringList>("redoOrder");
    QTest::addColumn<QStringList>("undoOrder");

    // Parent first: P writes, then the children in order; undo reverses it. The second row runs
    // the children before P's own writes.
    QTest::newRow("own write, then children")
        << false << QStringList{"redo P", "redo C1", "redo C2"} << QStringList{"undo C2", "undo C1", "undo P"};
    QTest::newRow("children, then own write")
        << true << QStringList{"redo C1", "redo C2", "redo P"} << QStringList{"undo P", "undo C2", "undo C1"};
}

void TestUndoManager_::parentAndChildrenRunInOrder()
{
    QFETCH(bool, childrenFirst);
    QFETCH(QStringList, redoOrder);
    QFETCH(QStringList, undoOrder);

    // The builder's whole tree is pushed as one step, so the stack holds one entry.
    QVERIFY(m_manager->runCommandEntry(TestUndoManager::EntryMode::Async, [&] {
        RowCommand::Options options = rows({1});
        options.childrenFirst = childrenFirst;
        RowCommand *parent = command(QStringLiteral("P"), options);
        command(QStringLiteral("C1"), rows({2}), parent);
        command(QStringLiteral("C2"), rows({3}), parent);
        return parent;
    }));
    QCOMPARE(m_journal.entries(), redoOrder);
    QCOMPARE(storedIds(), (QList<int>{1, 2, 3}));
    QCOMPARE(m_manager->count(), 1);
    QVERIFY(m_manager->canUndo());

    m_journal.clear();
    m_manager->undo();
    QCOMPARE(m_journal.entries(), undoOrder);
    QCOMPARE(storedIds(), QList<int>());
    QVERIFY(m_manager->canRedo());
    QVERIFY(!m_manager->canUndo());

    m_journal.clear();
    m_manager->redo();
    QCOMPARE(m_journal.entries(), redoOrder);
    QCOMPARE(storedIds(), (QList<int>{1, 2, 3}));
}

void TestUndoManager_::invalidCommandIsDeletedNotPushed_data()
{
    QTest::addColumn<bool>("parentValid");
    QTest::addColumn<bool>("childValid");
    QTest::addColumn<QStringList>("deleted");

    QTest::newRow("invalid command") << false << true << QStringList{"delete P", "delete C"};
    QTest::newRow("valid command with an invalid child") << true << false << QStringList{"delete P", "delete C"};
}

void TestUndoManager_::invalidCommandIsDeletedNotPushed()
{
    QFETCH(bool, parentValid);
    QFETCH(bool, childValid);
    QFETCH(QStringList, deleted);

    QSignalSpy indexSpy(m_manager.get(), &UndoManager::indexChanged);
    // Each mode in turn, with the journal cleared between them, so both must delete the tree
    // without a single redo.
    for (auto mode : {TestUndoManager::EntryMode::Async, TestUndoManager::EntryMode::Sync}) {
        m_journal.clear();
        QVERIFY(m_manager->runCommandEntry(mode, [&] {
            RowCommand::Options options = rows({1});
            options.valid = parentValid;
            RowCommand *parent = command(QStringLiteral("P"), options);
            RowCommand::Options childOptions = rows({2});
            childOptions.valid = childValid;
            command(QStringLiteral("C"), childOptions, parent);
            return parent;
        }));
        // P is journaled before C because the RowCommand destructor body runs before the base
        // QUndoCommand destroys its children.
        QCOMPARE(m_journal.entries(), deleted);
    }
    QCOMPARE(storedIds(), QList<int>());
    QCOMPARE(m_manager->count(), 0);
    QVERIFY(!m_manager->canUndo());
    // No index change at all: an invalid tree never reaches the stack.
    QCOMPARE(indexSpy.count(), 0);
}

void TestUndoManager_::failedWriteRollsBackTheEdit_data()
{
    QTest::addColumn<bool>("asMacro");
    QTest::newRow("single command") << false;
    QTest::newRow("macro") << true;
}

void TestUndoManager_::failedWriteRollsBackTheEdit()
{
    QFETCH(bool, asMacro);

    // Row 7 is stored outside the stack, so a later insert of id 7 collides with it.
    QVERIFY(execOnThisThread(QStringLiteral("INSERT INTO step_rows (id, label) VALUES (7, 'kept')")));
    // Pushed and then undone, which leaves a redo step that the failed edit must not discard.
    m_manager->pushCommand(command(QStringLiteral("earlier"), rows({3})));
    m_manager->undo();
    QVERIFY(m_manager->canRedo());
    m_journal.clear();

    MessageCapture messages;
    QSignalSpy failed(m_manager.get(), &UndoManager::editFailed);
    QVERIFY(m_manager->runEntry(TestUndoManager::EntryMode::Async, [&] {
        if (asMacro) {
            m_manager->beginMacro(QStringLiteral("Two steps"));
            // Inside a macro each push reports success; the collision only makes the whole macro
            // fail once it ends.
            QVERIFY(m_manager->pushCommand(command(QStringLiteral("first"), rows({4}))));
            // Its first row goes in, its second collides with the stored row 7.
            QVERIFY(m_manager->pushCommand(command(QStringLiteral("second"), rows({5, 7}))));
            m_manager->endMacro();
        } else {
            // A lone command that fails reports false from pushCommand itself.
            QVERIFY(!m_manager->pushCommand(command(QStringLiteral("second"), rows({5, 7}))));
        }
    }));

    QCOMPARE(storedIds(), (QList<int>{7}));
    QCOMPARE(labelOf(7), QStringLiteral("kept"));
    // The failed edit left no step and kept the one to redo.
    QCOMPARE(m_manager->count(), 1);
    QCOMPARE(m_manager->index(), 0);
    QVERIFY(!m_manager->canUndo());
    QVERIFY(m_manager->canRedo());
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
    // The user is told, once, in plain words.
    QCOMPARE(failed.count(), 1);
    // The failure is reported with the Other kind and a non-empty text.
    QCOMPARE(failed.at(0).at(0).toInt(), int(UndoManager::Other));
    QVERIFY(!failed.at(0).at(1).toString().isEmpty());
    // The models were put back by undoing inside the doomed transaction, then it was deleted.
    const QStringList expected = asMacro
        ? QStringList{"redo first", "redo second", "undo second", "undo first", "delete first", "delete second"}
        : QStringList{"redo second", "undo second", "delete second"};
    // The redos ran in push order and were undone in reverse inside the failing transaction; the
    // commands are then deleted in push order.
    QCOMPARE(m_journal.entries(), expected);

    // The kept step still redoes.
    m_journal.clear();
    m_manager->redo();
    QCOMPARE(m_journal.entries(), QStringList{"redo earlier"});
    // Redoing the kept step adds row 3 beside the untouched row 7.
    QCOMPARE(storedIds(), (QList<int>{3, 7}));
}

void TestUndoManager_::failedUndoLeavesFileAndStack()
{
    RowCommand::Options options = rows({3});
    options.failUndo = true;
    // Sync entry, so the command's redo has run and the step is on the stack when the call
    // returns.
    QVERIFY(m_manager->runCommandEntry(TestUndoManager::EntryMode::Sync,
                                       [&] { return command(QStringLiteral("sticky"), options); }));
    QCOMPARE(storedIds(), (QList<int>{3}));

    MessageCapture messages;
    QSignalSpy failed(m_manager.get(), &UndoManager::editFailed);
    // Undo deletes row 3 and then fails on the missing table; the rollback restores the row and
    // the index stays at 1.
    m_manager->undo();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(storedIds(), (QList<int>{3}));
    QCOMPARE(m_manager->index(), 1);
    QCOMPARE(m_manager->count(), 1);
    QVERIFY(m_manager->canUndo());
    QVERIFY(!m_manager->canRedo());
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
}

void TestUndoManager_::editDuringAsyncEditRunsAfterIt()
{
    QVERIFY(m_manager->pushCommand(command(QStringLiteral("A"), rows({1}))));
    QVERIFY(m_manager->canUndo());

    QSemaphore started;
    QSemaphore proceed;
    // Each flag starts at the value the test rejects, so a timer that gives up after the generous
    // wait fails the checks instead of passing them.
    bool canUndoWhileBusy = true;
    bool canRedoWhileBusy = true;
    bool secondEntryAccepted = true;
    bool secondBuilderRan = false;
    bool secondBuilderRanWhileBusy = true;
    int countWhileBusy = -1;
    // Fires only if the async entry processes events while its worker runs; it waits until B's
    // redo has begun, then acts while B is held.
    QTimer::singleShot(0, this, [&] {
        if (!started.tryAcquire(1, TestWaits::generousMs))
            return;
        canUndoWhileBusy = m_manager->canUndo();
        canRedoWhileBusy = m_manager->canRedo();
        m_manager->undo();
        m_manager->redo();
        // Accepted while busy, but its builder only runs after B finishes, so the count stays at 1
        // (only A) during the wait.
        secondEntryAccepted = m_manager->runCommandEntry(TestUndoManager::EntryMode::Async, [&] {
            secondBuilderRan = true;
            return command(QStringLiteral("C"), rows({9}));
        });
        countWhileBusy = m_manager->count();
        secondBuilderRanWhileBusy = secondBuilderRan;
        // Releasing proceed lets B's redo go on writing row 2.
        proceed.release();
    });

    QSignalSpy canUndoSpy(m_manager.get(), &UndoManager::canUndoChanged);
    QVERIFY(m_manager->runCommandEntry(TestUndoManager::EntryMode::Async, [&] {
        RowCommand::Options options = rows({2});
        options.started = &started;
        options.proceed = &proceed;
        return command(QStringLiteral("B"), options);
    }));

    QVERIFY(!canUndoWhileBusy);
    QVERIFY(!canRedoWhileBusy);
    // The edit asked for meanwhile waited for the running one and then ran as a step of its
    // own; the undo and redo asked for meanwhile were ignored.
    QVERIFY(secondEntryAccepted);
    QVERIFY(!secondBuilderRanWhileBusy);
    QVERIFY(secondBuilderRan);
    QCOMPARE(countWhileBusy, 1);
    QCOMPARE(m_journal.entries(), (QStringList{"redo A", "redo B", "redo C"}));
    // At least two changes: canUndo turns off while busy and back on when the edits end.
    QVERIFY(canUndoSpy.count() >= 2);
    QVERIFY(m_manager->canUndo());
    QCOMPARE(m_manager->count(), 3);
    QCOMPARE(storedIds(), (QList<int>{1, 2, 9}));
    m_manager->undo();
    QCOMPARE(storedIds(), (QList<int>{1, 2}));
    m_manager->undo();
    QCOMPARE(storedIds(), (QList<int>{1}));
}

void TestUndoManager_::workerFinishingBeforeTheWaitDoesNotHang()
{
    // The first entry's worker ends before the manager waits, leaving its wake-up pending.
    m_manager->holdUntilWorkerDone = true;
    QVERIFY(m_manager->runCommandEntry(TestUndoManager::EntryMode::Async,
                                       [&] { return command(QStringLiteral("quick"), rows({1})); }));
    QVERIFY(!m_manager->isBusy());
    QVERIFY(m_manager->canUndo());
    QCOMPARE(m_manager->count(), 1);

    // The wake-up of that worker is still queued; it must not end the next wait early.
    m_manager->holdUntilWorkerDone = false;
    QSemaphore proceed;
    // Released after 50 ms, so slow stays blocked while the stale wake-up is delivered; the entry
    // must keep waiting until slow has finished.
    QTimer::singleShot(50, this, [&] { proceed.release(); });
    QVERIFY(m_manager->runCommandEntry(TestUndoManager::EntryMode::Async, [&] {
        RowCommand::Options options = rows({2});
        options.proceed = &proceed;
        return command(QStringLiteral("slow"), options);
    }));
    QCOMPARE(m_journal.entries(), (QStringList{"redo quick", "redo slow"}));
    QCOMPARE(m_manager->count(), 2);
    QCOMPARE(storedIds(), (QList<int>{1, 2}));
}

void TestUndoManager_::stackClearedWhenOpenedStateChanges()
{
    m_manager->pushCommand(command(QStringLiteral("A"), rows({1})));
    m_manager->pushCommand(command(QStringLiteral("B"), rows({2})));
    m_manager->undo();
    QCOMPARE(m_manager->count(), 2);

    QSignalSpy countSpy(m_manager.get(), &UndoManager::countChanged);
    QSignalSpy redoSpy(m_manager.get(), &UndoManager::canRedoChanged);
    // Emitting the signal directly clears the stack and deletes both commands, including the
    // undone B.
    emit m_file->isOpenedChanged();
    QCOMPARE(m_manager->count(), 0);
    QVERIFY(!m_manager->canUndo());
    QVERIFY(!m_manager->canRedo());
    QVERIFY(countSpy.count() >= 1);
    QVERIFY(redoSpy.count() >= 1);
    QVERIFY(m_journal.entries().contains(QStringLiteral("delete A")));
    QVERIFY(m_journal.entries().contains(QStringLiteral("delete B")));
}

void TestUndoManager_::clearDuringAsyncEditWaitsForIt()
{
    QSemaphore started;
    QSemaphore proceed;
    int countWhenCleared = -1;
    QTimer::singleShot(0, this, [&] {
        if (!started.tryAcquire(1, TestWaits::generousMs))
            return;
        // Requested while A is held in redo; the count is still 0 then, and once A completes it is
        // deleted rather than left as a step.
        emit m_file->isOpenedChanged();
        countWhenCleared = m_manager->count();
        proceed.release();
    });
    QVERIFY(m_manager->runCommandEntry(TestUndoManager::EntryMode::Async, [&] {
        RowCommand::Options options = rows({1});
        options.started = &started;
        options.proceed = &proceed;
        return command(QStringLiteral("A"), options);
    }));
    QCOMPARE(countWhenCleared, 0);
    QCOMPARE(m_manager->count(), 0);
    QVERIFY(!m_manager->canUndo());
    QVERIFY(m_journal.entries().contains(QStringLiteral("delete A")));
}

void TestUndoManager_::macroIsOneStepWithItsText()
{
    QSignalSpy undoTextSpy(m_manager.get(), &UndoManager::undoTextChanged);
    QSignalSpy redoTextSpy(m_manager.get(), &UndoManager::redoTextChanged);

    // Direct mode runs the lambda straight away; the macro's pushes only become a step at
    // endMacro.
    QVERIFY(m_manager->runEntry(TestUndoManager::EntryMode::Direct, [&] {
        m_manager->beginMacro(QStringLiteral("Batch Import Sources"));
        m_manager->pushCommand(command(QStringLiteral("A"), rows({1})));
        m_manager->pushCommand(command(QStringLiteral("B"), rows({2})));
        // Zero while the macro is open: its commands are held until endMacro.
        QCOMPARE(m_manager->count(), 0);
        m_manager->endMacro();
    }));
    QCOMPARE(m_manager->count(), 1);
    QCOMPARE(m_manager->undoText(), QStringLiteral("Batch Import Sources"));
    QVERIFY(undoTextSpy.count() >= 1);

    undoTextSpy.clear();
    m_manager->undo();
    // mid(2) skips the two redo entries from the pushes; the macro undoes B before A.
    QCOMPARE(m_journal.entries().mid(2), (QStringList{"undo B", "undo A"}));
    QCOMPARE(storedIds(), QList<int>());
    QCOMPARE(m_manager->undoText(), QString());
    QCOMPARE(m_manager->redoText(), QStringLiteral("Batch Import Sources"));
    QVERIFY(undoTextSpy.count() >= 1);
    QVERIFY(redoTextSpy.count() >= 1);

    // An ordinary command has no text; pushing it drops the macro's redo step.
    redoTextSpy.clear();
    // Pushing a new step discards the redo step, so the redo text becomes empty too.
    m_manager->pushCommand(command(QStringLiteral("C"), rows({3})));
    QCOMPARE(m_manager->undoText(), QString());
    QCOMPARE(m_manager->redoText(), QString());
    QVERIFY(redoTextSpy.count() >= 1);
}

void TestUndoManager_::emptyMacroIsIgnored()
{
    MessageCapture messages;
    m_manager->beginMacro(QStringLiteral("Code into new Zelbi."));
    // The only command is invalid and dropped, which leaves the macro with no commands at
    // endMacro.
    m_manager->pushCommand(command(QStringLiteral("invalid"), [] {
        RowCommand::Options options;
        options.valid = false;
        return options;
    }()));
    m_manager->endMacro();
    QCOMPARE(m_manager->count(), 0);
    QVERIFY(messages.contains(QStringLiteral("No pending commands. Ignoring macro: Code into new Zelbi.")));
}

// Builds a QCoreApplication without a GUI and runs every test slot in the class.
QTEST_GUILESS_MAIN(TestUndoManager_)
#include "tst_undomanager.moc"
