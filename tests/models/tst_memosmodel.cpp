#include "answerwindowfixture.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "memosmodel.h"
#include "modelfixture.h"
#include "testwaits.h"

#include <QAbstractItemModelTester>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQuick/private/qquicktextedit_p.h>

namespace {

using Range = QPair<int, int>;

// "id:start+length" per row.
QStringList rows(const MemosModel &model)
{
    QStringList texts;
    for (const Memo &memo : model.records())
        texts.append(QStringLiteral("%1:%2+%3").arg(memo.memoId()).arg(memo.start()).arg(memo.length()));
    return texts;
}

} // namespace

class TestMemosModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowLoadClipsAndPlaces();
    void followsSavesAndDeletes();
    void editAnswerHoldsBackAndReloadsAtItsEnd();
    void staleLoadsAreDropped();
    void reloadWithoutQuestionEmpties();
    void editableViewIsPassive();

private:
    QScopedPointer<AnswerProjectFixture> m_project;
};

void TestMemosModel::init()
{
    qRegisterMetaType<Range>();
    m_project.reset(new AnswerProjectFixture);
    QVERIFY(m_project->isReady());
}

void TestMemosModel::cleanup()
{
    m_project.reset();
}

void TestMemosModel::windowLoadClipsAndPlaces()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveMemo(makeMemo(1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveMemo(makeMemo(2, 1, 1, 30, 30)) > 0);
    QVERIFY(store->saveMemo(makeMemo(3, 1, 1, 2, 5)) > 0);
    QVERIFY(store->saveMemo(makeMemo(4, 1, 2, 2, 5)) > 0);  // other question

    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    view->setProperty("lineHeight", 4.0);
    MemosModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &MemosModel::modelReady);

    model.load(1, 1, 3, 40);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);
    QCOMPARE(ready.first(), (QVariantList{1, 1, 3, 40}));
    // Ordered by start, the longer first at equal starts.
    QCOMPARE(rows(model), (QStringList{"1:0+7", "3:0+4", "2:27+13"}));

    QCOMPARE(model.get(0, "y1").toInt(), 0);
    const int lineTop = int(view->positionToRectangle(7).y());
    QVERIFY(lineTop > 0);
    QCOMPARE(model.get(0, "y2").toInt(), int(lineTop + 4.0));
    QVERIFY(model.get(2, "y1").toInt() > model.get(0, "y2").toInt());

    QCOMPARE(MemosModel::TitleRole, 269);
    QCOMPARE(model.roleNames().value(MemosModel::TitleRole), QByteArray("title"));
    QVERIFY(!model.data(model.index(0, 0), MemosModel::TitleRole).isValid());
    QCOMPARE(model.get(0, "content").toString(), QStringLiteral("memo 1"));
}

void TestMemosModel::followsSavesAndDeletes()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveMemo(makeMemo(1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveMemo(makeMemo(2, 1, 2, 0, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    MemosModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &MemosModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);

    QSignalSpy added(&model, &MemosModel::memoAdded);
    QSignalSpy removed(&model, &MemosModel::memoRemoved);
    QSignalSpy fetched(&model, &MemosModel::dataFetched);

    // Reloaded at once, without waiting for a worker.
    QVERIFY(store->saveMemo(makeMemo(3, 1, 1, 5, 20)) > 0);
    QCOMPARE(rows(model), (QStringList{"1:0+10", "3:5+20"}));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().at(0).value<Memo>().memoId(), 3);
    QCOMPARE(added.first().at(1).value<Range>(), qMakePair(0, 25));
    QCOMPARE(fetched.count(), 1);

    // Another answer's memo: ignored when saved, but its deletion reloads this window.
    QVERIFY(store->saveMemo(makeMemo(4, 1, 2, 5, 5)) > 0);
    QCOMPARE(added.count(), 1);
    QCOMPARE(fetched.count(), 1);
    QVERIFY(store->deleteMemo(store->memo(2)));
    QCOMPARE(fetched.count(), 2);
    QCOMPARE(rows(model), (QStringList{"1:0+10", "3:5+20"}));

    QVERIFY(store->deleteMemo(store->memo(1)));
    QCOMPARE(rows(model), (QStringList{"3:5+20"}));
    QCOMPARE(removed.count(), 0);
}

void TestMemosModel::editAnswerHoldsBackAndReloadsAtItsEnd()
{
    BZXFile *store = BZXFile::instance();
    BatchOperationManager *batches = store->operationManager();
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    MemosModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &MemosModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);
    QCOMPARE(model.rowCount(), 0);

    batches->beginEditAnswer(1, 1);
    QVERIFY(store->saveMemo(makeMemo(1, 1, 1, 0, 10)) > 0);
    model.reload();
    QTest::qWait(50);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(model.rowCount(), 0);

    batches->endEditAnswer(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, TestWaits::generousMs);
    QCOMPARE(rows(model), (QStringList{"1:0+10"}));
}

void TestMemosModel::staleLoadsAreDropped()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveMemo(makeMemo(1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveMemo(makeMemo(2, 2, 1, 0, 20)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    MemosModel model(view.data());
    QSignalSpy ready(&model, &MemosModel::modelReady);

    model.load(1, 1, 0, 60);
    model.load(2, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);
    QTest::qWait(50);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(rows(model), (QStringList{"2:0+20"}));

    model.doReloadData({makeMemo(9, 1, 1, 0, 3)}, 1, 1);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(rows(model), (QStringList{"2:0+20"}));
}

void TestMemosModel::reloadWithoutQuestionEmpties()
{
    QVERIFY(BZXFile::instance()->saveMemo(makeMemo(1, 1, 1, 0, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    MemosModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &MemosModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);

    SignalLog log(&model);
    model.setQuestionId(0);
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 0, TestWaits::generousMs);
    QCOMPARE(log.entries, (QStringList{"reset"}));
}

void TestMemosModel::editableViewIsPassive()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveMemo(makeMemo(1, 1, 1, 0, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(false));
    MemosModel model(view.data());
    QSignalSpy ready(&model, &MemosModel::modelReady);
    QSignalSpy fetched(&model, &MemosModel::dataFetched);

    model.load(1, 1, 0, 60);
    QCOMPARE(model.sourceLength(), 60);
    QVERIFY(store->saveMemo(makeMemo(2, 1, 1, 20, 5)) > 0);
    QVERIFY(store->deleteMemo(store->memo(1)));
    QTest::qWait(50);
    QCOMPARE(ready.count(), 0);
    QCOMPARE(fetched.count(), 0);
    QCOMPARE(model.rowCount(), 0);
}

QTEST_MAIN(TestMemosModel)
#include "tst_memosmodel.moc"
