#include "answerwindowfixture.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "highlightsmodel.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "sharedmodels.h"
#include "testwaits.h"
#include "zelbimodel.h"

#include <QAbstractItemModelTester>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQuick/private/qquicktextedit_p.h>

namespace {

using Range = QPair<int, int>;

// "id:start+length" per row.
QStringList rows(const HighlightsModel &model)
{
    QStringList texts;
    for (const Highlight &h : model.records())
        texts.append(QStringLiteral("%1:%2+%3").arg(h.highlightId()).arg(h.start()).arg(h.length()));
    return texts;
}

Highlight bar(int y1, int y2)
{
    Highlight highlight = makeHighlight(1, 1, 1, 1, 0, 1);
    highlight.setY1(y1);
    highlight.setY2(y2);
    return highlight;
}

ZelbiModel *zelbiModel()
{
    return qobject_cast<ZelbiModel *>(BZXFile::instance()->getZelbiModel());
}

BatchOperationManager *batches()
{
    return BZXFile::instance()->operationManager();
}

} // namespace

class TestHighlightsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void assignColumns_data();
    void assignColumns();
    void windowLoadClipsAndLaysOut();
    void layoutStopsAtTheEndOfTheText();
    void contentSizeChangesRelayOutAfterAPause();
    void followsSavesAndDeletesOfItsAnswer();
    void sameSpanIsPlacedAfterTheExistingRow();
    void savedAgainReplacesItsRow();
    void batchHoldsBackAndReloadsAtItsEnd();
    void staleLoadsAreDropped();
    void reloadWithoutAnswerEmpties();
    void zelbiColourChangeRecolours();
    void editableViewIsPassive();

private:
    QScopedPointer<AnswerProjectFixture> m_project;
    SharedModels m_factory;
};

void TestHighlightsModel::initTestCase()
{
    qRegisterMetaType<Range>();
    BZXFile::instance()->initModels(m_factory);
}

void TestHighlightsModel::init()
{
    m_project.reset(new AnswerProjectFixture);
    QVERIFY(m_project->isReady());
    Zelbi red = makeZelbi(1, -1, QStringLiteral("red one"));
    red.setColor(Qt::red);
    zelbiModel()->setList({red, makeZelbi(2, -1, QStringLiteral("blue one"))});
}

void TestHighlightsModel::cleanup()
{
    zelbiModel()->setList({});
    m_project.reset();
}

void TestHighlightsModel::assignColumns_data()
{
    QTest::addColumn<QList<int>>("bars");  // y1, y2 pairs
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << QList<int>{} << QList<int>{} << 1;
    QTest::newRow("a bar ending above the next frees its column")
            << QList<int>{0, 20, 10, 30, 25, 40} << QList<int>{0, 1, 0} << 2;
    QTest::newRow("touching bars share a column") << QList<int>{0, 20, 20, 30} << QList<int>{0, 0} << 1;
    QTest::newRow("first free column from the left")
            << QList<int>{0, 50, 0, 10, 0, 10, 12, 20} << QList<int>{0, 1, 2, 1} << 3;
}

void TestHighlightsModel::assignColumns()
{
    QFETCH(QList<int>, bars);
    QFETCH(QList<int>, columns);
    QFETCH(int, count);

    QList<Highlight> list;
    for (int i = 0; i + 1 < bars.size(); i += 2)
        list.append(bar(bars.at(i), bars.at(i + 1)));
    QCOMPARE(HighlightsModel::assignColumns(list, list.size()), count);
    QList<int> assigned;
    for (const Highlight &h : list)
        assigned.append(h.column());
    QCOMPARE(assigned, columns);
}

void TestHighlightsModel::windowLoadClipsAndLaysOut()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 2, 1, 1, 5, 30)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(3, 1, 1, 1, 30, 30)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(4, 1, 1, 1, 60, 5)) > 0);   // after the window
    QVERIFY(store->saveHighlight(makeHighlight(5, 1, 1, 2, 5, 10)) > 0);   // other question
    QVERIFY(store->saveHighlight(makeHighlight(6, 1, 2, 1, 5, 10)) > 0);   // other source

    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    QSignalSpy columnsChanged(&model, &HighlightsModel::columnsChanged);

    model.load(1, 1, 3, 40);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);
    QCOMPARE(ready.first(), (QVariantList{1, 1, 3, 40}));
    QCOMPARE(rows(model), (QStringList{"1:0+7", "2:2+30", "3:27+13"}));

    // Rows 0 and 1 share the first lines, row 2 starts below the end of row 0.
    QCOMPARE(model.columns(), 2);
    QCOMPARE(columnsChanged.count(), 1);
    QCOMPARE(model.get(0, "column").toInt(), 0);
    QCOMPARE(model.get(1, "column").toInt(), 1);
    QCOMPARE(model.get(2, "column").toInt(), 0);
    QCOMPARE(model.get(0, "y1").toInt(), 0);
    QVERIFY(model.get(0, "y2").toInt() > 0);
    QVERIFY(model.get(2, "y1").toInt() >= model.get(0, "y2").toInt());
    QCOMPARE(model.get(0, "color").value<QColor>(), QColor(Qt::red));
    QCOMPARE(model.get(1, "title").toString(), QStringLiteral("blue one"));
    QCOMPARE(model.roleNames().value(HighlightsModel::TitleRole), QByteArray("title"));
    QCOMPARE(HighlightsModel::TitleRole, 272);

    // A larger line height lowers every bottom; both rows 0 and 2 then need their own column.
    const int bottom = model.get(0, "y2").toInt();
    SignalLog log(&model);
    model.setLineHeight(100);
    QCOMPARE(model.get(0, "y2").toInt(), bottom + 100);
    QCOMPARE(model.columns(), 3);
    QCOMPARE(log.entries, (QStringList{"changed 0-2 [268,269,267]"}));
}

void TestHighlightsModel::layoutStopsAtTheEndOfTheText()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 5)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 1, 1, 1, 20, 5)) > 0);

    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    model.load(1, 1, 0, 70);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);
    const int y1 = model.get(1, "y1").toInt();
    QVERIFY(y1 > 0);

    // With the text cut short, the second highlight keeps its layout.
    view->setText(QStringLiteral("line 0\nline 1"));
    model.updatePositions();
    QCOMPARE(model.get(1, "y1").toInt(), y1);
    QCOMPARE(model.get(0, "y1").toInt(), 0);
}

void TestHighlightsModel::contentSizeChangesRelayOutAfterAPause()
{
    QVERIFY(BZXFile::instance()->saveHighlight(makeHighlight(1, 1, 1, 1, 14, 5)) > 0);
    QScopedPointer<QQuickTextEdit> firstView(AnswerProjectFixture::makeView(true));
    QScopedPointer<QQuickTextEdit> secondView(AnswerProjectFixture::makeView(true));
    HighlightsModel first(firstView.data());
    HighlightsModel second(secondView.data());
    QSignalSpy firstReady(&first, &HighlightsModel::modelReady);
    QSignalSpy secondReady(&second, &HighlightsModel::modelReady);
    first.load(1, 1, 0, 70);
    second.load(1, 1, 0, 70);
    QTRY_COMPARE_WITH_TIMEOUT(firstReady.count() + secondReady.count(), 2, TestWaits::generousMs);
    const int y1 = first.get(0, "y1").toInt();
    SignalLog firstLog(&first);
    SignalLog secondLog(&second);

    // Two changes in a row: one pass, over the models whose views have changed so far.
    firstView->setText(QStringLiteral("\n\n") + AnswerProjectFixture::answerText());
    firstView->setText(QStringLiteral("\n\n\n") + AnswerProjectFixture::answerText());
    QCOMPARE(firstLog.entries, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(firstLog.entries, (QStringList{"changed 0-0 [268,269,267]"}), TestWaits::generousMs);
    QCOMPARE(secondLog.entries, QStringList());
    QTest::qWait(80);
    QCOMPARE(firstLog.entries.size(), 1);
    QVERIFY(first.get(0, "y1").toInt() > y1);

    secondView->setText(QStringLiteral("\n") + AnswerProjectFixture::answerText());
    QTRY_COMPARE_WITH_TIMEOUT(secondLog.entries, (QStringList{"changed 0-0 [268,269,267]"}), TestWaits::generousMs);
    QCOMPARE(firstLog.entries.size(), 2);
}

void TestHighlightsModel::followsSavesAndDeletesOfItsAnswer()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 1, 1, 1, 40, 10)) > 0);

    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);

    QSignalSpy added(&model, &HighlightsModel::highlightAdded);
    QSignalSpy removed(&model, &HighlightsModel::highlightRemoved);
    SignalLog log(&model);

    // Lands between the two, overlapping the first.
    QVERIFY(store->saveHighlight(makeHighlight(3, 2, 1, 1, 5, 20)) > 0);
    QCOMPARE(rows(model), (QStringList{"1:0+10", "3:5+20", "2:40+10"}));
    QCOMPARE(log.entries.mid(0, 2), (QStringList{"inserted 2-2", "moved 2-2 to 1"}));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().at(1).value<Range>(), qMakePair(0, 25));

    // Other answers and spans outside the window are not this view's.
    QVERIFY(store->saveHighlight(makeHighlight(4, 1, 1, 2, 5, 5)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(5, 1, 2, 1, 5, 5)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(6, 1, 1, 1, 62, 3)) > 0);
    QCOMPARE(added.count(), 1);
    QVERIFY(store->deleteHighlight(store->highlight(4)));
    QCOMPARE(model.rowCount(), 3);

    QVERIFY(store->deleteHighlight(store->highlight(1)));
    QCOMPARE(rows(model), (QStringList{"3:5+20", "2:40+10"}));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(0).value<Highlight>().highlightId(), 1);
    QCOMPARE(removed.first().at(1).value<Range>(), qMakePair(0, 25));
}

void TestHighlightsModel::sameSpanIsPlacedAfterTheExistingRow()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 5, 10)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 1, 1, 1, 40, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);

    QVERIFY(store->saveHighlight(makeHighlight(3, 2, 1, 1, 5, 10)) > 0);
    QCOMPARE(rows(model), (QStringList{"1:5+10", "3:5+10", "2:40+10"}));
}

void TestHighlightsModel::savedAgainReplacesItsRow()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 5, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);

    Highlight again = store->highlight(1);
    again.setZelbiId(2);
    again.setStart(20);
    QVERIFY(store->saveHighlight(again) > 0);
    QCOMPARE(rows(model), (QStringList{"1:20+10"}));
    QCOMPARE(model.get(0, "zelbiId").toInt(), 2);
}

void TestHighlightsModel::batchHoldsBackAndReloadsAtItsEnd()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);

    batches()->beginHighlightsBatch(1, 1);
    QVERIFY(store->saveHighlight(makeHighlight(2, 1, 1, 1, 20, 5)) > 0);
    QVERIFY(store->deleteHighlight(store->highlight(1)));
    model.reload();
    model.load(1, 1, 0, 60);
    QTest::qWait(50);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(rows(model), (QStringList{"1:0+10"}));

    // The end of another answer's batch is not this view's.
    batches()->beginHighlightsBatch(1, 2);
    batches()->endHighlightsBatch(1, 2);
    QTest::qWait(50);
    QCOMPARE(ready.count(), 1);

    batches()->endHighlightsBatch(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, TestWaits::generousMs);
    QCOMPARE(rows(model), (QStringList{"2:20+5"}));

    // An answer edit holds back the same way.
    batches()->beginEditAnswer(1, 1);
    QVERIFY(store->saveHighlight(makeHighlight(3, 1, 1, 1, 30, 5)) > 0);
    QCOMPARE(model.rowCount(), 1);
    batches()->endEditAnswer(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 3, TestWaits::generousMs);
    QCOMPARE(rows(model), (QStringList{"2:20+5", "3:30+5"}));
}

void TestHighlightsModel::staleLoadsAreDropped()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 1, 1, 2, 0, 20)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    QSignalSpy fetched(&model, &HighlightsModel::dataFetched);

    // The view moves on before the first reply arrives.
    model.load(1, 1, 0, 60);
    model.load(1, 2, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);
    QTest::qWait(50);
    QCOMPARE(fetched.count(), 1);
    QCOMPARE(ready.first(), (QVariantList{1, 2, 0, 60}));
    QCOMPARE(rows(model), (QStringList{"2:0+20"}));

    // The same answer in another window.
    model.load(1, 2, 0, 60);
    model.load(1, 2, 5, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, TestWaits::generousMs);
    QTest::qWait(50);
    QCOMPARE(ready.count(), 2);
    QCOMPARE(rows(model), (QStringList{"2:0+15"}));

    // A list for another pair changes nothing.
    model.doReloadData({makeHighlight(9, 1, 1, 1, 0, 3)}, 1, 1);
    QCOMPARE(ready.count(), 2);
    QCOMPARE(rows(model), (QStringList{"2:0+15"}));

    // A reply for a project that has been closed meanwhile.
    model.load(1, 2, 0, 60);
    AnswerProjectFixture::waitForWorkers();
    BZXFile::instance()->closeConnections();
    QVERIFY(BZXFile::instance()->connections()->open(m_project->file().path()));
    QTest::qWait(100);
    QCOMPARE(ready.count(), 2);
}

void TestHighlightsModel::reloadWithoutAnswerEmpties()
{
    QVERIFY(BZXFile::instance()->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);

    SignalLog log(&model);
    QSignalSpy sourceChanged(&model, &HighlightsModel::sourceIdChanged);
    model.setSourceId(0);
    QCOMPARE(sourceChanged.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 0, TestWaits::generousMs);
    QCOMPARE(log.entries, (QStringList{"reset"}));
}

void TestHighlightsModel::zelbiColourChangeRecolours()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(2, 2, 1, 1, 20, 10)) > 0);
    QVERIFY(store->saveHighlight(makeHighlight(3, 1, 1, 1, 40, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(true));
    HighlightsModel model(view.data());
    QSignalSpy ready(&model, &HighlightsModel::modelReady);
    model.load(1, 1, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, TestWaits::generousMs);
    QSignalSpy recoloured(&model, &HighlightsModel::colorsChanged);
    SignalLog log(&model);

    Zelbi zelbi = store->zelbi(1);
    zelbi.setColor(Qt::green);
    QVERIFY(store->saveZelbi(zelbi) > 0);
    QCOMPARE(recoloured.count(), 1);
    QCOMPARE(log.entries, (QStringList{"changed 2-2 [261]", "changed 0-0 [261]"}));
    QCOMPARE(model.get(0, "color").value<QColor>(), QColor(Qt::green));
    QCOMPARE(model.get(1, "color").value<QColor>(), QColor(Qt::blue));

    Zelbi other = makeZelbi(7, -1, QStringLiteral("unused"));
    other.setColor(Qt::yellow);
    model.zelbiColorChanged(other);
    QCOMPARE(recoloured.count(), 1);
}

void TestHighlightsModel::editableViewIsPassive()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(store->saveHighlight(makeHighlight(1, 1, 1, 1, 0, 10)) > 0);
    QScopedPointer<QQuickTextEdit> view(AnswerProjectFixture::makeView(false));
    HighlightsModel model(view.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&model, &HighlightsModel::modelReady);

    model.load(1, 1, 0, 60);
    QCOMPARE(model.sourceOffset(), 0);
    QCOMPARE(model.sourceLength(), 60);
    QTest::qWait(50);
    QCOMPARE(ready.count(), 0);

    model.setHighlights({makeHighlight(5, 1, 1, 1, 0, 7), makeHighlight(6, 2, 1, 1, 3, 10)}, 1, 1);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(rows(model), (QStringList{"5:0+7", "6:3+10"}));
    QCOMPARE(model.columns(), 2);

    QVERIFY(store->saveHighlight(makeHighlight(7, 1, 1, 1, 20, 5)) > 0);
    QVERIFY(store->deleteHighlight(store->highlight(1)));
    QCOMPARE(model.rowCount(), 2);

    // Turned read-only, the model takes no more lists from the view.
    view->setReadOnly(true);
    model.setHighlights({}, 1, 1);
    QCOMPARE(model.rowCount(), 2);
}

QTEST_MAIN(TestHighlightsModel)
#include "tst_highlightsmodel.moc"
