#include "answerwindowfixture.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "intkeystringvaluepair.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "questionanswermainmodel.h"
#include "sharedmodels.h"
#include "source.h"
#include "sourcemodel.h"
#include "sourceproxymodel.h"
#include "testwaits.h"
#include "zelbi.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// [start, end) pairs.
using Spans = QList<QPair<int, int>>;

QList<Highlight> highlightsFor(const Spans &spans)
{
    QList<Highlight> highlights;
    int id = 0;
    for (const auto &span : spans)
        highlights.append(makeHighlight(++id, 1, 1, 1, span.first, span.second - span.first));
    return highlights;
}

SourceModel *sourceModel()
{
    return qobject_cast<SourceModel *>(BZXFile::instance()->getSourceModel());
}

QuestionAnswerMainModel *answersModel()
{
    return qobject_cast<QuestionAnswerMainModel *>(BZXFile::instance()->getQuestionAnswerMainModel());
}

QVariant percentageOf(int sourceId)
{
    SourceModel *model = sourceModel();
    return model->data(model->index(model->indexOfKey(sourceId), 0), SourceModel::SourcePercentageCodedRole);
}

// Lets pending recomputations run and their results arrive.
void settle()
{
    QTest::qWait(80);
    AnswerProjectFixture::waitForWorkers();
    QTest::qWait(20);
}

QList<int> sourceIds(const QAbstractItemModel &model)
{
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(static_cast<int>(SourceField::SourceId)).toInt());
    return ids;
}
} // namespace

// The shared models over the answer fixture, with a third source of 200 characters: source
// 1 has two answers of 69 characters, source 2 one of 69; titles "one", "two", "Three" and
// authors "b", "a", "c".
class TestSourceModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void codedLength_data();
    void codedLength();
    void figuresFollowHighlightSavesAndDeletes();
    void figuresFollowTheAnswersText();
    void highlightsOfTwoQuestionsAreSummed();
    void codedCharactersFollowTheView();
    void codedShareCountsTheShownText();
    void sourcesListedBeforeAnswersShowZero();
    void busyBatchesDropRequestsAndZelbiChangesRecompute();
    void importComputesTheFiguresOnceAtItsEnd();
    void staleProjectGetsNoFigures();
    void sortModes_data();
    void sortModes();
    void sortModeSignalsAndLookups();

private:
    QScopedPointer<AnswerProjectFixture> m_project;
    SharedModels m_factory;
};

void TestSourceModel::initTestCase()
{
    BZXFile::instance()->initModels(m_factory);
}

void TestSourceModel::init()
{
    m_project.reset(new AnswerProjectFixture);
    QVERIFY(m_project->isReady());
    QVERIFY(m_project->file().exec(QStringLiteral(
            "INSERT INTO tbl_source (sourceId, title, author) VALUES (3, 'Three', 'c');\n"
            "UPDATE tbl_source SET author = 'b' WHERE sourceId = 1;\n"
            "UPDATE tbl_source SET author = 'a' WHERE sourceId = 2;\n"
            "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer) VALUES (4, 3, 1, '%1')")
                                             .arg(QString(200, QLatin1Char('x')))));
    BZXFile *store = BZXFile::instance();
    store->zelbiModelAccess()->setList(Zelbi::findAll());
    emit store->fileOpened();
    QTRY_COMPARE_WITH_TIMEOUT(sourceModel()->rowCount(), 3, TestWaits::generousMs);
    QTRY_VERIFY_WITH_TIMEOUT(answersModel()->isInitialDataSet(), TestWaits::generousMs);
    settle();
    QCOMPARE(percentageOf(3), QVariant(0));
}

void TestSourceModel::cleanup()
{
    BZXFile *store = BZXFile::instance();
    emit store->fileClosed();
    store->zelbiModelAccess()->setList({});
    m_project.reset();
}

void TestSourceModel::codedLength_data()
{
    QTest::addColumn<Spans>("spans");
    QTest::addColumn<int>("expected");

    QTest::newRow("none") << Spans{} << 0;
    QTest::newRow("one") << Spans{{4, 9}} << 5;
    QTest::newRow("overlapping") << Spans{{0, 10}, {5, 15}} << 15;
    QTest::newRow("touching") << Spans{{0, 5}, {5, 10}} << 10;
    QTest::newRow("inside another") << Spans{{0, 20}, {5, 10}} << 20;
    QTest::newRow("same span twice") << Spans{{3, 8}, {3, 8}} << 5;
    QTest::newRow("out of order, chained") << Spans{{30, 40}, {0, 10}, {8, 12}, {11, 20}} << 30;
    QTest::newRow("gap") << Spans{{0, 2}, {10, 12}} << 4;
}

void TestSourceModel::codedLength()
{
    QFETCH(Spans, spans);
    QFETCH(int, expected);
    QCOMPARE(SourceModel::codedLength(highlightsFor(spans)), expected);
}

void TestSourceModel::figuresFollowHighlightSavesAndDeletes()
{
    BZXFile *store = BZXFile::instance();
    SourceModel *model = sourceModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    SourceProxyModel proxy;
    QSignalSpy globalChanged(&proxy, &SourceProxyModel::globalPercentageCodedChanged);
    SignalLog log(model);

    // 3 of 200 characters: 1.5 per cent, truncated.
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 3, 1, 0, 3)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(1), TestWaits::generousMs);
    QVERIFY(log.entries.contains(QStringLiteral("changed 2-2 [262,263]")));
    QCOMPARE(model->get(model->indexOfKey(3), "globalPercentageCoded"), QVariant(1));
    QCOMPARE(percentageOf(1), QVariant(0));
    // 3 of 407 characters of the project.
    QCOMPARE(model->globalPercentageCoded(), 0);

    QVERIFY(store->saveHighlight(makeHighlight(2, 2, 3, 1, 2, 197)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(99), TestWaits::generousMs);
    QCOMPARE(model->globalPercentageCoded(), 199 * 100 / 407);
    QCOMPARE(proxy.globalPercentageCoded(), 48);
    QCOMPARE(globalChanged.count(), 1);

    QVERIFY(store->deleteHighlight(Highlight::findById(2)));
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(1), TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.globalPercentageCoded(), 0, TestWaits::generousMs);
    QCOMPARE(globalChanged.count(), 2);

    // Closing forgets the figures, so the next project's sources start from 0.
    QVERIFY(store->saveHighlight(makeHighlight(2, 2, 3, 1, 2, 197)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.globalPercentageCoded(), 48, TestWaits::generousMs);
    emit store->fileClosed();
    QCOMPARE(proxy.globalPercentageCoded(), 0);
    QCOMPARE(model->percentageCoded(3), 0);
}

void TestSourceModel::figuresFollowTheAnswersText()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 3, 1, 0, 3)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(1), TestWaits::generousMs);
    // The answer of source 3 shortened to 10 characters: 3 of them are coded now.
    QVERIFY(m_project->file().exec(QStringLiteral("UPDATE tbl_question_answer SET answer = '%1' WHERE answerId = 4")
                                           .arg(QString(10, QLatin1Char('x')))));
    answersModel()->setList(QuestionAnswer::findAll());
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(30), TestWaits::generousMs);
}

void TestSourceModel::highlightsOfTwoQuestionsAreSummed()
{
    BZXFile *store = BZXFile::instance();
    // The same span in both answers of source 1 (138 characters), overlapping within each.
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 2, 1, 1, 5, 5)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(3, 1, 1, 2, 0, 10)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(1), QVariant(20 * 100 / 138), TestWaits::generousMs);
    QCOMPARE(SourceModel::codedCharactersOfSource(1, Question::findAll()), 20);
    QCOMPARE(percentageOf(2), QVariant(0));
}

void TestSourceModel::codedCharactersFollowTheView()
{
    BZXFile *store = BZXFile::instance();
    // Nested, touching and repeated spans, and highlights the view does not list: one of
    // a zelbi that does not exist, one in an answer that does not exist.
    const QList<Highlight> highlights{makeHighlight(1, 1, 1, 1, 0, 10),   makeHighlight(2, 2, 1, 1, 2, 3),
                                      makeHighlight(3, 1, 1, 1, 10, 5),   makeHighlight(4, 2, 1, 2, 0, 10),
                                      makeHighlight(5, 1, 1, 2, 0, 10),   makeHighlight(6, 1, 2, 1, 30, 0),
                                      makeHighlight(7, 99, 2, 1, 0, 40),  makeHighlight(8, 1, 3, 2, 0, 50),
                                      makeHighlight(9, 2, 3, 1, 100, 20), makeHighlight(10, 1, 3, 1, 90, 20)};
    for (const Highlight &highlight : highlights)
        QVERIFY(store->saveHighlight(highlight) > 0);
    const QList<Question> questions = Question::findAll();
    for (int sourceId : {1, 2, 3}) {
        // Each answer's own highlights, as the view lists them.
        int expected = 0;
        for (const Question &question : questions)
            expected += SourceModel::codedLength(Highlight::findBySourceAndQuestion(sourceId, question.questionId()));
        QCOMPARE(SourceModel::codedCharactersOfSource(sourceId, questions), expected);
    }
    QCOMPARE(SourceModel::codedCharactersOfSource(1, questions), 25);
    QCOMPARE(SourceModel::codedCharactersOfSource(3, questions), 30);
    QCOMPARE(SourceModel::codedCharactersOfSource(3, {}), 0);
}

void TestSourceModel::codedShareCountsTheShownText()
{
    BZXFile *store = BZXFile::instance();
    emit store->fileClosed();
    // As the text view stores them: 16 shown characters, and 20 with bold in the coded half.
    const QString whole = QuestionAnswer::bodyPrefix() + QStringLiteral("Hello <b>bold</b> world\n</body>");
    const QString half =
            QuestionAnswer::bodyPrefix() + QStringLiteral("<b>abc</b>de<i>fg</i>h<u>ij</u>klmnopqrst\n</body>");
    QVERIFY(m_project->file().exec(QStringLiteral("INSERT INTO tbl_source (sourceId, title) VALUES (4, 'Four'), (5, 'Five')")));
    QSqlQuery insert(m_project->file().db());
    insert.prepare(QStringLiteral("INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer)"
                                  " VALUES (5, 4, 1, ?), (6, 5, 1, ?)"));
    insert.addBindValue(whole);
    insert.addBindValue(half);
    QVERIFY(insert.exec());
    emit store->fileOpened();
    QTRY_COMPARE_WITH_TIMEOUT(sourceModel()->rowCount(), 5, TestWaits::generousMs);
    QTRY_VERIFY_WITH_TIMEOUT(answersModel()->isInitialDataSet(), TestWaits::generousMs);
    settle();

    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 4, 1, 0, 16)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 1, 5, 1, 0, 10)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(4), QVariant(100), TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(5), QVariant(50), TestWaits::generousMs);
}

void TestSourceModel::sourcesListedBeforeAnswersShowZero()
{
    SourceModel model;
    QCOMPARE(model.data(model.index(0, 0), SourceModel::SourcePercentageCodedRole), QVariant());
    emit BZXFile::instance()->fileClosed(); // the answers lose their initial data
    model.setList({makeSource(1, "one")});
    QCOMPARE(model.get(0, "sourcePercentageCoded"), QVariant(0));
    QCOMPARE(model.get(0, "globalPercentageCoded"), QVariant(0));
    QCOMPARE(model.get(0, "title"), QVariant(QStringLiteral("one")));
    QCOMPARE(model.roleNames().value(263), QByteArrayLiteral("sourcePercentageCoded"));
}

void TestSourceModel::busyBatchesDropRequestsAndZelbiChangesRecompute()
{
    BZXFile *store = BZXFile::instance();
    SourceModel *model = sourceModel();
    BatchOperationManager *batches = store->operationManager();
    // Written without the store's signal, as a batch's writes are.
    Highlight first = makeHighlight(1, 1, 3, 1, 0, 100);
    QVERIFY(BZXFile::saveModel(first, QSqlDatabase()));

    QVERIFY(batches->beginZelbisBatch());
    model->onHighlightDeletedOrUpdated(Highlight::findById(1));
    model->updateAllCodingStatsAsync();
    model->refreshAsync();
    QTest::qWait(100);
    settle();
    QCOMPARE(percentageOf(3), QVariant(0));
    // The end of a zelbi batch changes the zelbi model, which recomputes the figures.
    QVERIFY(batches->endZelbisBatch());
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(50), TestWaits::generousMs);
    settle();

    // A burst of requests is one recomputation, 50 ms after the first.
    Highlight second = makeHighlight(2, 1, 3, 1, 100, 50);
    QVERIFY(BZXFile::saveModel(second, QSqlDatabase()));
    SignalLog log(model);
    for (int i = 0; i < 3; ++i)
        model->delayedUpdateAllCodingStatsAsync();
    QCOMPARE(percentageOf(3), QVariant(50));
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(75), TestWaits::generousMs);
    settle();
    QCOMPARE(log.entries, QStringList{QStringLiteral("changed 0-2 [262,263]")});
}

void TestSourceModel::importComputesTheFiguresOnceAtItsEnd()
{
    BZXFile *store = BZXFile::instance();
    SourceModel *model = sourceModel();
    BatchOperationManager *batches = store->operationManager();
    SignalLog log(model);

    QVERIFY(batches->beginSourcesBatch());
    // A failing check must not leave the batch open for the tests that follow.
    const auto endBatch = qScopeGuard([batches] { batches->endSourcesBatch(); });
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 3, 1, 0, 100)) > 0);
    batches->beginHighlightsBatch(3, 1);
    batches->endHighlightsBatch(3, 1);
    model->updateAllCodingStatsAsync();
    settle();
    QCOMPARE(percentageOf(3), QVariant(0));

    // The end of the batch reloads the sources, and the new list gets its figures.
    QVERIFY(batches->endSourcesBatch());
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(50), TestWaits::generousMs);
    settle();
    QCOMPARE(log.entries.count(QStringLiteral("changed 0-2 [262,263]")), 1);
}

void TestSourceModel::staleProjectGetsNoFigures()
{
    BZXFile *store = BZXFile::instance();
    SourceModel *model = sourceModel();
    // The file is opened again without being announced: the model was opened for the
    // earlier project, so nothing is computed for this one.
    store->closeConnections();
    QVERIFY(store->connections()->open(m_project->file().path()));
    SignalLog log(model);
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 3, 1, 0, 100)) > 0);
    model->updateAllCodingStatsAsync();
    model->delayedUpdateAllCodingStatsAsync();
    settle();
    QCOMPARE(percentageOf(3), QVariant(0));
    QCOMPARE(log.entries, QStringList());
}

void TestSourceModel::sortModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("expected");

    // Source 3 is half coded, sources 1 and 2 not at all.
    QTest::newRow("0 default, left unsorted") << 0 << QList<int>{1, 2, 3};
    QTest::newRow("1 id descending") << 1 << QList<int>{3, 2, 1};
    QTest::newRow("2 title ascending, case-sensitive") << 2 << QList<int>{3, 1, 2};
    QTest::newRow("3 title descending") << 3 << QList<int>{2, 1, 3};
    QTest::newRow("4 author ascending") << 4 << QList<int>{2, 1, 3};
    QTest::newRow("5 author descending") << 5 << QList<int>{3, 1, 2};
    QTest::newRow("6 coded ascending, ties in load order") << 6 << QList<int>{1, 2, 3};
    QTest::newRow("7 coded descending, ties in load order") << 7 << QList<int>{3, 1, 2};
    QTest::newRow("8 unknown even: id ascending") << 8 << QList<int>{1, 2, 3};
    QTest::newRow("99 unknown odd: id descending") << 99 << QList<int>{3, 2, 1};
}

void TestSourceModel::sortModes()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, expected);
    QVERIFY(BZXFile::instance()->saveHighlight(makeHighlight(1, 1, 3, 1, 0, 100)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(percentageOf(3), QVariant(50), TestWaits::generousMs);
    SourceProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    proxy.setSortMode(mode);

    QCOMPARE(sourceIds(proxy), expected);
}

void TestSourceModel::sortModeSignalsAndLookups()
{
    SourceProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy modeChanged(&proxy, &SourceProxyModel::sortModeChanged);
    QSignalSpy countChanged(&proxy, &SourceProxyModel::countChanged);

    proxy.setSortMode(6);
    proxy.setSortMode(6);
    QCOMPARE(modeChanged.count(), 1);
    proxy.setSortMode(3);
    QCOMPARE(proxy.get(0, "title"), QVariant(QStringLiteral("two")));
    QCOMPARE(proxy.get(0, "author"), QVariant(QStringLiteral("a")));
    QCOMPARE(proxy.get(0, "noSuchRole"), QVariant());
    QCOMPARE(proxy.get(3, "title"), QVariant());

    const QVariantList modes = proxy.getSortModes();
    QCOMPARE(modes.size(), 8);
    for (int key = 0; key < modes.size(); ++key)
        QCOMPARE(modes.at(key).value<IntKeyStringValuePair>().key, key);
    QCOMPARE(modes.at(6).value<IntKeyStringValuePair>().value, QStringLiteral("Percentage Coded - Ascending"));

    // The sources panel's title filter.
    QCOMPARE(proxy.count(), 3);
    proxy.setFilterFixedString(QStringLiteral("t"));
    QCOMPARE(proxy.count(), 1);
    QVERIFY(countChanged.count() > 0);
    QCOMPARE(proxy.get(0, "title"), QVariant(QStringLiteral("two")));

    // A source added to the project shows up through the proxy.
    countChanged.clear();
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveSource(makeSource(4, "ten")) > 0);
    QCOMPARE(proxy.count(), 2);
    QCOMPARE(countChanged.count(), 1);
}

QTEST_MAIN(TestSourceModel)
#include "tst_sourcemodel.moc"
