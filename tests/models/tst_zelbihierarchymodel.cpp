#include "bzxfile.h"
#include "delayedsignaltrigger.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "sharedmodels.h"
#include "testwaits.h"
#include "zelbihierarchymodel.h"
#include "zelbimodel.h"
#include "zelbioverlapmodel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {
QList<int> column(const BaseProxyModel &proxy, const QString &name)
{
    QList<int> values;
    for (const QVariant &row : proxy.getAllItems())
        values.append(row.toMap().value(name).toInt());
    return values;
}

// The notifications about the overlap roles, without those of the zelbi model's own
// highlight counts that the proxy passes on.
QStringList overlapEntries(const SignalLog &log)
{
    return log.entries.filter(QStringLiteral("356"));
}

// Lets the store's one-thread pool finish the queued overlap counts, and the zelbi
// model's own pool its highlight counts (which start new overlap counts), and delivers
// their results; no count then still reads the project when a test closes it.
void finishCounting()
{
    auto *zelbis = qobject_cast<ZelbiModel *>(BZXFile::instance()->getZelbiModel());
    for (int round = 0; round < 2; ++round) {
        if (auto *pool = zelbis->findChild<QThreadPool *>())
            pool->waitForDone();
        QCoreApplication::processEvents();
        BZXFile::instance()->threadPool()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// Each zelbi's highlights overlap the chosen zelbi's one long highlight count times.
void addOverlaps(TestDatabase &file, int chosen, const QList<QPair<int, int>> &counts)
{
    int highlightId = 0;
    QVERIFY(file.exec(QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, "
                                     "length) VALUES (%1, %2, 1, 1, 0, 1000)")
                              .arg(++highlightId)
                              .arg(chosen)));
    for (const auto &[zelbiId, count] : counts) {
        for (int i = 0; i < count; ++i)
            QVERIFY(file.exec(QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, "
                                             "start, length) VALUES (%1, %2, 1, 1, %3, 5)")
                                      .arg(++highlightId)
                                      .arg(zelbiId)
                                      .arg(i * 10)));
    }
}
} // namespace

class TestZelbiHierarchyModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void childrenAndGrandchildren();
    void chosenZelbiChanges();
    void onlyStructuralChangesRestartTheRebuild_data();
    void onlyStructuralChangesRestartTheRebuild();
    void rebuildIsDebounced();
    void structuralChangesReachTheRows();
    void overlapCounts();
    void unchangedCountsRaiseNothing();
    void anglesForSharedCounts_data();
    void anglesForSharedCounts();
    void staleCountsAreDropped();

private:
    ZelbiModel *m_zelbis = nullptr;
};

void TestZelbiHierarchyModel::initTestCase()
{
    SharedModels factory;
    BZXFile::instance()->initModels(factory);
    m_zelbis = qobject_cast<ZelbiModel *>(BZXFile::instance()->getZelbiModel());
    QVERIFY(m_zelbis);
}

void TestZelbiHierarchyModel::init()
{
    // 1 has children 3 (child 6) and 2 (children 5, 4); 4 has the great-grandchild 7.
    // The rows are not in key order, so the depth-first order follows the model's rows.
    // The count refresh that a new list starts is let finish, so its notifications do not
    // mix with those a test looks at.
    m_zelbis->setList({makeZelbi(6, 3, "B1"), makeZelbi(7, 4, "A2x"), makeZelbi(1, -1, "chosen"),
                       makeZelbi(3, 1, "B"), makeZelbi(2, 1, "A"), makeZelbi(5, 2, "A1"), makeZelbi(4, 2, "A2"),
                       makeZelbi(8, -1, "other")});
    finishCounting();
}

void TestZelbiHierarchyModel::cleanup()
{
    finishCounting();
    m_zelbis->setList({});
}

void TestZelbiHierarchyModel::childrenAndGrandchildren()
{
    ZelbiHierarchyModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);

    model.setZelbiId(1);
    QCOMPARE(model.zelbiIds(), (QList<int>{1, 3, 6, 2, 5, 4}));
    QCOMPARE(column(model, "zelbiId"), (QList<int>{1, 3, 6, 2, 5, 4}));
    QCOMPARE(column(model, "level"), (QList<int>{0, 1, 2, 1, 2, 2}));
    QCOMPARE(model.manualSortOrder(), model.zelbiIds());
    QCOMPARE(model.roleNames().value(356), QByteArray("level"));
    QCOMPARE(model.roleNames().value(int(ZelbiField::Title)), QByteArray("title"));

    model.setZelbiId(2);
    QCOMPARE(model.zelbiIds(), (QList<int>{2, 5, 4, 7}));
    QCOMPARE(column(model, "level"), (QList<int>{0, 1, 1, 2}));
}

void TestZelbiHierarchyModel::chosenZelbiChanges()
{
    ZelbiHierarchyModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy idChanged(&model, &ZelbiHierarchyModel::zelbiIdChanged);
    QSignalSpy idsChanged(&model, &ZelbiHierarchyModel::zelbiIdsChanged);

    model.setZelbiId(8);
    QCOMPARE(model.zelbiIds(), (QList<int>{8}));
    QCOMPARE(idChanged.count(), 1);
    QCOMPARE(idsChanged.count(), 1);
    model.setZelbiId(8);
    QCOMPARE(idChanged.count(), 1);

    model.setZelbiId(99);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(idsChanged.count(), 2);
    model.setZelbiId(98);
    QCOMPARE(idsChanged.count(), 3);
    model.setZelbiId(-1);
    QCOMPARE(model.rowCount(), 0);
}

void TestZelbiHierarchyModel::onlyStructuralChangesRestartTheRebuild_data()
{
    QTest::addColumn<QVector<int>>("roles");
    QTest::addColumn<bool>("restarts");

    QTest::newRow("hasChildren") << QVector<int>{ZelbiModel::HasChildrenRole} << true;
    QTest::newRow("among others") << QVector<int>{int(ZelbiField::Title), 269} << true;
    QTest::newRow("title only") << QVector<int>{int(ZelbiField::Title)} << false;
    QTest::newRow("empty role list") << QVector<int>{} << false;
}

void TestZelbiHierarchyModel::onlyStructuralChangesRestartTheRebuild()
{
    QFETCH(QVector<int>, roles);
    QFETCH(bool, restarts);

    ZelbiHierarchyModel model;
    model.setZelbiId(1);
    auto *trigger = model.findChild<DelayedSignalTrigger *>();
    QVERIFY(trigger);
    QCOMPARE(trigger->interval(), 500);
    // The rows that the immediate rebuild inserted have started it once more.
    QVERIFY(trigger->isActive());
    trigger->stop();

    emit m_zelbis->dataChanged(m_zelbis->index(0, 0), m_zelbis->index(m_zelbis->rowCount() - 1, 0), roles);
    QCOMPARE(trigger->isActive(), restarts);
}

void TestZelbiHierarchyModel::rebuildIsDebounced()
{
    ZelbiHierarchyModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setZelbiId(1);
    QSignalSpy idsChanged(&model, &ZelbiHierarchyModel::zelbiIdsChanged);

    // The reparenting announces hasChildren for every row; four more announcements follow
    // within 500 ms, and only the quiet period after the last one rebuilds.
    QElapsedTimer sinceRestart;
    qint64 longestGap = 0;
    m_zelbis->addOrUpdateModel(makeZelbi(8, 2, "moved in"));
    sinceRestart.start();
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(100);
        longestGap = qMax(longestGap, sinceRestart.restart());
        emit m_zelbis->dataChanged(m_zelbis->index(0, 0), m_zelbis->index(0, 0), {ZelbiModel::HasChildrenRole});
    }
    QTest::qWait(300);
    longestGap = qMax(longestGap, sinceRestart.elapsed());
    if (longestGap >= 480)
        QSKIP("The machine is too busy for a 500 ms timing check");
    QCOMPARE(idsChanged.count(), 0);
    QCOMPARE(model.zelbiIds(), (QList<int>{1, 3, 6, 2, 5, 4}));
    QTRY_COMPARE_WITH_TIMEOUT(idsChanged.count(), 1, TestWaits::generousMs);
    QCOMPARE(model.zelbiIds(), (QList<int>{1, 3, 6, 2, 5, 4, 8}));

    // A rebuild to the same keys raises nothing.
    emit m_zelbis->dataChanged(m_zelbis->index(0, 0), m_zelbis->index(0, 0), {ZelbiModel::HasChildrenRole});
    QTest::qWait(700);
    QCOMPARE(idsChanged.count(), 1);
}

void TestZelbiHierarchyModel::structuralChangesReachTheRows()
{
    ZelbiHierarchyModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setZelbiId(1);
    QSignalSpy idsChanged(&model, &ZelbiHierarchyModel::zelbiIdsChanged);

    // A child moved under another child keeps its row but changes place and level.
    m_zelbis->addOrUpdateModel(makeZelbi(5, 3, "A1"));
    QTRY_COMPARE_WITH_TIMEOUT(idsChanged.count(), 1, TestWaits::generousMs);
    QCOMPARE(model.zelbiIds(), (QList<int>{1, 3, 6, 5, 2, 4}));

    // A grandchild lifted to a child brings its own child in.
    m_zelbis->addOrUpdateModel(makeZelbi(4, 1, "A2"));
    QTRY_COMPARE_WITH_TIMEOUT(idsChanged.count(), 2, TestWaits::generousMs);
    QCOMPARE(model.zelbiIds(), (QList<int>{1, 3, 6, 5, 2, 4, 7}));
    QCOMPARE(column(model, "level"), (QList<int>{0, 1, 2, 2, 1, 1, 2}));

    // A new zelbi under a shown one is not a row of the proxy yet, but still rebuilds.
    m_zelbis->addOrUpdateModel(makeZelbi(9, 2, "new"));
    QTRY_COMPARE_WITH_TIMEOUT(idsChanged.count(), 3, TestWaits::generousMs);
    QCOMPARE(model.zelbiIds(), (QList<int>{1, 3, 6, 5, 2, 9, 4, 7}));

    // The chosen zelbi gone: no row remains.
    m_zelbis->setList({makeZelbi(8, -1, "other")});
    QTRY_COMPARE_WITH_TIMEOUT(idsChanged.count(), 4, TestWaits::generousMs);
    QCOMPARE(model.rowCount(), 0);
}

void TestZelbiHierarchyModel::overlapCounts()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    addOverlaps(project.file(), 1, {{2, 4}, {3, 2}});
    // Touching without sharing a character, and the same span in another source.
    QVERIFY(project.file().exec(QStringLiteral(
            "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length) VALUES "
            "(100, 4, 1, 1, 1000, 5);\nINSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, "
            "length) VALUES (101, 5, 2, 1, 0, 5)")));

    ZelbiOverlapModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy computed(&model, &ZelbiOverlapModel::newAsyncResultComputed);
    SignalLog log(&model);
    QCOMPARE(model.getAngleForOverlap(0), 30);
    QCOMPARE(model.rowCount(), m_zelbis->rowCount());

    model.setZelbiId(1);
    finishCounting();
    QCOMPARE(computed.count(), 1);
    QCOMPARE(model.maxOverlap(), 4);
    QCOMPARE(overlapEntries(log), QStringList{QStringLiteral("changed 0-7 [356,357]")});

    const QVariantList rows = model.getAllItems();
    QCOMPARE(rows.at(0).toMap().value("zelbiId").toInt(), 2);
    QCOMPARE(rows.at(0).toMap().value("overlapFactor"), QVariant(1.0));
    QCOMPARE(rows.at(1).toMap().value("zelbiId").toInt(), 3);
    QCOMPARE(rows.at(1).toMap().value("overlaps").toInt(), 2);
    QCOMPARE(rows.at(1).toMap().value("overlapFactor"), QVariant(0.5));
    QCOMPARE(column(model, "overlaps").mid(2), (QList<int>{0, 0, 0, 0, 0, 0}));
    QVERIFY(column(model, "zelbiId").contains(1));
    for (const QVariant &row : rows.mid(2))
        QCOMPARE(row.toMap().value("overlapFactor"), QVariant(0));
    QCOMPARE(model.roleNames().value(357), QByteArray("overlapFactor"));
}

void TestZelbiHierarchyModel::unchangedCountsRaiseNothing()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    addOverlaps(project.file(), 1, {{2, 1}, {3, 2}});
    ZelbiOverlapModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy computed(&model, &ZelbiOverlapModel::newAsyncResultComputed);
    model.setZelbiId(1);
    finishCounting();
    QCOMPARE(computed.count(), 1);
    QCOMPARE(column(model, "zelbiId").mid(0, 2), (QList<int>{3, 2}));

    SignalLog log(&model);
    emit m_zelbis->highlightsChanged();
    finishCounting();
    QCOMPARE(computed.count(), 1);
    QVERIFY(overlapEntries(log).isEmpty());

    // New highlights change the counts: the rows are told and sorted again.
    QVERIFY(project.file().exec(QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, "
                                               "questionId, start, length) VALUES (200, 2, 1, 1, 500, 5);\n"
                                               "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, "
                                               "questionId, start, length) VALUES (201, 2, 1, 1, 600, 5)")));
    emit m_zelbis->highlightsChanged();
    finishCounting();
    QCOMPARE(computed.count(), 2);
    QCOMPARE(column(model, "zelbiId").mid(0, 2), (QList<int>{2, 3}));
    QCOMPARE(column(model, "overlaps").mid(0, 2), (QList<int>{3, 2}));
}

void TestZelbiHierarchyModel::anglesForSharedCounts_data()
{
    QTest::addColumn<int>("overlap");
    QTest::addColumn<int>("angle");

    // Zelbis 2 and 3 overlap 3 times, 4 once, 5, 6 and 7 five times each.
    QTest::newRow("two share") << 3 << 180;
    QTest::newRow("alone") << 1 << 30;
    QTest::newRow("nobody") << 2 << 30;
    QTest::newRow("three share") << 5 << 120;
    QTest::newRow("one without overlaps") << 0 << 30;
}

void TestZelbiHierarchyModel::anglesForSharedCounts()
{
    QFETCH(int, overlap);
    QFETCH(int, angle);

    ProjectFixture project;
    QVERIFY(project.isReady());
    m_zelbis->setList({makeZelbi(1, -1, "chosen"), makeZelbi(2, -1, "a"), makeZelbi(3, -1, "b"),
                       makeZelbi(4, -1, "c"), makeZelbi(5, -1, "d"), makeZelbi(6, -1, "e"), makeZelbi(7, -1, "f"),
                       makeZelbi(8, -1, "none")});
    addOverlaps(project.file(), 1, {{2, 3}, {3, 3}, {4, 1}, {5, 5}, {6, 5}, {7, 5}});
    ZelbiOverlapModel model;
    model.setZelbiId(1);
    finishCounting();
    QCOMPARE(model.getAngleForOverlap(overlap), angle);
}

void TestZelbiHierarchyModel::staleCountsAreDropped()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    addOverlaps(project.file(), 1, {{2, 2}});
    ZelbiOverlapModel model;
    QSignalSpy computed(&model, &ZelbiOverlapModel::newAsyncResultComputed);

    // Counts asked for another chosen zelbi arrive after it changed: only the last apply.
    model.setZelbiId(1);
    model.setZelbiId(2);
    finishCounting();
    QCOMPARE(computed.count(), 1);
    QCOMPARE(model.get(0).value("zelbiId").toInt(), 1);
    QCOMPARE(model.get(0).value("overlaps").toInt(), 2);

    // Counts of a project that was closed meanwhile never arrive.
    QSemaphore release;
    BZXFile::instance()->threadPool()->start([&release] { release.acquire(); });
    model.setZelbiId(3);
    BZXFile::instance()->connections()->close();
    release.release();
    finishCounting();
    QCOMPARE(computed.count(), 1);
    QCOMPARE(model.get(0).value("overlaps").toInt(), 2);
}

QTEST_GUILESS_MAIN(TestZelbiHierarchyModel)
#include "tst_zelbihierarchymodel.moc"
