/*
 * Checks the undo manager's memo commands on a SpanProjectFixture: adding, changing and deleting a
 * memo through undo and redo, dropping edits that would change nothing, and rolling back a refused
 * write. init builds a fresh project for each test function. Each test stores memo 4 and calls
 * reseedIds, so the next memo id drawn is 5. Results are read back through storedContent and
 * memoRows, and checked against the id counter, the command count and the tracked view.
 */
#include "bzxfile.h"
#include "idmanager.h"
#include "messagecapture.h"
#include "spanprojectfixture.h"

#include <QTest>

#include <memory>

namespace {
QString storedContent(int memoId)
{
    const Memo memo = BZXFile::instance()->memo(memoId);
    return memo.isValid() ? memo.content() : QStringLiteral("<none>");
}

// Snapshot of every row and column of tbl_memo, used to show that a dropped or failed edit wrote
// nothing.
QList<QVariantList> memoRows()
{
    return SpanProjectFixture::tableRows(QStringLiteral("tbl_memo"));
}
} // namespace

class TestMemoCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addChangeAndDeleteWithUndoAndRedo();
    void editsThatChangeNothingAreDropped_data();
    void editsThatChangeNothingAreDropped();
    void writeFailureLeavesFileAndViews_data();
    void writeFailureLeavesFileAndViews();

private:
    std::unique_ptr<SpanProjectFixture> m_project;
};

void TestMemoCommands::init()
{
    m_project = std::make_unique<SpanProjectFixture>();
    QVERIFY(m_project->isReady());
}

void TestMemoCommands::cleanup()
{
    m_project.reset();
}

void TestMemoCommands::addChangeAndDeleteWithUndoAndRedo()
{
    // Memo 4 at start 0 with length 2; after reseedIds the added memo below is drawn id 5.
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(0, 2, QStringLiteral("kept"), 4)));
    m_project->reseedIds();
    UndoManager *manager = m_project->manager();

    manager->addMemo(SpanProjectFixture::memo(3, 7, QStringLiteral("first thought")));
    QCOMPARE(IdManager::instance().maxMemoId(), 5);
    const Memo added = BZXFile::instance()->memo(5);
    QVERIFY(added.isValid());
    QCOMPARE(added.content(), QStringLiteral("first thought"));
    QCOMPARE(added.author(), QStringLiteral("Bea"));
    // Start and length come from the first two fixture arguments, 3 and 7.
    QCOMPARE(added.start(), 3);
    QCOMPARE(added.length(), 7);

    Memo changed = added;
    changed.detach();
    changed.setContent(QStringLiteral("second thought"));
    // updateMemo finds memo 5 by its id and replaces the stored content.
    manager->updateMemo(changed);
    QCOMPARE(storedContent(5), QStringLiteral("second thought"));

    manager->deleteMemo(5);
    QCOMPARE(storedContent(5), QStringLiteral("<none>"));
    // Add, change and delete are three separate commands.
    QCOMPARE(manager->count(), 3);

    // Each undo steps back one command: first the delete is reverted, then the change, then the
    // add, which removes memo 5 while memo 4 stays.
    manager->undo();
    QCOMPARE(storedContent(5), QStringLiteral("second thought"));
    manager->undo();
    QCOMPARE(storedContent(5), QStringLiteral("first thought"));
    manager->undo();
    QCOMPARE(storedContent(5), QStringLiteral("<none>"));
    QCOMPARE(storedContent(4), QStringLiteral("kept"));

    // Redo replays in order: the add with its author, then the change, then the delete.
    manager->redo();
    QCOMPARE(storedContent(5), QStringLiteral("first thought"));
    QCOMPARE(BZXFile::instance()->memo(5).author(), QStringLiteral("Bea"));
    manager->redo();
    QCOMPARE(storedContent(5), QStringLiteral("second thought"));
    manager->redo();
    QCOMPARE(storedContent(5), QStringLiteral("<none>"));
    QCOMPARE(storedContent(4), QStringLiteral("kept"));
    // Undo and redo reuse the memo's id; no new one was drawn.
    QCOMPARE(IdManager::instance().maxMemoId(), 5);
}

void TestMemoCommands::editsThatChangeNothingAreDropped_data()
{
    QTest::addColumn<QString>("edit");

    QTest::newRow("adding a memo without a span") << QStringLiteral("add empty span");
    QTest::newRow("adding a memo without a source") << QStringLiteral("add no source");
    QTest::newRow("changing nothing") << QStringLiteral("update unchanged");
    // Undoing it would have no stored version to write back.
    QTest::newRow("changing a memo that is not stored") << QStringLiteral("update unknown");
    QTest::newRow("changing a memo to no span") << QStringLiteral("update empty span");
    QTest::newRow("deleting an unknown memo") << QStringLiteral("delete unknown");
}

void TestMemoCommands::editsThatChangeNothingAreDropped()
{
    QFETCH(QString, edit);

    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(0, 2, QStringLiteral("kept"), 4)));
    m_project->reseedIds();
    const QList<QVariantList> before = memoRows();
    UndoManager *manager = m_project->manager();
    const Memo stored = BZXFile::instance()->memo(4);
    QVERIFY(stored.isValid());

    // Each branch makes one edit that must be refused before any command is pushed.
    if (edit == QLatin1String("add empty span")) {
        // Length 0 gives the memo no span.
        manager->addMemo(SpanProjectFixture::memo(3, 0, QStringLiteral("nothing")));
    } else if (edit == QLatin1String("add no source")) {
        Memo memo = SpanProjectFixture::memo(3, 4, QStringLiteral("nowhere"));
        // With source id 0 the memo has no source, as the row name says.
        memo.setSourceId(0);
        manager->addMemo(memo);
    } else if (edit == QLatin1String("update unchanged")) {
        manager->updateMemo(stored);
    } else if (edit == QLatin1String("update unknown")) {
        // Id 9 is not stored.
        manager->updateMemo(SpanProjectFixture::memo(3, 4, QStringLiteral("new"), 9));
    } else if (edit == QLatin1String("update empty span")) {
        Memo memo = stored;
        memo.detach();
        memo.setLength(0);
        manager->updateMemo(memo);
    } else {
        manager->deleteMemo(9);
    }

    // Nothing is written, nothing is pushed, and the counter still reads 4, so refused adds draw
    // no id.
    QCOMPARE(memoRows(), before);
    QCOMPARE(manager->count(), 0);
    QCOMPARE(IdManager::instance().maxMemoId(), 4);
}

void TestMemoCommands::writeFailureLeavesFileAndViews_data()
{
    QTest::addColumn<QStringList>("triggers");
    QTest::addColumn<QString>("edit");

    // These triggers abort every insert or delete on tbl_memo.
    const QString refuseInserts = QStringLiteral(
            "CREATE TRIGGER refuse_inserts BEFORE INSERT ON tbl_memo BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    const QString refuseDeletes = QStringLiteral(
            "CREATE TRIGGER refuse_deletes BEFORE DELETE ON tbl_memo BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    const QStringList readOnly{refuseInserts, refuseDeletes};
    QTest::newRow("read-only table, adding") << readOnly << QStringLiteral("add");
    QTest::newRow("read-only table, changing") << readOnly << QStringLiteral("update");
    QTest::newRow("read-only table, deleting") << readOnly << QStringLiteral("delete");
    // A change is a delete and an insert; the refused insert must not lose the old row.
    QTest::newRow("inserts refused, changing") << QStringList{refuseInserts} << QStringLiteral("update");
}

void TestMemoCommands::writeFailureLeavesFileAndViews()
{
    QFETCH(QStringList, triggers);
    QFETCH(QString, edit);

    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(0, 2, QStringLiteral("kept"), 4)));
    m_project->reseedIds();
    const Memo stored = BZXFile::instance()->memo(4);
    QVERIFY(stored.isValid());
    // Added after memo 4 is stored, so only the command's own writes are refused.
    for (const QString &trigger : triggers)
        QVERIFY(SpanProjectFixture::exec(trigger));
    const QList<QVariantList> before = memoRows();
    SpanViewTracker view(BZXFile::instance());
    // Tracks no highlights and memo 4, which the view must still hold after the failure.
    view.reset({}, {4});
    UndoManager *manager = m_project->manager();

    MessageCapture messages;
    if (edit == QLatin1String("add")) {
        manager->addMemo(SpanProjectFixture::memo(3, 4, QStringLiteral("new")));
    } else if (edit == QLatin1String("update")) {
        Memo changed = stored;
        changed.detach();
        changed.setContent(QStringLiteral("changed"));
        manager->updateMemo(changed);
    } else {
        manager->deleteMemo(4);
    }

    // The failed step is rolled back as a whole: rows, view and stack are as before, and a
    // rollback message is emitted.
    QCOMPARE(memoRows(), before);
    QCOMPARE(view.memoIds(), QSet<int>{4});
    QCOMPARE(manager->count(), 0);
    QVERIFY(!manager->canUndo());
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
}

QTEST_GUILESS_MAIN(TestMemoCommands)
#include "tst_memocommands.moc"
