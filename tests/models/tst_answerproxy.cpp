#include "bzxfile.h"
#include "modelfixture.h"
#include "question.h"
#include "questionanswer.h"
#include "questionanswermodel.h"
#include "questionanswerproxymodel.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "testwaits.h"

#include <QAbstractItemModelTester>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<int> answerIds(const QAbstractItemModel &model)
{
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(static_cast<int>(QuestionAnswerField::AnswerId)).toInt());
    return ids;
}
} // namespace

// AnswerModel over the store's shared question and answer models. Questions 1 "Why?"
// (order 2) and 2 "How?" (order 1); answers 10 (source 1, question 1), 11 (1, 2) and 12
// (2, 1).
class TestAnswerProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answersOfTheSourceInQuestionOrder_data();
    void answersOfTheSourceInQuestionOrder();
    void sameSourceIdDoesNotRefill();
    void savedAnswersOfOtherSourcesStayOut();
    void questionOrderChangeResorts();
    void burstOfMainModelChangesRefillsOnce();

private:
    QScopedPointer<ProjectFixture> m_project;
    SharedModels m_factory;
};

void TestAnswerProxy::initTestCase()
{
    BZXFile::instance()->initModels(m_factory);
}

void TestAnswerProxy::init()
{
    m_project.reset(new ProjectFixture);
    QVERIFY(m_project->isReady());
    BZXFile *store = BZXFile::instance();
    // In question order, as the question model loads them.
    store->questionModelAccess()->setList({makeQuestion(2, "How?", 1), makeQuestion(1, "Why?", 2)});
    store->questionAnswerMainModelAccess()->setList(
            {makeAnswer(10, 1, 1, "because"), makeAnswer(11, 1, 2, "so"), makeAnswer(12, 2, 1, "other")});
}

void TestAnswerProxy::cleanup()
{
    BZXFile *store = BZXFile::instance();
    store->questionAnswerMainModelAccess()->setList({});
    store->questionModelAccess()->setList({});
    m_project.reset();
}

void TestAnswerProxy::answersOfTheSourceInQuestionOrder_data()
{
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QStringList>("questions");

    QTest::newRow("source 1") << 1 << QList<int>{11, 10} << QStringList{"How?", "Why?"};
    QTest::newRow("source 2") << 2 << QList<int>{12} << QStringList{"Why?"};
    QTest::newRow("source without answers") << 5 << QList<int>{} << QStringList{};
}

void TestAnswerProxy::answersOfTheSourceInQuestionOrder()
{
    QFETCH(int, sourceId);
    QFETCH(QList<int>, expected);
    QFETCH(QStringList, questions);
    QuestionAnswerProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&proxy, &QuestionAnswerProxyModel::sourceIdChanged);

    proxy.setSourceId(sourceId);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(proxy.sourceId(), sourceId);
    QCOMPARE(proxy.rowCount(), 0); // refilled on the next pass of the event loop
    QTest::qWait(20);

    QTRY_COMPARE_WITH_TIMEOUT(answerIds(proxy), expected, TestWaits::generousMs);
    QStringList shownQuestions;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shownQuestions.append(proxy.index(row, 0).data(QuestionAnswerModelBase::QuestionRole).toString());
    QCOMPARE(shownQuestions, questions);
}

void TestAnswerProxy::sameSourceIdDoesNotRefill()
{
    QuestionAnswerProxyModel proxy;
    proxy.setSourceId(1);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 2, TestWaits::generousMs);
    QSignalSpy changed(&proxy, &QuestionAnswerProxyModel::sourceIdChanged);
    SignalLog log(proxy.answers());

    proxy.setSourceId(1);
    QTest::qWait(20);

    QCOMPARE(changed.count(), 0);
    QCOMPARE(log.entries, QStringList());
}

void TestAnswerProxy::savedAnswersOfOtherSourcesStayOut()
{
    QuestionAnswerProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceId(2);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 1, TestWaits::generousMs);
    BZXFile *store = BZXFile::instance();

    QVERIFY(store->saveAnswer(makeAnswer(13, 1, 1, "for source 1")) > 0);
    QTest::qWait(20);
    QCOMPARE(answerIds(proxy), QList<int>{12});

    QVERIFY(store->saveAnswer(makeAnswer(14, 2, 2, "for source 2")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(answerIds(proxy), (QList<int>{14, 12}), TestWaits::generousMs);
    QVERIFY(store->saveAnswer(makeAnswer(12, 2, 1, "edited")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.index(1, 0).data(static_cast<int>(QuestionAnswerField::Answer)), QVariant("edited"),
        TestWaits::generousMs);

    QVERIFY(store->deleteAnswer(14));
    QTRY_COMPARE_WITH_TIMEOUT(answerIds(proxy), QList<int>{12}, TestWaits::generousMs);
}

void TestAnswerProxy::questionOrderChangeResorts()
{
    QuestionAnswerProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceId(1);
    QTRY_COMPARE_WITH_TIMEOUT(answerIds(proxy), (QList<int>{11, 10}), TestWaits::generousMs);

    BZXFile::instance()->questionModelAccess()->addOrUpdateModel(makeQuestion(2, "How?", 10));

    QTRY_COMPARE_WITH_TIMEOUT(answerIds(proxy), (QList<int>{10, 11}), TestWaits::generousMs);
}

void TestAnswerProxy::burstOfMainModelChangesRefillsOnce()
{
    QuestionAnswerProxyModel proxy;
    proxy.setSourceId(1);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 2, TestWaits::generousMs);
    SignalLog log(proxy.answers());
    QuestionAnswerModelAccess *main = BZXFile::instance()->questionAnswerMainModelAccess();
    const QList<QuestionAnswer> answers = main->records();

    for (int i = 0; i < 3; ++i)
        main->setList(answers);
    QTest::qWait(20);

    QTRY_COMPARE_WITH_TIMEOUT(log.entries, QStringList{QStringLiteral("changed 0-1 []")}, TestWaits::generousMs);
}

QTEST_GUILESS_MAIN(TestAnswerProxy)
#include "tst_answerproxy.moc"
