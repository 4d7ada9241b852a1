#include "bzxfile.h"
#include "csvanswertext.h"
#include "csvexport.h"
#include "csvfilewriter.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "projectschema.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "testwaits.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QChar rightQuote(0x2019);



Zelbi makeColouredZelbi(int zelbiId, const QString &title, const QColor &color)
{
    Zelbi zelbi = makeZelbi(zelbiId, -1, title);
    zelbi.setColor(color);
    zelbi.setDescription(QStringLiteral("about ") + title);
    zelbi.setAuthor(QStringLiteral("zed"));
    zelbi.setX(10 * zelbiId);
    zelbi.setY(20 * zelbiId);
    return Zelbi(zelbi);
}

Highlight makeHighlight(int highlightId, int zelbiId, int sourceId, int start, int length)
{
    Highlight highlight;
    highlight.setHighlightId(highlightId);
    highlight.setZelbiId(zelbiId);
    highlight.setSourceId(sourceId);
    highlight.setQuestionId(1);
    highlight.setStart(start);
    highlight.setLength(length);
    highlight.setAuthor(QStringLiteral("ann"));
    return Highlight(highlight);
}

Memo makeMemo(int memoId, int sourceId, const QString &content, int start, int length)
{
    Memo memo;
    memo.setMemoId(memoId);
    memo.setSourceId(sourceId);
    memo.setQuestionId(1);
    memo.setContent(content);
    memo.setStart(start);
    memo.setLength(length);
    memo.setAuthor(QStringLiteral("bob"));
    return Memo(memo);
}

// The file's lines, without the line end; fails when it starts with a byte-order mark.
QStringList csvLines(const QString &folder, const QString &baseName)
{
    QFile file(folder + QLatin1Char('/') + baseName + QStringLiteral(".csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("<byte-order mark>")};
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString timestampOfSource(int sourceId)
{
    return Source::findById(sourceId).timestamp().toString(Qt::TextDate);
}

QString timestampOfZelbi(int zelbiId)
{
    return Zelbi::findById(zelbiId).timestamp().toString(Qt::TextDate);
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void escapeCsvField_data();
    void escapeCsvField();
    void joinList_data();
    void joinList();
    void quoteCutFromTheAnswer_data();
    void quoteCutFromTheAnswer();

    void writesHeaders_data();
    void writesHeaders();
    void writesQuotesOfTheHighlightedText();
    void writesMemos();
    void writesZelbisCountingPerSourceId();
    void writesSources();
    void opensTheFolderOnceAfterSuccess();

    void refusesUnusableFolder();
    void refusesUnwritableFolder();
    void failsWhenNoFileOpens();
    void failsWhenAWriteFails();
    void refusesWithoutProject();

private:
    bool exportInto(const QString &folder);

    std::unique_ptr<ProjectFixture> m_project;
    SharedModels m_factory;
    QStringList m_openedFolders;
};

void TestCsvExport::initTestCase()
{
    m_project = std::make_unique<ProjectFixture>();
    QVERIFY(m_project->isReady());
    QSqlDatabase db = m_project->file().db();
    QSqlQuery schema(db);
    for (const ProjectSchema::TableEntry &entry : ProjectSchema::tables())
        QVERIFY2(schema.exec(ProjectSchema::createTableStatement(*entry.table)), qPrintable(entry.table->tableName()));
    for (const QString &view : ProjectSchema::viewStatements())
        QVERIFY2(schema.exec(view), qPrintable(view));

    // Two sources share a title; the first answer carries the body prefix and bold markup.
    Source interview = makeSource(1, QStringLiteral("Interview"), QStringLiteral("ann"));
    Source twin = makeSource(2, QStringLiteral("Interview"), QStringLiteral("bob"));
    Source notes = makeSource(3, QStringLiteral("Notes"), QStringLiteral("cy"));
    Question question = makeQuestion(1, QStringLiteral("Why?"), 1);
    QuestionAnswer styled = makeAnswer(1, 1, 1, QuestionAnswer::bodyPrefix() + QStringLiteral("Hello <b>world</b> today</body>"));
    QuestionAnswer quoting = makeAnswer(2, 2, 1, QStringLiteral("He said \"hi\" twice"));
    QuestionAnswer apostrophe = makeAnswer(3, 3, 1, QStringLiteral("it") + rightQuote + QStringLiteral("s <i>fine</i>"));
    QuestionAnswer second = makeAnswer(4, 3, 2, QStringLiteral("more"));
    SourceMetadataKey age = makeKey(1, QStringLiteral("age"));
    SourceMetadataKey city = makeKey(2, QStringLiteral("city \"now\""));
    SourceMetadataValue fortyTwo(1, 1, QStringLiteral("42"));
    SourceMetadataValue oslo(2, 2, QStringLiteral("Oslo"));
    SourceMetadataValue rome(3, 2, QStringLiteral("Rome"));
    SourceMetadata ageOfInterview = makeLink(1, 1, 1, 1);
    SourceMetadata osloOfInterview = makeLink(2, 1, 2, 2);
    SourceMetadata romeOfInterview = makeLink(3, 1, 2, 3);
    Group first = makeGroup(1, QStringLiteral("G1"));
    Group second_ = makeGroup(2, QStringLiteral("G2"));
    ZelbiGroup firstLink = makeZelbiGroup(1, 2, 1);
    ZelbiGroup secondLink = makeZelbiGroup(2, 1, 1);
    Zelbi theme = makeColouredZelbi(1, QStringLiteral("Theme"), QColor(255, 0, 0));
    Zelbi other = makeColouredZelbi(2, QStringLiteral("Other"), QColor(0, 0, 255));
    QVERIFY(BZXFile::saveModel(interview, db) && BZXFile::saveModel(twin, db) && BZXFile::saveModel(notes, db)
            && BZXFile::saveModel(question, db) && BZXFile::saveModel(styled, db)
            && BZXFile::saveModel(quoting, db) && BZXFile::saveModel(apostrophe, db)
            && BZXFile::saveModel(second, db) && BZXFile::saveModel(age, db) && BZXFile::saveModel(city, db)
            && BZXFile::saveModel(fortyTwo, db) && BZXFile::saveModel(oslo, db) && BZXFile::saveModel(rome, db)
            && BZXFile::saveModel(ageOfInterview, db) && BZXFile::saveModel(osloOfInterview, db)
            && BZXFile::saveModel(romeOfInterview, db) && BZXFile::saveModel(first, db)
            && BZXFile::saveModel(second_, db) && BZXFile::saveModel(firstLink, db)
            && BZXFile::saveModel(secondLink, db) && BZXFile::saveModel(theme, db) && BZXFile::saveModel(other, db));

    // Plain text of answer 1: "Hello world today"; of answer 2: He said "hi" twice.
    QList<Highlight> highlights{makeHighlight(1, 1, 1, 6, 5), makeHighlight(2, 1, 1, 0, 5),
                                makeHighlight(3, 2, 2, 0, 12), makeHighlight(4, 1, 2, 13, 5)};
    for (Highlight &highlight : highlights)
        QVERIFY(BZXFile::saveModel(highlight, db));
    Memo memo = makeMemo(1, 3, QStringLiteral("a ") + rightQuote + QStringLiteral("note\fnext"), 0, 4);
    QVERIFY(BZXFile::saveModel(memo, db));

    BZXFile *store = BZXFile::instance();
    store->initModels(m_factory);
    emit store->fileOpened();
    QTRY_COMPARE_WITH_TIMEOUT(store->questionAnswerMainModelAccess()->itemModel()->rowCount(), 4,
        TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(store->sourceMetadataKeyModelAccess()->itemModel()->rowCount(), 2, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(store->sourceMetadataModelAccess()->itemModel()->rowCount(), 3, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(store->groupModelAccess()->itemModel()->rowCount(), 2, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(store->zelbiGroupModelAccess()->itemModel()->rowCount(), 2, TestWaits::generousMs);

    CsvExport::setFolderOpener([this](const QString &folder) { m_openedFolders.append(folder); });
}

void TestCsvExport::cleanup()
{
    m_openedFolders.clear();
}

bool TestCsvExport::exportInto(const QString &folder)
{
    return BZXFile::instance()->exportAsCSV(folder);
}

void TestCsvExport::escapeCsvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    QTest::newRow("double quotes") << "He said \"hi\"" << 0 << -1 << "\"He said \"\"hi\"\"\"";
    QTest::newRow("right single quotation mark") << QString(QStringLiteral("it") + rightQuote + QStringLiteral("s"))
                                                 << 0 << -1 << "\"it's\"";
    QTest::newRow("form feed") << "a\fb" << 0 << -1 << "\"a\nb\"";
    QTest::newRow("tags removed before the cut") << "Hello <b>world</b>" << 6 << 5 << "\"world\"";
    QTest::newRow("italic, underline, body") << "<body x=\"1\"><i>a</i><u>b</u></body>" << 0 << -1 << "\"ab\"";
    QTest::newRow("other tags stay") << "<p>x</p>" << 0 << -1 << "\"<p>x</p>\"";
    QTest::newRow("empty") << "" << 0 << -1 << "\"\"";
}

void TestCsvExport::escapeCsvField()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(CsvExport::escapeCsvField(text, start, length, QStringLiteral("\"")), expected);
}

void TestCsvExport::joinList_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("empty in the middle") << QStringList{"a", "", "c"} << "a,,c";
    QTest::newRow("empty at the start") << QStringList{"", "", "c"} << "c";
    QTest::newRow("empty at the end") << QStringList{"a", ""} << "a,";
}

void TestCsvExport::joinList()
{
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    QCOMPARE(CsvExport::joinList(items), expected);
}

void TestCsvExport::quoteCutFromTheAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    const QString styled = QuestionAnswer::bodyPrefix()
            + QStringLiteral("Hello <b>bold\nline</b> and <i><u>\"both\"</u></i>\nend</body>");
    // Text positions of styled: "Hello bold\nline and \"both\"\nend".
    QTest::newRow("plain text") << "one two three" << 4 << 3 << "\"two\"";
    QTest::newRow("first characters after the body prefix") << styled << 0 << 5 << "\"Hello\"";
    QTest::newRow("into a bold span") << styled << 3 << 5 << "\"lo bo\"";
    QTest::newRow("bold span over a line break") << styled << 6 << 9 << "\"bold\nline\"";
    QTest::newRow("out of a bold span") << styled << 11 << 8 << "\"line and\"";
    QTest::newRow("nested tags and quotes") << styled << 20 << 6 << "\"\"\"both\"\"\"";
    QTest::newRow("up to the closing body tag") << styled << 27 << 3 << "\"end\"";
    QTest::newRow("past the end") << styled << 27 << 50 << "\"end\"";
    QTest::newRow("negative length: to the end") << styled << 20 << -1 << "\"\"\"both\"\"\nend\"";
    QTest::newRow("whole answer") << styled << 0 << -1 << "\"Hello bold\nline and \"\"both\"\"\nend\"";
    QTest::newRow("start after the end") << styled << 40 << 2 << "\"\"";
    QTest::newRow("empty span") << styled << 3 << 0 << "\"\"";
    QTest::newRow("negative start") << styled << -1 << 3 << "\"\"";
    QTest::newRow("empty answer") << "" << 0 << -1 << "\"\"";
    QTest::newRow("only markup") << QString(QuestionAnswer::bodyPrefix() + QStringLiteral("<b></b></body>")) << 0 << -1
                                 << "\"\"";
    QTest::newRow("line and paragraph separators, form feed")
            << QStringLiteral("a\u2028b\u2029c\fd") << 0 << -1 << "\"a\nb\nc\nd\"";
    QTest::newRow("right single quotation mark") << QString(QStringLiteral("it") + rightQuote + QStringLiteral("s"))
                                                 << 0 << 4 << "\"it's\"";
    QTest::newRow("other tags are text") << "a <p>b</p> c" << 2 << 8 << "\"<p>b</p>\"";
    QTest::newRow("attributes of a body tag") << "<body class=\"x\">in</body>" << 0 << 2 << "\"in\"";
    QTest::newRow("character outside the basic plane")
            << QString(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b")) << 1 << 2
            << QString(QStringLiteral("\"") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\""));
}

void TestCsvExport::quoteCutFromTheAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QuestionAnswer record = makeAnswer(1, 1, 1, answer);
    QString cell;
    CsvFileWriter::appendQuoted(&cell, CsvAnswerText(record).excerpt(start, length));
    QCOMPARE(cell, expected);
}

void TestCsvExport::writesHeaders_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("header");

    const QString keys = QStringLiteral("\"age\",\"city \"\"now\"\"\",");
    QTest::newRow("memos") << "Memos" << "memoID, author, sourceID, sourceTitle, questionID, memo, quote," + keys;
    QTest::newRow("quotes") << "Quotes"
                            << "highlightID, color, start, length, end, author, zelbiID, zelbiTitle, sourceID, "
                               "sourceTitle, questionID, quote,"
                                       + keys;
    QTest::newRow("zelbis") << "Zelbis"
                            << "zelbiID, parentZelbiID, color, title, description, timestamp, author, groups, x, y, "
                               "quotes,\"Interview\",\"Interview\",\"Notes\",";
    QTest::newRow("sources") << "Sources" << "sourceID, title, author, timestamp, answer," + keys;
}

void TestCsvExport::writesHeaders()
{
    QFETCH(QString, baseName);
    QFETCH(QString, header);
    QTemporaryDir folder;
    QVERIFY(exportInto(folder.path()));
    QCOMPARE(csvLines(folder.path(), baseName).value(0), header);
}

void TestCsvExport::writesQuotesOfTheHighlightedText()
{
    QTemporaryDir folder;
    QVERIFY(exportInto(folder.path()));
    const QStringList lines = csvLines(folder.path(), QStringLiteral("Quotes"));
    QCOMPARE(lines.size(), 5);
    // Bold markup inside an answer that begins with the body prefix.
    QCOMPARE(lines.at(1), QStringLiteral("1,#ff0000,6,5,11,\"ann\",1,\"Theme\",1,\"Interview\",1,\"world\","
                                         "\"42\",\"Oslo,Rome\","));
    // The first characters after the body prefix.
    QCOMPARE(lines.at(2), QStringLiteral("2,#ff0000,0,5,5,\"ann\",1,\"Theme\",1,\"Interview\",1,\"Hello\","
                                         "\"42\",\"Oslo,Rome\","));
    QCOMPARE(lines.at(3), QStringLiteral("3,#0000ff,0,12,12,\"ann\",2,\"Other\",2,\"Interview\",1,"
                                         "\"He said \"\"hi\"\"\",\"\",\"\","));
    QCOMPARE(lines.at(4), QStringLiteral("4,#ff0000,13,5,18,\"ann\",1,\"Theme\",2,\"Interview\",1,\"twice\","
                                         "\"\",\"\","));
}

void TestCsvExport::writesMemos()
{
    QTemporaryDir folder;
    QVERIFY(exportInto(folder.path()));
    const QStringList lines = csvLines(folder.path(), QStringLiteral("Memos"));
    QCOMPARE(lines.size(), 3);
    // The memo's form feed becomes a line feed inside its quoted field.
    QCOMPARE(lines.at(1), QStringLiteral("1,\"bob\",3,\"Notes\",1,\"a 'note"));
    QCOMPARE(lines.at(2), QStringLiteral("next\",\"it's\",\"\",\"\","));
}

void TestCsvExport::writesZelbisCountingPerSourceId()
{
    QTemporaryDir folder;
    QVERIFY(exportInto(folder.path()));
    const QStringList lines = csvLines(folder.path(), QStringLiteral("Zelbis"));
    QCOMPARE(lines.size(), 3);
    // Groups in the order of the zelbi's links; sources 1 and 2 share a title yet keep
    // their own figures.
    QCOMPARE(lines.at(1), QStringLiteral("1,-1,#ff0000,\"Theme\",\"about Theme\",%1,\"zed\",\"G2,G1\",10,20,3,"
                                         "2 of 2,1 of 2,0 of 0,")
                                  .arg(timestampOfZelbi(1)));
    QCOMPARE(lines.at(2), QStringLiteral("2,-1,#0000ff,\"Other\",\"about Other\",%1,\"zed\",\"\",20,40,1,"
                                         "0 of 2,1 of 2,0 of 0,")
                                  .arg(timestampOfZelbi(2)));
}

void TestCsvExport::writesSources()
{
    QTemporaryDir folder;
    QVERIFY(exportInto(folder.path()));
    const QStringList lines = csvLines(folder.path(), QStringLiteral("Sources"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QStringLiteral("1,\"Interview\",\"ann\",%1,\"Hello world today\",\"42\",\"Oslo,Rome\",")
                                  .arg(timestampOfSource(1)));
    QCOMPARE(lines.at(2), QStringLiteral("2,\"Interview\",\"bob\",%1,\"He said \"\"hi\"\" twice\",\"\",\"\",")
                                  .arg(timestampOfSource(2)));
    QCOMPARE(lines.at(3),
             QStringLiteral("3,\"Notes\",\"cy\",%1,\"it's fine,more\",\"\",\"\",").arg(timestampOfSource(3)));
}

void TestCsvExport::opensTheFolderOnceAfterSuccess()
{
    QTemporaryDir folder;
    QVERIFY(exportInto(folder.path()));
    QCOMPARE(m_openedFolders, QStringList{folder.path()});
}

void TestCsvExport::refusesUnusableFolder()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing"));
    MessageCapture capture;
    QVERIFY(!exportInto(missing));
    QVERIFY(capture.contains(QStringLiteral("Output folder does not exist!")));
    QVERIFY(!QFileInfo::exists(missing));

    // A file where the folder should be is no folder either.
    QFile file(folder.filePath(QStringLiteral("plain")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!exportInto(file.fileName()));
    QVERIFY(m_openedFolders.isEmpty());
}

void TestCsvExport::refusesUnwritableFolder()
{
    QTemporaryDir folder;
    QFile::Permissions writable = QFile::permissions(folder.path());
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool stillWritable = QFileInfo(folder.path()).isWritable();
    MessageCapture capture;
    const bool exported = stillWritable || exportInto(folder.path());
    QFile::setPermissions(folder.path(), writable);
    if (stillWritable)
        QSKIP("Permissions do not restrict this user (root)");
    QVERIFY(!exported);
    QVERIFY(capture.contains(QStringLiteral("Output folder is not writable!")));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(m_openedFolders.isEmpty());
}

void TestCsvExport::failsWhenNoFileOpens()
{
    // A folder in a file's place cannot be opened for writing, by any user.
    QTemporaryDir folder;
    for (const char *name : {"Memos.csv", "Quotes.csv", "Zelbis.csv", "Sources.csv"})
        QVERIFY(QDir(folder.path()).mkdir(QString::fromLatin1(name)));
    MessageCapture capture;
    QVERIFY(!exportInto(folder.path()));
    for (const char *name : {"Memos.csv", "Quotes.csv", "Zelbis.csv", "Sources.csv"}) {
        const QString path = QDir::toNativeSeparators(folder.path()) + QDir::separator() + QString::fromLatin1(name);
        QVERIFY2(capture.contains(QStringLiteral("Cannot write to \"%1\"").arg(path)), name);
    }
    QVERIFY(m_openedFolders.isEmpty());
}

void TestCsvExport::failsWhenAWriteFails()
{
#ifdef Q_OS_LINUX
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("No /dev/full");
    // Opening succeeds, every write fails as on a full disk.
    QTemporaryDir folder;
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), folder.filePath(QStringLiteral("Quotes.csv"))));
    MessageCapture capture;
    QVERIFY(!exportInto(folder.path()));
    QVERIFY(capture.contains(QStringLiteral("Failed to write")));
    QCOMPARE(csvLines(folder.path(), QStringLiteral("Sources")).size(), 4);
    QCOMPARE(csvLines(folder.path(), QStringLiteral("Memos")).size(), 3);
    // The files that were written are still shown.
    QCOMPARE(m_openedFolders, QStringList{folder.path()});
#else
    QSKIP("Needs /dev/full");
#endif
}

void TestCsvExport::refusesWithoutProject()
{
    BZXFile *store = BZXFile::instance();
    QTemporaryDir folder;
    const QString path = m_project->file().path();
    store->closeConnections();
    const bool structure = store->exportBZXStructure(folder.filePath(QStringLiteral("structure.bzx")));
    const bool sources = store->exportBZXSources(folder.filePath(QStringLiteral("sources.bzx")));
    const bool csv = store->exportAsCSV(folder.path());
    QVERIFY(store->connections()->open(path));
    QVERIFY(!structure);
    QVERIFY(!sources);
    QVERIFY(!csv);
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(m_openedFolders.isEmpty());

    // The same forwarders write their copies while a project is open.
    QVERIFY(store->exportBZXStructure(folder.filePath(QStringLiteral("structure.bzx"))));
    QVERIFY(store->exportBZXSources(folder.filePath(QStringLiteral("sources.bzx"))));
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("structure.bzx"))));
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("sources.bzx"))));
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
