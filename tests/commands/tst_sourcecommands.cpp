/*
 * Tests the undo manager's commands on sources, questions and answers against a small seeded
 * project file. Each slot starts from init, which builds a fresh fixture, writes a fixed set of
 * rows straight into the file, reseeds the id counters and loads the models. The slot then runs
 * one edit through the manager and checks three things: which ids remain, that whole-table
 * snapshots from fileRows match before and after undo and redo, and that the models' keys still
 * agree with the file. cleanup clears the models and then drops the fixture, so no state carries
 * from one slot to the next.
 */
#include "addhighlightcommand.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "deleteanswercommand.h"
#include "addanswercommand.h"
#include "idmanager.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "projectmodelrows.h"
#include "savedocumenttrackerchangesundocommand.h"
#include "sharedmodelaccess.h"
#include "spanprojectfixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ProjectModelRows;

namespace {
// The tables snapshotted whole by fileRows. Highlights and memos are included so that rows removed
// as dependants of a delete, and then restored by undo, show up in the comparison.
const QStringList allTables{QStringLiteral("tbl_source"),          QStringLiteral("tbl_question"),
                            QStringLiteral("tbl_question_answer"), QStringLiteral("tbl_highlight"),
                            QStringLiteral("tbl_memo"),            QStringLiteral("tbl_source_metadata")};

// Every helper and slot reads the file through this singleton, not through the fixture.
BZXFile *store()
{
    return BZXFile::instance();
}

// The file's keys and the models' keys of sources, questions and answers agree.
bool modelsFollowFile()
{
    // Each pair of id lists is compared as a QList, element by element, so both sides must hold
    // the same ids in the same order. The metadata links are checked too, beyond the three kinds
    // named above.
    return sourceIds() == fileIds(QStringLiteral("tbl_source"))
            && questionIds() == fileIds(QStringLiteral("tbl_question"))
            && answerIds() == fileIds(QStringLiteral("tbl_question_answer"))
            && linkIds() == fileIds(QStringLiteral("tbl_source_metadata"));
}

QString storedAnswerText(int answerId)
{
    const QuestionAnswer answer = store()->answer(answerId);
    return answer.isValid() ? answer.answer() : QStringLiteral("<none>");
}

// Copies the stored answer and replaces only its text, so the update commands receive a record
// whose ids and author are the ones already stored.
QuestionAnswer edited(int answerId, const QString &text)
{
    QuestionAnswer answer = store()->answer(answerId);
    answer.setAnswer(text);
    return answer;
}
} // namespace

// Every slot runs against the rows seeded by init, so the ids expected below follow from that
// seed: sources 1–2, questions 1–2, answers 1–4, highlights 1–2, memo 1, links 1–2.
class TestSourceCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addSourceAddsAnAnswerPerQuestion_data();
    void addSourceAddsAnAnswerPerQuestion();
    void addQuestionAddsAnAnswerPerSource();
    void deletesTakeTheirDependantsAndUndoRestoresThem_data();
    void deletesTakeTheirDependantsAndUndoRestoresThem();
    void changesWithUndoAndRedo();
    void questionsReorderIsOneUndoStep();
    void addedAnswerIsStampedAndRemovedByUndo();
    void editsThatChangeNothingAreDropped_data();
    void editsThatChangeNothingAreDropped();
    void writeFailureRollsTheWholeStepBack_data();
    void writeFailureRollsTheWholeStepBack();
    void editorSaveBracketsItsBatches_data();
    void editorSaveBracketsItsBatches();

private:
    // Created anew in init and destroyed in cleanup, so each slot gets its own project.
    std::unique_ptr<SpanProjectFixture> m_project;
};

// Source 1 answers questions 1 and 2 (answers 1 and 2), source 2 as well (answers 3 and
// 4). The answer of source 1 to question 1 carries highlights 1 and 2 and memo 1; each
// source has a value of the key Age (links 1 and 2).
void TestSourceCommands::init()
{
    m_project = std::make_unique<SpanProjectFixture>();
    QVERIFY(m_project->isReady());
    QVERIFY(storeQuestion(1, QStringLiteral("What happened?"), 1));
    QVERIFY(storeQuestion(2, QStringLiteral("Why?"), 2));
    QVERIFY(storeSource(2, QStringLiteral("Interview 2")));
    QVERIFY(storeAnswer(2, 1, 2, QStringLiteral("Because.")));
    QVERIFY(storeAnswer(3, 2, 1, QStringLiteral("Nothing much.")));
    QVERIFY(storeAnswer(4, 2, 2, QStringLiteral("No idea.")));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight({1, 0, 10}, 1)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::highlight({2, 5, 20}, 2)));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(3, 4, QStringLiteral("note"), 1)));
    QVERIFY(storeKey(1, QStringLiteral("Age"), false));
    QVERIFY(storeValue(1, 1, QStringLiteral("18-25")));
    QVERIFY(storeValue(2, 1, QStringLiteral("26-35")));
    QVERIFY(storeLink(1, 1, 1, 1));
    QVERIFY(storeLink(2, 2, 1, 2));
    // The rows above were written directly, not drawn from the counters, so the counters are
    // reseeded. After that, fresh ids continue after the seed: the next source is 3 and the next
    // answer is 5, as the slots below expect.
    m_project->reseedIds();
    // Fills the models from the file. The check that follows proves both sides start out equal.
    load();
    QVERIFY(modelsFollowFile());
}

void TestSourceCommands::cleanup()
{
    // The models are emptied before the fixture goes, so the next init's load does not start on
    // top of the previous slot's rows.
    clear();
    m_project.reset();
}

void TestSourceCommands::addSourceAddsAnAnswerPerQuestion_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("givenId");
    QTest::addColumn<bool>("async");
    QTest::addColumn<int>("expectedId");
    QTest::addColumn<QString>("expectedTitle");

    // An id of 0 means one is drawn. With sources 1 and 2 stored, that gives 3. A title made only
    // of blanks is replaced by "Source " followed by the id.
    QTest::newRow("titled, on the worker") << QStringLiteral("Interview 3") << 0 << true << 3
                                           << QStringLiteral("Interview 3");
    QTest::newRow("blank title named after the id") << QStringLiteral("  \t ") << 0 << true << 3
                                                    << QStringLiteral("Source 3");
    // A given id of 12 is kept as it is, and the null title becomes "Source 12". Passing false for
    // async runs the step on the calling thread.
    QTest::newRow("given id kept, on the calling thread") << QString() << 12 << false << 12
                                                          << QStringLiteral("Source 12");
}

void TestSourceCommands::addSourceAddsAnAnswerPerQuestion()
{
    QFETCH(QString, title);
    QFETCH(int, givenId);
    QFETCH(bool, async);
    QFETCH(int, expectedId);
    QFETCH(QString, expectedTitle);

    // A third question is stored and the models reloaded, so the add must create three answers, 5,
    // 6 and 7, after the seeded 1–4.
    QVERIFY(storeQuestion(3, QStringLiteral("And then?"), 3));
    load();
    const QList<QList<QVariantList>> before = fileRows(allTables);
    UndoManager *manager = m_project->manager();
    // The spy shows the manager announced the new undo state.
    QSignalSpy canUndo(manager, &UndoManager::canUndoChanged);

    Source source;
    source.setSourceId(givenId);
    source.setTitle(title);
    // The checks right after this call expect the step to be complete when it returns, on the
    // worker path as well as the calling-thread path.
    manager->addSource(source, async);

    QCOMPARE(manager->count(), 1);
    QVERIFY(!canUndo.isEmpty());
    const Source added = store()->source(expectedId);
    QVERIFY(added.isValid());
    QCOMPARE(added.title(), expectedTitle);
    // The source was built with no author. Both it and its answers come out stamped "Bea".
    QCOMPARE(added.author(), QStringLiteral("Bea"));
    QCOMPARE(fileIds(QStringLiteral("tbl_source")), (QList<int>{1, 2, expectedId}));
    // One empty answer to each of the three questions, under fresh ids.
    QCOMPARE(fileIds(QStringLiteral("tbl_question_answer")), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    for (int answerId = 5; answerId <= 7; ++answerId) {
        const QuestionAnswer answer = store()->answer(answerId);
        QCOMPARE(answer.sourceId(), expectedId);
        QCOMPARE(answer.author(), QStringLiteral("Bea"));
        QVERIFY(answer.answer().isEmpty());
    }
    QVERIFY(modelsFollowFile());
    const QList<QList<QVariantList>> after = fileRows(allTables);

    // Undo must bring back the exact snapshot, and redo the exact post-edit snapshot, so redo
    // reuses the same ids 3 and 5–7.
    manager->undo();
    QCOMPARE(fileRows(allTables), before);
    QVERIFY(modelsFollowFile());
    manager->redo();
    QCOMPARE(fileRows(allTables), after);
    QVERIFY(modelsFollowFile());
}

void TestSourceCommands::addQuestionAddsAnAnswerPerSource()
{
    // With sources 3–5 added there are five sources, so the new question needs five answers, ids 5
    // through 9.
    for (int sourceId = 3; sourceId <= 5; ++sourceId)
        QVERIFY(storeSource(sourceId, QStringLiteral("Interview %1").arg(sourceId)));
    load();
    const QList<QList<QVariantList>> before = fileRows(allTables);
    UndoManager *manager = m_project->manager();

    Question question;
    question.setQuestion(QStringLiteral("What next?"));
    question.setQuestionOrder(3);
    manager->addQuestion(question);

    QCOMPARE(manager->count(), 1);
    QCOMPARE(store()->question(3).question(), QStringLiteral("What next?"));
    QCOMPARE(store()->question(3).questionOrder(), 3);
    QCOMPARE(fileIds(QStringLiteral("tbl_question_answer")), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QList<int> answeredSources;
    for (int answerId = 5; answerId <= 9; ++answerId) {
        QCOMPARE(store()->answer(answerId).questionId(), 3);
        answeredSources.append(store()->answer(answerId).sourceId());
    }
    // Only which sources were answered is checked, not the order in which their answers took ids.
    std::sort(answeredSources.begin(), answeredSources.end());
    QCOMPARE(answeredSources, (QList<int>{1, 2, 3, 4, 5}));
    QVERIFY(modelsFollowFile());
    const QList<QList<QVariantList>> after = fileRows(allTables);

    manager->undo();
    QCOMPARE(fileRows(allTables), before);
    QVERIFY(modelsFollowFile());
    manager->redo();
    QCOMPARE(fileRows(allTables), after);
    QVERIFY(modelsFollowFile());
    // Redo writes the same rows again; the counters were not drawn from once more.
    QCOMPARE(IdManager::instance().maxAnswerId(), 9);
}

void TestSourceCommands::deletesTakeTheirDependantsAndUndoRestoresThem_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<int>>("answersLeft");
    QTest::addColumn<QList<int>>("highlightsLeft");
    QTest::addColumn<QList<int>>("memosLeft");
    QTest::addColumn<QList<int>>("linksLeft");

    // Deleting source 1 takes its answers 1 and 2, the highlights and memo on answer 1, and link
    // 1. Source 2's answers 3–4 and link 2 remain.
    QTest::newRow("source") << QStringLiteral("source 1") << QList<int>{3, 4} << QList<int>{} << QList<int>{}
                            << QList<int>{2};
    // Deleting question 1 takes answers 1 and 3, and with them answer 1's spans. Links tie sources
    // to values, so both remain.
    QTest::newRow("question") << QStringLiteral("question 1") << QList<int>{2, 4} << QList<int>{} << QList<int>{}
                              << QList<int>{1, 2};
    QTest::newRow("answer") << QStringLiteral("answer 1") << QList<int>{2, 3, 4} << QList<int>{} << QList<int>{}
                            << QList<int>{1, 2};
    // Answer 4 carries no highlight or memo, so only the answer itself goes.
    QTest::newRow("answer without spans") << QStringLiteral("answer 4") << QList<int>{1, 2, 3} << QList<int>{1, 2}
                                          << QList<int>{1} << QList<int>{1, 2};
}

void TestSourceCommands::deletesTakeTheirDependantsAndUndoRestoresThem()
{
    QFETCH(QString, edit);
    QFETCH(QList<int>, answersLeft);
    QFETCH(QList<int>, highlightsLeft);
    QFETCH(QList<int>, memosLeft);
    QFETCH(QList<int>, linksLeft);

    const QList<QList<QVariantList>> before = fileRows(allTables);
    UndoManager *manager = m_project->manager();

    if (edit == QLatin1String("source 1"))
        manager->deleteSource(1);
    else if (edit == QLatin1String("question 1"))
        manager->deleteQuestion(1);
    else
        QVERIFY(manager->pushCommand(new DeleteAnswerCommand(edit.section(QLatin1Char(' '), 1).toInt(), store(), nullptr)));

    QCOMPARE(manager->count(), 1);
    QCOMPARE(fileIds(QStringLiteral("tbl_question_answer")), answersLeft);
    QCOMPARE(fileIds(QStringLiteral("tbl_highlight")), highlightsLeft);
    QCOMPARE(fileIds(QStringLiteral("tbl_memo")), memosLeft);
    QCOMPARE(fileIds(QStringLiteral("tbl_source_metadata")), linksLeft);
    QVERIFY(modelsFollowFile());
    const QList<QList<QVariantList>> after = fileRows(allTables);

    // Every dependant comes back with its own id, author and span.
    manager->undo();
    QCOMPARE(fileRows(allTables), before);
    QVERIFY(modelsFollowFile());
    manager->redo();
    QCOMPARE(fileRows(allTables), after);
    QVERIFY(modelsFollowFile());
    // A second undo after the redo proves the step can be undone again, not only once.
    manager->undo();
    QCOMPARE(fileRows(allTables), before);
}

void TestSourceCommands::changesWithUndoAndRedo()
{
    UndoManager *manager = m_project->manager();

    // Four separate edits, each one undo step, which gives a count of 4.
    manager->updateSourceTitle(1, QStringLiteral("First interview"));
    manager->updateSourceIcon(1, QStringLiteral("mic"));
    Question question = store()->question(2);
    question.setQuestion(QStringLiteral("Why, really?"));
    manager->updateQuestion(question);
    manager->updateAnswer(edited(2, QStringLiteral("Because it rained.")));
    QCOMPARE(manager->count(), 4);

    QCOMPARE(store()->source(1).title(), QStringLiteral("First interview"));
    QCOMPARE(store()->source(1).icon(), QStringLiteral("mic"));
    // Checked through Source::findById as well as the file, so the title change must reach both.
    QCOMPARE(Source::findById(1).title(), QStringLiteral("First interview"));
    QCOMPARE(store()->question(2).question(), QStringLiteral("Why, really?"));
    QCOMPARE(storedAnswerText(2), QStringLiteral("Because it rained."));
    QCOMPARE(QuestionAnswer::findBySourceId(1).size(), 2);
    const QList<QList<QVariantList>> after = fileRows(allTables);

    // Four undos, in reverse order, bring back the values written by init.
    for (int i = 0; i < 4; ++i)
        manager->undo();
    QCOMPARE(store()->source(1).title(), QStringLiteral("Interview 1"));
    QVERIFY(store()->source(1).icon().isEmpty());
    QCOMPARE(Source::findById(1).title(), QStringLiteral("Interview 1"));
    QCOMPARE(store()->question(2).question(), QStringLiteral("Why?"));
    QCOMPARE(storedAnswerText(2), QStringLiteral("Because."));

    for (int i = 0; i < 4; ++i)
        manager->redo();
    QCOMPARE(fileRows(allTables), after);
    QCOMPARE(store()->source(1).icon(), QStringLiteral("mic"));
    QVERIFY(modelsFollowFile());
}

void TestSourceCommands::questionsReorderIsOneUndoStep()
{
    UndoManager *manager = m_project->manager();

    // The list gives question ids in their new order: {2, 1} moves question 2 to order 1 and
    // question 1 to order 2, all in one step.
    manager->updateQuestionsOrder({2, 1});
    QCOMPARE(manager->count(), 1);
    QCOMPARE(store()->question(2).questionOrder(), 1);
    QCOMPARE(store()->question(1).questionOrder(), 2);

    manager->undo();
    QCOMPARE(store()->question(1).questionOrder(), 1);
    QCOMPARE(store()->question(2).questionOrder(), 2);

    // Questions already in their places make no step.
    manager->updateQuestionsOrder({1, 2});
    // After the undo, index stays 0 only if this call pushed nothing.
    QCOMPARE(manager->index(), 0);
}

void TestSourceCommands::addedAnswerIsStampedAndRemovedByUndo()
{
    // With the current author set empty, the stored answer gets an empty author even though the
    // record says "someone".
    FileManipulationCommand::setCurrentAuthor(QString());
    UndoManager *manager = m_project->manager();
    QuestionAnswer answer = AddAnswerCommand::blankAnswer(2, 2);
    answer.setAnswerId(3); // an add always draws a fresh id, whatever the caller set
    answer.setAnswer(QStringLiteral("Second thoughts."));
    answer.setAuthor(QStringLiteral("someone"));

    manager->addAnswer(answer);
    QCOMPARE(manager->count(), 1);
    // The add drew id 5, the next after 1–4. Answer 3 keeps its text, so the id set on the record
    // was ignored.
    QCOMPARE(storedAnswerText(5), QStringLiteral("Second thoughts."));
    QVERIFY(store()->answer(5).author().isEmpty());
    QCOMPARE(storedAnswerText(3), QStringLiteral("Nothing much."));

    manager->undo();
    QCOMPARE(storedAnswerText(5), QStringLiteral("<none>"));
    QCOMPARE(fileIds(QStringLiteral("tbl_question_answer")), (QList<int>{1, 2, 3, 4}));
    // Adding again after the undo takes the next id: ids are not reused.
    manager->addAnswer(answer);
    // Id 5 was consumed before the undo, so the second add takes 6.
    QCOMPARE(fileIds(QStringLiteral("tbl_question_answer")), (QList<int>{1, 2, 3, 4, 6}));
    QVERIFY(modelsFollowFile());
}

void TestSourceCommands::editsThatChangeNothingAreDropped_data()
{
    QTest::addColumn<QString>("edit");

    // Each row is an edit that must leave the file untouched and push no step. Id 9 is used
    // nowhere in the seed.
    QTest::newRow("deleting an unknown source") << QStringLiteral("delete source");
    QTest::newRow("deleting an unknown question") << QStringLiteral("delete question");
    QTest::newRow("deleting an unknown answer") << QStringLiteral("delete answer");
    QTest::newRow("giving a source its own title") << QStringLiteral("same title");
    QTest::newRow("renaming an unknown source") << QStringLiteral("title unknown");
    QTest::newRow("changing a question to itself") << QStringLiteral("same question");
    // Undo would write back an empty question and leave the new one without answers.
    QTest::newRow("changing a question that is not stored") << QStringLiteral("question unknown");
    QTest::newRow("changing an answer that is not stored") << QStringLiteral("answer unknown");
    // A default-built record names no stored answer.
    QTest::newRow("changing to a blank answer record") << QStringLiteral("answer blank");
    // Undoing either add would delete the record already stored under that id.
    QTest::newRow("adding a source under a stored id") << QStringLiteral("add stored source");
    QTest::newRow("adding a question under a stored id") << QStringLiteral("add stored question");
}

void TestSourceCommands::editsThatChangeNothingAreDropped()
{
    QFETCH(QString, edit);

    const QList<QList<QVariantList>> before = fileRows(allTables);
    UndoManager *manager = m_project->manager();

    if (edit == QLatin1String("delete source")) {
        manager->deleteSource(9);
    } else if (edit == QLatin1String("delete question")) {
        manager->deleteQuestion(9);
    } else if (edit == QLatin1String("delete answer")) {
        QVERIFY(!manager->pushCommand(new DeleteAnswerCommand(9, store(), nullptr)));
    } else if (edit == QLatin1String("same title")) {
        manager->updateSourceTitle(1, QStringLiteral("Interview 1"));
    } else if (edit == QLatin1String("title unknown")) {
        manager->updateSourceTitle(9, QStringLiteral("Nobody"));
    } else if (edit == QLatin1String("same question")) {
        manager->updateQuestion(store()->question(1));
    } else if (edit == QLatin1String("question unknown")) {
        manager->updateQuestion(makeQuestion(9, QStringLiteral("Who?"), 9));
    } else if (edit == QLatin1String("answer unknown")) {
        QuestionAnswer answer = edited(1, QStringLiteral("Elsewhere."));
        answer.setAnswerId(9);
        manager->updateAnswer(answer);
    } else if (edit == QLatin1String("answer blank")) {
        manager->updateAnswer(QuestionAnswer());
    } else if (edit == QLatin1String("add stored source")) {
        manager->addSource(makeSource(2, QStringLiteral("Impostor")));
    } else {
        // The remaining row, "add stored question", reuses question 1's id.
        manager->addQuestion(makeQuestion(1, QStringLiteral("Impostor?"), 5));
    }

    // Beyond an unchanged file and no step, the records already stored under ids 2 and 1 must keep
    // their text, so neither impostor add wrote anything.
    QCOMPARE(fileRows(allTables), before);
    QCOMPARE(manager->count(), 0);
    QVERIFY(modelsFollowFile());
    QCOMPARE(store()->source(2).title(), QStringLiteral("Interview 2"));
    QCOMPARE(store()->question(1).question(), QStringLiteral("What happened?"));
}

void TestSourceCommands::writeFailureRollsTheWholeStepBack_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("edit");

    // Each trigger makes SQLite abort one kind of statement, so the step fails partway, after any
    // earlier statements of the same step have run.
    const QString refuseMemoDeletes = QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON tbl_memo BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    const QString refuseLinkDeletes = QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON tbl_source_metadata BEGIN SELECT RAISE(ABORT, 'no'); END");
    const QString refuseAnswerInserts = QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON tbl_question_answer BEGIN SELECT RAISE(ABORT, 'no'); END");
    // Source 1's delete reaches memo 1 and link 1. The adds each have to insert answers, which the
    // third trigger refuses.
    QTest::newRow("source delete, a memo refused") << refuseMemoDeletes << QStringLiteral("delete source");
    QTest::newRow("source delete, a link refused") << refuseLinkDeletes << QStringLiteral("delete source");
    QTest::newRow("question delete, a memo refused") << refuseMemoDeletes << QStringLiteral("delete question");
    QTest::newRow("source add, an answer refused") << refuseAnswerInserts << QStringLiteral("add source");
    QTest::newRow("question add, an answer refused") << refuseAnswerInserts << QStringLiteral("add question");
}

void TestSourceCommands::writeFailureRollsTheWholeStepBack()
{
    QFETCH(QString, trigger);
    QFETCH(QString, edit);

    // The trigger is installed before the snapshot. It is not a row in any snapshotted table, so
    // the comparison is unaffected.
    QVERIFY(SpanProjectFixture::exec(trigger));
    const QList<QList<QVariantList>> before = fileRows(allTables);
    UndoManager *manager = m_project->manager();

    // Collects the messages logged during the edit. One of them must report the rollback.
    MessageCapture messages;
    if (edit == QLatin1String("delete source"))
        manager->deleteSource(1);
    else if (edit == QLatin1String("delete question"))
        manager->deleteQuestion(1);
    else if (edit == QLatin1String("add source"))
        manager->addSource(makeSource(0, QStringLiteral("Interview 3")));
    else
        manager->addQuestion(makeQuestion(0, QStringLiteral("Who?"), 3));

    // Rows changed by the statements before the refused one must be back as well, the models must
    // match the file, and no step may be left behind.
    QCOMPARE(fileRows(allTables), before);
    QVERIFY(modelsFollowFile());
    QCOMPARE(manager->count(), 0);
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
}

void TestSourceCommands::editorSaveBracketsItsBatches_data()
{
    QTest::addColumn<QString>("newText");
    QTest::addColumn<bool>("changeHighlights");
    QTest::addColumn<bool>("answerEdit");

    // The first row reuses this text and changes only highlights. The third row adds eight
    // characters and also changes highlights, and it is the only row expecting the answer-edit
    // batch.
    const QString stored = QStringLiteral("We trusted them at first, then less, and then not at all.");
    QTest::newRow("highlights only") << stored << true << false;
    // The stored length is unchanged: the text is written without the answer-edit batch.
    QTest::newRow("same length, other text") << QStringLiteral("We trusted them at first, then more, and then not at all.")
                                             << false << false;
    QTest::newRow("longer text and highlights") << stored + QStringLiteral(" Really.") << true << true;
}

void TestSourceCommands::editorSaveBracketsItsBatches()
{
    QFETCH(QString, newText);
    QFETCH(bool, changeHighlights);
    QFETCH(bool, answerEdit);

    const QString storedText = storedAnswerText(1);
    BatchOperationManager *batches = store()->operationManager();
    // Each batch that runs emits its finished signal once, so these spies count how many batches
    // the command and its undo and redo ran.
    QSignalSpy highlightsFinished(batches, &BatchOperationManager::highlightsBatchUpdateFinished);
    QSignalSpy editFinished(batches, &BatchOperationManager::editAnswerFinished);
    // Whether a single write was announced while the command ran.
    bool announcedInside = false;
    QObject listener; // ends the connections with this function
    // Connected directly, so the flag is set during the emitting write itself. Any single
    // highlight save or delete announced during the command fails the check.
    connect(store(), &BZXFile::highlightSaved, &listener, [&] { announcedInside = true; }, Qt::DirectConnection);
    connect(store(), &BZXFile::highlightDeleted, &listener, [&] { announcedInside = true; }, Qt::DirectConnection);

    QList<Highlight> toDelete;
    QList<Highlight> toAdd;
    // Highlight 1 is swapped for a new span starting at 2. The new one draws id 3, so 2 and 3
    // remain, as the expected list below states.
    if (changeHighlights) {
        toDelete.append(store()->highlight(1));
        toAdd.append(SpanProjectFixture::highlight({1, 2, 12}));
    }
    UndoManager *manager = m_project->manager();
    QVERIFY(manager->pushCommand(new SaveDocumentTrackerChangesUndoCommand(edited(1, newText), toDelete, toAdd,
                                                                           store(), nullptr)));

    const QList<int> highlightsAfter = changeHighlights ? QList<int>{2, 3} : QList<int>{1, 2};
    QCOMPARE(storedAnswerText(1), newText);
    QCOMPARE(SpanProjectFixture::storedHighlightIds(), highlightsAfter);
    if (changeHighlights)
        QCOMPARE(store()->highlight(3).start(), 2);
    QCOMPARE(highlightsFinished.count(), changeHighlights ? 1 : 0);
    QCOMPARE(editFinished.count(), answerEdit ? 1 : 0);
    if (changeHighlights)
        QCOMPARE(highlightsFinished.first(), (QVariantList{1, 1}));
    // Single writes happened inside the batches without their own announcements.
    QVERIFY(!announcedInside);
    // No batch may be left open once the command returns.
    QVERIFY(batches->isIdle());

    manager->undo();
    QCOMPARE(storedAnswerText(1), storedText);
    QCOMPARE(SpanProjectFixture::storedHighlightIds(), (QList<int>{1, 2}));
    // Undo runs the same batches again, so each count doubles where that batch ran at all.
    QCOMPARE(highlightsFinished.count(), changeHighlights ? 2 : 0);
    QCOMPARE(editFinished.count(), answerEdit ? 2 : 0);
    QVERIFY(batches->isIdle());

    manager->redo();
    QCOMPARE(storedAnswerText(1), newText);
    QCOMPARE(SpanProjectFixture::storedHighlightIds(), highlightsAfter);
    QVERIFY(batches->isIdle());
    QVERIFY(!announcedInside);

    // Saving the stored state again changes nothing and is no step.
    const int steps = manager->count();
    // The record equals the stored answer and no highlights change, so the command is refused and
    // the count is unchanged.
    QVERIFY(!manager->pushCommand(new SaveDocumentTrackerChangesUndoCommand(store()->answer(1), {}, {}, store(),
                                                                            nullptr)));
    QCOMPARE(manager->count(), steps);
}

QTEST_GUILESS_MAIN(TestSourceCommands)
#include "tst_sourcecommands.moc"
