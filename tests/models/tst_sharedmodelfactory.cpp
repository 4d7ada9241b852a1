#include "bzxfile.h"
#include "group.h"
#include "modelfixture.h"
#include "question.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "testwaits.h"
#include "zelbi.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

namespace {


// What the store does after a write, on the calling thread: the row is written, then the
// model patched; a changed record replaces the row; then the record is deleted.
template <class T>
QString saveChangeAndDelete(RecordListAccess<T> *access, T added, T changed)
{
    const int before = access->records().size();
    if (!BZXFile::saveModel(added, QSqlDatabase()))
        return QStringLiteral("save failed");
    access->addOrUpdateModel(added);
    if (access->records().size() != before + 1)
        return QStringLiteral("not added");
    access->addOrUpdateModel(changed);
    if (!access->at(access->indexOfKey(changed.id())).equals(changed))
        return QStringLiteral("not changed");
    if (!access->deleteModel(changed.id()) || access->records().size() != before)
        return QStringLiteral("not deleted");
    return QString();
}
} // namespace

class TestSharedModelFactory : public QObject
{
    Q_OBJECT

private slots:
    void loadsPatchesAndCloses();
};

void TestSharedModelFactory::loadsPatchesAndCloses()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    QSqlDatabase db = project.file().db();
    Group group = makeGroup(1, "group");
    Question question = makeQuestion(1, "Why?", 1);
    QuestionAnswer answer = makeAnswer(1, 1, 1, "because");
    Source source = makeSource(1, "interview");
    SourceMetadataKey key = makeKey(1, "age");
    SourceMetadataValue value(1, 1, "42");
    SourceMetadata link = makeLink(1, 1, 1, 1);
    Zelbi zelbi = makeZelbi(1, -1, "theme");
    ZelbiGroup zelbiGroup = makeZelbiGroup(1, 1, 1);
    ZelbiShortcutKey shortcut = makeShortcut("5", 1);
    QVERIFY(BZXFile::saveModel(group, db) && BZXFile::saveModel(question, db) && BZXFile::saveModel(answer, db)
            && BZXFile::saveModel(source, db) && BZXFile::saveModel(key, db) && BZXFile::saveModel(value, db)
            && BZXFile::saveModel(link, db) && BZXFile::saveModel(zelbi, db) && BZXFile::saveModel(zelbiGroup, db)
            && BZXFile::saveModel(shortcut, db));

    BZXFile *store = BZXFile::instance();
    SharedModels factory;
    store->initModels(factory);
    const QList<QAbstractItemModel *> models{
            store->zelbiModelAccess()->itemModel(),          store->sourceModelAccess()->itemModel(),
            store->questionModelAccess()->itemModel(),       store->questionAnswerMainModelAccess()->itemModel(),
            store->sourceMetadataKeyModelAccess()->itemModel(), store->sourceMetadataValueModelAccess()->itemModel(),
            store->sourceMetadataModelAccess()->itemModel(), store->groupModelAccess()->itemModel(),
            store->zelbiGroupModelAccess()->itemModel(),     store->zelbiShortcutKeyModelAccess()->itemModel()};
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel *model : models) {
        QVERIFY(model);
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }

    store->zelbiModelAccess()->setList(Zelbi::findAll());
    emit store->fileOpened();
    for (QAbstractItemModel *model : models)
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, TestWaits::generousMs);

    // Patched from a worker, as the undo manager's edits are.
    QStringList failures;
    QThread *worker = QThread::create([store, &failures] {
        failures << saveChangeAndDelete<Group>(store->groupModelAccess(), makeGroup(2, "b"), makeGroup(2, "c"))
                 << saveChangeAndDelete<Question>(store->questionModelAccess(), makeQuestion(2, "a", 2),
                                                  makeQuestion(2, "a", 0))
                 << saveChangeAndDelete<QuestionAnswer>(store->questionAnswerMainModelAccess(),
                                                        makeAnswer(2, 1, 2, "x"), makeAnswer(2, 1, 2, "y"))
                 << saveChangeAndDelete<Source>(store->sourceModelAccess(), makeSource(2, "a"), makeSource(2, "b"))
                 << saveChangeAndDelete<SourceMetadataKey>(store->sourceMetadataKeyModelAccess(), makeKey(2, "a"),
                                                           makeKey(2, "b"))
                 << saveChangeAndDelete<SourceMetadataValue>(store->sourceMetadataValueModelAccess(),
                                                             SourceMetadataValue(2, 1, "a"),
                                                             SourceMetadataValue(2, 1, "b"))
                 << saveChangeAndDelete<SourceMetadata>(store->sourceMetadataModelAccess(), makeLink(2, 1, 1, 1),
                                                        makeLink(2, 1, 1, 2))
                 << saveChangeAndDelete<Zelbi>(store->zelbiModelAccess(), makeZelbi(2, -1, "a"),
                                               makeZelbi(2, 1, "a"))
                 << saveChangeAndDelete<ZelbiGroup>(store->zelbiGroupModelAccess(), makeZelbiGroup(2, 1, 1),
                                                    makeZelbiGroup(2, 1, 3))
                 << saveChangeAndDelete<ZelbiShortcutKey>(store->zelbiShortcutKeyModelAccess(),
                                                          makeShortcut("A", 1), makeShortcut("A", 2));
    });
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), TestWaits::generousMs);
    delete worker;
    QCOMPARE(failures.size(), 10);
    failures.removeAll(QString());
    QCOMPARE(failures, QStringList());

    emit store->fileClosed();
    store->zelbiModelAccess()->setList({});
    QTRY_COMPARE_WITH_TIMEOUT(store->sourceModelAccess()->itemModel()->rowCount(), 0, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(store->groupModelAccess()->itemModel()->rowCount(), 0, TestWaits::generousMs);
    QCOMPARE(store->questionModelAccess()->itemModel()->rowCount(), 1);
}

QTEST_GUILESS_MAIN(TestSharedModelFactory)
#include "tst_sharedmodelfactory.moc"
