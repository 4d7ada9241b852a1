#include "bzxfileopenhelper.h"
#include "idmanager.h"
#include "testdatabase.h"

#include <QThread>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <limits>

class TestIdManager : public QObject
{
    Q_OBJECT

private slots:
    void init() { IdManager::instance().reload(false); }
    void freshCountersStartAtOne();
    void seedsFromTablesIncludingRowsTheViewsLeaveOut();
    void emptyProjectSeedsZero();
    void concurrentDrawsAreDistinct();
    void keyPastTheIntRangeIsNeverWrapped();
    void failedSeedingRefusesEveryId();
};

void TestIdManager::freshCountersStartAtOne()
{
    IdManager &ids = IdManager::instance();
    QCOMPARE(ids.nextQuestionId(), 1);
    QCOMPARE(ids.nextQuestionId(), 2);
    QCOMPARE(ids.maxQuestionId(), 2);
    QCOMPARE(ids.maxZelbiId(), 0);
    ids.reload(false);
    QCOMPARE(ids.nextQuestionId(), 1);
}

void TestIdManager::seedsFromTablesIncludingRowsTheViewsLeaveOut()
{
    TestDatabase db;
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(db.path()), true);
        QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
    }
    // Highlight 41 and memo 90 point at a source that does not exist, so the views skip
    // them; their ids are taken all the same.
    QVERIFY(db.exec("INSERT INTO tbl_zelbi (zelbiId, parentZelbiId) VALUES (7, -1);\n"
                    "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length) "
                    "VALUES (41, 7, 999, 1, 0, 3);\n"
                    "INSERT INTO tbl_memo (memoId, sourceId, questionId, start, length, content) "
                    "VALUES (90, 999, 1, 0, 1, 'orphan');\n"
                    "INSERT INTO tbl_level (level, levelDescription) VALUES (3, 'g');\n"
                    "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (12, 1, 'v')"));

    IdManager &ids = IdManager::instance();
    ids.reload(true, db.db());
    QCOMPARE(ids.maxHighlightId(), 41);
    QCOMPARE(ids.nextHighlightId(), 42);
    QCOMPARE(ids.nextHighlightId(), 43);
    QCOMPARE(ids.nextMemoId(), 91);
    QCOMPARE(ids.nextZelbiId(), 8);
    QCOMPARE(ids.nextGroupId(), 4);
    QCOMPARE(ids.nextSourceMetadataValueId(), 13);
    QCOMPARE(ids.nextSourceId(), 1);
}

void TestIdManager::emptyProjectSeedsZero()
{
    TestDatabase db;
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(db.path()), true);
        QVERIFY(helper.openOrRestore());
    }
    IdManager::instance().nextAnswerId();
    IdManager::instance().reload(true, db.db());
    QCOMPARE(IdManager::instance().maxAnswerId(), 0);
    // A table that cannot be read is a failure, not an empty table.
    TestDatabase bare;
    QCOMPARE(IdManager::maxIdFromDatabase(IdManager::Counter::Zelbi, bare.db()), -1);
}

void TestIdManager::keyPastTheIntRangeIsNeverWrapped()
{
    TestDatabase db;
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(db.path()), true);
        QVERIFY(helper.openOrRestore());
    }
    QVERIFY(db.exec("INSERT INTO tbl_zelbi (zelbiId, parentZelbiId) VALUES (9223372036854775807, -1);\n"
                    "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId) VALUES (1, -1)"));
    IdManager &ids = IdManager::instance();
    QVERIFY(ids.reload(true, db.db()));
    QCOMPARE(ids.maxZelbiId(), std::numeric_limits<int>::max());
    // Refused, again and again, rather than 0, 1, 2 over the stored zelbis.
    QCOMPARE(ids.nextZelbiId(), -1);
    QCOMPARE(ids.nextZelbiId(), -1);
    QCOMPARE(ids.nextHighlightId(), 1);
}

void TestIdManager::failedSeedingRefusesEveryId()
{
    // A file without the tables: every seeding query fails.
    TestDatabase bare;
    IdManager &ids = IdManager::instance();
    QVERIFY(!ids.reload(true, bare.db()));
    QCOMPARE(ids.nextZelbiId(), -1);
    QCOMPARE(ids.nextSourceId(), -1);
    // The next project seeds them afresh.
    ids.reload(false);
    QCOMPARE(ids.nextSourceId(), 1);
}

void TestIdManager::concurrentDrawsAreDistinct()
{
    constexpr int threads = 4;
    constexpr int perThread = 5000;
    QVector<QVector<int>> drawn(threads);
    QVector<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        workers << QThread::create([&drawn, t] {
            for (int i = 0; i < perThread; ++i)
                drawn[t] << IdManager::instance().nextHighlightId();
        });
    }
    for (QThread *worker : workers)
        worker->start();
    for (QThread *worker : workers) {
        worker->wait();
        delete worker;
    }
    QVector<int> all;
    for (const QVector<int> &ids : drawn)
        all += ids;
    std::sort(all.begin(), all.end());
    QCOMPARE(all.size(), threads * perThread);
    QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
    QCOMPARE(all.first(), 1);
    QCOMPARE(all.last(), threads * perThread);
}

QTEST_GUILESS_MAIN(TestIdManager)
#include "tst_idmanager.moc"
