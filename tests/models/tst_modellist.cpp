#include "bzxfile.h"
#include "delayedsignaltrigger.h"
#include "projectconnections.h"
#include "groupmodel.h"
#include "keyedrecordlist.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "questionanswermainmodel.h"
#include "questionmodel.h"
#include "sourcemodel.h"
#include "testwaits.h"
#include "zelbigroupmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <QSemaphore>

#include <functional>
#include <memory>
#include <utility>

namespace {
QList<Group> groups(int count, const QString &prefix = QStringLiteral("g"))
{
    QList<Group> list;
    for (int i = 1; i <= count; ++i)
        list.append(makeGroup(i, prefix + QString::number(i)));
    return list;
}

// Hands over to a test the moment between finding a key's row and reading its record.
class LookupHookGroupModel : public GroupModel
{
public:
    using GroupModel::GroupModel;
    mutable std::function<void()> afterLookup;

    int indexOfKey(const int &key) const override
    {
        const int row = GroupModel::indexOfKey(key);
        if (afterLookup)
            std::exchange(afterLookup, nullptr)();
        return row;
    }
};

QList<int> groupIds(const GroupModel &model)
{
    QList<int> ids;
    for (const Group &group : model.records())
        ids.append(group.groupId());
    return ids;
}
} // namespace

class TestModelList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setList_data();
    void setList();
    void initialDataSetOncePerOpenedProject();
    void emptyLoadIsInitialData();
    void addOrUpdateModel();
    void insertPositionKeepsIdOrder();
    void deleteModel_data();
    void deleteModel();
    void deleteModelKeepsItsRowWhileTheListIsReplaced();
    void lookups();
    void keyedListFindsRowsAfterEveryChange();
    void rowsChangeOnTheModelThread();
    void loadsOnFileOpenedAndEmptiesOnClose();
    void loadOfAClosedProjectIsDropped();
    void loadWhileNoProjectIsOpenReadsNothing_data();
    void loadWhileNoProjectIsOpenReadsNothing();
    void delayedSignalTriggerFiresOnceAfterTheLastRestart();
};

void TestModelList::initTestCase()
{
    BZXFile::instance();
}

void TestModelList::setList_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("3 to 5") << 3 << 5 << QStringList{"inserted 3-4", "changed 0-2 []"};
    QTest::newRow("5 to 3") << 5 << 3 << QStringList{"removed 3-4", "changed 0-2 []"};
    QTest::newRow("3 to 3") << 3 << 3 << QStringList{"changed 0-2 []"};
    QTest::newRow("3 to 0") << 3 << 0 << QStringList{"removed 0-2"};
    QTest::newRow("empty to empty") << 0 << 0 << QStringList{};
    QTest::newRow("empty to 1") << 0 << 1 << QStringList{"reset", "initialDataSet"};
}

void TestModelList::setList()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QStringList, expected);

    GroupModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setList(groups(before, QStringLiteral("old")));
    SignalLog log(&model);

    model.setList(groups(after, QStringLiteral("new")));

    QCOMPARE(log.entries, expected);
    QCOMPARE(model.rowCount(), after);
    if (after > 0)
        QCOMPARE(model.get(after - 1, "title").toString(), QStringLiteral("new%1").arg(after));
}

void TestModelList::emptyLoadIsInitialData()
{
    GroupModel model(nullptr);
    QSignalSpy announced(&model, &IModelListBase::initialDataSet);
    // A load that ran while no project was open (during a close) announces nothing.
    model.setLoadedList({}, 0);
    QVERIFY(!model.isInitialDataSet());

    // A new project has no rows: loading them still completes the first load, once.
    QTemporaryDir dir;
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->openFile(dir.filePath(QStringLiteral("empty.bzx")), true, QString(), false));
    QTRY_VERIFY_WITH_TIMEOUT(model.isInitialDataSet(), TestWaits::generousMs);
    QCOMPARE(announced.count(), 1);
    model.setLoadedList({}, 0);
    QCOMPARE(announced.count(), 1);
    store->close();
    store->waitForProjectTasks();
}

void TestModelList::initialDataSetOncePerOpenedProject()
{
    GroupModel model(nullptr);
    QSignalSpy announced(&model, &IModelListBase::initialDataSet);
    model.setList({});
    QVERIFY(!model.isInitialDataSet());
    model.setList(groups(2));
    model.setList(groups(3));
    QCOMPARE(announced.count(), 1);
    QVERIFY(model.isInitialDataSet());

    model.onFileClosedInternal();
    QVERIFY(!model.isInitialDataSet());
    model.setList(groups(1));
    QCOMPARE(announced.count(), 2);
}

void TestModelList::addOrUpdateModel()
{
    GroupModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setList(groups(3));
    SignalLog log(&model);

    model.addOrUpdateModel(makeGroup(2, QStringLiteral("g2")));
    QCOMPARE(log.entries, QStringList());

    model.addOrUpdateModel(makeGroup(2, QStringLiteral("renamed")));
    QCOMPARE(log.entries, QStringList{QStringLiteral("changed 1-1 [%1]").arg(int(GroupField::Title))});
    QCOMPARE(model.get(1, "title").toString(), QStringLiteral("renamed"));

    log.entries.clear();
    Group invalid;
    invalid.setGroupId(7);
    model.addOrUpdateModel(invalid);
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(model.rowCount(), 3);
}

void TestModelList::insertPositionKeepsIdOrder()
{
    GroupModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setList({makeGroup(1, "a"), makeGroup(2, "b"), makeGroup(4, "d")});
    SignalLog log(&model);

    model.addOrUpdateModel(makeGroup(3, "c"));
    model.addOrUpdateModel(makeGroup(9, "i"));

    QCOMPARE(log.entries, (QStringList{"inserted 2-2", "inserted 4-4"}));
    QCOMPARE(groupIds(model), (QList<int>{1, 2, 3, 4, 9}));
}

void TestModelList::deleteModel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("dropTable");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("remaining");

    QTest::newRow("present") << 2 << false << true << QStringList{"removed 1-1", "modelDeleted"}
                             << QList<int>{1, 3};
    QTest::newRow("absent") << 5 << false << false << QStringList{} << QList<int>{1, 2, 3};
    QTest::newRow("file refuses") << 2 << true << false << QStringList{"modelDeleted"} << QList<int>{1, 2, 3};
}

void TestModelList::deleteModel()
{
    QFETCH(int, key);
    QFETCH(bool, dropTable);
    QFETCH(bool, result);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, remaining);

    ProjectFixture project;
    QVERIFY(project.isReady());
    GroupModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (Group group : groups(3))
        QVERIFY(BZXFile::saveModel(group, project.file().db()));
    model.setList(groups(3));
    if (dropTable)
        QVERIFY(project.file().exec(QStringLiteral("DROP TABLE tbl_level")));
    SignalLog log(&model);

    QCOMPARE(model.deleteModel(key), result);

    QCOMPARE(log.entries, expected);
    QCOMPARE(groupIds(model), remaining);
    if (!dropTable)
        QCOMPARE(project.file().column(QStringLiteral("SELECT level FROM tbl_level ORDER BY level")).size(),
                 remaining.size());
}

void TestModelList::deleteModelKeepsItsRowWhileTheListIsReplaced()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    const QList<Group> first = groups(3);
    QList<Group> replacement;
    for (int i = 11; i <= 13; ++i)
        replacement.append(makeGroup(i, QStringLiteral("r") + QString::number(i)));
    for (Group group : first + replacement)
        QVERIFY(BZXFile::saveModel(group, project.file().db()));

    // The list changes on a model thread of its own, as a reload delivered there would.
    QThread modelThread;
    modelThread.start();
    LookupHookGroupModel model(nullptr);
    model.setList(first);
    model.moveToThread(&modelThread);
    // Back to this thread, and the model thread ended, however the test ends.
    const std::unique_ptr<void, std::function<void(void *)>> restore(&model, [&](void *) {
        QMetaObject::invokeMethod(&model, [&model] { model.moveToThread(QCoreApplication::instance()->thread()); },
                                  Qt::BlockingQueuedConnection);
        modelThread.quit();
        modelThread.wait();
    });

    // Right after the row of key 2 is found, another thread replaces the whole list and is
    // given a while to do it; it must not get between the look-up and the read.
    bool replacedInBetween = false;
    QSemaphore replaced;
    std::unique_ptr<QThread> replacer;
    model.afterLookup = [&] {
        replacer.reset(QThread::create([&] {
            model.setList(replacement);
            replaced.release();
        }));
        replacer->start();
        replacedInBetween = replaced.tryAcquire(1, 2000);
    };
    QVERIFY(model.deleteModel(2));
    QVERIFY(replacer->wait(30000));

    // Group 2 is gone from the file; group 12, at the same row of the new list, is kept.
    QCOMPARE(project.file().column(QStringLiteral("SELECT level FROM tbl_level WHERE level IN (2, 12)")),
             QVariantList{12});
    QCOMPARE(project.file().column(QStringLiteral("SELECT level FROM tbl_level ORDER BY level")).size(), 5);
    QVERIFY(!replacedInBetween);
}

void TestModelList::lookups()
{
    GroupModel groupsModel(nullptr);
    ZelbiGroupModel links(nullptr);
    groupsModel.setList({makeGroup(1, "a"), makeGroup(2, "b"), makeGroup(1, "again")});
    links.setList({makeZelbiGroup(7, 2, 3)});

    QCOMPARE(groupsModel.indexOfKey(1), 2);
    QCOMPARE(groupsModel.indexOfKey(5), -1);
    QCOMPARE(groupsModel.itemById(1).title(), QStringLiteral("again"));
    QVERIFY(!groupsModel.at(-1).isValid());
    QVERIFY(!groupsModel.at(3).isValid());

    QVERIFY(groupsModel.get(-1).isEmpty());
    QVERIFY(groupsModel.get(3).isEmpty());
    QVERIFY(!groupsModel.get(0, "zelbiId").isValid());
    QCOMPARE(groupsModel.get(1).value("title").toString(), QStringLiteral("b"));
    QCOMPARE(groupsModel.get(1).value("associatedZelbisCount").toInt(), 0);
    // Each model answers by its own role names, whichever model asked before.
    QCOMPARE(links.get(0, "zelbiId").toInt(), 3);
    QCOMPARE(groupsModel.get(0, "title").toString(), QStringLiteral("a"));
    QCOMPARE(links.get(0, "groupId").toInt(), 2);

    QCOMPARE(groupsModel.toVariantList().size(), 3);
    QCOMPARE(groupsModel.toJson().size(), 3);
    QCOMPARE(groupsModel.itemModel(), &groupsModel);
}

// The row of each key, as a scan from the end finds it (the last row of a repeated key).
int scannedRow(const QList<Group> &list, int key)
{
    for (int row = list.size() - 1; row >= 0; --row) {
        if (list.at(row).groupId() == key)
            return row;
    }
    return -1;
}

void TestModelList::keyedListFindsRowsAfterEveryChange()
{
    // Random changes of every kind, looked up after each: the hash must never answer
    // differently from a scan, also for keys that are not (or no longer) there.
    KeyedRecordList<Group, int> list;
    QRandomGenerator random(39);
    for (int step = 0; step < 3000; ++step) {
        const int size = list.size();
        const int row = size > 0 ? random.bounded(size) : 0;
        const int key = random.bounded(40);
        switch (random.bounded(9)) {
        case 0: list.append(makeGroup(key, "a")); break;
        case 1: list.insert(random.bounded(size + 1), makeGroup(key, "i")); break;
        case 2: if (size > 0) list.removeAt(row); break;
        case 3: if (size > 1) list.move(row, random.bounded(size)); break;
        case 4: if (size > 0) list.replace(row, makeGroup(random.bounded(2) ? list.at(row).groupId() : key, "r")); break;
        case 5: if (size > 0) list[row] = makeGroup(key, "w"); break;
        case 6: for (Group &group : list) group.setTitle(QStringLiteral("t")); break;
        case 7: list = groups(random.bounded(30)); break;
        default: if (random.bounded(20) == 0) list.clear(); break;
        }
        const QList<Group> records = list;
        for (int probe = 0; probe < 42; ++probe)
            QVERIFY2(list.indexOf(probe) == scannedRow(records, probe), qPrintable(QStringLiteral("step %1 key %2").arg(step).arg(probe)));
    }
}

void TestModelList::rowsChangeOnTheModelThread()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    QuestionModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<QThread *> notifiedOn;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&notifiedOn] { notifiedOn.append(QThread::currentThread()); });

    QThread *worker = QThread::create([&model] {
        model.addOrUpdateModel(makeQuestion(1, QStringLiteral("Why?"), 1));
        model.setList({makeQuestion(1, QStringLiteral("Why?"), 1), makeQuestion(2, QStringLiteral("How?"), 2)});
    });
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), TestWaits::generousMs);
    delete worker;

    QCOMPARE(notifiedOn, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
    QCOMPARE(model.rowCount(), 2);
}

void TestModelList::loadsOnFileOpenedAndEmptiesOnClose()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    for (Group group : groups(4))
        QVERIFY(BZXFile::saveModel(group, project.file().db()));
    GroupModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy announced(&model, &IModelListBase::initialDataSet);

    emit BZXFile::instance()->fileOpened();
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 4, TestWaits::generousMs);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(groupIds(model), (QList<int>{1, 2, 3, 4}));

    emit BZXFile::instance()->fileClosed();
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 0, TestWaits::generousMs);
    QVERIFY(!model.isInitialDataSet());

    emit BZXFile::instance()->fileOpened();
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 2, TestWaits::generousMs);
}

void TestModelList::loadOfAClosedProjectIsDropped()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    for (Group group : groups(2))
        QVERIFY(BZXFile::saveModel(group, project.file().db()));
    GroupModel model(nullptr);

    model.fetchAsync();
    BZXFile::instance()->threadPool()->waitForDone();
    // Reopening starts a new generation before the first load's rows arrive.
    QVERIFY(BZXFile::instance()->connections()->open(project.file().path()));
    QTest::qWait(20);
    QCOMPARE(model.rowCount(), 0);

    model.fetchAsync();
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, TestWaits::generousMs);
}

void TestModelList::loadWhileNoProjectIsOpenReadsNothing_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("a record list") << "groups";
    QTest::newRow("the answers") << "answers";
    QTest::newRow("the sources") << "sources";
    // The opening's announcement, queued from its task, arriving after the close.
    QTest::newRow("every model on a late announcement") << "announced";
}

// A load asked for just before a close, or an opening's news that arrives after it, comes
// to run while no project is open: it must not query at all, since no thread has a
// connection to any project then. Its rows
// would be dropped anyway, but a query on a closed connection is a fault all the same.
void TestModelList::loadWhileNoProjectIsOpenReadsNothing()
{
    QFETCH(QString, model);
    ProjectFixture project;
    QVERIFY(project.isReady());
    for (Group group : groups(2))
        QVERIFY(BZXFile::saveModel(group, project.file().db()));
    QuestionModel questions(nullptr);
    GroupModel groupModel(nullptr);
    QuestionAnswerMainModel answerModel(&questions);
    SourceModel sourceModel;
    BZXFile::instance()->closeConnections();

    MessageCapture capture;
    if (model == "groups")
        groupModel.fetchAsync();
    else if (model == "answers")
        answerModel.refreshAsync();
    else if (model == "sources")
        sourceModel.refreshAsync();
    else
        emit BZXFile::instance()->fileOpened();
    QThreadPool::globalInstance()->waitForDone();
    BZXFile::instance()->threadPool()->waitForDone();
    BZXFile::instance()->waitForProjectWorkers();
    QCoreApplication::processEvents();
    const QStringList notOpen = capture.messages().filter(QStringLiteral("database not open"));
    QVERIFY2(notOpen.isEmpty(), qPrintable(notOpen.join('\n')));
    QCOMPARE(groupModel.rowCount(), 0);
}

void TestModelList::delayedSignalTriggerFiresOnceAfterTheLastRestart()
{
    // Long beside the pause between the restarts, so that the first does not run out before
    // the second restart even on a busy machine.
    DelayedSignalTrigger trigger(600, this);
    QSignalSpy fired(&trigger, &QTimer::timeout);
    QElapsedTimer sinceFirstRestart;
    sinceFirstRestart.start();
    trigger.restart();
    QTest::qWait(30);
    if (sinceFirstRestart.elapsed() >= 500)
        QSKIP("The machine is too busy: the pause between the restarts took most of the interval");
    QElapsedTimer sinceLastRestart;
    sinceLastRestart.start();
    trigger.restart();
    QVERIFY(fired.wait(TestWaits::generousMs));
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(sinceLastRestart.elapsed() >= 570, qPrintable(QString::number(sinceLastRestart.elapsed())));
    QTest::qWait(100);
    QCOMPARE(fired.count(), 1);
}

QTEST_GUILESS_MAIN(TestModelList)
#include "tst_modellist.moc"
