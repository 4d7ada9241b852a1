#include "batchoperationmanager.h"

#include <QSignalSpy>
#include <QVector>
#include <QTest>

#include <thread>

namespace {
// True when another thread could take the manager's mutex at this moment.
bool mutexIsFree(BatchOperationManager &manager)
{
    bool free = false;
    std::thread probe([&] {
        free = manager.mutex()->tryLock();
        if (free)
            manager.mutex()->unlock();
    });
    probe.join();
    return free;
}
} // namespace

class TestBatchOperationManager : public QObject
{
    Q_OBJECT

private slots:
    void pairBatch_data();
    void pairBatch();
    void zelbiBatchSilencesEveryPair();
    void flagBatchesEmitOncePerBatch_data();
    void flagBatchesEmitOncePerBatch();
    void signalsAreEmittedWithoutTheMutex();
};

void TestBatchOperationManager::pairBatch_data()
{
    QTest::addColumn<bool>("editAnswer");

    QTest::newRow("answer edit") << true;
    QTest::newRow("highlights batch") << false;
}

void TestBatchOperationManager::pairBatch()
{
    QFETCH(bool, editAnswer);

    BatchOperationManager manager;
    QSignalSpy edits(&manager, &BatchOperationManager::editAnswerFinished);
    QSignalSpy highlights(&manager, &BatchOperationManager::highlightsBatchUpdateFinished);
    QSignalSpy &finished = editAnswer ? edits : highlights;
    QSignalSpy &other = editAnswer ? highlights : edits;
    const auto begin = [&](int s, int q) {
        editAnswer ? manager.beginEditAnswer(s, q) : manager.beginHighlightsBatch(s, q);
    };
    const auto end = [&](int s, int q) {
        editAnswer ? manager.endEditAnswer(s, q) : manager.endHighlightsBatch(s, q);
    };

    QVERIFY(manager.isIdle());
    begin(3, 7);
    begin(3, 7);
    QVERIFY(!manager.isIdle());
    QVERIFY(!manager.mayEmitFor(3, 7));
    QVERIFY(manager.mayEmitFor(7, 3));
    QVERIFY(manager.mayEmitFor(3, 8));
    QVERIFY(manager.mayEmitFor(4, 7));

    end(3, 8);
    QCOMPARE(finished.count(), 0);

    end(3, 7);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first(), (QVariantList{3, 7}));
    QVERIFY(manager.isIdle());
    QVERIFY(manager.mayEmitFor(3, 7));

    end(3, 7);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(other.count(), 0);
}

void TestBatchOperationManager::zelbiBatchSilencesEveryPair()
{
    BatchOperationManager manager;
    QSignalSpy about(&manager, &BatchOperationManager::aboutToBatchUpdateZelbis);
    QSignalSpy finished(&manager, &BatchOperationManager::batchUpdateZelbisFinished);

    QVERIFY(manager.beginZelbisBatch());
    QVERIFY(!manager.beginZelbisBatch());
    QCOMPARE(about.count(), 1);
    QVERIFY(manager.zelbisBatchActive());
    QVERIFY(!manager.isIdle());
    QVERIFY(!manager.mayEmitFor(1, 1));
    QVERIFY(!manager.mayEmitFor(-1, -1));

    QVERIFY(manager.endZelbisBatch());
    QVERIFY(!manager.endZelbisBatch());
    QCOMPARE(finished.count(), 1);
    QVERIFY(manager.isIdle());
    QVERIFY(manager.mayEmitFor(1, 1));
}

void TestBatchOperationManager::flagBatchesEmitOncePerBatch_data()
{
    QTest::addColumn<bool>("metadata");

    QTest::newRow("metadata") << true;
    QTest::newRow("sources") << false;
}

void TestBatchOperationManager::flagBatchesEmitOncePerBatch()
{
    QFETCH(bool, metadata);

    BatchOperationManager manager;
    QSignalSpy metadataFinished(&manager, &BatchOperationManager::metadataBatchUpdateFinished);
    QSignalSpy sourcesFinished(&manager, &BatchOperationManager::sourcesBatchUpdateFinished);
    QSignalSpy &finished = metadata ? metadataFinished : sourcesFinished;
    QSignalSpy &other = metadata ? sourcesFinished : metadataFinished;
    const auto begin = [&] { return metadata ? manager.beginMetadataBatch() : manager.beginSourcesBatch(); };
    const auto end = [&] { return metadata ? manager.endMetadataBatch() : manager.endSourcesBatch(); };
    const auto active = [&] { return metadata ? manager.metadataBatchActive() : manager.sourcesBatchActive(); };

    for (int batch = 1; batch <= 2; ++batch) {
        QVERIFY(begin());
        QVERIFY(!begin());
        QVERIFY(active());
        // These batches hold back neither the idle state nor per-answer signals.
        QVERIFY(manager.isIdle());
        QVERIFY(manager.mayEmitFor(1, 2));
        QCOMPARE(finished.count(), batch - 1);
        QVERIFY(end());
        QVERIFY(!end());
        QVERIFY(!active());
        QCOMPARE(finished.count(), batch);
    }
    QCOMPARE(other.count(), 0);
}

void TestBatchOperationManager::signalsAreEmittedWithoutTheMutex()
{
    BatchOperationManager manager;
    QVector<bool> freeDuringEmission;
    const auto probe = [&] { freeDuringEmission << mutexIsFree(manager); };
    connect(&manager, &BatchOperationManager::editAnswerFinished, this, probe, Qt::DirectConnection);
    connect(&manager, &BatchOperationManager::highlightsBatchUpdateFinished, this, probe, Qt::DirectConnection);
    connect(&manager, &BatchOperationManager::aboutToBatchUpdateZelbis, this, probe, Qt::DirectConnection);
    connect(&manager, &BatchOperationManager::batchUpdateZelbisFinished, this, probe, Qt::DirectConnection);
    connect(&manager, &BatchOperationManager::metadataBatchUpdateFinished, this, probe, Qt::DirectConnection);
    connect(&manager, &BatchOperationManager::sourcesBatchUpdateFinished, this, probe, Qt::DirectConnection);

    manager.beginEditAnswer(1, 1);
    manager.endEditAnswer(1, 1);
    manager.beginHighlightsBatch(1, 1);
    manager.endHighlightsBatch(1, 1);
    manager.beginZelbisBatch();
    manager.endZelbisBatch();
    manager.beginMetadataBatch();
    manager.endMetadataBatch();
    manager.beginSourcesBatch();
    manager.endSourcesBatch();

    QCOMPARE(freeDuringEmission, QVector<bool>(6, true));
}

QTEST_GUILESS_MAIN(TestBatchOperationManager)
#include "tst_batchoperationmanager.moc"
