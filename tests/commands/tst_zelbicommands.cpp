/*
 * Exercises the zelbi commands through the project's UndoManager: adding, updating, deleting,
 * merging, duplicating and coding into a new zelbi. Each result is checked against a text snapshot
 * of the stored project before, after and across undo and redo. Every test starts from a
 * SpanProjectFixture holding three zelbis, ids 1 to 3, with the shared lists loaded. Tests that
 * store extra records directly reload the shared lists, and reseed ids, so the commands see those
 * records. storedTree and unreachable verify that a merge never strands a zelbi outside the tree.
 */
#include "addzelbicommand.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "idmanager.h"
#include "mergezelbiscommand.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "sharedmodelaccess.h"
#include "spanprojectfixture.h"
#include "zelbiprojectstate.h"

#include <QMap>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// The ids of the fixture's three zelbis, titled Trust, Doubt and Hope.
constexpr int trust = 1;
constexpr int doubt = 2;
constexpr int hope = 3;

CodedSpan span(int zelbiId, int start, int end)
{
    return CodedSpan{zelbiId, start, end};
}

Zelbi child(int zelbiId, int parentId, const QString &title)
{
    return makeZelbi(zelbiId, parentId, title);
}

template <class R>
bool store(R record)
{
    return BZXFile::saveModel(record, QSqlDatabase());
}

QStringList state()
{
    return ZelbiProjectState::snapshot();
}

// Each stored zelbi's parent, by id.
QMap<int, int> storedTree()
{
    // Built from findAll, so it reflects the stored rows rather than the shared lists.
    QMap<int, int> tree;
    for (const Zelbi &zelbi : Zelbi::findAll())
        tree.insert(zelbi.zelbiId(), zelbi.parentZelbiId());
    return tree;
}

// The zelbis from which walking up the parents never reaches the top level.
QList<int> unreachable(const QMap<int, int> &tree)
{
    QList<int> lost;
    // Walks up from each zelbi. The set of passed ids stops the walk on a cycle, and a parent that
    // is not a key (such as 0 or -1) ends it at the top.
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        QSet<int> passed;
        int id = it.key();
        while (tree.contains(id) && !passed.contains(id)) {
            passed.insert(id);
            id = tree.value(id);
        }
        // Ending on an id still in the tree means the walk looped: for {4: 5, 5: 4} it goes 4, 5,
        // 4 and stops, so 4 is lost, while 4 under 1 under 0 ends at 0 and is kept.
        if (tree.contains(id))
            lost.append(it.key());
    }
    return lost;
}
} // namespace

class TestZelbiCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addingTakesTheNextPaletteColour_data();
    void addingTakesTheNextPaletteColour();
    void addingAtAPositionRoundTrips();
    void addingKeepsAFreeIdButNotATakenOne_data();
    void addingKeepsAFreeIdButNotATakenOne();
    void updateRoundTrips();
    void updatesThatChangeNothingOrLoopAreDropped_data();
    void updatesThatChangeNothingOrLoopAreDropped();
    void deleteCascadesThroughTheSubtreeAndUndoRestoresIt();
    void deletingAMissingZelbiDoesNothing();
    void failedWriteRollsTheWholeDeleteBack();
    void mergeJoinsOverlappingSpans_data();
    void mergeJoinsOverlappingSpans();
    void mergeMovesTheChildrenWithTheirSubtrees();
    void mergeWithOwnChild();
    void mergeKeepsEveryZelbiReachable_data();
    void mergeKeepsEveryZelbiReachable();
    void invalidMergesAreDropped_data();
    void invalidMergesAreDropped();
    void duplicateCopiesTheCodingsOnly();
    void duplicatingAMissingZelbiDoesNothing();
    void codeIntoNewZelbiIsOneStep_data();
    void codeIntoNewZelbiIsOneStep();

private:
    void pushAndRoundTrip(const std::function<void()> &edit, QStringList *after);

    std::unique_ptr<SpanProjectFixture> m_project;
};

void TestZelbiCommands::init()
{
    m_project = std::make_unique<SpanProjectFixture>();
    QVERIFY(m_project->isReady());
    ZelbiProjectState::loadSharedLists();
}

void TestZelbiCommands::cleanup()
{
    ZelbiProjectState::clearSharedLists();
    m_project.reset();
}

// Runs the edit as one new step, then undo (back to the state before), redo (the same
// state as after the edit) and undo again.
void TestZelbiCommands::pushAndRoundTrip(const std::function<void()> &edit, QStringList *after)
{
    UndoManager *manager = m_project->manager();
    const QStringList before = state();
    const int count = manager->count();
    edit();
    // The edit must add exactly one step, so a multi-part edit counts only if it lands as one
    // entry.
    QCOMPARE(manager->count(), count + 1);
    *after = state();
    QVERIFY(*after != before);
    manager->undo();
    QCOMPARE(state(), before);
    manager->redo();
    QCOMPARE(state(), *after);
    manager->undo();
    QCOMPARE(state(), before);
    // The last redo leaves the edit applied, so the caller can check the state after it.
    manager->redo();
}

void TestZelbiCommands::addingTakesTheNextPaletteColour_data()
{
    QTest::addColumn<int>("moreZelbis");
    QTest::addColumn<QString>("colour");

    // The project has three zelbis already.
    QTest::newRow("fourth zelbi") << 0 << QStringLiteral("#8120e1");
    // Each extra zelbi raises the count before the add, so four extras make the new one the eighth
    // and five make it the ninth.
    QTest::newRow("eighth zelbi") << 4 << QStringLiteral("#e18120");
    QTest::newRow("ninth zelbi starts again") << 5 << QStringLiteral("#e1e120");
}

void TestZelbiCommands::addingTakesTheNextPaletteColour()
{
    QFETCH(int, moreZelbis);
    QFETCH(QString, colour);

    // Ids from 10 upwards stay clear of the fixture's 1 to 3.
    for (int i = 0; i < moreZelbis; ++i)
        QVERIFY(store(makeZelbi(10 + i, -1, QStringLiteral("Extra"))));
    // Reloading and reseeding make the command count the extra zelbis and pick a fresh id.
    ZelbiProjectState::loadSharedLists();
    m_project->reseedIds();

    AddZelbiCommand command(5, 6, BZXFile::instance(), nullptr);
    QVERIFY(command.isValid());
    QCOMPARE(command.zelbi().color().name(), colour);
}

void TestZelbiCommands::addingAtAPositionRoundTrips()
{
    UndoManager *manager = m_project->manager();
    QStringList after;
    // The canvas adds its zelbis titled "Untitled": one step stores the title with them.
    pushAndRoundTrip([manager] { manager->addZelbi({{QStringLiteral("x"), 140}, {QStringLiteral("y"), QStringLiteral("60")},
                                                    {QStringLiteral("title"), QStringLiteral("Untitled")}}); },
                     &after);
    QVERIFY(after.contains(QStringLiteral("zelbi list: 4 parent -1 Untitled #8120e1 at 140,60 by Bea")));
    QCOMPARE(BZXFile::instance()->zelbi(4).title(), QStringLiteral("Untitled"));

    // A map without a position places the zelbi at the origin, with a new id.
    manager->addZelbi({});
    const Zelbi added = BZXFile::instance()->zelbi(5);
    QCOMPARE(added.x(), 0);
    QCOMPARE(added.y(), 0);
    QCOMPARE(added.author(), QStringLiteral("Bea"));
    QVERIFY(added.timestamp().isValid());
}

void TestZelbiCommands::addingKeepsAFreeIdButNotATakenOne_data()
{
    QTest::addColumn<int>("givenId");
    QTest::addColumn<int>("expectedId");

    QTest::newRow("free id") << 20 << 20;
    // No id takes the next free id, 4, after the fixture's three.
    QTest::newRow("no id") << 0 << 4;
    // Saving over zelbi 2 would replace it, and undo would then delete it.
    QTest::newRow("taken id") << doubt << 4;
}

void TestZelbiCommands::addingKeepsAFreeIdButNotATakenOne()
{
    QFETCH(int, givenId);
    QFETCH(int, expectedId);

    Zelbi zelbi = makeZelbi(givenId, -1, QStringLiteral("Joy"));
    zelbi.setColor(QColor(QStringLiteral("#123456")));
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    // With the taken id 2 the zelbi is added as 4 instead, and Doubt keeps its title.
    QVERIFY(manager->pushCommand(new AddZelbiCommand(zelbi, BZXFile::instance(), nullptr)));
    const Zelbi added = BZXFile::instance()->zelbi(expectedId);
    QCOMPARE(added.title(), QStringLiteral("Joy"));
    QCOMPARE(added.color().name(), QStringLiteral("#123456"));
    QCOMPARE(BZXFile::instance()->zelbi(doubt).title(), QStringLiteral("Doubt"));

    manager->undo();
    QCOMPARE(state(), before);
}

void TestZelbiCommands::updateRoundTrips()
{
    // Stored directly, so the shared lists are reloaded to show it before the update reads it
    // back.
    QVERIFY(store(child(4, trust, QStringLiteral("Sub"))));
    ZelbiProjectState::loadSharedLists();
    UndoManager *manager = m_project->manager();
    Zelbi changed = BZXFile::instance()->zelbi(4);
    changed.setTitle(QStringLiteral("Moved"));
    changed.setParentZelbiId(doubt);
    changed.setX(300);

    QStringList after;
    pushAndRoundTrip([&] { manager->updateZelbi(changed, {QVariant(1)}); }, &after);
    // Only the title, parent and x change; y keeps the stored 1.
    QVERIFY2(after.contains(QStringLiteral("zelbi list: 4 parent 2 Moved #000000 at 300,1 by ")),
             qPrintable(after.join(QLatin1Char('\n'))));
}

void TestZelbiCommands::updatesThatChangeNothingOrLoopAreDropped_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<int>("parentId");
    QTest::addColumn<QString>("title");

    QTest::newRow("unchanged") << trust << 0 << QStringLiteral("Trust");
    QTest::newRow("own parent") << trust << trust << QStringLiteral("Trust");
    // Zelbi 5 sits under 4, which sits under Trust, so making 5 Trust's parent would close a loop.
    QTest::newRow("parent is its grandchild") << trust << 5 << QStringLiteral("Trust");
    QTest::newRow("unknown zelbi") << 42 << 0 << QStringLiteral("Nobody");
    QTest::newRow("no id") << 0 << 0 << QStringLiteral("Nobody");
}

void TestZelbiCommands::updatesThatChangeNothingOrLoopAreDropped()
{
    QFETCH(int, zelbiId);
    QFETCH(int, parentId);
    QFETCH(QString, title);

    QVERIFY(store(child(4, trust, QStringLiteral("Child"))));
    QVERIFY(store(child(5, 4, QStringLiteral("Grandchild"))));
    ZelbiProjectState::loadSharedLists();
    Zelbi zelbi = BZXFile::instance()->zelbi(zelbiId);
    // The id is set again so the unknown and zero rows keep their own id whatever zelbi() returned
    // for them.
    zelbi.setZelbiId(zelbiId);
    zelbi.setParentZelbiId(parentId);
    zelbi.setTitle(title);
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    // Each row must be dropped: no step added and nothing stored changed.
    manager->updateZelbi(zelbi);

    QCOMPARE(manager->count(), 0);
    QCOMPARE(state(), before);
}

void TestZelbiCommands::deleteCascadesThroughTheSubtreeAndUndoRestoresIt()
{
    // Trust > Child > Grandchild, each with a highlight; links and keys on two levels.
    QVERIFY(store(child(4, trust, QStringLiteral("Child"))));
    QVERIFY(store(child(5, 4, QStringLiteral("Grandchild"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 10), 1)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(4, 5, 15), 2)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(5, 20, 30), 3)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(doubt, 0, 30), 4)));
    QVERIFY(store(makeGroup(1, QStringLiteral("People"))));
    QVERIFY(store(makeZelbiGroup(1, 1, trust)));
    QVERIFY(store(makeZelbiGroup(2, 1, 5)));
    QVERIFY(store(makeZelbiGroup(3, 1, doubt)));
    QVERIFY(store(makeShortcut(QStringLiteral("A"), trust)));
    QVERIFY(store(makeShortcut(QStringLiteral("B"), 5)));
    QVERIFY(store(makeShortcut(QStringLiteral("C"), doubt)));
    ZelbiProjectState::loadSharedLists();
    // Reseeded after storing so new ids in later steps do not clash with these records.
    m_project->reseedIds();

    BatchOperationManager *batches = BZXFile::instance()->operationManager();
    QSignalSpy batchStarts(batches, &BatchOperationManager::aboutToBatchUpdateZelbis);
    QSignalSpy batchEnds(batches, &BatchOperationManager::batchUpdateZelbisFinished);
    QSignalSpy highlightSignals(BZXFile::instance(), &BZXFile::highlightDeleted);
    UndoManager *manager = m_project->manager();

    QStringList after;
    pushAndRoundTrip([manager] { manager->deleteZelbi(trust); }, &after);
    // The edit and the undo, redo, undo and redo after it: one batch each.
    QCOMPARE(batchStarts.count(), 5);
    QCOMPARE(batchEnds.count(), 5);
    QVERIFY(!batches->zelbisBatchActive());
    // Inside the batch the views wait for its end instead of hearing of each highlight.
    QCOMPARE(highlightSignals.count(), 0);

    // Only Doubt and Hope remain; the link and key on Doubt survive, while those on Trust and
    // grandchild 5 went with the subtree.
    QCOMPARE(ZelbiProjectState::sharedLists(), (QStringList{
            QStringLiteral("zelbi list: 2 parent 0 Doubt #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 3 parent 0 Hope #000000 at 1,1 by "),
            QStringLiteral("group list: 1 People"),
            QStringLiteral("link list: 3 zelbi 2 group 1"),
            QStringLiteral("key list: C zelbi 2"),
    }));
    // Only Doubt's span is left; the spans of Trust, 4 and 5 were deleted with them.
    QCOMPARE(SpanProjectFixture::storedSpans(), CodedSpans{span(doubt, 0, 30)});
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_zelbi")).size(), 2);
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_level_zelbi")).size(), 1);
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_zelbi_shortcut_key")).size(), 1);
}

void TestZelbiCommands::deletingAMissingZelbiDoesNothing()
{
    UndoManager *manager = m_project->manager();
    manager->deleteZelbi(trust);
    QCOMPARE(manager->count(), 1);
    // Trust is already gone, and 99 was never stored, so neither call adds a step.
    manager->deleteZelbi(trust);
    manager->deleteZelbi(99);
    QCOMPARE(manager->count(), 1);
}

void TestZelbiCommands::failedWriteRollsTheWholeDeleteBack()
{
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 10), 1)));
    QVERIFY(store(makeGroup(1, QStringLiteral("People"))));
    QVERIFY(store(makeZelbiGroup(1, 1, trust)));
    QVERIFY(store(makeShortcut(QStringLiteral("A"), trust)));
    ZelbiProjectState::loadSharedLists();
    // The key is the last dependant the cascade removes.
    QVERIFY(SpanProjectFixture::exec(QStringLiteral(
            "CREATE TRIGGER keep_keys BEFORE DELETE ON tbl_zelbi_shortcut_key BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    MessageCapture messages;
    manager->deleteZelbi(trust);

    QCOMPARE(state(), before);
    QCOMPARE(manager->count(), 0);
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
    // The rollback must also end the batch it opened.
    QVERIFY(!BZXFile::instance()->operationManager()->zelbisBatchActive());
}

void TestZelbiCommands::mergeJoinsOverlappingSpans_data()
{
    QTest::addColumn<CodedSpans>("stored");
    QTest::addColumn<CodedSpans>("merged");

    // The merged zelbi takes id 4.
    QTest::newRow("overlapping spans join")
        << CodedSpans{span(trust, 0, 10), span(doubt, 5, 20)} << CodedSpans{span(4, 0, 20)};
    // Spans that only touch, ending at 10 and starting at 10, are not joined.
    QTest::newRow("touching spans stay apart")
        << CodedSpans{span(trust, 0, 10), span(doubt, 10, 20)} << CodedSpans{span(4, 0, 10), span(4, 10, 20)};
    // 0–10 and 8–25 join into 0–25, which then overlaps 20–40 to give 0–40; 50–60 stays apart.
    QTest::newRow("a chain of overlaps")
        << CodedSpans{span(trust, 0, 10), span(doubt, 8, 25), span(trust, 20, 40), span(doubt, 50, 60)}
        << CodedSpans{span(4, 0, 40), span(4, 50, 60)};
    // Both spans are Doubt's, and although they overlap they stay as two spans on the merged
    // zelbi.
    QTest::newRow("one side only")
        << CodedSpans{span(doubt, 0, 10), span(doubt, 5, 12)} << CodedSpans{span(4, 0, 10), span(4, 5, 12)};
    // Hope's span overlaps Trust's but keeps its own zelbi.
    QTest::newRow("other zelbis stay")
        << CodedSpans{span(trust, 0, 10), span(hope, 5, 20)} << CodedSpans{span(4, 0, 10), span(hope, 5, 20)};
}

void TestZelbiCommands::mergeJoinsOverlappingSpans()
{
    QFETCH(CodedSpans, stored);
    QFETCH(CodedSpans, merged);

    // Highlight ids are numbered 1, 2, ... in the order of the row's spans.
    int id = 0;
    for (const CodedSpan &coded : stored)
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(coded, ++id, QStringLiteral("Ann"))));
    m_project->reseedIds();
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    manager->mergeZelbis(trust, doubt, QStringLiteral("Trust and doubt"));

    QCOMPARE(manager->count(), 1);
    CodedSpans expected = merged;
    // Sorted by zelbi id, then start, so the expected list lines up with storedSpans.
    std::sort(expected.begin(), expected.end(), [](const CodedSpan &a, const CodedSpan &b) {
        return a.zelbiId != b.zelbiId ? a.zelbiId < b.zelbiId : a.start < b.start;
    });
    QCOMPARE(SpanProjectFixture::storedSpans(), expected);
    const Zelbi zelbi = BZXFile::instance()->zelbi(4);
    QCOMPARE(zelbi.title(), QStringLiteral("Trust and doubt"));
    QVERIFY(!BZXFile::instance()->zelbi(trust).isValid());
    QVERIFY(!BZXFile::instance()->zelbi(doubt).isValid());

    manager->undo();
    QCOMPARE(state(), before);
    manager->redo();
    QCOMPARE(SpanProjectFixture::storedSpans(), expected);
}

void TestZelbiCommands::mergeMovesTheChildrenWithTheirSubtrees()
{
    // Doubt sits under Hope, so the merged zelbi does too; Trust's child has a subtree,
    // highlights, a link and a key of its own, all of which stay with it.
    Zelbi doubtUnderHope = BZXFile::instance()->zelbi(doubt);
    doubtUnderHope.setParentZelbiId(hope);
    doubtUnderHope.setX(70);
    doubtUnderHope.setColor(QColor(QStringLiteral("#2081e1")));
    QVERIFY(store(doubtUnderHope));
    QVERIFY(store(child(4, trust, QStringLiteral("Child"))));
    QVERIFY(store(child(5, 4, QStringLiteral("Grandchild"))));
    QVERIFY(store(child(6, doubt, QStringLiteral("Other child"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 10), 1)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(4, 30, 40), 2)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(5, 40, 45), 3)));
    QVERIFY(store(makeGroup(1, QStringLiteral("People"))));
    QVERIFY(store(makeZelbiGroup(1, 1, trust)));
    QVERIFY(store(makeZelbiGroup(2, 1, 4)));
    QVERIFY(store(makeShortcut(QStringLiteral("A"), doubt)));
    QVERIFY(store(makeShortcut(QStringLiteral("B"), 4)));
    ZelbiProjectState::loadSharedLists();
    m_project->reseedIds();
    UndoManager *manager = m_project->manager();

    QStringList after;
    pushAndRoundTrip([manager] { manager->mergeZelbis(trust, doubt, QStringLiteral("Merged")); }, &after);

    const QStringList lists = ZelbiProjectState::sharedLists();
    // The merged zelbi gets id 7 after 4 to 6, sits under Hope like Doubt, and takes Doubt's
    // colour and x. The children 4 and 6 hang from it now, and the link and key that were on Trust
    // and Doubt are gone.
    QCOMPARE(lists, (QStringList{
            QStringLiteral("zelbi list: 3 parent 0 Hope #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 4 parent 7 Child #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 5 parent 4 Grandchild #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 6 parent 7 Other child #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 7 parent 3 Merged #2081e1 at 70,1 by Bea"),
            QStringLiteral("group list: 1 People"),
            QStringLiteral("link list: 2 zelbi 4 group 1"),
            QStringLiteral("key list: B zelbi 4"),
    }));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{span(4, 30, 40), span(5, 40, 45), span(7, 0, 10)}));
    // The children's highlights keep their ids; the merged zelbi's get new ones.
    QCOMPARE(SpanProjectFixture::storedHighlightIds(), (QList<int>{2, 3, 4}));
}

void TestZelbiCommands::mergeWithOwnChild()
{
    QVERIFY(store(child(4, trust, QStringLiteral("Child"))));
    QVERIFY(store(child(5, 4, QStringLiteral("Grandchild"))));
    QVERIFY(store(child(6, trust, QStringLiteral("Sibling"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 10), 1)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(4, 5, 20), 2)));
    ZelbiProjectState::loadSharedLists();
    m_project->reseedIds();
    UndoManager *manager = m_project->manager();

    QStringList after;
    pushAndRoundTrip([manager] { manager->mergeZelbis(trust, 4, QStringLiteral("Merged")); }, &after);

    // Both are gone; the merged zelbi takes Trust's place and the children of both.
    const QStringList lists = ZelbiProjectState::sharedLists();
    QCOMPARE(lists, (QStringList{
            QStringLiteral("zelbi list: 2 parent 0 Doubt #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 3 parent 0 Hope #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 5 parent 7 Grandchild #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 6 parent 7 Sibling #000000 at 1,1 by "),
            QStringLiteral("zelbi list: 7 parent 0 Merged #000000 at 1,1 by Bea"),
    }));
    // Trust's 0–10 and Child's 5–20 overlap, so they join into one span, 0–20, on the merged zelbi
    // 7.
    QCOMPARE(SpanProjectFixture::storedSpans(), CodedSpans{span(7, 0, 20)});
}

void TestZelbiCommands::mergeKeepsEveryZelbiReachable_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("mergedParent");

    // Below Trust: 4 Middle, 5 Doubtful under it, 6 Deep under that; 7 Side under Hope.
    QTest::newRow("siblings") << trust << doubt << 0;
    QTest::newRow("cousins") << 4 << 7 << hope;
    QTest::newRow("second the first's child") << trust << 4 << 0;
    QTest::newRow("second a grandchild") << trust << 5 << 0;
    QTest::newRow("second a great-grandchild") << trust << 6 << 0;
    // 4 is under Trust and 6 two levels below it, so the merged zelbi takes 4's place under Trust.
    QTest::newRow("second deeper, first not at the top") << 4 << 6 << trust;
    QTest::newRow("first below the second") << 6 << trust << 0;
    QTest::newRow("unrelated") << 5 << doubt << 0;
}

void TestZelbiCommands::mergeKeepsEveryZelbiReachable()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, mergedParent);
    QVERIFY(store(child(4, trust, QStringLiteral("Middle"))));
    QVERIFY(store(child(5, 4, QStringLiteral("Doubtful"))));
    QVERIFY(store(child(6, 5, QStringLiteral("Deep"))));
    QVERIFY(store(child(7, hope, QStringLiteral("Side"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(first, 0, 10), 1)));
    ZelbiProjectState::loadSharedLists();
    m_project->reseedIds();
    const QMap<int, int> before = storedTree();
    UndoManager *manager = m_project->manager();

    QStringList after;
    pushAndRoundTrip([&] { manager->mergeZelbis(first, second, QStringLiteral("Merged")); }, &after);

    const QMap<int, int> merged = storedTree();
    // No cycle may survive, even when one merged zelbi was an ancestor of the other.
    QCOMPARE(unreachable(merged), QList<int>());
    QVERIFY(!merged.contains(first) && !merged.contains(second));
    QCOMPARE(merged.value(8), mergedParent);
    // The zelbis between the two hang from the merged one now.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != first && it.key() != second && (it.value() == first || it.value() == second))
            QCOMPARE(merged.value(it.key()), 8);
    }
    manager->undo();
    QCOMPARE(storedTree(), before);
}

void TestZelbiCommands::invalidMergesAreDropped_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    QTest::newRow("first missing") << 42 << doubt;
    QTest::newRow("second missing") << trust << 42;
    // Merging a zelbi with itself is dropped like a missing one.
    QTest::newRow("same zelbi twice") << trust << trust;
}

void TestZelbiCommands::invalidMergesAreDropped()
{
    QFETCH(int, first);
    QFETCH(int, second);

    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 10), 1)));
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    manager->mergeZelbis(first, second, QStringLiteral("Merged"));

    QCOMPARE(manager->count(), 0);
    QCOMPARE(state(), before);
}

void TestZelbiCommands::duplicateCopiesTheCodingsOnly()
{
    Zelbi anger = BZXFile::instance()->zelbi(trust);
    anger.setTitle(QStringLiteral("Anger"));
    anger.setParentZelbiId(doubt);
    anger.setDescription(QStringLiteral("Raised voices"));
    anger.setX(12);
    QVERIFY(store(anger));
    QVERIFY(store(child(4, trust, QStringLiteral("Child"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 20, 30), 1, QStringLiteral("Ann"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 10), 2, QStringLiteral("Ann"))));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(doubt, 0, 10), 3)));
    QVERIFY(store(makeGroup(1, QStringLiteral("People"))));
    QVERIFY(store(makeZelbiGroup(1, 1, trust)));
    QVERIFY(store(makeShortcut(QStringLiteral("A"), trust)));
    ZelbiProjectState::loadSharedLists();
    m_project->reseedIds();
    UndoManager *manager = m_project->manager();

    QSignalSpy batchEnds(BZXFile::instance()->operationManager(), &BatchOperationManager::highlightsBatchUpdateFinished);
    QSignalSpy highlightSignals(BZXFile::instance(), &BZXFile::highlightSaved);

    QStringList after;
    pushAndRoundTrip([manager] { manager->duplicateZelbi(trust); }, &after);

    // Two copies in one answer: the answer's view hears of them once per step, at the end.
    QCOMPARE(batchEnds.count(), 5);
    // The batch end carries the source and question ids of the answer the copies sit in.
    QCOMPARE(batchEnds.first(), (QVariantList{SpanProjectFixture::sourceId, SpanProjectFixture::questionId}));
    QCOMPARE(highlightSignals.count(), 0);

    // Four zelbis before it: the fifth palette colour.
    QVERIFY(after.contains(QStringLiteral("zelbi list: 5 parent -1 Anger Duplicate #e120e1 at 12,1 by Bea")));
    QCOMPARE(BZXFile::instance()->zelbi(5).description(), QStringLiteral("Raised voices"));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{span(trust, 0, 10), span(trust, 20, 30),
                                                             span(doubt, 0, 10), span(5, 0, 10), span(5, 20, 30)}));
    // The copied spans get new highlight ids 4 and 5, and their author is Bea, not Ann.
    QCOMPARE(SpanProjectFixture::storedHighlightIds(), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(BZXFile::instance()->highlight(4).author(), QStringLiteral("Bea"));
    // Neither the child, nor the link, nor the key is copied.
    QCOMPARE(BZXFile::instance()->zelbiModelAccess()->records().size(), 5);
    QCOMPARE(BZXFile::instance()->zelbiGroupModelAccess()->records().size(), 1);
    QCOMPARE(BZXFile::instance()->zelbiShortcutKeyModelAccess()->records().size(), 1);
}

void TestZelbiCommands::duplicatingAMissingZelbiDoesNothing()
{
    UndoManager *manager = m_project->manager();
    const QStringList before = state();
    manager->duplicateZelbi(42);
    QCOMPARE(manager->count(), 0);
    QCOMPARE(state(), before);
    // The maximum id stays 3, so the failed duplicate did not use up an id.
    QCOMPARE(IdManager::instance().maxZelbiId(), 3);
}

void TestZelbiCommands::codeIntoNewZelbiIsOneStep_data()
{
    QTest::addColumn<int>("givenId");
    QTest::addColumn<int>("expectedId");

    QTest::newRow("id given by the caller") << 4 << 4;
    // Without an id, or with a taken one, the span goes to the zelbi actually added.
    QTest::newRow("no id") << 0 << 4;
    QTest::newRow("taken id") << doubt << 4;
}

void TestZelbiCommands::codeIntoNewZelbiIsOneStep()
{
    QFETCH(int, givenId);
    QFETCH(int, expectedId);

    // A stored span of the same zelbi id would be merged by an ordinary coding; the
    // macro stores the span as given.
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight(span(trust, 0, 10), 1)));
    m_project->reseedIds();
    Zelbi zelbi = makeZelbi(givenId, -1, QStringLiteral("New"));
    const Highlight selection = SpanProjectFixture::highlight(span(givenId, 5, 15));
    UndoManager *manager = m_project->manager();

    QStringList after;
    pushAndRoundTrip([&] { manager->addHighlightToNewZelbi(selection, zelbi); }, &after);

    // Adding the zelbi and the span form one macro step with this text.
    QCOMPARE(manager->undoText(), QStringLiteral("Code into new Zelbi."));
    QCOMPARE(BZXFile::instance()->zelbi(expectedId).title(), QStringLiteral("New"));
    // Trust's 0–10 is kept beside the new span, and Doubt keeps its title when its id 2 was asked
    // for.
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{span(trust, 0, 10), span(expectedId, 5, 15)}));
    QCOMPARE(BZXFile::instance()->zelbi(doubt).title(), QStringLiteral("Doubt"));
}

QTEST_GUILESS_MAIN(TestZelbiCommands)
#include "tst_zelbicommands.moc"
