/*
 * Checks source imports through the undo manager, both from question-answer pairs pushed as an
 * ImportSourceCommand and from CSV files read by TransposedCSVImportModel. Each test builds its
 * own ImportProjectFixture, with false or, for the free-flow tests, with true. It writes any CSV
 * through the fixture, imports it, and reads the results back from the tables with the fixture's
 * helpers. Undo must remove every source, answer, question and property value the import added.
 * Batch signals and meta-call trips are counted where the models must follow the file.
 */
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "csvimportmodel.h"
#include "idmanager.h"
#include "importprojectfixture.h"
#include "importsourcecommand.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"
#include "testwaits.h"
#include "transposedcsvimportmodel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
using Fixture = ImportProjectFixture;

// Builds one pair in the map shape passed to ImportSourceCommand, with keys "question" and
// "answer".
QVariantMap pair(const QString &question, const QString &answer)
{
    return QVariantMap{{QStringLiteral("question"), question}, {QStringLiteral("answer"), answer}};
}

// Joins a source's answers with '|' in question order, so an unanswered question shows as an empty
// field. For example, "Baker||42" is Baker, nothing, then 42 for three questions.
QString atSource(const QString &title)
{
    return Fixture::answersOfSource(title).join(QLatin1Char('|'));
}
} // namespace

class TestImportCommands : public QObject
{
    Q_OBJECT

private slots:
    void importAddsMissingQuestionsAndAnswersEveryQuestion_data();
    void importAddsMissingQuestionsAndAnswersEveryQuestion();
    void emptyPairListIsNoCommand();
    void freeFlowStoresTheFirstAnswerOnTheStoredQuestion();
    void csvReplacesTheLoneEmptyQuestionAndLinksValuesOnce();
    void csvWithBlankColumnNameImports();
    void csvDropsOneLayerOfSurroundingQuotes();
    void csvTagLikeCellStaysText();
    void csvIntoFreeFlowFillsTheOneQuestion();
    void csvIntoQuestionProjectKeepsStoredQuestions();
    void refusedTablesPushNothing();
    void csvTextIsImportedInTheFilesEncoding_data();
    void csvTextIsImportedInTheFilesEncoding();
    void csvAnswersReachTheAnswerModelInOneTrip();

private:
    // Returns whether the command was pushed; an empty pair list returns false and leaves the
    // stack as it was.
    bool pushImport(Fixture &project, const QString &title, const QVariantList &pairs)
    {
        return project.manager()->pushCommand(
                new ImportSourceCommand(title, pairs, Fixture::store(), nullptr));
    }
    // Writes the bytes to table.csv through the fixture and opens that file; the caller owns the
    // returned model.
    std::unique_ptr<TransposedCSVImportModel> openCsv(Fixture &project, const QByteArray &csv)
    {
        auto model = std::make_unique<TransposedCSVImportModel>();
        model->openFile(QUrl::fromLocalFile(project.write(QStringLiteral("table.csv"), csv)));
        return model;
    }
};

void TestImportCommands::importAddsMissingQuestionsAndAnswersEveryQuestion_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QVariantList>("pairs");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("answers");

    // Job? is stored and gets Baker; Age? is new and appended after Hobby?, which stays
    // unanswered.
    QTest::newRow("new question after the stored ones")
            << QStringList{"Job?", "Hobby?"}
            << QVariantList{pair("Age?", "42"), pair("Job?", "Baker")}
            << QStringList{"Job?", "Hobby?", "Age?"} << QStringLiteral("Baker||42");
    // Equal questions within one import are not folded together: each Age? pair adds its own
    // question, and Intro gets an empty answer.
    QTest::newRow("a question asked twice is answered twice")
            << QStringList{"Intro"} << QVariantList{pair("Age?", "1"), pair("Age?", "2")}
            << QStringList{"Intro", "Age?", "Age?"} << QStringLiteral("|1|2");
    // The first Age? pair lands on the stored Age? and the second appends a new one, giving 1|2.
    QTest::newRow("twice, one stored")
            << QStringList{"Age?"} << QVariantList{pair("Age?", "1"), pair("Age?", "2")}
            << QStringList{"Age?", "Age?"} << QStringLiteral("1|2");
    // A pair with an empty question is skipped together with its answer, so "lost" is stored
    // nowhere.
    QTest::newRow("a pair without question adds nothing")
            << QStringList{"Job?"} << QVariantList{pair("", "lost"), pair("Job?", "Baker")}
            << QStringList{"Job?"} << QStringLiteral("Baker");
}

void TestImportCommands::importAddsMissingQuestionsAndAnswersEveryQuestion()
{
    QFETCH(QStringList, stored);
    QFETCH(QVariantList, pairs);
    QFETCH(QStringList, questions);
    QFETCH(QString, answers);
    Fixture project(false);
    QVERIFY(project.isReady());
    // Stores the row's questions before the import, so matching and appending start from them.
    QVERIFY(project.setQuestions(stored));

    QVERIFY(pushImport(project, QStringLiteral("Ann"), pairs));
    QCOMPARE(Fixture::questionTexts(), questions);
    QList<int> orders;
    // Questions must be numbered 1..n without gaps after the appended ones, for example 1, 2, 3
    // for the first row.
    for (int i = 1; i <= questions.size(); ++i)
        orders.append(i);
    QCOMPARE(Fixture::questionOrders(), orders);
    QCOMPARE(Fixture::sourceTitles(), QStringList{"Ann"});
    QCOMPARE(atSource(QStringLiteral("Ann")), answers);
    // One command holds the whole import, added questions included.
    QCOMPARE(project.manager()->count(), 1);

    // A single undo removes the appended questions, the source and all of its answers.
    project.manager()->undo();
    QCOMPARE(Fixture::questionTexts(), stored);
    QCOMPARE(Fixture::count(QStringLiteral("tbl_source")), 0);
    QCOMPARE(Fixture::count(QStringLiteral("tbl_question_answer")), 0);
}

void TestImportCommands::emptyPairListIsNoCommand()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    QVERIFY(!pushImport(project, QStringLiteral("Ann"), {}));
    QCOMPARE(project.manager()->count(), 0);
    QCOMPARE(Fixture::count(QStringLiteral("tbl_source")), 0);
}

void TestImportCommands::freeFlowStoresTheFirstAnswerOnTheStoredQuestion()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    // An undone CSV import leaves the id counter past the stored question.
    auto table = openCsv(project, "Name,Story?\nBo,once upon a time\n");
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));
    project.manager()->undo();
    QCOMPARE(Fixture::count(QStringLiteral("tbl_source")), 0);
    // Ids handed out to questions that are gone again: the largest is not the stored one.
    IdManager::instance().nextQuestionId();
    IdManager::instance().nextQuestionId();

    // The first answer, "the whole text", is stored on question 1, the one stored question, and
    // not on the largest id drawn. The Job? pair adds neither an answer nor a question.
    QVERIFY(pushImport(project, QStringLiteral("Ann"),
                       QVariantList{pair("label", "the whole text"), pair("Job?", "Baker")}));
    QCOMPARE(Fixture::questionTexts(), QStringList{QString()});
    // Reads the raw rows so the question id itself is checked, not only the text.
    const QList<QVariantList> answers = Fixture::rows(QStringLiteral("SELECT questionId, answer FROM tbl_question_answer"));
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().value(0).toInt(), 1);
    QCOMPARE(answers.first().value(1).toString(), QStringLiteral("the whole text"));
}

void TestImportCommands::csvReplacesTheLoneEmptyQuestionAndLinksValuesOnce()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    // Name becomes the title below, the two Region columns stay properties, and Q1? is read as a
    // question.
    auto table = openCsv(project, "Name,Region,Region,Q1?\na,North,North,yes\n");
    table->setSectionType(0, CSVImportModel::Title);
    QCOMPARE(table->csvColumnKind(1), int(CSVImportModel::Property));
    QCOMPARE(table->csvColumnKind(2), int(CSVImportModel::Property));
    QCOMPARE(table->csvColumnKind(3), int(CSVImportModel::Question));

    // The batch manager reports when source and property updates finish; each import and each undo
    // must finish one batch of each kind.
    BatchOperationManager *batches = Fixture::store()->operationManager();
    QSignalSpy sourcesFinished(batches, &BatchOperationManager::sourcesBatchUpdateFinished);
    QSignalSpy metadataFinished(batches, &BatchOperationManager::metadataBatchUpdateFinished);
    // The project holds only an empty question, so Q1? replaces it instead of being appended.
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));

    QCOMPARE(Fixture::questionTexts(), QStringList{"Q1?"});
    // Both Region columns fold into one key, marked multiple choice, with one value North and one
    // link to the source, not two.
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT key, multipleChoice FROM tbl_source_metadata_key")),
             (QList<QVariantList>{{QStringLiteral("Region"), 1}}));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT value FROM tbl_source_metadata_value")),
             (QList<QVariantList>{{QStringLiteral("North")}}));
    QCOMPARE(Fixture::count(QStringLiteral("tbl_source_metadata")), 1);
    QCOMPARE(Fixture::sourceTitles(), QStringList{"a"});
    QCOMPARE(atSource(QStringLiteral("a")), QStringLiteral("yes"));
    QCOMPARE(sourcesFinished.count(), 1);
    QCOMPARE(metadataFinished.count(), 1);
    // The source model fills on its own schedule, so this waits up to the generous timeout for its
    // one record.
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::store()->sourceModelAccess()->records().size(), 1, TestWaits::generousMs);

    // After undo the command stays on the stack for redo, the lone empty question is back, and
    // every import table is empty.
    project.manager()->undo();
    QCOMPARE(project.manager()->count(), 1);
    QCOMPARE(Fixture::questionTexts(), QStringList{QString()});
    for (const char *table : {"tbl_source", "tbl_question_answer", "tbl_source_metadata_key",
                              "tbl_source_metadata_value", "tbl_source_metadata"})
        QCOMPARE(Fixture::count(QString::fromLatin1(table)), 0);
    // The undo runs one more batch of each kind.
    QCOMPARE(sourcesFinished.count(), 2);
    QCOMPARE(metadataFinished.count(), 2);
}

void TestImportCommands::csvWithBlankColumnNameImports()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    // The third header is empty, so that column is ignored. With no title column, the source gets
    // the title Source 1.
    auto table = openCsv(project, "Name,Q?,\nBo,fine,extra\n");
    QCOMPARE(table->csvColumnKind(0), int(CSVImportModel::Property));
    QCOMPARE(table->csvColumnKind(1), int(CSVImportModel::Question));
    QCOMPARE(table->csvColumnKind(2), int(CSVImportModel::Ignore));
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));
    QCOMPARE(Fixture::sourceTitles(), QStringList{"Source 1"});

    // Even typed as a property by hand, the nameless column adds no key.
    project.manager()->undo();
    // Forcing the nameless column to be a property still adds no key: only Name is stored, linked
    // once to the source.
    table->setSectionType(2, CSVImportModel::Property);
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT key FROM tbl_source_metadata_key")),
             (QList<QVariantList>{{QStringLiteral("Name")}}));
    QCOMPARE(Fixture::count(QStringLiteral("tbl_source_metadata")), 1);
}

void TestImportCommands::csvDropsOneLayerOfSurroundingQuotes()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    // After CSV unescaping, the first cell still has quotes around "hello", and the import drops
    // that one outer pair. In the second cell the quotes sit only inside the text, so they stay.
    auto table = openCsv(project, "Q?,Region\n\"\"\"hello\"\"\",\"say \"\"hi\"\" now\"\n");
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));
    QCOMPARE(atSource(QStringLiteral("Source 1")), QStringLiteral("hello"));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT value FROM tbl_source_metadata_value")),
             (QList<QVariantList>{{QStringLiteral("say \"hi\" now")}}));
}

// A cell is plain text: "<i>" in it is kept as text, not read as italic later.
void TestImportCommands::csvTagLikeCellStaysText()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    auto table = openCsv(project, "Q?,Other?\n<i>Hello</i> there,no tags\n");
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));
    // The tagged cell is compared with what storedPlainText makes of it, while the untagged answer
    // is stored as typed.
    QCOMPARE(atSource(QStringLiteral("Source 1")),
             QuestionAnswer::storedPlainText(QStringLiteral("<i>Hello</i> there")) + QStringLiteral("|no tags"));
}

void TestImportCommands::csvIntoFreeFlowFillsTheOneQuestion()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    // Two rows give two sources titled by Name, and each Story? cell fills the project's one empty
    // question rather than adding Story?.
    auto table = openCsv(project, "Name,Story?\nBo,once\nCy,twice\n");
    table->setSectionType(0, CSVImportModel::Title);
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));
    QCOMPARE(Fixture::questionTexts(), QStringList{QString()});
    QCOMPARE(atSource(QStringLiteral("Bo")), QStringLiteral("once"));
    QCOMPARE(atSource(QStringLiteral("Cy")), QStringLiteral("twice"));
}

void TestImportCommands::csvIntoQuestionProjectKeepsStoredQuestions()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    QVERIFY(project.setQuestions({"Job?", "Hobby?"}));
    // Age? is new and appended, and Job? matches the stored question, so the answers read Baker,
    // nothing for Hobby?, then 42.
    auto table = openCsv(project, "Age?,Job?\n42,Baker\n");
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));
    QCOMPARE(Fixture::questionTexts(), (QStringList{"Job?", "Hobby?", "Age?"}));
    QCOMPARE(atSource(QStringLiteral("Source 1")), QStringLiteral("Baker||42"));
}

void TestImportCommands::refusedTablesPushNothing()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    // Three tables are refused: no model, a table whose columns are all properties, and a header
    // without rows. None pushes a command or writes a source.
    QVERIFY(!project.manager()->importSourcesFromCSV(nullptr));
    auto noQuestion = openCsv(project, "Name,Region\nBo,North\n");
    QVERIFY(!project.manager()->importSourcesFromCSV(noQuestion.get()));
    auto headerOnly = openCsv(project, "Q?\n");
    QVERIFY(!project.manager()->importSourcesFromCSV(headerOnly.get()));
    QCOMPARE(project.manager()->count(), 0);
    QCOMPARE(Fixture::count(QStringLiteral("tbl_source")), 0);
}

void TestImportCommands::csvTextIsImportedInTheFilesEncoding_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("encoding");

    // A title, an answer and a property value with curly quotes, a curly apostrophe and a
    // non-breaking space, saved by a spreadsheet in the Windows code page and in UTF-8.
    QTest::newRow("Windows-1252") << QByteArray("Name,How was it?,Place\n"
                                                "Ren\xE9,\"\x93" "Fine\x94, it\x92s\xA0" "fine\",Caf\xE9\n")
                                  << QStringLiteral("Windows-1252");
    QTest::newRow("UTF-8") << QByteArray("Name,How was it?,Place\n"
                                         "Ren\xC3\xA9,\"\xE2\x80\x9C" "Fine\xE2\x80\x9D, it\xE2\x80\x99s\xC2\xA0" "fine\","
                                         "Caf\xC3\xA9\n")
                           << QStringLiteral("UTF-8");
}

void TestImportCommands::csvTextIsImportedInTheFilesEncoding()
{
    QFETCH(QByteArray, csv);
    Fixture project(false);
    QVERIFY(project.isReady());
    auto table = openCsv(project, csv);
    // QTEST compares against the "encoding" column, so the model must detect which encoding the
    // bytes use.
    QTEST(table->encoding(), "encoding");
    table->setSectionType(0, CSVImportModel::Title);
    QVERIFY(project.manager()->importSourcesFromCSV(table.get()));

    // Both rows must yield these same strings, whichever encoding the file used.
    const QString title = QString::fromUtf8("Ren\u00E9");
    QCOMPARE(Fixture::sourceTitles(), QStringList{title});
    QCOMPARE(Fixture::answersOfSource(title), QStringList{QString::fromUtf8("\u201CFine\u201D, it\u2019s\u00A0fine")});
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT value FROM tbl_source_metadata_value")),
             (QList<QVariantList>{{QString::fromUtf8("Caf\u00E9")}}));
}

// The import runs on the undo worker; its answers reach the answer model, which lives on
// the GUI thread, in one trip once the step has committed, not in a wait of the worker for
// every answer. Undo and redo leave the model as the file.
void TestImportCommands::csvAnswersReachTheAnswerModelInOneTrip()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    // 300 rows times two questions give 600 answers, enough that one trip per answer would show in
    // the count.
    const int records = 300;
    QByteArray csv("Name,Story?,Plans?\n");
    for (int i = 0; i < records; ++i)
        csv += "Person " + QByteArray::number(i) + ",story " + QByteArray::number(i) + ",plan " + QByteArray::number(i) + '\n';
    auto table = openCsv(project, csv);
    table->setSectionType(0, CSVImportModel::Title);

    QuestionAnswerModelAccess *answers = Fixture::store()->questionAnswerMainModelAccess();
    // The access is cast to QObject so that events aimed at it can be matched in the filter; the
    // test stops if the cast fails.
    QObject *answerModel = dynamic_cast<QObject *>(answers);
    QVERIFY(answerModel);
    // Calls handed to the store and the answer model from another thread arrive on the GUI
    // thread as meta-call events.
    struct TripCounter : QObject
    {
        QList<QObject *> receivers;
        int trips = 0;
        // Counts only meta-call events aimed at the store or the answer model, and returns false
        // so every event is still delivered.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MetaCall && receivers.contains(watched))
                ++trips;
            return false;
        }
    } counter;
    counter.receivers = {Fixture::store(), answerModel};
    // Installed on the application so it sees events for every object during the import, and
    // removed before any check.
    QCoreApplication::instance()->installEventFilter(&counter);
    const bool imported = project.manager()->importSourcesFromCSV(table.get());
    QCoreApplication::instance()->removeEventFilter(&counter);
    QVERIFY(imported);
    // At most two such trips are allowed for the whole import; the failure message shows the
    // count.
    QVERIFY2(counter.trips <= 2, qPrintable(QString::number(counter.trips)));

    // Both lists are sorted, so model and file are compared regardless of the order either
    // returns.
    const auto modelAnswers = [answers] {
        QStringList texts;
        for (const QuestionAnswer &answer : answers->records())
            texts.append(answer.answer());
        texts.sort();
        return texts;
    };
    const auto fileAnswers = [] {
        QStringList texts;
        for (const QVariantList &row : Fixture::rows(QStringLiteral("SELECT answer FROM tbl_question_answer")))
            texts.append(row.value(0).toString());
        texts.sort();
        return texts;
    };
    QCOMPARE(Fixture::count(QStringLiteral("tbl_question_answer")), 2 * records);
    QCOMPARE(modelAnswers(), fileAnswers());
    // Person 7's answers follow question order, Story? then Plans?.
    QCOMPARE(Fixture::answersOfSource(QStringLiteral("Person 7")), (QStringList{"story 7", "plan 7"}));

    // Undo must empty the model as well as the table, and redo must fill both again so they match.
    project.manager()->undo();
    QCOMPARE(Fixture::count(QStringLiteral("tbl_question_answer")), 0);
    QCOMPARE(modelAnswers(), QStringList());
    project.manager()->redo();
    QCOMPARE(Fixture::count(QStringLiteral("tbl_question_answer")), 2 * records);
    QCOMPARE(modelAnswers(), fileAnswers());
}

QTEST_MAIN(TestImportCommands)
#include "tst_importcommands.moc"
