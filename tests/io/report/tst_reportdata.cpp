/*
 * Checks the data a report folder is written with. The data.js that a RecordingFolders writes from
 * a fixture project is read back with DataScript and compared with its fixed layout, with what
 * ReportJson and ReportBuilder build, and with how names are escaped. initTestCase points TMPDIR
 * at a private directory, so every report folder, word cloud folder and project copy lands there,
 * and deleteFolder's guards are tested against it. The later tests use PausingFolders to stop a
 * started writing after a chosen section, commit an edit on the GUI thread's connection, then
 * resume. They show that the report holds one state while the store keeps the edit. WordCount's
 * splitting of answers into words is checked on its own.
 */
#include "bzxfile.h"
#include "filemanipulationcommand.h"
#include "reportbuilder.h"
#include "reportfixture.h"
#include "reportfolders.h"
#include "reportjson.h"
#include "reporttext.h"
#include "answermarkup.h"
#include "projectconnections.h"
#include "wordcount.h"
#include "workfiles.h"
#include "zelbi.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

// The variables of a report's data.js, in the order they are written. mid(2, 15) takes zelbis
// through memosSortedBySource, and mid(0, 17) takes every variable before reportTimestamp.
const QStringList reportGlobals{"generateHierarchyViews", "generateOverlapViews", "zelbis", "sources", "criteria",
                                "metadataKeys", "highlightsCoverageByAuthor", "highlightsCoverageByZelbi",
                                "highlightsCoverageByZelbiAndAuthor", "questions", "zelbisWithOverlaps",
                                "zelbisWithHierarchy", "textSortedByCode", "textSortedBySource", "textSortedByQuestion",
                                "textSortedByCodeSummary", "memosSortedBySource", "reportTimestamp", "reportAuthor",
                                "reportFile"};

// Sorted so that an object's keys compare with the alphabetical lists below.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Text that is not a JSON array gives an empty array.
QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace

class TestReportData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void newProjectGivesEmptyArrays();
    void fixtureDataMatchesBuilders();
    void quotesAndSummaries();
    void criteriaLimitQuotes();
    void entryTextsAsTheWriterWritesThem_data();
    void entryTextsAsTheWriterWritesThem();
    void namesAreStringLiterals_data();
    void namesAreStringLiterals();
    void chunksKeepUtf8Whole_data();
    void chunksKeepUtf8Whole();
    void unwritableFolderFails();
    void startedDataEqualsDataWrittenAlone_data();
    void startedDataEqualsDataWrittenAlone();
    void cancelledStartLeavesNothing();
    void editDuringWritingLeavesOneState_data();
    void editDuringWritingLeavesOneState();
    void storeEditsCommitWhileWriting();
    void cancelledWhilePausedLeavesNothing();
    void noCopyNoData_data();
    void noCopyNoData();
    void deleteFolderRefuses_data();
    void deleteFolderRefuses();
    void deleteFolderRemovesOwnFolders_data();
    void deleteFolderRemovesOwnFolders();
    void wordsOfAnswer_data();
    void wordsOfAnswer();
    void wordCloudFolder();

private:
    QString writeReport(RecordingFolders &folders, const QVariantList &criteria, bool hierarchy, bool overlaps);
    QTemporaryDir m_temp;
};

void TestReportData::initTestCase()
{
    // The folders go to a private temporary directory, which deleteFolder then guards.
    QVERIFY(m_temp.isValid());
    // On Unix-like systems QDir::tempPath takes TMPDIR, which the comparison confirms; otherwise
    // the whole test case stops here. m_temp itself was created before, under the real temporary
    // directory.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    QCOMPARE(QDir::tempPath(), m_temp.path());
}

void TestReportData::cleanup()
{
    // Some tests set an author. Resetting it here means the next test starts with an empty
    // reportAuthor, as newProjectGivesEmptyArrays expects.
    FileManipulationCommand::setCurrentAuthor(QString());
}

// An empty string stands for failure, whether the folder could not be made or writing into it
// failed, so callers only check isEmpty.
QString TestReportData::writeReport(RecordingFolders &folders, const QVariantList &criteria, bool hierarchy,
                                    bool overlaps)
{
    const QString folder = folders.createReportFolder();
    if (folder.isEmpty() || !folders.writeReportData(folder, criteria, hierarchy, overlaps))
        return QString();
    return folder;
}

void TestReportData::newProjectGivesEmptyArrays()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    RecordingFolders folders(BZXFile::instance());
    // The criteria are written back as given, even though they match nothing in the project.
    const QVariantList criteria{QVariantMap{{"property", "HA"}, {"operator", "="}, {"value", "x"}}};
    const QString folder = writeReport(folders, criteria, true, false);
    QVERIFY(!folder.isEmpty());
    QVERIFY(QFileInfo(folder).fileName().startsWith("VelkaroReport_"));
    QCOMPARE(QFileInfo(folder).absolutePath(), m_temp.path());

    QFile file(folder + "/data/js/data.js");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Both flags are written as 1 and 0 on lines of their own, without ";", followed by one blank
    // line before zelbis.
    QVERIFY(bytes.startsWith("var generateHierarchyViews = 1\nvar generateOverlapViews = 0\n\nvar zelbis = ["));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.contains('\r'));
    // The file ends with the three scalar statements, each after a blank line and ending in ";\n":
    // the time as digits, the empty author, and a file name in quotes.
    QVERIFY(QRegularExpression("\n\nvar reportTimestamp = \\d+;\n\nvar reportAuthor = \"\";\n\nvar reportFile = \"[^\"]+\";\n$")
                    .match(QString::fromUtf8(bytes))
                    .hasMatch());

    const DataScript script = DataScript::read(file.fileName());
    QCOMPARE(script.names, reportGlobals);
    // Each array from zelbis through memosSortedBySource is written empty as "[\n]". The
    // exceptions are the three that the empty project still fills: its one question, that question
    // with no quotes, and the criteria.
    for (const QString &name : reportGlobals.mid(2, 15)) {
        if (name == "questions" || name == "textSortedByQuestion" || name == "criteria")
            continue;
        QCOMPARE(script.values.value(name), QString("[\n]"));
    }
    QCOMPARE(script.json("questions").toArray(), (QJsonArray{QJsonObject{{"questionId", 1}, {"question", ""}}}));
    QCOMPARE(script.json("textSortedByQuestion").toArray(),
             (QJsonArray{QJsonObject{{"questionId", 1}, {"question", ""}, {"quotes", QJsonArray()}}}));
    QCOMPARE(script.json("criteria").toArray(), QJsonArray::fromVariantList(criteria));

    QCOMPARE(folders.shown.size(), 1);
    QCOMPARE(folders.shown.first().mode, ReportFolders::ReportMode);
    QCOMPARE(folders.shown.first().page, folder + "/report.html");
    // The viewer was shown the finished folder once. The list pins every copied file, including
    // the logo in three places.
    QCOMPARE(folders.shown.first().files,
             (QStringList{"data/css/bootstrap.min.css", "data/css/report.css", "data/js/angular-sanitize.min.js",
                          "data/js/angular.min.js", "data/js/app.js", "data/js/bootstrap.min.js",
                          "data/js/data.js", "data/js/docx-bundle.js", "data/js/jquery.js",
                          "data/js/velkaro_logo.png", "data/velkaro_logo.png", "report.html", "velkaro_logo.png"}));
    QVERIFY(ReportFolders::deleteFolder(folder));
}

void TestReportData::fixtureDataMatchesBuilders()
{
    ReportProject project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    RecordingFolders folders(store);
    // No criteria and no hierarchy views; overlap views on.
    const QString folder = writeReport(folders, {}, false, true);
    QVERIFY(!folder.isEmpty());
    const DataScript script = DataScript::read(folder + "/data/js/data.js");
    QCOMPARE(script.names, reportGlobals);

    // The written text is each builder's text unchanged, non-ASCII quotes longer than a chunk included.
    const QHash<QString, QByteArray> built{
            {"textSortedByCode", ReportJson::getTextSortedByCodeJSON(store, {})},
            {"textSortedBySource", ReportJson::getTextSortedBySourceJSON(store, {})},
            {"textSortedByQuestion", ReportJson::getTextSortedByQuestionJSON(store, {})},
            {"textSortedByCodeSummary", ReportJson::getTextSortedByCodeSummaryJSON(store, {})},
            {"memosSortedBySource", ReportJson::getMemosSortedBySourceJSON(store)}};
    // DataScript drops the line feed that ends each builder's text, so it is put back before the
    // bytes are compared. The JSON comparison then checks that both parse alike. Every builder
    // must give more than an empty array.
    for (auto it = built.cbegin(); it != built.cend(); ++it) {
        QVERIFY2(it.value().size() > 2, qPrintable(it.key()));
        QCOMPARE(script.values.value(it.key()).toUtf8() + '\n', it.value());
        QCOMPARE(script.json(it.key()).toArray(), arrayOf(it.value()));
    }
    // More than 4000 bytes means the quotes by code span at least two of the 2000-byte chunks.
    QVERIFY(built.value("textSortedByCode").size() > 4000);

    const QJsonArray zelbis = script.json("zelbis").toArray();
    QCOMPARE(zelbis.size(), 5);
    QCOMPARE(zelbis.at(0).toObject().value("title").toString(), QString("Rot \"quoted\" </script>"));
    // White text on the dark red of zelbi 1, black on the yellow of zelbi 2.
    QCOMPARE(zelbis.at(0).toObject().value("textColor").toString(), QString("#ffffff"));
    QCOMPARE(zelbis.at(1).toObject().value("textColor").toString(), QString("#000000"));
    QCOMPARE(zelbis.at(0).toObject().value("parentZelbiId").toInt(), -1);

    const QJsonArray sources = script.json("sources").toArray();
    QCOMPARE(sources.size(), 2);
    const QJsonObject first = sources.at(0).toObject();
    QCOMPARE(first.value("title").toString(), QString("Interview \"Ä\""));
    // Highlights 1, 2, 4 and 6 lie on source 1.
    QCOMPARE(first.value("highlightsCount").toInt(), 4);
    // The reader's text: no body wrapper, no tags.
    QCOMPARE(first.value("length").toInt(), 22 + 3000 + 13);
    QCOMPARE(first.value("metadata").toArray().size(), 1);
    QCOMPARE(first.value("metadata").toArray().at(0).toObject().value("value").toString(), QString("30"));

    QCOMPARE(script.json("zelbisWithHierarchy").toArray(), (QJsonArray{1}));
    QVERIFY(script.json("zelbisWithOverlaps").toArray().contains(1));
    QCOMPARE(script.json("metadataKeys").toArray().at(0).toObject().value("metadataOverview").toArray().isEmpty(), false);
    QCOMPARE(script.json("reportFile").toString(), store->fileName());
    QVERIFY(ReportFolders::deleteFolder(folder));
}

void TestReportData::quotesAndSummaries()
{
    ReportProject project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    ReportBuilder builder(store, {});

    // There are groups only for zelbis with highlights, in id order; zelbis 3 and 5 have none.
    const QJsonArray byCode = builder.textSortedByCode();
    QStringList zelbiIds;
    for (const QJsonValue &group : byCode)
        zelbiIds.append(QString::number(group.toObject().value("zelbiId").toInt()));
    QCOMPARE(zelbiIds, (QStringList{"1", "2", "4"}));

    const QStringList quoteKeys{"answer", "answerId", "author", "global_percentage", "highlightId", "plainText",
                                "questionId", "sourceId", "source_percentage", "timestamp"};
    const QRegularExpression isoTime("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$");
    // The first quote of zelbi 1 is highlight 1 on the first answer, and its "answer" keeps the
    // stored markup.
    const QJsonObject quote = byCode.at(0).toObject().value("quotes").toArray().at(0).toObject();
    QCOMPARE(sortedKeys(quote), quoteKeys);
    QVERIFY2(isoTime.match(quote.value("timestamp").toString()).hasMatch(), qPrintable(quote.value("timestamp").toString()));
    QCOMPARE(quote.value("highlightId").toInt(), 1);
    QVERIFY(quote.value("answer").toString().startsWith("Grüße <b>fett</b>"));
    QCOMPARE(quote.value("plainText").toBool(), false);

    // Each excerpt is the store's partial answer of the highlight.
    int compared = 0;
    for (const QJsonValue &group : byCode) {
        for (const QJsonValue &value : group.toObject().value("quotes").toArray()) {
            const QJsonObject entry = value.toObject();
            const Highlight highlight = store->highlight(entry.value("highlightId").toInt());
            const QuestionAnswer partial = store->partialAnswer(highlight.sourceId(), highlight.questionId(),
                                                                highlight.start(), highlight.length());
            QCOMPARE(entry.value("answer").toString(), partial.answer());
            QCOMPARE(entry.value("answerId").toInt(), partial.answerId());
            QCOMPARE(entry.value("author").toString(), partial.author());
            QCOMPARE(entry.value("timestamp").toString(), partial.timestamp().toString(Qt::ISODate));
            ++compared;
        }
    }
    // Highlights 1 to 6 each appear exactly once, under zelbis 1, 2 and 4.
    QCOMPARE(compared, 6);

    // Quotes sorted by source or by question also carry their zelbi.
    QStringList withZelbi = quoteKeys;
    withZelbi.append("zelbiId");
    withZelbi.sort();
    const QJsonObject bySource = builder.textSortedBySource().at(0).toObject().value("quotes").toArray().at(0).toObject();
    QCOMPARE(sortedKeys(bySource), withZelbi);
    const QJsonArray byQuestion = builder.textSortedByQuestion();
    // One entry per question, in questionOrder.
    QCOMPARE(byQuestion.size(), 2);
    QCOMPARE(sortedKeys(byQuestion.at(1).toObject().value("quotes").toArray().at(0).toObject()), withZelbi);
    QCOMPARE(byQuestion.at(0).toObject().value("question").toString(), QString("Wie geht es?"));

    const QJsonArray summary = builder.textSortedByCodeSummary();
    // The summary lists all five zelbis, used or not. Its third entry is zelbi 3, with zeros for
    // each source.
    QCOMPARE(summary.size(), 5);
    const QJsonObject unused = summary.at(2).toObject();
    QCOMPARE(unused.value("zelbiId").toInt(), 3);
    QCOMPARE(unused.value("global_occurences").toInt(), 0);
    QCOMPARE(unused.value("global_percentage").toDouble(), 0.0);
    QCOMPARE(unused.value("interviews").toArray(),
             (QJsonArray{QJsonObject{{"sourceId", 1}, {"occurences", 0}, {"percentage", 0}},
                         QJsonObject{{"sourceId", 2}, {"occurences", 0}, {"percentage", 0}}}));
    // Zelbi 1 codes every character of source 2, tags and wrapper not counted.
    const QJsonObject fullyCoded = summary.at(0).toObject().value("interviews").toArray().at(1).toObject();
    QCOMPARE(fullyCoded.value("sourceId").toInt(), int(ReportProject::fullyCodedSource));
    QCOMPARE(fullyCoded.value("percentage").toDouble(), 100.0);
    // Highlights 3 and 5, one on each of source 2's answers.
    QCOMPARE(fullyCoded.value("occurences").toInt(), 2);

    const QJsonArray memos = builder.memosSortedBySource();
    // One entry per source; source 2 has no memo and gets an empty list.
    QCOMPARE(memos.size(), 2);
    const QJsonObject memo = memos.at(0).toObject().value("memos").toArray().at(0).toObject();
    QCOMPARE(memo.value("memo").toString(), QString("Memo ü <script>x</script>"));
    QCOMPARE(memo.value("memoId").toInt(), 1);
    QVERIFY(isoTime.match(memo.value("timestamp").toString()).hasMatch());
    // The memo's own time, not its answer's.
    QCOMPARE(memo.value("timestamp").toString(), QDateTime::fromSecsSinceEpoch(1700000700).toString(Qt::ISODate));
    QCOMPARE(memos.at(1).toObject().value("memos").toArray(), QJsonArray());
}

void TestReportData::criteriaLimitQuotes()
{
    ReportProject project;
    QVERIFY(project.isReady());
    // Only bob's highlights pass: 2, 5 and 6 of the six.
    const QVariantList byBob{QVariantMap{{"level", 0}, {"value", "bob"}, {"operator", "="},
                                         {"junctionOperator", " AND"}, {"property", "HA"}, {"propertyType", "HA"}}};
    ReportBuilder builder(BZXFile::instance(), byBob);
    QList<int> highlightIds;
    for (const QJsonValue &group : builder.textSortedByCode()) {
        for (const QJsonValue &quote : group.toObject().value("quotes").toArray())
            highlightIds.append(quote.toObject().value("highlightId").toInt());
    }
    std::sort(highlightIds.begin(), highlightIds.end());
    QCOMPARE(highlightIds, (QList<int>{2, 5, 6}));
    // Source 2 keeps only highlight 5, since highlight 3 is ann's.
    QCOMPARE(builder.textSortedBySource().at(1).toObject().value("quotes").toArray().size(), 1);
}

void TestReportData::entryTextsAsTheWriterWritesThem_data()
{
    QTest::addColumn<QVariantList>("criteria");
    QTest::newRow("all highlights") << QVariantList();
    QTest::newRow("by an author") << QVariantList{QVariantMap{{"level", 0}, {"value", "bob"}, {"operator", "="},
                                                              {"junctionOperator", " AND"}, {"property", "HA"},
                                                              {"propertyType", "HA"}}};
}

void TestReportData::entryTextsAsTheWriterWritesThem()
{
    QFETCH(QVariantList, criteria);
    ReportProject project;
    QVERIFY(project.isReady());
    // One builder for the texts, as the report uses it: each quote written once and put in
    // every array that quotes it, each summary entry written once for all that are alike.
    ReportBuilder quick(BZXFile::instance(), criteria);
    // A second builder with the same criteria builds its arrays as objects, which toJson then
    // serialises. That output is the reference the text must equal byte for byte.
    ReportBuilder whole(BZXFile::instance(), criteria);
    const QByteArray byCode = quick.textSortedByCodeJson();
    const QByteArray bySource = quick.textSortedBySourceJson();
    const QByteArray byQuestion = quick.textSortedByQuestionJson();
    // Ensures the compared texts are not both empty.
    QVERIFY(byCode.contains("\"highlightId\""));
    QCOMPARE(byCode, ReportBuilder::toJson(whole.textSortedByCode()));
    QCOMPARE(bySource, ReportBuilder::toJson(whole.textSortedBySource()));
    QCOMPARE(byQuestion, ReportBuilder::toJson(whole.textSortedByQuestion()));
    const QByteArray summary = quick.textSortedByCodeSummaryJson();
    QVERIFY(summary.contains("\"interviews\""));
    QCOMPARE(summary, ReportBuilder::toJson(whole.textSortedByCodeSummary()));
}

void TestReportData::namesAreStringLiterals_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("literal");
    QTest::newRow("quote and backslash") << "a\"b\\" << "\"a\\\"b\\\\\"";
    QTest::newRow("line feed") << "a\nb" << "\"a\\nb\"";
    QTest::newRow("statement injection") << "x\"; code(); //" << "\"x\\\"; code(); //\"";
    QTest::newRow("closing script tag") << "</script><b>" << "\"\\u003c/script\\u003e\\u003cb\\u003e\"";
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "é" << "\"a\\u2028é\"";
}

void TestReportData::namesAreStringLiterals()
{
    QFETCH(QString, author);
    QFETCH(QString, literal);
    // The same literal must come from ReportText directly and appear as reportAuthor in a written
    // file, and parsing it must give the author back.
    QCOMPARE(ReportText::javaScriptString(author), literal);

    EmptyProject project;
    QVERIFY(project.isReady());
    FileManipulationCommand::setCurrentAuthor(author);
    RecordingFolders folders(BZXFile::instance());
    const QString folder = writeReport(folders, {}, false, false);
    QVERIFY(!folder.isEmpty());
    const DataScript script = DataScript::read(folder + "/data/js/data.js");
    QCOMPARE(script.values.value("reportAuthor"), literal);
    QCOMPARE(script.json("reportAuthor").toString(), author);
    // reportFile is still the last variable: the author's text added none.
    QCOMPARE(script.names.last(), QString("reportFile"));
    QVERIFY(ReportFolders::deleteFolder(folder));
}

void TestReportData::chunksKeepUtf8Whole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QString("[\"ä\"]");
    // With 2000-byte chunks, the é of this row takes bytes 1999 and 2000, and the emoji of the
    // next row takes bytes 1998 to 2001, so both straddle the first cut. The last row ends exactly
    // on the cut.
    QTest::newRow("two-byte letter across the cut") << QString(1999, 'a') + "é" + QString(3000, 'b');
    QTest::newRow("four-byte letter across the cut") << QString(1998, 'a') + QString::fromUtf8("😀") + QString(10, 'c');
    QTest::newRow("letters everywhere") << QString(5000, QChar(0x00e9));
    QTest::newRow("exactly one chunk") << QString(2000, 'x');
}

void TestReportData::chunksKeepUtf8Whole()
{
    QFETCH(QString, text);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    ReportText::writeJsonInChunks(stream, text.toUtf8());
    stream.flush();
    // Comparing the buffer's bytes with the input's bytes shows that every letter came through
    // whole.
    QCOMPARE(buffer.data(), text.toUtf8());
}

void TestReportData::unwritableFolderFails()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    QTemporaryDir dir;
    // A plain file stands where the folder should be, so nothing can be created under that path.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingFolders folders(BZXFile::instance());
    QVERIFY(!folders.writeReportData(blocker.fileName(), {}, false, false));
    QVERIFY(!folders.writeWordCloudData(blocker.fileName()));
    // A failed writing shows no viewer.
    QVERIFY(folders.shown.isEmpty());
}

namespace {
// A data.js without its time stamp, the one line that differs between two writings.
QByteArray withoutTimestamp(const QString &folder)
{
    QFile file(folder + "/data/js/data.js");
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    const QByteArray name("var reportTimestamp = ");
    // The text is cut from the start of the name up to its line feed, which stays. A missing file,
    // or one without the line, gives an empty array.
    const int start = bytes.indexOf(name);
    const int end = start < 0 ? -1 : bytes.indexOf('\n', start);
    return end < 0 ? QByteArray() : bytes.remove(start, end - start);
}
} // namespace

void TestReportData::startedDataEqualsDataWrittenAlone_data()
{
    QTest::addColumn<QVariantList>("started");
    QTest::addColumn<bool>("startedHierarchy");
    QTest::addColumn<QVariantList>("criteria");
    QTest::addColumn<bool>("hierarchy");
    const QVariantList some{QVariantMap{{"property", "HA"}, {"operator", "="}, {"value", "x"}}};
    // The same arguments use the started writing; others make writeReportData write anew.
    QTest::newRow("same arguments") << QVariantList() << true << QVariantList() << true;
    QTest::newRow("same criteria") << some << false << some << false;
    QTest::newRow("other flag") << QVariantList() << false << QVariantList() << true;
    QTest::newRow("other criteria") << some << true << QVariantList() << true;
}

// A report written alone is the reference. A second report is started with the row's first pair of
// arguments and completed by writeReportData with the second pair. It must equal the reference
// except for the time stamp.
void TestReportData::startedDataEqualsDataWrittenAlone()
{
    QFETCH(QVariantList, started);
    QFETCH(bool, startedHierarchy);
    QFETCH(QVariantList, criteria);
    QFETCH(bool, hierarchy);
    ReportProject project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    RecordingFolders folders(store);
    const QString alone = writeReport(folders, criteria, hierarchy, true);
    QVERIFY(!alone.isEmpty());

    const QString folder = folders.createReportFolder();
    QVERIFY(folders.startReportData(folder, started, startedHierarchy, true));
    // The GUI thread reads the project meanwhile, as the pictures' drawing does.
    int reads = 0;
    for (int i = 0; i < 50; ++i)
        reads += store->zelbis().size() + store->sources().size() + store->highlights().size();
    QVERIFY(reads > 0);
    QVERIFY(folders.writeReportData(folder, criteria, hierarchy, true));

    const QByteArray expected = withoutTimestamp(alone);
    QVERIFY(expected.size() > 1000);
    QCOMPARE(withoutTimestamp(folder), expected);
    // One viewer for each completed writing.
    QCOMPARE(folders.shown.size(), 2);
}

// A start that is cancelled at once must leave the folder deletable and nothing pending for the
// next report.
void TestReportData::cancelledStartLeavesNothing()
{
    ReportProject project;
    QVERIFY(project.isReady());
    RecordingFolders folders(BZXFile::instance());
    const QString folder = folders.createReportFolder();
    QVERIFY(folders.startReportData(folder, {}, true, true));
    folders.cancelReportData();
    QVERIFY(ReportFolders::deleteFolder(folder));
    QVERIFY(!QFileInfo::exists(folder));
    // Nothing is left pending: a later report is written in full.
    const QString later = writeReport(folders, {}, true, true);
    QVERIFY(!later.isEmpty());
    QCOMPARE(DataScript::read(later + "/data/js/data.js").names, reportGlobals);
    // A start into a folder that cannot be made fails at once.
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!folders.startReportData(blocker.fileName(), {}, false, false));
}

void TestReportData::deleteFolderRefuses_data()
{
    QTest::addColumn<QString>("path");
    // Each row is a path deleteFolder must refuse. deleteFolderRefuses creates the folders and the
    // link these rows name before each row runs.
    const QString t = m_temp.path();
    QTest::newRow("empty") << QString();
    QTest::newRow("root") << "/";
    QTest::newRow("relative") << "VelkaroReport_rel";
    QTest::newRow("other folder") << t + "/other";
    // Resolves to the private temporary directory itself.
    QTest::newRow("parent through dots") << t + "/VelkaroReport_x/..";
    QTest::newRow("symlink so named") << t + "/VelkaroReport_link";
    QTest::newRow("below a report folder") << t + "/VelkaroReport_x/VelkaroReport_inner";
    QTest::newRow("the temporary folder as URL") << QUrl::fromLocalFile(t).toString();
}

void TestReportData::deleteFolderRefuses()
{
    QFETCH(QString, path);
    const QString t = m_temp.path();
    QDir temp(t);
    // Created for every row, so each refused path names something that exists. They are checked
    // afterwards, because a refusal must leave all of them in place.
    for (const char *name : {"other", "VelkaroReport_x/VelkaroReport_inner", "VelkaroReport_rel", "target"})
        QVERIFY(temp.mkpath(name));
    // A link left by an earlier row is removed first, because QFile::link fails when the link path
    // already exists.
    QFile::remove(t + "/VelkaroReport_link");
    QVERIFY(QFile::link(t + "/target", t + "/VelkaroReport_link"));
    const QString previous = QDir::currentPath();
    // With the temporary directory as the current one, the relative row names the existing
    // VelkaroReport_rel.
    QVERIFY(QDir::setCurrent(t));

    QVERIFY(!ReportFolders::deleteFolder(path));
    QDir::setCurrent(previous);
    for (const char *name : {"other", "VelkaroReport_x/VelkaroReport_inner", "VelkaroReport_rel", "target"})
        QVERIFY2(temp.exists(name), name);
    // The link itself must still stand, not only its target.
    QVERIFY(QFileInfo(t + "/VelkaroReport_link").isSymLink());
}

void TestReportData::deleteFolderRemovesOwnFolders_data()
{
    QTest::addColumn<bool>("asUrl");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("report path") << false << "VelkaroReport_";
    QTest::newRow("report URL") << true << "VelkaroReport_";
    QTest::newRow("word cloud path") << false << "VelkaroWordCloud_";
}

void TestReportData::deleteFolderRemovesOwnFolders()
{
    QFETCH(bool, asUrl);
    QFETCH(QString, prefix);
    // A folder with contents two levels deep, as a real report has.
    const QString folder = m_temp.path() + "/" + prefix + "ab";
    QVERIFY(QDir().mkpath(folder + "/data/js"));
    QVERIFY(ReportFolders::deleteFolder(asUrl ? QUrl::fromLocalFile(folder).toString() : folder));
    QVERIFY(!QFileInfo::exists(folder));
    // Only the report folder goes; the directory holding it stays.
    QVERIFY(QFileInfo::exists(m_temp.path()));
}

void TestReportData::wordsOfAnswer_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<int>>("counts");
    // Nine separators: . ! ? , : " carriage return, line feed and space; "a" counts three times.
    QTest::newRow("nine separators, repeats") << "a.b!c?d,e:f\"g\r\nh i a a" << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"}
                                              << QList<int>{3, 1, 1, 1, 1, 1, 1, 1, 1};
    // Keys come in code-unit order, so capitals sort before small letters: "The" comes before
    // "don't". A tab does not separate words here.
    QTest::newRow("tabs, semicolons, hyphens and apostrophes stay")
            << "well-known don't\tx The the family; family"
            << QStringList{"The", "don't\tx", "family", "family;", "the", "well-known"} << QList<int>{1, 1, 1, 1, 1, 1};
    // Hyphens and apostrophes next to digits stay part of a word, and "42." loses only its full
    // stop.
    QTest::newRow("digits stay") << "COVID-19 in the 1990's, 3-4 times: 42." << QStringList{"1990's", "3-4", "42", "COVID-19", "in", "the", "times"}
                                 << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("non-breaking hyphen and curly apostrophe")
            << QString::fromUtf8("non\u2011stop don\u2019t 'family' -on- x--y")
            << QStringList{"'family'", "-on-", "don\u2019t", "non\u2011stop", "x--y"} << QList<int>{1, 1, 1, 1, 1};
    QTest::newRow("other punctuation stays")
            << QString::fromUtf8("(family) \u00abfamily\u00bb [family]\u2014family\u2026 family_/family")
            << QStringList{"(family)", "[family]\u2014family\u2026", "family_/family", "\u00abfamily\u00bb"}
            << QList<int>{1, 1, 1, 1};
    // The wrapper's markup and the tags go, and "yes" counts twice across them.
    QTest::newRow("wrapper and tags") << AnswerMarkup::wrapInPreWrapBody("<b>yes</b> <i>no</i>, <u>maybe</u>\nyes")
                                      << QStringList{"maybe", "no", "yes"} << QList<int>{1, 1, 2};
    // Tags inside a word join its pieces: "w<b>or</b>d" counts as "word".
    QTest::newRow("tags inside a word") << AnswerMarkup::wrapInPreWrapBody("w<b>or</b>d <u><i>word</i></u>")
                                        << QStringList{"word"} << QList<int>{2};
    // Separators alone give no words.
    QTest::newRow("only separators") << " .\r\n" << QStringList{} << QList<int>{};
}

void TestReportData::wordsOfAnswer()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, words);
    QFETCH(QList<int>, counts);
    // QMap gives keys and values in the same key order, so the two lists line up.
    const QMap<QString, int> found = WordCount::words(stored);
    QCOMPARE(found.keys(), words);
    QCOMPARE(found.values(), counts);
}

void TestReportData::wordCloudFolder()
{
    ReportProject project;
    QVERIFY(project.isReady());
    // An author with a quote and a backslash, which must appear escaped in wordCloudAuthor.
    FileManipulationCommand::setCurrentAuthor("a\"b\\");
    RecordingFolders folders(BZXFile::instance());
    const QString folder = folders.createWordCloudFolder();
    QVERIFY(QFileInfo(folder).fileName().startsWith("VelkaroWordCloud_"));
    QVERIFY(folders.writeWordCloudData(folder));
    QCOMPARE(folders.shown.size(), 1);
    QCOMPARE(folders.shown.first().mode, ReportFolders::WordCloudMode);
    QCOMPARE(folders.shown.first().files,
             (QStringList{"data/css/bootstrap.min.css", "data/css/wordcloud.css", "data/js/angular.min.js",
                          "data/js/app.js", "data/js/bootstrap.min.js", "data/js/data.js", "data/js/jquery.js",
                          "data/js/stopwords.js", "data/js/wordcloud2.js", "data/velkaro_logo.png", "wordcloud.html"}));

    QFile file(folder + "/data/js/data.js");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The word cloud's file begins with a blank line and has no flag variables.
    QVERIFY(file.readAll().startsWith("\nvar sources = [\n"));
    const DataScript script = DataScript::read(file.fileName());
    QCOMPARE(script.names, (QStringList{"sources", "wordCountBySource", "wordCloudTimestamp", "wordCloudAuthor",
                                        "wordCloudFile"}));
    QCOMPARE(script.values.value("wordCloudAuthor"), QString("\"a\\\"b\\\\\""));
    const QJsonArray counts = script.json("wordCountBySource").toArray();
    // One entry per source. The second entry holds source 2's answers, htmlLikeText among them.
    QCOMPARE(counts.size(), 2);
    QStringList words;
    for (const QJsonValue &entry : counts.at(1).toObject().value("wordCount").toArray())
        words.append(entry.toObject().value("word").toString());
    // Words come from the reader's text: the wrapper's "<body" is not among them, "bold" is, and
    // the list comes in ascending order.
    QVERIFY(!words.contains("<body"));
    QVERIFY(words.contains("bold"));
    QStringList sorted = words;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(words, sorted);
    // Byte for byte the builder's text, with the line feed that DataScript drops put back.
    QCOMPARE(script.values.value("wordCountBySource").toUtf8() + '\n', ReportJson::getWordCountBySourceJSON(BZXFile::instance()));
    QVERIFY(ReportFolders::deleteFolder(folder));
}


namespace {

// The copies of the project being read, in the temporary folder.
QStringList projectCopies()
{
    // Only copies in the private temporary directory are seen, because initTestCase pointed TMPDIR
    // there.
    return QDir::temp().entryList({"velkaro-read-*"}, QDir::Files);
}

// One edit as an undo step makes it, on the program's own connection of the GUI thread:
// a source with an answer, a zelbi coding it under another author, the first zelbi renamed.
// The transaction stays open; the caller commits it.
bool beginLateEdit(QSqlDatabase db, int highlightId)
{
    // ManyQuotesProject has one source, answer and zelbi, so each inserted row is new. The
    // highlight's id is passed in so it follows the project's own.
    const QStringList statements{
            "INSERT INTO tbl_source (sourceId, title, author, timestamp, icon) VALUES (2, 'Late source', 'late',"
            " 1700000001, '')",
            "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, author, answer, timestamp) VALUES (2, 2, 1,"
            " 'late', " + sqlText(AnswerMarkup::wrapInPreWrapBody("late answer")) + ", 1700000001)",
            "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, author, timestamp, x, y) VALUES"
            " (2, -1, '#00aa00', 'Late', '', 'late', 1700000001, 0, 0)",
            QString("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author,"
                    " timestamp) VALUES (%1, 2, 2, 1, 0, 4, 'late', 1700000002)").arg(highlightId),
            "UPDATE tbl_zelbi SET title='Theme renamed' WHERE zelbiId=1"};
    // Stops at the first statement that fails and returns false.
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            return false;
    }
    return true;
}

QStringList zelbiTitles(const DataScript &script)
{
    // Titles in the order the zelbis variable lists them.
    QStringList titles;
    for (const QJsonValue &zelbi : script.json("zelbis").toArray())
        titles.append(zelbi.toObject().value("title").toString());
    return titles;
}

} // namespace

void TestReportData::editDuringWritingLeavesOneState_data()
{
    QTest::addColumn<QString>("pauseAfter");
    QTest::addColumn<bool>("openAtStart");
    // An undo step still being written when the report starts, committed once the copy is read.
    QTest::newRow("edit open at start") << QString() << true;
    QTest::newRow("project copied") << QString() << false;
    // One row per variable before reportTimestamp, pausing once that variable has been written.
    for (const QString &name : reportGlobals.mid(0, 17))
        QTest::newRow(qPrintable("after " + name)) << name << false;
}

// Each row stops the writing at one point and commits the late edit there. The report must then
// hold only the state it began with, while the store keeps the edit.
void TestReportData::editDuringWritingLeavesOneState()
{
    QFETCH(QString, pauseAfter);
    QFETCH(bool, openAtStart);
    // Highlight ids run from 1 to 2000, so the late highlight takes 2001.
    const int quotes = 2000;
    ManyQuotesProject project(quotes);
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    PausingFolders folders(store);
    const QString before = writeReport(folders, {}, true, true);
    QVERIFY(!before.isEmpty());
    // The reference report of the project before any edit, checked for whole references.
    QCOMPARE(danglingReferences(DataScript::read(before + "/data/js/data.js")), QStringList());

    // The program's own connection, on which undo steps run.
    QSqlDatabase db = store->connections()->connection();
    // In the first row the transaction is already open when the writing starts.
    if (openAtStart)
        QVERIFY(beginLateEdit(db, quotes + 1));
    const QString folder = folders.createReportFolder();
    folders.pauseAfter(pauseAfter);
    QVERIFY(folders.startReportData(folder, {}, true, true));
    QVERIFY(folders.waitUntilPaused());

    // What the writing reads meanwhile, checked once the edit is in.
    const QStringList copies = projectCopies();
    // The copy's path, whether WorkFiles lists it, and its group and other permission bits are all
    // taken while the writing is still paused.
    const QString copy = copies.isEmpty() ? QString() : QDir::temp().filePath(copies.first());
    const bool listed = WorkFiles::listed().contains(copy);
    const QFile::Permissions shared =
            QFile::permissions(copy) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);

    // The edit commits while the writing is under way, without waiting for it.
    if (!openAtStart)
        QVERIFY(beginLateEdit(db, quotes + 1));
    QVERIFY(db.commit());
    // writeReportData with the started arguments completes the started writing.
    folders.resume();
    QVERIFY(folders.writeReportData(folder, {}, true, true));

    // Wholly the state before the edit.
    QCOMPARE(danglingReferences(DataScript::read(folder + "/data/js/data.js")), QStringList());
    // Equal to the report from before the edit, except for the time stamp.
    QCOMPARE(withoutTimestamp(folder), withoutTimestamp(before));
    // A private, listed work file, gone with the writing.
    QCOMPARE(copies.size(), 1);
    QVERIFY(listed);
    // No read or write bits for group or others.
    QCOMPARE(shared, QFile::Permissions());
    // After the writing, no copy remains in the temporary directory and WorkFiles no longer lists
    // it.
    QVERIFY(projectCopies().isEmpty());
    QVERIFY(!WorkFiles::listed().contains(copy));

    // The edit was kept, and the next report shows all of it.
    const QString after = writeReport(folders, {}, true, true);
    QVERIFY(!after.isEmpty());
    const DataScript edited = DataScript::read(after + "/data/js/data.js");
    QCOMPARE(danglingReferences(edited), QStringList());
    // The renamed theme and the late zelbi, two sources, and two groups by code: the theme's
    // quotes and the late one.
    QCOMPARE(zelbiTitles(edited), (QStringList{"Theme renamed", "Late"}));
    QCOMPARE(edited.json("sources").toArray().size(), 2);
    QCOMPARE(edited.json("textSortedByCode").toArray().size(), 2);
    for (const QString &written : {before, folder, after})
        QVERIFY(ReportFolders::deleteFolder(written));
}

void TestReportData::storeEditsCommitWhileWriting()
{
    // The size of the project the fault was seen on; the pause stands for a writing as long
    // as any, which an edit must never have to wait for.
    const int quotes = 20000;
    // Highlight ids run from 1 to 20000 on zelbi 1; the late highlight is 20001.
    ManyQuotesProject project(quotes);
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    PausingFolders folders(store);
    const QString folder = folders.createReportFolder();
    folders.pauseAfter("textSortedByCode");
    QVERIFY(folders.startReportData(folder, {}, true, true));
    QVERIFY(folders.waitUntilPaused());

    // Through the store's write rule, as an undo step writes.
    QSqlDatabase db = store->connections()->connection();
    QVERIFY(db.transaction());
    Zelbi late = Zelbi(2, -1, QColor("#00aa00"), "Late", QString(), QDateTime::currentDateTime(), "late", 0, 0);
    // The zelbi edits go through BZXFile::saveModel, and the highlight through a plain insert on
    // the same connection.
    QVERIFY(BZXFile::saveModel(late, QSqlDatabase()));
    Zelbi renamed = store->zelbi(1);
    renamed.setTitle("Theme renamed");
    QVERIFY(BZXFile::saveModel(renamed, QSqlDatabase()));
    QSqlQuery query(db);
    QVERIFY(query.exec(QString("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length,"
                               " author, timestamp) VALUES (%1, 2, 1, 1, 0, 4, 'late', 1700000002)")
                               .arg(quotes + 1)));
    // The commit comes while the writing is paused after textSortedByCode.
    QVERIFY(db.commit());
    folders.resume();
    QVERIFY(folders.writeReportData(folder, {}, true, true));

    const DataScript written = DataScript::read(folder + "/data/js/data.js");
    // The report keeps the state it started from: one zelbi under its old title, and all 20000
    // quotes.
    QCOMPARE(zelbiTitles(written), QStringList{"Theme"});
    QCOMPARE(written.json("textSortedByCode").toArray().at(0).toObject().value("quotes").toArray().size(), quotes);
    // The store holds the edits: both titles and 20001 highlights.
    QVERIFY(query.exec("SELECT title FROM tbl_zelbi ORDER BY zelbiId"));
    QStringList stored;
    while (query.next())
        stored.append(query.value(0).toString());
    QCOMPARE(stored, (QStringList{"Theme renamed", "Late"}));
    QVERIFY(query.exec("SELECT COUNT(*) FROM tbl_highlight") && query.next());
    QCOMPARE(query.value(0).toInt(), quotes + 1);
    QVERIFY(ReportFolders::deleteFolder(folder));
}

void TestReportData::cancelledWhilePausedLeavesNothing()
{
    ReportProject project;
    QVERIFY(project.isReady());
    PausingFolders folders(BZXFile::instance());
    const QString folder = folders.createReportFolder();
    folders.pauseAfter("zelbis");
    QVERIFY(folders.startReportData(folder, {}, true, true));
    QVERIFY(folders.waitUntilPaused());
    // The writing goes on once the cancel has asked it to stop, and stops at the next section.
    QTimer::singleShot(0, [&folders] { folders.resume(); });
    // The resume is posted to the event loop rather than called, so it cannot run before
    // cancelReportData begins. If no events are processed meanwhile, the paused writing still goes
    // on after TestWaits::generousMs.
    folders.cancelReportData();
    // Neither the data file nor a project copy is left behind.
    QVERIFY(!QFileInfo::exists(folder + "/data/js/data.js"));
    QVERIFY(projectCopies().isEmpty());
    QVERIFY(ReportFolders::deleteFolder(folder));
}

void TestReportData::noCopyNoData_data()
{
    QTest::addColumn<bool>("started");
    QTest::newRow("started") << true;
    QTest::newRow("written alone") << false;
}

// The project's copy cannot be made, whether the writing was started first or not, and nothing of
// the data may be left.
void TestReportData::noCopyNoData()
{
    QFETCH(bool, started);
    ReportProject project;
    QVERIFY(project.isReady());
    RecordingFolders folders(BZXFile::instance());
    const QString folder = folders.createReportFolder();
    QVERIFY(!folder.isEmpty());
    // No temporary folder for the project's copy: the report fails whole.
    qputenv("TMPDIR", QFile::encodeName(m_temp.filePath("missing")));
    // When started is true, the write runs only if the start succeeded.
    const bool written = (!started || folders.startReportData(folder, {}, true, true))
            && folders.writeReportData(folder, {}, true, true);
    // TMPDIR is restored before any check. A failing QVERIFY returns at once and would otherwise
    // leave it pointing at the missing folder for the tests that follow.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    QVERIFY(!written);
    QVERIFY(!QFileInfo::exists(folder + "/data/js/data.js"));
    // A failed report shows no viewer.
    QVERIFY(folders.shown.isEmpty());
    QVERIFY(ReportFolders::deleteFolder(folder));
}

// No GUI application is made; the tests run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestReportData)
#include "tst_reportdata.moc"
