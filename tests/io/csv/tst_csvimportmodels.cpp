/*
 * Tests the CSV import models with Qt Test: each case writes CSV bytes to a new file in a
 * temporary directory, opens it in a TransposedCSVImportModel or a CsvImport, and checks the
 * guessed column kinds and names, the shown cells, the kind drop-down and the import problem
 * reported. Data-driven cases pair a _data method that fills rows with a test method that fetches
 * them by column name. Free-flow cases build an ImportProjectFixture before the model so its
 * guesses follow that mode, and the canImport cases read the message boxes recorded by a
 * ScriptedDesktop.
 */
#include "bzxfile.h"
#include "csvimport.h"
#include "csvimportmodel.h"
#include "importprojectfixture.h"
#include "questionanswer.h"
#include "scripteddesktop.h"
#include "transposedcsvimportmodel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestCsvImportModels : public QObject
{
    Q_OBJECT

private slots:
    void guessesKindsFromTheHeader_data();
    void guessesKindsFromTheHeader();
    void transposedModelShowsColumnsAsRows();
    void dropDownIndexOfKind_data();
    void dropDownIndexOfKind();
    void canImportReportsTheFirstProblem_data();
    void canImportReportsTheFirstProblem();
    void freeFlowAllowsOneQuestion();
    void freeFlowGuessesOneQuestion_data();
    void freeFlowGuessesOneQuestion();
    void headerPreviewGuessesProperties();

private:
    // Each call bumps m_files, so every file gets a fresh name (t1.csv, t2.csv, …) and no test
    // reads another test's file; the result of open is not checked.
    QUrl write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("t%1.csv").arg(++m_files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    // Holds every written file and is removed together with them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestCsvImportModels::guessesKindsFromTheHeader_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("names");

    // Kinds are compared as ints; the rows below use 0 for ignored, 1 for property, 2 for question
    // and 3 for title, and a header ending in ? is guessed as a question.
    QTest::newRow("question by ?") << QByteArray("Name,Age?,Comment\n1,2,3\n") << QList<int>{1, 2, 1}
                                   << QStringList{"Name", "Age?", "Comment"};
    // A blank header name is ignored (0) even though its column holds data.
    QTest::newRow("blank name ignored") << QByteArray("Name,Q?,\nx,y,z\n") << QList<int>{1, 2, 0}
                                        << QStringList{"Name", "Q?", ""};
    // A quoted comma stays inside the name, and the second field, with its tripled quotes, reads
    // as Q? and so still counts as a question.
    QTest::newRow("quoted names") << QByteArray("\"Na,me\",\"\"\"Q?\"\"\"\nx,y\n") << QList<int>{1, 2}
                                  << QStringList{"Na,me", "Q?"};
}

void TestCsvImportModels::guessesKindsFromTheHeader()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, names);
    TransposedCSVImportModel model;
    // Opening a file must emit sourcesCountChanged exactly once.
    QSignalSpy countChanged(&model, &TransposedCSVImportModel::sourcesCountChanged);
    QVERIFY(model.openFile(write(csv)));
    QCOMPARE(countChanged.count(), 1);
    // The model is transposed, so each CSV column becomes a row.
    QCOMPARE(model.rowCount(), kinds.size());
    for (int row = 0; row < kinds.size(); ++row) {
        QCOMPARE(model.data(model.index(row, 0), CSVImportModel::ColumnTypeRole).toInt(), kinds.at(row));
        QCOMPARE(model.data(model.index(row, 0), CSVImportModel::ColumnNameRole).toString(), names.at(row));
    }
}

void TestCsvImportModels::transposedModelShowsColumnsAsRows()
{
    TransposedCSVImportModel model;
    QVERIFY(model.openFile(write("Name,Age?\nAnn,42\nBo,7\n")));
    QCOMPARE(model.sourcesCount(), 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 2);
    // Rows are CSV columns and columns are entries: (1,0) is Age? in entry 1, and (0,1) is Name in
    // entry 2.
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("42"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Bo"));
    // Role 257 is Qt::UserRole + 1 and 258 is Qt::UserRole + 2, so these are the names under which
    // the name and type roles are exposed.
    QCOMPARE(model.roleNames().value(257), QByteArrayLiteral("columnName"));
    QCOMPARE(model.roleNames().value(258), QByteArrayLiteral("columnType"));

    // Marking Name as a title takes it out of the property names while the question is kept.
    model.setSectionType(0, CSVImportModel::Title);
    QCOMPARE(model.data(model.index(0, 0), CSVImportModel::ColumnTypeRole).toInt(), int(CSVImportModel::Title));
    QCOMPARE(model.questionColumnNames(), QStringList{"Age?"});
    QCOMPARE(model.propertyColumnNames(), QStringList());
    // A new file guesses anew.
    QVERIFY(model.openFile(write("Name,Age?\nCy,1\n")));
    QCOMPARE(model.propertyColumnNames(), QStringList{"Name"});
}

void TestCsvImportModels::dropDownIndexOfKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    // The drop-down order differs from the kind numbers: question is at 1, property at 2, and an
    // unknown kind such as 7 falls back to 0.
    QTest::newRow("ignore") << 0 << 0;
    QTest::newRow("property") << 1 << 2;
    QTest::newRow("question") << 2 << 1;
    QTest::newRow("title") << 3 << 3;
    QTest::newRow("unknown") << 7 << 0;
}

void TestCsvImportModels::dropDownIndexOfKind()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    TransposedCSVImportModel model;
    QCOMPARE(model.columnTypeDropDownIndex(kind), index);
    QCOMPARE(model.columnTypeDropDownModel().size(), 4);
    QCOMPARE(model.columnTypeDropDownModel().at(1).toMap().value("name").toString(), QStringLiteral("Question"));
}

void TestCsvImportModels::canImportReportsTheFirstProblem_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("problem");

    // A file with only a header fails to open, yet canImport still reports the lack of entries.
    QTest::newRow("header only") << QByteArray("Q?\n") << false
                                 << QStringLiteral("The selected file has no entries to import.");
    QTest::newRow("no question") << QByteArray("Name\nx\n") << true
                                 << QStringLiteral("Please select at least one question.");
    QTest::newRow("same question twice") << QByteArray("Q?,Q?\nx,y\n") << true
                                         << QStringLiteral("One or more identical questions appear multiple times.");
    QTest::newRow("fine") << QByteArray("Q?,R?\nx,y\n") << true << QString();
    // Longer than the source view shows; the same text in a column that is no question is fine.
    const QByteArray longText(QuestionAnswer::maximumShownLength + 1, 'a');
    // Entries are counted from 1 after the header, so the second data row is entry 2, and both
    // lengths are formatted with QLocale.
    QTest::newRow("answer too long")
            << QByteArray("Name,Q?,R?\nfirst,x,y\nsecond,x,\"" + longText + "\"\n") << true
            << QStringLiteral("The answer of entry 2 to \"R?\" has %1 characters, more than the %2 characters a "
                              "source's text can have.")
                       .arg(QLocale().toString(QuestionAnswer::maximumShownLength + 1),
                            QLocale().toString(QuestionAnswer::maximumShownLength));
    // The same overlong text in a property column raises no problem.
    QTest::newRow("long property") << QByteArray("Name,Q?\n" + longText + ",x\n") << true << QString();
}

void TestCsvImportModels::canImportReportsTheFirstProblem()
{
    QFETCH(QByteArray, csv);
    QFETCH(bool, opened);
    QFETCH(QString, problem);
    ScriptedDesktop desktop;
    TransposedCSVImportModel model;
    QCOMPARE(model.openFile(write(csv)), opened);
    // With false the check stays silent; with true a failing check shows a single critical box
    // whose text puts the problem after a fixed lead text.
    QCOMPARE(model.canImport(false), problem.isEmpty());
    QVERIFY(desktop.messages.isEmpty());
    QCOMPARE(model.canImport(true), problem.isEmpty());
    if (problem.isEmpty()) {
        QVERIFY(desktop.messages.isEmpty());
        return;
    }
    QCOMPARE(desktop.messages.size(), 1);
    QCOMPARE(desktop.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(desktop.messages.first().title, QStringLiteral("Error"));
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("Cannot start import. Please fix the following problem:\n\n") + problem);
}

void TestCsvImportModels::freeFlowAllowsOneQuestion()
{
    ImportProjectFixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    TransposedCSVImportModel model;
    // Two distinct questions, one of them twice: the free-flow rule is checked first.
    QVERIFY(model.openFile(write("A?,B?,B?\nx,y,z\n")));
    // Both B? columns are forced to be questions, because free-flow guessing would otherwise leave
    // only one.
    model.setSectionType(1, CsvImportTable::QuestionColumn);
    model.setSectionType(2, CsvImportTable::QuestionColumn);
    // The free-flow rule is reported ahead of the duplicate-question rule.
    QCOMPARE(model.importProblem(), QStringLiteral("Only one question may be selected in free flow text mode."));
    QVERIFY(!model.canImport(true));
    QVERIFY(desktop.messages.first().text.endsWith(
            QStringLiteral("Only one question may be selected in free flow text mode.")));
    // One question beside a property column passes in free-flow mode.
    QVERIFY(model.openFile(write("A?,Name\nx,y\n")));
    QVERIFY(model.canImport(true));
}

// In a free-flow project the kinds a file starts with import it: one question, the first
// that asks one, else the column holding the most text.
void TestCsvImportModels::freeFlowGuessesOneQuestion_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<int>>("kinds");

    // Only the first question, How was it?, is kept; Why? becomes a property.
    QTest::newRow("several questions") << QByteArray("Name,How was it?,Why?,Age\nAnn,Fine,Sun,31\n")
                                       << QList<int>{1, 2, 1, 1};
    // Interview holds 25 characters against 6 for Name and 2 for Group, so it becomes the
    // question.
    QTest::newRow("no question, the longest text")
            << QByteArray("Name,Interview,Group\nAnn,We talked for an hour,A\nBen,Less,B\n") << QList<int>{1, 2, 1};
    // Both columns hold 3 characters, so the tie goes to the first column.
    QTest::newRow("no question, equal texts") << QByteArray("A,B\nxy,z\nz,xy\n") << QList<int>{2, 1};
    // The nameless column has the most text but stays ignored, so Name becomes the question.
    QTest::newRow("a nameless column is no question")
            << QByteArray("Name,\nAnn,a long text without a name\n") << QList<int>{2, 0};
    QTest::newRow("one question") << QByteArray("Text?,Name\nx,y\n") << QList<int>{2, 1};
}

void TestCsvImportModels::freeFlowGuessesOneQuestion()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<int>, kinds);
    ImportProjectFixture project(true);
    QVERIFY(project.isReady());
    TransposedCSVImportModel model;
    QVERIFY(model.openFile(write(csv)));
    QCOMPARE(model.rowCount(), kinds.size());
    for (int row = 0; row < kinds.size(); ++row)
        QCOMPARE(model.data(model.index(row, 0), CSVImportModel::ColumnTypeRole).toInt(), kinds.at(row));
    // The guessed kinds must leave nothing to fix before import.
    QCOMPARE(model.importProblem(), QString());
}

void TestCsvImportModels::headerPreviewGuessesProperties()
{
    CsvImport csv;
    // One map per header cell; cellType is true for a guessed property and false for a question,
    // and the quotes around Age? are removed.
    const QVariantList header = csv.importCSVHeader(write("Name,\"Age?\"\n1,2\n"));
    QCOMPARE(header.size(), 2);
    QCOMPARE(header.at(0).toMap().value("cellValue").toString(), QStringLiteral("Name"));
    QCOMPARE(header.at(0).toMap().value("cellType").toBool(), true);
    QCOMPARE(header.at(1).toMap().value("cellValue").toString(), QStringLiteral("Age?"));
    QCOMPARE(header.at(1).toMap().value("cellType").toBool(), false);
    // An empty file yields an empty header list.
    QVERIFY(csv.importCSVHeader(write("")).isEmpty());

    // The old entry point imports nothing and leaves the store's signals alone.
    BZXFile *store = ImportProjectFixture::store();
    QSignalSpy sourcesChanged(store, &BZXFile::sourcesChanged);
    // The call is made with the preview header, and afterwards the store must not be left with its
    // signals blocked and must not have emitted sourcesChanged.
    csv.importCSV(write("Q?\nx\n"), header);
    QVERIFY(!store->signalsBlocked());
    QCOMPARE(sourcesChanged.count(), 0);
}

QTEST_MAIN(TestCsvImportModels)
#include "tst_csvimportmodels.moc"
