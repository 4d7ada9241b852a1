/*
 * Checks the undo manager's highlight commands against a small span project: merging on add,
 * deleting by id, adding through a zelbi shortcut key, refusing undo while an edit is still
 * running, and rolling back a failed write. init builds a fresh SpanProjectFixture for every test
 * function and cleanup destroys it, so no rows, ids or commands carry over between rows. Each test
 * stores seed highlights first and calls reseedIds so the id counter continues after them. It then
 * drives the manager and compares stored spans, table rows, the id counter, the command count and
 * the tracked view.
 */
#include "addhighlightcommand.h"
#include "bzxfile.h"
#include "deletehighlightcommand.h"
#include "idmanager.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "sharedmodelaccess.h"
#include "spanprojectfixture.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {
// Two distinct zelbi ids; the data rows below show that spans are only joined when their zelbi ids
// are equal.
constexpr int trust = 1;
constexpr int doubt = 2;

// Builds a CodedSpan from a zelbi id and a start and end offset, so each data row fits on one
// line.
CodedSpan span(int zelbiId, int start, int end)
{
    return CodedSpan{zelbiId, start, end};
}
} // namespace

class TestHighlightCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void overlapsMergeAndUndoRestoresTheOriginals();
    void addingFollowsTheSpanRules_data();
    void addingFollowsTheSpanRules();
    void deleteByIdAndUndo();
    void deletingAGoneHighlightDoesNothing();
    void undoDuringAnEditIsIgnored();
    void shortcutKeyCodesWithItsZelbi_data();
    void shortcutKeyCodesWithItsZelbi();
    void writeFailureLeavesFileAndViews_data();
    void writeFailureLeavesFileAndViews();

private:
    // Owns the project for one test function; cleanup resets it so the next init starts from a new
    // project.
    std::unique_ptr<SpanProjectFixture> m_project;
};

void TestHighlightCommands::init()
{
    m_project = std::make_unique<SpanProjectFixture>();
    QVERIFY(m_project->isReady());
}

void TestHighlightCommands::cleanup()
{
    m_project.reset();
}

void TestHighlightCommands::overlapsMergeAndUndoRestoresTheOriginals()
{
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 5, 15), 1, QStringLiteral("Ann"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 18, 30), 2, QStringLiteral("Cy"))));
    // Makes the next highlight id 3, after the two stored ones; the joined highlight below is
    // given that id.
    m_project->reseedIds();
    // Snapshot of every column, authors included, that the undo must bring back exactly.
    const QList<QVariantList> originals = SpanProjectFixture::tableRows(QStringLiteral("tbl_highlight"));
    UndoManager *manager = m_project->manager();

    // 10-20 overlaps 5-15 (10 < 15) and 18-30 (18 < 20), so both are absorbed and one highlight
    // 5-30 replaces them, from the smallest start to the largest end.
    manager->addHighlight(SpanProjectFixture::highlight(span(trust, 10, 20)));

    QCOMPARE(SpanProjectFixture::storedSpans(), CodedSpans{span(trust, 5, 30)});
    QCOMPARE(SpanProjectFixture::storedHighlightIds(), QList<int>{3});
    // Neither absorbed author survives on the joined highlight.
    QCOMPARE(BZXFile::instance()->highlight(3).author(), QStringLiteral("Bea"));
    // One command covers the whole merge, so a single undo reverses it.
    QCOMPARE(manager->count(), 1);

    manager->undo();
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_highlight")), originals);

    // Redo writes the joined highlight again under id 3 without drawing a new id, so the counter
    // stays at 3.
    manager->redo();
    QCOMPARE(SpanProjectFixture::storedSpans(), CodedSpans{span(trust, 5, 30)});
    QCOMPARE(SpanProjectFixture::storedHighlightIds(), QList<int>{3});
    QCOMPARE(IdManager::instance().maxHighlightId(), 3);
}

void TestHighlightCommands::addingFollowsTheSpanRules_data()
{
    // Each row gives the spans already stored, the span added, whether to push the command past
    // the merge check, the spans expected afterwards, and whether a command lands on the stack.
    QTest::addColumn<CodedSpans>("stored");
    QTest::addColumn<CodedSpan>("added");
    QTest::addColumn<bool>("skipMergeCheck");
    QTest::addColumn<CodedSpans>("expected");
    QTest::addColumn<bool>("pushed");

    // A span wholly inside a stored span of the same zelbi adds nothing and pushes no command.
    QTest::newRow("inside a stored span of the zelbi")
        << CodedSpans{span(trust, 5, 25)} << span(trust, 10, 20) << false << CodedSpans{span(trust, 5, 25)} << false;
    QTest::newRow("identical span")
        << CodedSpans{span(trust, 5, 25)} << span(trust, 5, 25) << false << CodedSpans{span(trust, 5, 25)} << false;
    // 0-10 ends where 10-20 starts; touching is not overlapping, so both are kept.
    QTest::newRow("touching spans stay apart")
        << CodedSpans{span(trust, 0, 10)} << span(trust, 10, 20) << false
        << CodedSpans{span(trust, 0, 10), span(trust, 10, 20)} << true;
    QTest::newRow("other zelbis never merge")
        << CodedSpans{span(trust, 0, 10)} << span(doubt, 5, 15) << false
        << CodedSpans{span(trust, 0, 10), span(doubt, 5, 15)} << true;
    // Containment only absorbs within one zelbi, so the narrower trust span is stored inside the
    // doubt span.
    QTest::newRow("inside another zelbi's span")
        << CodedSpans{span(doubt, 0, 30)} << span(trust, 5, 10) << false
        << CodedSpans{span(trust, 5, 10), span(doubt, 0, 30)} << true;
    // A zero-length span, where start equals end, is dropped before any command is made.
    QTest::newRow("length 0") << CodedSpans{} << span(trust, 5, 5) << false << CodedSpans{} << false;
    // 0-10 covers 2-4 and 6-8 and takes them into 0-10; 12-14 starts after 10 and stays.
    QTest::newRow("covering several")
        << CodedSpans{span(trust, 2, 4), span(trust, 6, 8), span(trust, 12, 14)} << span(trust, 0, 10) << false
        << CodedSpans{span(trust, 0, 10), span(trust, 12, 14)} << true;
    // 10-20 overlaps only 8-12, giving 8-20; 0-3 ends before 10 and is untouched.
    QTest::newRow("after one that it does not reach")
        << CodedSpans{span(trust, 0, 3), span(trust, 8, 12)} << span(trust, 10, 20) << false
        << CodedSpans{span(trust, 0, 3), span(trust, 8, 20)} << true;
    // Spans stored as given (by a zelbi merge, say) can overlap; the widened range then
    // reaches one that lay before the first overlap.
    QTest::newRow("overlaps reached through the widened span")
        << CodedSpans{span(trust, 0, 5), span(trust, 3, 12)} << span(trust, 10, 20) << false
        << CodedSpans{span(trust, 0, 20)} << true;
    // With the merge check skipped, 10-30 is stored beside the 5-25 it overlaps.
    QTest::newRow("settled spans are stored as given")
        << CodedSpans{span(trust, 5, 25)} << span(trust, 10, 30) << true
        << CodedSpans{span(trust, 5, 25), span(trust, 10, 30)} << true;
}

void TestHighlightCommands::addingFollowsTheSpanRules()
{
    QFETCH(CodedSpans, stored);
    QFETCH(CodedSpan, added);
    QFETCH(bool, skipMergeCheck);
    QFETCH(CodedSpans, expected);
    QFETCH(bool, pushed);

    // Seeds get ids 1, 2, 3 in row order, so after reseedIds the counter equals stored.size().
    int id = 0;
    for (const CodedSpan &coded : stored)
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(coded, ++id)));
    m_project->reseedIds();
    UndoManager *manager = m_project->manager();

    // When the flag is passed as true, the command is built without merging; otherwise
    // addHighlight decides whether and how to merge.
    if (skipMergeCheck) {
        manager->pushCommand(
                new AddHighlightCommand(SpanProjectFixture::highlight(added), BZXFile::instance(), true, nullptr));
    } else {
        manager->addHighlight(SpanProjectFixture::highlight(added));
    }

    QCOMPARE(SpanProjectFixture::storedSpans(), expected);
    // Dropped adds leave the stack empty. For example, "covering several" stores three and pushes
    // one, so the id check below expects 4, while "length 0" stores none and expects 0.
    QCOMPARE(manager->count(), pushed ? 1 : 0);
    // A dropped coding leaves no gap in the numbering.
    QCOMPARE(IdManager::instance().maxHighlightId(), stored.size() + (pushed ? 1 : 0));
    if (!pushed)
        return;
    // Undo must restore the stored list exactly, including absorbed spans such as 2-4, 6-8 and
    // 12-14.
    manager->undo();
    QCOMPARE(SpanProjectFixture::storedSpans(), stored);
}

void TestHighlightCommands::deleteByIdAndUndo()
{
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 5, 15), 1, QStringLiteral("Ann"))));
    const QList<QVariantList> before = SpanProjectFixture::tableRows(QStringLiteral("tbl_highlight"));
    // Tracks which highlight and memo ids the view holds; reset seeds it with highlight 1 and no
    // memos.
    SpanViewTracker view(BZXFile::instance());
    view.reset({1}, {});
    UndoManager *manager = m_project->manager();

    // Deleting removes the row and makes the tracked view drop id 1.
    manager->deleteHighlight(1);
    QCOMPARE(SpanProjectFixture::storedSpans(), CodedSpans{});
    QCOMPARE(view.highlightIds(), QSet<int>{});

    // Undo writes the row back unchanged, author included, and the view regains id 1.
    manager->undo();
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_highlight")), before);
    QCOMPARE(view.highlightIds(), QSet<int>{1});
}

void TestHighlightCommands::deletingAGoneHighlightDoesNothing()
{
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 5, 15), 1)));
    UndoManager *manager = m_project->manager();
    // The first delete is pushed, so the count becomes 1.
    manager->deleteHighlight(1);
    QCOMPARE(manager->count(), 1);

    // Deleting an id already gone, or one never stored, pushes no command.
    manager->deleteHighlight(1);
    manager->deleteHighlight(99);
    QCOMPARE(manager->count(), 1);
}

void TestHighlightCommands::undoDuringAnEditIsIgnored()
{
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 4), 1)));
    m_project->reseedIds();
    ReachableUndoManager *manager = m_project->manager();
    manager->deleteHighlight(1);
    QVERIFY(manager->canUndo());

    // The one worker is held, so the edit below waits behind it while the test's thread
    // spins the nested loop in which the user interface would ask for an undo.
    QSemaphore proceed;
    // Occupies the pool's worker until proceed is released, so the add below cannot start its
    // step.
    manager->workerPool()->start([&proceed] { proceed.acquire(); });
    bool busyDuringEdit = false;
    bool canUndoDuringEdit = true;
    bool canUndoAfterUndoRequest = true;
    int countDuringEdit = -1;
    // Queued before the add so that it runs inside the loop the add spins while it waits. It
    // samples the busy state, asks for an undo, samples again, and only then lets the worker go.
    QTimer::singleShot(0, this, [&] {
        busyDuringEdit = manager->isBusy();
        canUndoDuringEdit = manager->canUndo();
        manager->undo();
        canUndoAfterUndoRequest = manager->canUndo();
        countDuringEdit = manager->count();
        proceed.release();
    });
    // Records canUndo turning off when the edit starts and on again when it ends, hence at least
    // two emissions.
    QSignalSpy canUndoSpy(manager, &UndoManager::canUndoChanged);

    manager->addHighlight(SpanProjectFixture::highlight(span(trust, 10, 20)));

    QVERIFY(busyDuringEdit);
    QVERIFY(!canUndoDuringEdit);
    QVERIFY(!canUndoAfterUndoRequest);
    // Still 1 during the edit: the add is not on the stack until it finishes, and the refused undo
    // took nothing off.
    QCOMPARE(countDuringEdit, 1);
    QVERIFY(canUndoSpy.count() >= 2);
    QVERIFY(!manager->isBusy());
    QVERIFY(manager->canUndo());
    // After the edit the stack holds the delete and the add, with the index past both.
    QCOMPARE(manager->count(), 2);
    QCOMPARE(manager->index(), 2);
    // The refused undo did not bring back the deleted highlight.
    QCOMPARE(SpanProjectFixture::storedSpans(), CodedSpans{span(trust, 10, 20)});
}

void TestHighlightCommands::shortcutKeyCodesWithItsZelbi_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<CodedSpans>("expected");

    // The key match ignores case: "q" reaches the shortcut stored as "Q".
    QTest::newRow("assigned key, typed in lower case") << QStringLiteral("q") << CodedSpans{span(doubt, 10, 20)};
    QTest::newRow("assigned key") << QStringLiteral("Q") << CodedSpans{span(doubt, 10, 20)};
    // Unknown or empty keys add nothing and push nothing.
    QTest::newRow("unassigned key") << QStringLiteral("x") << CodedSpans{};
    QTest::newRow("no key") << QString() << CodedSpans{};
}

void TestHighlightCommands::shortcutKeyCodesWithItsZelbi()
{
    QFETCH(QString, key);
    QFETCH(CodedSpans, expected);

    // Maps the key Q to the doubt zelbi, while the selection below is coded with trust.
    BZXFile::instance()->zelbiShortcutKeyModelAccess()->setList({makeShortcut(QStringLiteral("Q"), doubt)});
    UndoManager *manager = m_project->manager();
    QSignalSpy canUndoSpy(manager, &UndoManager::canUndoChanged);
    QSignalSpy canRedoSpy(manager, &UndoManager::canRedoChanged);
    const Highlight selection = SpanProjectFixture::highlight(span(trust, 10, 20));

    // A matching key stores the selection's 10-20 range under the shortcut's zelbi, doubt.
    manager->tryAddHighlightByShortcut(selection, key);

    QCOMPARE(SpanProjectFixture::storedSpans(), expected);
    // One pushed command per stored span: 1 when the key matched, 0 otherwise.
    QCOMPARE(manager->count(), expected.size());
    // The caller's selection keeps its own zelbi.
    QCOMPARE(selection.zelbiId(), trust);
    if (expected.isEmpty()) {
        // Never busy: nothing told the user interface that undo was unavailable.
        QCOMPARE(canUndoSpy.count(), 0);
        QCOMPARE(canRedoSpy.count(), 0);
    }
}

void TestHighlightCommands::writeFailureLeavesFileAndViews_data()
{
    // The length 25 in the joined-highlight trigger is that of the 5-30 join the test makes (30 -
    // 5 = 25). The absorbed highlights have lengths 10 and 12, so their writes pass.
    QTest::addColumn<QStringList>("triggers");
    QTest::addColumn<bool>("deleting");

    // These SQLite triggers abort every insert or delete on tbl_highlight, which makes the table
    // read-only to the command.
    const QString refuseInserts = QStringLiteral(
            "CREATE TRIGGER refuse_inserts BEFORE INSERT ON tbl_highlight BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    const QString refuseDeletes = QStringLiteral(
            "CREATE TRIGGER refuse_deletes BEFORE DELETE ON tbl_highlight BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    // The absorbed highlights are deleted and, on the way back, written again; only the
    // joined one is refused.
    QTest::newRow("joined highlight refused")
        << QStringList{QStringLiteral("CREATE TRIGGER refuse_joined BEFORE INSERT ON tbl_highlight WHEN NEW.length = 25 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")}
        << false;
    QTest::newRow("read-only table, adding") << QStringList{refuseInserts, refuseDeletes} << false;
    // Deleting highlight 1 meets refuse_deletes.
    QTest::newRow("read-only table, deleting") << QStringList{refuseInserts, refuseDeletes} << true;
}

void TestHighlightCommands::writeFailureLeavesFileAndViews()
{
    QFETCH(QStringList, triggers);
    QFETCH(bool, deleting);

    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 5, 15), 1, QStringLiteral("Ann"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 18, 30), 2, QStringLiteral("Cy"))));
    m_project->reseedIds();
    // The triggers go in after the seeds are stored and before the snapshot, so only the command's
    // own writes are refused.
    for (const QString &trigger : triggers)
        QVERIFY(SpanProjectFixture::exec(trigger));
    const QList<QVariantList> before = SpanProjectFixture::tableRows(QStringLiteral("tbl_highlight"));
    SpanViewTracker view(BZXFile::instance());
    view.reset({1, 2}, {});
    UndoManager *manager = m_project->manager();

    MessageCapture messages;
    // The add joins 10-20 with both seeds into 5-30, as in the merge test above.
    if (deleting)
        manager->deleteHighlight(1);
    else
        manager->addHighlight(SpanProjectFixture::highlight(span(trust, 10, 20)));

    // Every write of the failed step is undone: table and view match the snapshot, and nothing is
    // offered for undo or redo.
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_highlight")), before);
    QCOMPARE(view.highlightIds(), (QSet<int>{1, 2}));
    QCOMPARE(manager->count(), 0);
    QVERIFY(!manager->canUndo());
    QVERIFY(!manager->canRedo());
    // MessageCapture collects the messages emitted during the edit; the failure must report the
    // rollback.
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
}

QTEST_GUILESS_MAIN(TestHighlightCommands)
#include "tst_highlightcommands.moc"
