#include "bzxfile.h"
#include "idmanager.h"
#include "modelfixture.h"
#include "modelinstantiator.h"
#include "questionmodel.h"
#include "sharedmodels.h"

#include <QDateTime>
#include <QTest>

class TestModelInstantiator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zelbi();
    void question_data();
    void question();
    void timestamps();
    void sourceAndMetadataValue();

private:
    SharedModels m_factory;
    ModelInstantiator m_instantiator;
};

void TestModelInstantiator::initTestCase()
{
    BZXFile::instance()->initModels(m_factory);
}

void TestModelInstantiator::zelbi()
{
    const Zelbi first = m_instantiator.zelbi(true);
    const Zelbi second = m_instantiator.zelbi(true);
    QCOMPARE(second.zelbiId(), first.zelbiId() + 1);
    QVERIFY(first.zelbiId() > 0);
    QCOMPARE(first.title(), QStringLiteral("Untitled"));

    const Zelbi blank = m_instantiator.zelbi(false);
    QCOMPARE(blank.zelbiId(), Zelbi().zelbiId());
    QCOMPARE(blank.title(), QStringLiteral("Untitled"));
    QCOMPARE(blank.color(), Zelbi().color());
    // A blank record draws no id.
    QCOMPARE(m_instantiator.zelbi(true).zelbiId(), second.zelbiId() + 1);
}

void TestModelInstantiator::question_data()
{
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<int>("next");

    QTest::newRow("no questions") << QList<int>{} << 1;
    QTest::newRow("highest order 4") << QList<int>{2, 4, 1} << 5;
}

void TestModelInstantiator::question()
{
    QFETCH(QList<int>, orders);
    QFETCH(int, next);

    auto *questions = qobject_cast<QuestionModel *>(BZXFile::instance()->getQuestionModel());
    QVERIFY(questions);
    QList<Question> list;
    for (int i = 0; i < orders.size(); ++i)
        list.append(makeQuestion(i + 1, QStringLiteral("q%1").arg(i), orders.at(i)));
    questions->setList(list);

    const Question blank = m_instantiator.question(false);
    QCOMPARE(blank.questionOrder(), next);
    QCOMPARE(blank.questionId(), Question().questionId());

    const int expectedId = IdManager::instance().max(IdManager::Counter::Question) + 1;
    const Question numbered = m_instantiator.question(true);
    QCOMPARE(numbered.questionId(), expectedId);
    QCOMPARE(numbered.questionOrder(), next);
    questions->setList({});
}

void TestModelInstantiator::timestamps()
{
    const QDateTime before = QDateTime::currentDateTime();
    const Highlight highlight = m_instantiator.highlight();
    const Memo memo = m_instantiator.memo();
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(highlight.timestamp() >= before && highlight.timestamp() <= after);
    QVERIFY(memo.timestamp() >= before && memo.timestamp() <= after);
    QCOMPARE(highlight.highlightId(), Highlight().highlightId());
    QCOMPARE(memo.memoId(), Memo().memoId());
    QCOMPARE(highlight.start(), Highlight().start());
}

void TestModelInstantiator::sourceAndMetadataValue()
{
    const Source source = m_instantiator.source();
    QCOMPARE(source.sourceId(), Source().sourceId());
    QCOMPARE(source.title(), Source().title());

    const int first = m_instantiator.sourceMetadataValue().valueId();
    QVERIFY(first > 0);
    QCOMPARE(m_instantiator.sourceMetadataValue().valueId(), first + 1);
}

QTEST_GUILESS_MAIN(TestModelInstantiator)
#include "tst_modelinstantiator.moc"
