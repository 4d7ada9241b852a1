#include "bzxfile.h"
#include "csvexport.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "projectschema.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "testwaits.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The exported files of a project whose answers carry markup and several lines, whose
// memos carry markup, whose rows point at missing zelbis and sources and whose source has
// two answers to one question: every byte of each file is compared.

namespace {

const QString smiley = QString::fromUcs4(U"\U0001F600");

QByteArray fileBytes(const QString &folder, const QString &baseName)
{
    QFile file(folder + QLatin1Char('/') + baseName + QStringLiteral(".csv"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray timestampText(const QDateTime &timestamp)
{
    return timestamp.toString(Qt::TextDate).toUtf8();
}

// Runs the statement once per row of values.
bool insertRows(QSqlDatabase db, const QString &statement, const QList<QVariantList> &rows)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        return false;
    for (const QVariantList &row : rows) {
        for (const QVariant &value : row)
            query.addBindValue(value);
        if (!query.exec())
            return false;
    }
    return true;
}

} // namespace

class TestCsvExportFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesEveryByte_data();
    void writesEveryByte();
    void writesTheSameFilesAgain();

private:
    std::unique_ptr<ProjectFixture> m_project;
    SharedModels m_factory;
    QTemporaryDir m_folder;
};

void TestCsvExportFiles::initTestCase()
{
    m_project = std::make_unique<ProjectFixture>();
    QVERIFY(m_project->isReady());
    TestDatabase &file = m_project->file();
    for (const ProjectSchema::TableEntry &entry : ProjectSchema::tables())
        QVERIFY(file.exec(ProjectSchema::createTableStatement(*entry.table)));
    for (const QString &view : ProjectSchema::viewStatements())
        QVERIFY(file.exec(view));

    const QString author = QStringLiteral("ann ") + smiley;
    QVERIFY(insertRows(file.db(), QStringLiteral("INSERT INTO tbl_source (sourceId, title, author) VALUES (?, ?, ?)"),
                       {{1, QString(QStringLiteral("Multi ") + smiley), "ann"}, {2, "Second", "bob"}}));
    QVERIFY(file.exec(QStringLiteral(
            "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Q1', 1), (2, 'Q2', 2);\n"
            "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title, color, x, y) VALUES"
            " (1, -1, 'Theme', '#ff0000', 7, -3), (2, 1, 'Odd <b>colour</b>', 'no colour', -30, 12);\n"
            "INSERT INTO tbl_source_metadata_key (keyId, key) VALUES (1, 'role');\n"
            "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'lead \"a\"');\n"
            "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId) VALUES (1, 1, 1, 1)")));
    // Text of answer 1: Line one bold\nline two\n"quoted" end
    QVERIFY(insertRows(
            file.db(),
            QStringLiteral("INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer) "
                           "VALUES (?, ?, ?, ?)"),
            {{1, 1, 1,
              QString(QuestionAnswer::bodyPrefix()
                      + QStringLiteral("Line one <b>bold\nline two</b>\n\"quoted\" <i>end</i></body>"))},
             {2, 1, 2, QString(QStringLiteral("plain") + QChar(0x2019) + QStringLiteral("s answer"))},
             {3, 2, 1, "Second answer\nwith two lines"},
             {4, 2, 1, "A duplicate answer to the same question"}}));
    QVERIFY(insertRows(file.db(),
                       QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, "
                                      "length, author) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {
                               {1, 1, 1, 1, 5, 10, author},   // over the start of the bold span and its line break
                               {2, 2, 1, 1, 23, 12, author},  // quotes, then into the italic span
                               {3, 1, 1, 2, 5, 100, author},  // past the end
                               {4, 1, 2, 1, 14, 14, author},  // listed once per answer to the question
                               {5, 99, 1, 1, 0, 4, author},   // its zelbi is gone
                               {6, 1, 9, 1, 0, 4, author},    // its source is gone
                       }));
    QVERIFY(insertRows(file.db(),
                       QStringLiteral("INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, "
                                      "author) VALUES (?, ?, ?, ?, ?, ?, 'bob')"),
                       {
                               {1, 1, 1, "<b>Note</b> on \"bold\"\nline", 9, 13},
                               {2, 2, 1, "whole", 0, -1},
                               {3, 1, 2, "", 0, 5},
                               {4, 9, 1, "gone", 0, 4},
                       }));

    BZXFile *store = BZXFile::instance();
    store->initModels(m_factory);
    emit store->fileOpened();
    QTRY_COMPARE_WITH_TIMEOUT(store->questionAnswerMainModelAccess()->itemModel()->rowCount(), 4,
        TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(store->sourceMetadataKeyModelAccess()->itemModel()->rowCount(), 1, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(store->sourceMetadataModelAccess()->itemModel()->rowCount(), 1, TestWaits::generousMs);

    CsvExport::setFolderOpener([](const QString &) {});
    QVERIFY(m_folder.isValid());
    QVERIFY(store->exportAsCSV(m_folder.path()));
}

void TestCsvExportFiles::writesEveryByte_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("quotes")
            << "Quotes"
            << QByteArray("highlightID, color, start, length, end, author, zelbiID, zelbiTitle, sourceID, sourceTitle, "
                          "questionID, quote,\"role\",\n"
                          "1,#ff0000,5,10,15,\"ann \xF0\x9F\x98\x80\",1,\"Theme\",1,\"Multi \xF0\x9F\x98\x80\",1,"
                          "\"one bold\nl\",\"lead \"\"a\"\"\",\n"
                          "2,#000000,23,12,35,\"ann \xF0\x9F\x98\x80\",2,\"Odd colour\",1,\"Multi \xF0\x9F\x98\x80\",1,"
                          "\"\"\"quoted\"\" end\",\"lead \"\"a\"\"\",\n"
                          "3,#ff0000,5,100,105,\"ann \xF0\x9F\x98\x80\",1,\"Theme\",1,\"Multi \xF0\x9F\x98\x80\",2,"
                          "\"'s answer\",\"lead \"\"a\"\"\",\n"
                          "4,#ff0000,14,14,28,\"ann \xF0\x9F\x98\x80\",1,\"Theme\",2,\"Second\",1,"
                          "\"with two lines\",\"\",\n"
                          "4,#ff0000,14,14,28,\"ann \xF0\x9F\x98\x80\",1,\"Theme\",2,\"Second\",1,"
                          "\"with two lines\",\"\",\n");
    QTest::newRow("memos") << "Memos"
                           << QByteArray("memoID, author, sourceID, sourceTitle, questionID, memo, quote,\"role\",\n"
                                         "1,\"bob\",1,\"Multi \xF0\x9F\x98\x80\",1,\"Note on \"\"bold\"\"\nline\","
                                         "\"bold\nline two\",\"lead \"\"a\"\"\",\n"
                                         "2,\"bob\",2,\"Second\",1,\"whole\",\"Second answer\nwith two lines\",\"\",\n"
                                         "2,\"bob\",2,\"Second\",1,\"whole\",\"Second answer\nwith two lines\",\"\",\n"
                                         "3,\"bob\",1,\"Multi \xF0\x9F\x98\x80\",2,\"\",\"plain\","
                                         "\"lead \"\"a\"\"\",\n");
    QTest::newRow("sources") << "Sources"
                             << QByteArray("sourceID, title, author, timestamp, answer,\"role\",\n"
                                           "1,\"Multi \xF0\x9F\x98\x80\",\"ann\","
                                           + timestampText(Source::findById(1).timestamp())
                                           + ",\"Line one bold\nline two\n\"\"quoted\"\" end,plain's answer\","
                                             "\"lead \"\"a\"\"\",\n"
                                             "2,\"Second\",\"bob\","
                                           + timestampText(Source::findById(2).timestamp())
                                           + ",\"Second answer\nwith two lines,A duplicate answer to the same "
                                             "question\",\"\",\n");
    QTest::newRow("zelbis") << "Zelbis"
                            << QByteArray("zelbiID, parentZelbiID, color, title, description, timestamp, author, "
                                          "groups, x, y, quotes,\"Multi \xF0\x9F\x98\x80\",\"Second\",\n"
                                          "1,-1,#ff0000,\"Theme\",\"\","
                                          + timestampText(Zelbi::findById(1).timestamp())
                                          + ",\"\",\"\",7,-3,4,2 of 4,1 of 1,\n"
                                            "2,1,#000000,\"Odd colour\",\"\","
                                          + timestampText(Zelbi::findById(2).timestamp())
                                          + ",\"\",\"\",-30,12,1,1 of 4,0 of 1,\n");
}

void TestCsvExportFiles::writesEveryByte()
{
    QFETCH(QString, baseName);
    QFETCH(QByteArray, expected);
    QCOMPARE(fileBytes(m_folder.path(), baseName), expected);
}

void TestCsvExportFiles::writesTheSameFilesAgain()
{
    // A second export over the first replaces every file with the same bytes.
    QVERIFY(BZXFile::instance()->exportAsCSV(m_folder.path()));
    QTemporaryDir again;
    QVERIFY(BZXFile::instance()->exportAsCSV(again.path()));
    for (const char *name : {"Memos", "Quotes", "Zelbis", "Sources"}) {
        const QString baseName = QString::fromLatin1(name);
        QCOMPARE(fileBytes(again.path(), baseName), fileBytes(m_folder.path(), baseName));
    }
}

QTEST_GUILESS_MAIN(TestCsvExportFiles)
#include "tst_csvexportfiles.moc"
