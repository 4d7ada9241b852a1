#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "groupmodel.h"
#include "modelfixture.h"
#include "questionanswermainmodel.h"
#include "questionmodel.h"
#include "source.h"
#include "sourcemetadatamodel.h"
#include "sourcemetadatavaluemodel.h"
#include "sourcemodel.h"
#include "zelbigroupmodel.h"
#include "zelbishortcutkeymodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<int> questionIds(const QuestionModel &model)
{
    QList<int> ids;
    for (const Question &question : model.records())
        ids.append(question.questionId());
    return ids;
}
} // namespace

class TestSharedModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void questionLookups();
    void questionInsertPosition();
    void questionOrderChangeMovesTheRow();
    void questionsLoadInOrderOnOpen();
    void answerLookups();
    void answerFragment_data();
    void answerFragment();
    void metadataLookups();
    void renamedValueRefreshesItsLinks();
    void zelbiGroupLinks();
    void linkChangesRefreshTheGroupCount();
    void shortcutKeys();
    void sourceModel();
};

void TestSharedModels::initTestCase()
{
    BZXFile::instance();
}

void TestSharedModels::questionLookups()
{
    QuestionModel model;
    QCOMPARE(model.nextOrder(), 1);
    model.setList({makeQuestion(1, "Why?", 1), makeQuestion(2, "How?", 5), makeQuestion(3, "When?", 3)});

    QCOMPARE(model.nextOrder(), 6);
    QCOMPARE(model.questionTitle(2), QStringLiteral("How?"));
    QCOMPARE(model.questionTitle(9), QString());
    QCOMPARE(model.questionOrder(3), 3);
    QVERIFY(model.hasQuestionTitle(QStringLiteral("When?")));
    QVERIFY(!model.hasQuestionTitle(QStringLiteral("when?")));
    QCOMPARE(model.get(0).question(), QStringLiteral("Why?"));
    QVERIFY(!model.get(3).isValid());
}

void TestSharedModels::questionInsertPosition()
{
    QuestionModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setList({makeQuestion(1, "a", 1), makeQuestion(2, "b", 3), makeQuestion(3, "c", 5)});

    model.addOrUpdateModel(makeQuestion(4, "d", 3));
    model.addOrUpdateModel(makeQuestion(5, "e", 0));

    QCOMPARE(questionIds(model), (QList<int>{5, 1, 4, 2, 3}));
}

void TestSharedModels::questionOrderChangeMovesTheRow()
{
    QuestionModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setList({makeQuestion(1, "a", 1), makeQuestion(2, "b", 2), makeQuestion(3, "c", 3)});
    QSignalSpy reordered(&model, &QuestionModel::questionsOrderChanged);
    SignalLog log(&model);

    model.addOrUpdateModel(makeQuestion(1, "a, reworded", 1));
    QCOMPARE(reordered.count(), 0);
    model.addOrUpdateModel(makeQuestion(1, "a, reworded", 10));

    QCOMPARE(reordered.count(), 1);
    QCOMPARE(questionIds(model), (QList<int>{2, 3, 1}));
    QCOMPARE(log.entries.filter(QStringLiteral("moved")), QStringList{QStringLiteral("moved 0-0 to 3")});
}

void TestSharedModels::questionsLoadInOrderOnOpen()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    for (Question question : {makeQuestion(1, "a", 3), makeQuestion(2, "b", 1), makeQuestion(3, "c", 2)})
        QVERIFY(BZXFile::saveModel(question, project.file().db()));
    QuestionModel model;

    model.onFileOpenedInternal();

    QCOMPARE(questionIds(model), (QList<int>{2, 3, 1}));
}

void TestSharedModels::answerLookups()
{
    QuestionModel questions;
    questions.setList({makeQuestion(1, "Why?", 2), makeQuestion(2, "How?", 1)});
    QuestionAnswerMainModel model(&questions);
    model.setList({makeAnswer(10, 1, 1, "first"), makeAnswer(11, 1, 2, "second"), makeAnswer(12, 2, 1, "other"),
                   makeAnswer(13, 1, 1, "duplicate")});

    QCOMPARE(model.answer(1, 1).answerId(), 10);
    QVERIFY(!model.answer(3, 1).isValid());
    QCOMPARE(model.answersOfSource(1).size(), 3);
    QCOMPARE(model.itemById(12).answer(), QStringLiteral("other"));
    QVERIFY(!model.itemById(99).isValid());
    const QHash<int, int> lengths = model.textLengthPerSource();
    QCOMPARE(lengths.value(1), 5 + 6 + 9);
    QCOMPARE(lengths.value(2), 5);
    QCOMPARE(model.get(1, "question").toString(), QStringLiteral("How?"));
    QCOMPARE(model.get(1, "questionOrder").toInt(), 1);
}

void TestSharedModels::answerFragment_data()
{
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");

    // Stored "x<i>y</i>ab<b>cd</b>ef" is the text "xyabcdef".
    QTest::newRow("stored span") << 1 << 9 << 13 << false << true << "ab<b";
    QTest::newRow("text span around markup") << 1 << 4 << 6 << true << true << "<b>cd</b>";
    QTest::newRow("to 0") << 1 << 0 << 0 << false << false << "";
    QTest::newRow("from at the end") << 1 << 22 << 23 << false << false << "";
    QTest::newRow("negative from") << 1 << -1 << 3 << false << false << "";
    QTest::newRow("missing answer") << 2 << 0 << 3 << false << false << "";
}

void TestSharedModels::answerFragment()
{
    QFETCH(int, sourceId);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, convert);
    QFETCH(bool, valid);
    QFETCH(QString, text);

    QuestionAnswerMainModel model(nullptr);
    model.setList({makeAnswer(10, 1, 1, "x<i>y</i>ab<b>cd</b>ef")});

    const QuestionAnswer fragment = model.answerFragment(sourceId, 1, from, to, convert);
    QCOMPARE(fragment.isValid(), valid);
    QCOMPARE(fragment.answer(), text);
}

void TestSharedModels::metadataLookups()
{
    SourceMetadataValueModel values;
    values.setList({SourceMetadataValue(1, 1, "red"), SourceMetadataValue(2, 1, "blue"),
                    SourceMetadataValue(3, 2, "x")});
    SourceMetadataModel links(&values);
    links.setList({makeLink(1, 1, 1, 1), makeLink(2, 1, 1, 2), makeLink(3, 1, 1, 99), makeLink(4, 2, 1, 1),
                   makeLink(5, 1, 2, 3)});

    QCOMPARE(links.valuesForSourceAndKey(1, 1), (QVariantList{"red", "blue"}));
    QCOMPARE(links.valuesForSourceAndKey(7, 1), QVariantList());
    QCOMPARE(links.metadataForSourceAndKey(1, makeSource(1, "s")).size(), 3);
    QCOMPARE(links.metadataFor(2, 1).metadataId(), 5);
    QVERIFY(links.hasMetadata(SourceMetadataValue(3, 2, "x"), 1));
    QVERIFY(!links.hasMetadata(SourceMetadataValue(3, 2, "x"), 2));
    QCOMPARE(links.metadataForValue(SourceMetadataValue(1, 1, "red")).size(), 2);
    QCOMPARE(links.get(0, "value").toString(), QStringLiteral("red"));
    QVERIFY(!links.get(2, "value").isValid());

    const QVariantList ofKey = values.valuesForKeyAsVariants(1);
    QCOMPARE(ofKey.size(), 2);
    QCOMPARE(ofKey.at(1).value<SourceMetadataValue>().value().toString(), QStringLiteral("blue"));
    QVERIFY(values.hasValue(1, "blue"));
    QVERIFY(!values.hasValue(2, "blue"));
    QCOMPARE(values.findValue(2, 3).value().toString(), QStringLiteral("x"));
    QVERIFY(!values.findValue(1, 3).isValid());
}

void TestSharedModels::renamedValueRefreshesItsLinks()
{
    SourceMetadataValueModel values;
    values.setList({SourceMetadataValue(1, 1, "red"), SourceMetadataValue(2, 1, "blue")});
    SourceMetadataModel links(&values);
    QAbstractItemModelTester tester(&links, QAbstractItemModelTester::FailureReportingMode::QtTest);
    links.setList({makeLink(1, 1, 1, 1), makeLink(2, 1, 1, 2), makeLink(3, 2, 1, 1)});
    QSignalSpy renamed(&values, &SourceMetadataValueModel::valueUpdated);
    SignalLog log(&links);
    const QString valueRole = QString::number(SourceMetadataModel::ValueRole);

    values.addOrUpdateModel(SourceMetadataValue(1, 2, "red"));
    QCOMPARE(renamed.count(), 0);
    values.addOrUpdateModel(SourceMetadataValue(1, 2, "crimson"));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(log.entries, (QStringList{"changed 2-2 [" + valueRole + "]", "changed 0-0 [" + valueRole + "]"}));
    QCOMPARE(links.get(2, "value").toString(), QStringLiteral("crimson"));

    log.entries.clear();
    links.addOrUpdateModel(makeLink(2, 1, 1, 1));
    QCOMPARE(log.entries, (QStringList{"changed 1-1 [" + valueRole + "]",
                                       QStringLiteral("changed 1-1 [%1]").arg(int(SourceMetadataField::ValueId))}));
}

void TestSharedModels::zelbiGroupLinks()
{
    ZelbiGroupModel model;
    model.setList({makeZelbiGroup(1, 2, 7), makeZelbiGroup(2, 3, 8), makeZelbiGroup(3, 4, 7)});

    QCOMPARE(model.groupIdsOfZelbi(7), (QList<int>{2, 4}));
    QCOMPARE(model.groupIdsOfZelbi(9), QList<int>());
    QCOMPARE(model.zelbiCountOfGroup(3), 1);
    QCOMPARE(model.zelbiCountOfGroup(5), 0);
    QCOMPARE(model.linksOfGroup(4).size(), 1);
    QCOMPARE(model.linksOfZelbi(makeZelbi(7, -1, "z")).size(), 2);
    QCOMPARE(model.findLink(8, 3).id(), 2);
    QVERIFY(!model.findLink(8, 4).isValid());
}

void TestSharedModels::linkChangesRefreshTheGroupCount()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    ZelbiGroupModel links;
    GroupModel groups(&links);
    QAbstractItemModelTester tester(&groups, QAbstractItemModelTester::FailureReportingMode::QtTest);
    groups.setList({makeGroup(1, "a"), makeGroup(2, "b")});
    QSignalSpy countChanged(&links, &ZelbiGroupModel::shouldUpdateAssociatedZelbisCount);
    links.setList({makeZelbiGroup(1, 1, 7)});
    QCOMPARE(countChanged.count(), 0);
    SignalLog log(&groups);
    const QString countRole = QString::number(GroupModel::AssociatedZelbisCountRole);

    ZelbiGroup link = makeZelbiGroup(2, 2, 7);
    QVERIFY(BZXFile::saveModel(link, project.file().db()));
    links.addOrUpdateModel(link);
    QCOMPARE(groups.get(1, "associatedZelbisCount").toInt(), 1);
    QVERIFY(links.deleteModel(2));
    QCOMPARE(groups.get(1, "associatedZelbisCount").toInt(), 0);

    QCOMPARE(countChanged.count(), 2);
    QCOMPARE(log.entries, (QStringList{"changed 1-1 [" + countRole + "]", "changed 1-1 [" + countRole + "]"}));

    log.entries.clear();
    groups.setVisible(2, false);
    QCOMPARE(groups.get(1, "visible").toBool(), false);
    QCOMPARE(log.entries, QStringList());
}

void TestSharedModels::shortcutKeys()
{
    ZelbiShortcutKeyModel model;
    model.setList({makeShortcut("5", 3), makeShortcut("A", 4), makeShortcut("B", 3)});

    QCOMPARE(model.byKey("A").zelbiId(), 4);
    QVERIFY(!model.byKey("Z").isValid());
    QCOMPARE(model.indexOfKey("B"), 2);
    QCOMPARE(model.keysForZelbi(3).size(), 2);
}

void TestSharedModels::sourceModel()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    SourceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy updated(&model, qOverload<const Source &>(&SourceModel::modelUpdated));
    model.setList({makeSource(1, "one"), makeSource(2, "two")});

    model.addOrUpdateModel(makeSource(2, "renamed"));
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.at(0).at(0).value<Source>().title(), QStringLiteral("renamed"));

    BatchOperationManager *batches = BZXFile::instance()->operationManager();
    QVERIFY(model.canFetch());
    batches->beginSourcesBatch();
    QVERIFY(!model.canFetch());
    batches->endSourcesBatch();

    model.onFileClosedInternal();
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestSharedModels)
#include "tst_sharedmodels.moc"
