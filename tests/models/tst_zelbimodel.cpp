#include "answerwindowfixture.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "modelfixture.h"
#include "testwaits.h"
#include "zelbimodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
// The count of each listed row, as the views read it.
QList<int> counts(const ZelbiModel &model)
{
    QList<int> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.get(row, "highlightsCount").toInt());
    return values;
}

QList<double> scales(const ZelbiModel &model)
{
    QList<double> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.get(row, "scale").toDouble());
    return values;
}

QList<bool> visibility(const ZelbiModel &model)
{
    QList<bool> flags;
    for (int row = 0; row < model.rowCount(); ++row)
        flags.append(model.get(row, "visible").toBool());
    return flags;
}

// Codes `count` more spans into the zelbi, numbering the highlights on from *lastId.
bool addHighlights(ProjectFixture &project, int zelbiId, int count, int *lastId)
{
    for (int i = 0; i < count; ++i) {
        if (!project.file().exec(QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId) VALUES (%1, %2)")
                                         .arg(++*lastId)
                                         .arg(zelbiId)))
            return false;
    }
    return true;
}
} // namespace

class TestZelbiModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void canReparent_data();
    void canReparent();
    void hierarchy();
    void filterByTitle();
    void groupFilter();
    void highlightCountsAndScale();
    void countRefreshTellsOnlyChangedRows_data();
    void countRefreshTellsOnlyChangedRows();
    void failingCountQueryShowsNoHighlights();
    void countsFollowEachCodedSpan();
    void countsWaitForTheEndOfAnImport();
    void savedChangesTellTheirReceivers();
};

void TestZelbiModel::initTestCase()
{
    BZXFile::instance();
}

void TestZelbiModel::canReparent_data()
{
    QTest::addColumn<int>("zelbi");
    QTest::addColumn<int>("newParent");
    QTest::addColumn<bool>("allowed");

    // 1 > 2 > 3 (1 has grandchildren), 4 > 5, 6 alone.
    QTest::newRow("onto itself") << 6 << 6 << false;
    QTest::newRow("childless onto a deep zelbi") << 6 << 3 << true;
    QTest::newRow("childless onto a top-level zelbi") << 6 << 1 << true;
    QTest::newRow("with children onto a top-level zelbi") << 2 << 4 << true;
    QTest::newRow("with children onto a child") << 2 << 5 << false;
    QTest::newRow("with grandchildren") << 1 << 6 << false;
    QTest::newRow("absent new parent") << 6 << 99 << false;
    QTest::newRow("absent zelbi") << 99 << 6 << false;
}

void TestZelbiModel::canReparent()
{
    QFETCH(int, zelbi);
    QFETCH(int, newParent);
    QFETCH(bool, allowed);

    ZelbiModel model;
    model.setList({makeZelbi(1, -1, "a"), makeZelbi(2, 1, "b"), makeZelbi(3, 2, "c"), makeZelbi(4, -1, "d"),
                   makeZelbi(5, 4, "e"), makeZelbi(6, -1, "f")});
    QCOMPARE(model.canReparent(zelbi, newParent), allowed);
}

void TestZelbiModel::hierarchy()
{
    ZelbiModel model;
    model.setList({makeZelbi(1, -1, "a"), makeZelbi(2, 1, "b"), makeZelbi(3, 1, "c"), makeZelbi(4, 4, "self")});

    QCOMPARE(model.childrenOf(1).size(), 2);
    QCOMPARE(model.childrenOf(makeZelbi(1, -1, "a")).at(1).zelbiId(), 3);
    QCOMPARE(model.get(0, "hasChildren").toBool(), true);
    QCOMPARE(model.get(1, "hasChildren").toBool(), false);
    QVERIFY(!model.hasChildren(makeZelbi(4, 4, "self")));
    QVERIFY(model.hasValidParent(makeZelbi(2, 1, "b")));
    QVERIFY(!model.hasValidParent(makeZelbi(7, 42, "orphan")));
}

void TestZelbiModel::filterByTitle()
{
    ZelbiModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setList({makeZelbi(1, -1, "Abc"), makeZelbi(2, -1, "abd"), makeZelbi(3, -1, "cab")});
    SignalLog log(&model);

    model.filterByTitle(QStringLiteral("ab"));
    QCOMPARE(visibility(model), (QList<bool>{true, true, false}));
    model.filterByTitle(QString());
    QCOMPARE(visibility(model), (QList<bool>{true, true, true}));
    QCOMPARE(log.entries, (QStringList{"changed 0-2 []", "changed 0-2 []"}));
}

void TestZelbiModel::groupFilter()
{
    ZelbiModel model;
    model.setList({makeZelbi(1, -1, "a"), makeZelbi(2, -1, "b")});
    SignalLog log(&model);

    model.setFilterApplied(true);
    QCOMPARE(visibility(model), (QList<bool>{false, false}));
    model.setZelbiFilterFlag(2, true);
    QCOMPARE(visibility(model), (QList<bool>{false, true}));
    model.setZelbiFilterFlag(99, true);
    model.setFilterApplied(true);
    QCOMPARE(log.entries, (QStringList{"changed 0-1 []", "changed 0-1 []"}));

    model.setFilterApplied(false);
    QCOMPARE(visibility(model), (QList<bool>{true, true}));
}

void TestZelbiModel::highlightCountsAndScale()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    int highlightId = 0;
    QVERIFY(addHighlights(project, 1, 10, &highlightId) && addHighlights(project, 2, 5, &highlightId));
    ZelbiModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy refreshed(&model, &ZelbiModel::highlightsChanged);

    model.setList({makeZelbi(1, -1, "a"), makeZelbi(2, -1, "b"), makeZelbi(3, -1, "c")});
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, TestWaits::generousMs);

    QCOMPARE(model.maxCount(), 10);
    QCOMPARE(model.get(0, "highlightsCount").toInt(), 10);
    QCOMPARE(model.get(2, "highlightsCount").toInt(), 0);
    QCOMPARE(model.get(0, "scale").toDouble(), 1.5);
    QCOMPARE(model.get(1, "scale").toDouble(), 1.1);
    QCOMPARE(model.get(2, "scale").toDouble(), 0.7);
    QCOMPARE(model.highlightsCount(2, -1).toInt(), 5);
    QCOMPARE(model.highlightsCount(3, -1).toInt(), -1);

    // No refresh while an answer edit is pending.
    BZXFile::instance()->operationManager()->beginEditAnswer(1, 1);
    model.refreshHighlightsCount();
    QTest::qWait(50);
    QCOMPARE(refreshed.count(), 1);
    BZXFile::instance()->operationManager()->endEditAnswer(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 2, TestWaits::generousMs);

    // The emptied list of a closed project takes its counts along.
    model.setList({});
    QCOMPARE(model.highlightsCount(1, -1).toInt(), -1);
}

void TestZelbiModel::countRefreshTellsOnlyChangedRows_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<int>("added");
    // Rows told of, as first-last; every scale changes with the largest count.
    QTest::addColumn<QString>("told");
    QTest::newRow("one more below the largest") << 2 << 1 << "1-1";
    QTest::newRow("the first of a zelbi") << 3 << 1 << "2-2";
    QTest::newRow("a new largest count") << 2 << 6 << "0-2";
}

void TestZelbiModel::countRefreshTellsOnlyChangedRows()
{
    QFETCH(int, zelbiId);
    QFETCH(int, added);
    QFETCH(QString, told);
    ProjectFixture project;
    QVERIFY(project.isReady());
    int highlightId = 0;
    QVERIFY(addHighlights(project, 1, 10, &highlightId) && addHighlights(project, 2, 5, &highlightId));
    ZelbiModel model;
    QSignalSpy refreshed(&model, &ZelbiModel::highlightsChanged);
    model.setList({makeZelbi(1, -1, "a"), makeZelbi(2, -1, "b"), makeZelbi(3, -1, "c")});
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, TestWaits::generousMs);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(addHighlights(project, zelbiId, added, &highlightId));
    model.refreshHighlightsCount();
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 2, TestWaits::generousMs);
    QStringList rows;
    for (const QList<QVariant> &signal : qAsConst(changed)) {
        rows << QStringLiteral("%1-%2").arg(signal.at(0).toModelIndex().row()).arg(signal.at(1).toModelIndex().row());
        const auto roles = signal.at(2).value<QVector<int>>();
        QVERIFY(roles.contains(ZelbiModel::HighlightsCountRole) && roles.contains(ZelbiModel::ScaleRole));
    }
    QCOMPARE(rows.join(' '), told);
    QCOMPARE(model.highlightsCount(zelbiId, -1).toInt(), zelbiId == 2 ? 5 + added : added);

    // Nothing new, nothing told.
    changed.clear();
    model.refreshHighlightsCount();
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 3, TestWaits::generousMs);
    QCOMPARE(changed.count(), 0);
}

void TestZelbiModel::failingCountQueryShowsNoHighlights()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    QVERIFY(project.file().exec(QStringLiteral("DROP TABLE tbl_highlight")));
    ZelbiModel model;
    QSignalSpy refreshed(&model, &ZelbiModel::highlightsChanged);

    model.setList({makeZelbi(1, -1, "a"), makeZelbi(2, -1, "b")});
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, TestWaits::generousMs);

    QCOMPARE(model.maxCount(), 0);
    QCOMPARE(model.get(0, "highlightsCount").toInt(), 0);
    QCOMPARE(model.get(1, "scale").toDouble(), 0.7);
}

void TestZelbiModel::countsFollowEachCodedSpan()
{
    AnswerProjectFixture project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    ZelbiModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy refreshed(&model, &ZelbiModel::highlightsChanged);
    // Zelbi 3 has no row in the file: it only ever shows no highlights.
    model.setList({makeZelbi(1, -1, "red one"), makeZelbi(2, -1, "blue one"), makeZelbi(3, -1, "none")});
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, TestWaits::generousMs);
    SignalLog log(&model);

    const QString roles = QStringLiteral("[%1,%2]").arg(ZelbiModel::HighlightsCountRole).arg(ZelbiModel::ScaleRole);
    const QString allRows = QStringLiteral("changed 0-2 ") + roles;
    struct Step
    {
        bool save;
        Highlight highlight;
        QList<int> counts;
        // A new largest count rescales every row; otherwise only the zelbi's row changes.
        QString change;
    };
    const QList<Step> steps{
            {true, makeHighlight(1, 1, 1, 1, 0, 5), {1, 0, 0}, allRows},
            {true, makeHighlight(2, 2, 1, 1, 3, 5), {1, 1, 0}, QStringLiteral("changed 1-1 ") + roles},
            {true, makeHighlight(3, 1, 2, 1, 0, 5), {2, 1, 0}, allRows},
            // No answer (2, 2): the store announces no readable record, and the whole
            // refresh still counts the row, and tells of that row alone.
            {true, makeHighlight(4, 2, 2, 2, 0, 5), {2, 2, 0}, QStringLiteral("changed 1-1 ") + roles},
            {false, makeHighlight(2, 2, 1, 1, 3, 5), {2, 1, 0}, QStringLiteral("changed 1-1 ") + roles},
            {false, makeHighlight(1, 1, 1, 1, 0, 5), {1, 1, 0}, allRows},
            {false, makeHighlight(3, 1, 2, 1, 0, 5), {0, 1, 0}, QStringLiteral("changed 0-0 ") + roles},
            {false, makeHighlight(4, 2, 2, 2, 0, 5), {0, 0, 0}, allRows},
    };
    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        log.entries.clear();
        const int before = refreshed.count();
        if (step.save) {
            QVERIFY(store->saveHighlight(step.highlight) > 0);
        } else {
            QVERIFY(store->deleteHighlight(Highlight(step.highlight)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), before + 1, TestWaits::generousMs);
        QCOMPARE(counts(model), step.counts);
        QVERIFY2(log.entries == QStringList{step.change},
                 qPrintable(QStringLiteral("step %1: %2").arg(i).arg(log.entries.join(QStringLiteral("; ")))));
        // What each step leaves is what counting every zelbi again reads.
        const QList<double> stepScales = scales(model);
        const int stepMax = model.maxCount();
        log.entries.clear();
        model.refreshHighlightsCount();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), before + 2, TestWaits::generousMs);
        // The views were told of the step already, so the whole refresh has nothing to tell.
        QVERIFY2(log.entries.isEmpty(), qPrintable(log.entries.join(QStringLiteral("; "))));
        QCOMPARE(counts(model), step.counts);
        QCOMPARE(scales(model), stepScales);
        QCOMPARE(model.maxCount(), stepMax);
    }
    // A zelbi without highlights has no count, as after a whole refresh.
    QCOMPARE(model.highlightsCount(1, -1).toInt(), -1);
    AnswerProjectFixture::waitForWorkers();
}

void TestZelbiModel::countsWaitForTheEndOfAnImport()
{
    AnswerProjectFixture project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    BatchOperationManager *batches = store->operationManager();
    ZelbiModel model;
    QSignalSpy refreshed(&model, &ZelbiModel::highlightsChanged);
    model.setList({makeZelbi(1, -1, "red one"), makeZelbi(2, -1, "blue one")});
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, TestWaits::generousMs);

    QVERIFY(batches->beginSourcesBatch());
    for (int id = 1; id <= 3; ++id)
        QVERIFY(store->saveHighlight(makeHighlight(id, id == 3 ? 2 : 1, 1, 1, id * 10, 5)) > 0);
    batches->beginHighlightsBatch(1, 2);
    batches->endHighlightsBatch(1, 2);
    QTest::qWait(50);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(counts(model), (QList<int>{0, 0}));

    QVERIFY(batches->endSourcesBatch());
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 2, TestWaits::generousMs);
    QCOMPARE(counts(model), (QList<int>{2, 1}));
    QTest::qWait(50);
    QCOMPARE(refreshed.count(), 2);
    AnswerProjectFixture::waitForWorkers();
}

void TestZelbiModel::savedChangesTellTheirReceivers()
{
    ZelbiModel model;
    model.setList({makeZelbi(1, -1, "a"), makeZelbi(2, -1, "b")});
    QSignalSpy recoloured(&model, &ZelbiModel::zelbiColorChanged);
    SignalLog log(&model);

    Zelbi zelbi = makeZelbi(2, -1, "b");
    zelbi.setColor(Qt::red);
    model.addOrUpdateModel(zelbi);
    QCOMPARE(recoloured.count(), 1);

    zelbi.setParentZelbiId(1);
    model.addOrUpdateModel(zelbi);
    zelbi.setTitle(QStringLiteral("renamed"));
    model.addOrUpdateModel(zelbi);

    QCOMPARE(recoloured.count(), 1);
    const int parentRole = int(ZelbiField::ParentZelbiId);
    const int titleRole = int(ZelbiField::Title);
    QCOMPARE(log.entries, (QStringList{QStringLiteral("changed 1-1 [%1]").arg(int(ZelbiField::Color)),
                                       QStringLiteral("changed 0-1 [%1]").arg(ZelbiModel::HasChildrenRole),
                                       QStringLiteral("changed 1-1 [%1]").arg(parentRole),
                                       QStringLiteral("changed 1-1 [%1]").arg(titleRole)}));
}

QTEST_GUILESS_MAIN(TestZelbiModel)
#include "tst_zelbimodel.moc"
