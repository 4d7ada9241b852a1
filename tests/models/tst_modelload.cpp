#include "bzxfile.h"
#include "group.h"
#include "imodellistbase.h"
#include "modelfixture.h"
#include "question.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "source.h"
#include "sourcemetadatakey.h"
#include "testwaits.h"
#include "zelbi.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <functional>

namespace {

BZXFile *store()
{
    return BZXFile::instance();
}

template <class T>
QList<int> keysOf(const QList<T> &records)
{
    QList<int> keys;
    for (const T &record : records)
        keys.append(record.id());
    return keys;
}

// A load that read the file before three edits hands its rows over after them: the row
// the load never saw, the change it missed and the row deleted since must all survive.
template <class T>
QString loadAroundEdits(RecordListAccess<T> *access, const std::function<int(const T &)> &save,
                        const std::function<bool(int)> &remove, const T &added,
                        const std::function<void(T &)> &change)
{
    // Keys 1 and 2 are in the file and the model: 2 is changed and 1 deleted.
    T changed = access->at(access->indexOfKey(2));
    change(changed);
    const quint64 since = access->beginLoad();
    const QList<T> read = T::findAll(QSqlDatabase());
    if (save(added) < 0)
        return QStringLiteral("add failed");
    if (save(changed) < 0)
        return QStringLiteral("change failed");
    if (!remove(1))
        return QStringLiteral("delete failed");
    access->setLoadedList(read, since);
    const QList<T> stored = T::findAll(QSqlDatabase());
    if (keysOf(access->records()) != keysOf(stored))
        return QStringLiteral("keys differ");
    if (!access->at(access->indexOfKey(changed.id())).equals(changed))
        return QStringLiteral("change lost");
    // A later load keeps nothing of the earlier edits: it sees them in the file.
    const quint64 later = access->beginLoad();
    access->setLoadedList({}, later);
    if (!access->records().isEmpty())
        return QStringLiteral("old edits applied again");
    return QString();
}

// Lets the loads started so far finish and deliver.
void settle(const QList<QThreadPool *> &pools)
{
    for (int round = 0; round < 3; ++round) {
        for (QThreadPool *pool : pools)
            pool->waitForDone();
        QTest::qWait(20);
    }
}

} // namespace

class TestModelLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadKeepsEditsMadeWhileItRan();
    void firstLoadKeepsAChangeMadeBeforeItBegan();
    void asyncLoadKeepsASaveMadeBeforeItsRowsArrive_data();
    void asyncLoadKeepsASaveMadeBeforeItsRowsArrive();

private:
    SharedModels m_factory;
    ProjectFixture *m_project = nullptr;
};

void TestModelLoad::initTestCase()
{
    store()->initModels(m_factory);
}

void TestModelLoad::init()
{
    m_project = new ProjectFixture;
    QVERIFY(m_project->isReady());
    QSqlDatabase db = m_project->file().db();
    Group group1 = makeGroup(1, "one"), group2 = makeGroup(2, "two");
    Source source1 = makeSource(1, "one"), source2 = makeSource(2, "two");
    Zelbi zelbi1 = makeZelbi(1, -1, "one"), zelbi2 = makeZelbi(2, -1, "two");
    SourceMetadataKey key1 = makeKey(1, "one"), key2 = makeKey(2, "two");
    Question question = makeQuestion(1, "Why?", 1);
    QVERIFY(BZXFile::saveModel(group1, db) && BZXFile::saveModel(group2, db) && BZXFile::saveModel(source1, db)
            && BZXFile::saveModel(source2, db) && BZXFile::saveModel(zelbi1, db) && BZXFile::saveModel(zelbi2, db)
            && BZXFile::saveModel(key1, db) && BZXFile::saveModel(key2, db) && BZXFile::saveModel(question, db));
    store()->groupModelAccess()->setList(Group::findAll());
    store()->sourceModelAccess()->setList(Source::findAll());
    store()->zelbiModelAccess()->setList(Zelbi::findAll());
    store()->sourceMetadataKeyModelAccess()->setList(SourceMetadataKey::findAll());
}

void TestModelLoad::cleanup()
{
    emit store()->fileClosed();
    store()->zelbiModelAccess()->setList({});
    store()->groupModelAccess()->setList({});
    store()->sourceModelAccess()->setList({});
    store()->sourceMetadataKeyModelAccess()->setList({});
    QThreadPool::globalInstance()->waitForDone();
    store()->threadPool()->waitForDone();
    QCoreApplication::processEvents();
    delete m_project;
    m_project = nullptr;
}

void TestModelLoad::loadKeepsEditsMadeWhileItRan()
{
    BZXFile *s = store();
    QCOMPARE(loadAroundEdits<Group>(
                     s->groupModelAccess(), [s](const Group &g) { return s->saveGroup(g); },
                     [s](int key) { return s->deleteGroup(makeGroup(key, "gone")); }, makeGroup(3, "three"),
                     [](Group &g) { g.setTitle(QStringLiteral("changed")); }),
             QString());
    QCOMPARE(loadAroundEdits<Source>(
                     s->sourceModelAccess(), [s](const Source &r) { return s->saveSource(r); },
                     [s](int key) { return s->deleteSource(key); }, makeSource(3, "three"),
                     [](Source &r) { r.setTitle(QStringLiteral("changed")); }),
             QString());
    QCOMPARE(loadAroundEdits<Zelbi>(
                     s->zelbiModelAccess(), [s](const Zelbi &z) { return s->saveZelbi(z); },
                     [s](int key) { return s->deleteZelbi(makeZelbi(key, -1, "gone")); },
                     makeZelbi(3, -1, "three"), [](Zelbi &z) { z.setTitle(QStringLiteral("changed")); }),
             QString());
}

// The store changes a model's row as part of a write, before the write is committed: a
// project's first load that begins in between reads the file without the change.
void TestModelLoad::firstLoadKeepsAChangeMadeBeforeItBegan()
{
    RecordListAccess<Group> *access = store()->groupModelAccess();
    auto *list = qobject_cast<IModelListBase *>(store()->getGroupModel());
    QVERIFY(list);
    list->resetInitialDataSet();
    Group changed = access->at(access->indexOfKey(2));
    changed.setTitle(QStringLiteral("changed"));
    access->addOrUpdateModel(changed);
    access->deleteModel(1);
    access->addOrUpdateModel(makeGroup(3, "three"));

    const quint64 since = access->beginLoad();
    access->setLoadedList(Group::findAll(QSqlDatabase()), since);
    QCOMPARE(keysOf(access->records()), (QList<int>{2, 3}));
    QCOMPARE(access->at(access->indexOfKey(2)).title(), QStringLiteral("changed"));

    // Once the first rows are in, a later load holds what the file holds.
    QVERIFY(list->isInitialDataSet());
    const quint64 later = access->beginLoad();
    access->setLoadedList({}, later);
    QVERIFY(access->records().isEmpty());
}

void TestModelLoad::asyncLoadKeepsASaveMadeBeforeItsRowsArrive_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("groups (the shared load)") << "groups";
    QTest::newRow("metadata keys (the shared load)") << "keys";
    QTest::newRow("sources (their own load)") << "sources";
}

void TestModelLoad::asyncLoadKeepsASaveMadeBeforeItsRowsArrive()
{
    QFETCH(QString, model);
    BZXFile *s = store();
    // The source model loads only for the project it was told is open.
    emit s->fileOpened();
    QThreadPool *sourcePool =
            s->getSourceModel()->findChild<QThreadPool *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(sourcePool);
    settle({QThreadPool::globalInstance(), s->threadPool(), sourcePool});

    auto *list = qobject_cast<IModelListBase *>(model == "groups" ? s->getGroupModel()
                                                : model == "keys" ? s->getSourceMetadataKeyModel()
                                                                  : s->getSourceModel());
    QVERIFY(list);
    QSignalSpy delivered(list, model == "sources" ? SIGNAL(dataFetched(QList<Source>))
                                                  : SIGNAL(asyncDataFetched(QVariant)));
    if (model == "sources")
        QMetaObject::invokeMethod(list, "refreshAsync", Qt::DirectConnection);
    else
        list->fetchAsync();
    // The file has been read; without the event loop running, the rows are still on their
    // way to the model's thread.
    (model == "sources" ? sourcePool : s->threadPool())->waitForDone();
    QCOMPARE(delivered.count(), 0);

    int key = -1;
    if (model == "groups") {
        key = s->saveGroup(makeGroup(5, "saved"));
    } else if (model == "keys") {
        key = s->saveMetadataKey(makeKey(5, "saved"));
    } else {
        key = s->saveSource(makeSource(5, "saved"));
    }
    QCOMPARE(key, 5);
    QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, TestWaits::generousMs);
    QCOMPARE(list->rowCount(), 3);
    const int row = model == "groups" ? s->groupModelAccess()->indexOfKey(5)
            : model == "keys"         ? s->sourceMetadataKeyModelAccess()->indexOfKey(5)
                                      : s->sourceModelAccess()->indexOfKey(5);
    QVERIFY(row >= 0);
}

QTEST_MAIN(TestModelLoad)
#include "tst_modelload.moc"
