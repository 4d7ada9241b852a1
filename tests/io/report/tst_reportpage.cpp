#include "bzxfile.h"
#include "answermarkup.h"
#include "filemanipulationcommand.h"
#include "queryproject.h"
#include "reportfixture.h"
#include "testwaits.h"
#include "webpagetools.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

QString jsList(const char *selector, const char *property = "textContent")
{
    return QStringLiteral("Array.prototype.map.call(document.querySelectorAll('%1'), function (e) { return e.%2; })")
            .arg(QLatin1String(selector), QLatin1String(property));
}

// Records every drawing of the word cloud from the page's creation on: whether the cloud's
// font was ready when it began, the words it placed, and whether it has finished.
const char *const drawingRecorder =
        "window.velkaroDrawings = [];"
        "window.addEventListener('wordcloudstart', function () { velkaroDrawings.push({fontReady: "
        "document.fonts.check('16px Lato'), placed: [], finished: false}); }, true);"
        "window.addEventListener('wordclouddrawn', function (e) { if (e.detail.drawn) "
        "velkaroDrawings[velkaroDrawings.length - 1].placed.push(e.detail.item[0]); }, true);"
        "window.addEventListener('wordcloudstop', function () { "
        "velkaroDrawings[velkaroDrawings.length - 1].finished = true; }, true);";

// Three sources of plain words, a few of them frequent and most of them rare, few enough
// for every word to find its place on the canvas at any drawing.
class ProseProject
{
public:
    ProseProject()
    {
        static const QStringList words{"river", "stone", "garden", "bread", "window", "market", "winter",
                                       "letter", "school", "harbour", "ladder", "candle", "forest", "mirror",
                                       "pocket", "village", "engine", "blanket", "meadow", "kettle", "island",
                                       "shadow", "basket", "bridge"};
        QStringList texts{QString(), QString(), QString()};
        for (int i = 0; i < words.size(); ++i) {
            // 6, 5, 4, 3, then 2 and 1 for the many.
            const int count = i < 4 ? 6 - i : (i < 10 ? 2 : 1);
            for (int n = 0; n < count; ++n)
                texts[(i + n) % 3] += words[i] + QLatin1Char(' ');
        }
        QString sql = QStringLiteral("INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, '', 1);\n"
                                     "INSERT INTO tbl_source (sourceId, title, author, timestamp, icon) VALUES"
                                     " (1, 'One', 'ann', 1600000000, ''), (2, 'Two', 'ann', 1600000000, ''),"
                                     " (3, 'Three', 'ann', 1600000000, '');\n"
                                     "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, author, answer,"
                                     " timestamp) VALUES ");
        for (int i = 0; i < texts.size(); ++i) {
            sql += QStringLiteral("%1(%2, %2, 1, 'ann', %3, 1700000000)")
                           .arg(i ? QStringLiteral(", ") : QString())
                           .arg(i + 1)
                           .arg(sqlText(AnswerMarkup::wrapInPreWrapBody(texts[i].trimmed())));
        }
        m_ready = m_project.isReady() && m_project.exec(sql) && m_project.loadModels();
    }
    bool isReady() const { return m_ready; }

private:
    QueryProject m_project;
    bool m_ready = false;
};

} // namespace

// The report and word-cloud pages in a real browser engine, on data written from a
// real project file.
class TestReportPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void reportShowsTheProject();
    void singleQuestionHidesQuestionSection();
    void quoteMarkupAsSanitized_data();
    void quoteMarkupAsSanitized();
    void optionsRewriteQuoteSections();
    void longReportPrintsEveryQuote();
    void wordCloudDrawsWords();
    void wordCloudWithoutWords();
    void wordCloudFirstDrawingEqualsRedraw();

private:
    // Writes the report of the open project and loads its page; the folder path.
    QString openReport(bool hierarchy, bool overlaps);
    QString openWordCloud();
    // How many drawings of the cloud have finished.
    int finishedDrawings();
    QTemporaryDir m_temp;
    RecordingPage *m_page = nullptr;
};

void TestReportPage::initTestCase()
{
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
}

void TestReportPage::cleanup()
{
    const QStringList errors = m_page ? m_page->errors : QStringList();
    delete m_page;
    m_page = nullptr;
    FileManipulationCommand::setCurrentAuthor(QString());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

QString TestReportPage::openReport(bool hierarchy, bool overlaps)
{
    RecordingFolders folders(BZXFile::instance());
    const QString folder = folders.createReportFolder();
    if (!QDir(folder).mkpath("data") || !writePicture(folder + "/data/main_canvas_default_num.png", Qt::red)
        || !writePicture(folder + "/data/hierarchy_1_num.png", Qt::blue)
        || !folders.writeReportData(folder, {}, hierarchy, overlaps))
        return QString();
    m_page = new RecordingPage;
    return loadAndWait(m_page, QUrl::fromLocalFile(folder + "/report.html")) ? folder : QString();
}

QString TestReportPage::openWordCloud()
{
    RecordingFolders folders(BZXFile::instance());
    const QString folder = folders.createWordCloudFolder();
    if (!folders.writeWordCloudData(folder))
        return QString();
    m_page = new RecordingPage;
    QWebEngineScript recorder;
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::MainWorld);
    recorder.setSourceCode(QString::fromLatin1(drawingRecorder));
    m_page->scripts().insert(recorder);
    if (!loadAndWait(m_page, QUrl::fromLocalFile(folder + "/wordcloud.html")))
        return QString();
    return folder;
}

int TestReportPage::finishedDrawings()
{
    return runScript(m_page, "velkaroDrawings.filter(function (d) { return d.finished; }).length").toInt();
}

void TestReportPage::reportShowsTheProject()
{
    ReportProject project;
    QVERIFY(project.isReady());
    // A line feed and a quote in the author's name must not break data.js.
    FileManipulationCommand::setCurrentAuthor("Ann\nO\"Brien");
    const QString folder = openReport(true, false);
    QVERIFY(!folder.isEmpty());

    QVERIFY(runScript(m_page, "document.getElementById('report-info').textContent").toString().contains("Ann\nO\"Brien"));
    // Levels 0 to 2 only, in hierarchy order; titles shown as text.
    QCOMPARE(runScript(m_page, jsList("#zelbis-summary .zelbi-title")).toStringList(),
             (QStringList{"Rot \"quoted\" </script>", "Child", "Grandchild", "Unused"}));
    QCOMPARE(runScript(m_page, "document.getElementById('total-codes').textContent").toString(), QString("6"));
    QCOMPARE(runScript(m_page, jsList("#sources-summary tbody td:first-child")).toStringList(),
             (QStringList{"Interview \"Ä\"", "Zweite Quelle"}));

    // No overlap views: neither section nor option; hierarchy views are offered.
    QCOMPARE(runScript(m_page, "document.getElementById('opt-include-overlaps') === null").toBool(), true);
    QCOMPARE(runScript(m_page, "document.getElementById('opt-include-hierarchy') !== null").toBool(), true);
    QCOMPARE(runScript(m_page, "document.getElementById('opt-text-by-question') !== null").toBool(), true);
    runScript(m_page, "var s = window.velkaroReportScope; s.$apply(function () { s.show_overlap_views = true; "
                      "s.show_hierarchy_views = true; s.show_text_by_source = true; s.show_theme_description = true; "
                      "s.show_authors_summary = true; });");
    QCOMPARE(runScript(m_page, jsList("#authors-summary h3")).toStringList(),
             (QStringList{"Coding Coverage", "Rot \"quoted\" </script>", "Child", "Grandchild"}));
    QCOMPARE(runScript(m_page, "document.querySelectorAll('#authors-summary .coverage-row').length").toInt(), 2 + 2 + 2 + 1);
    QCOMPARE(runScript(m_page, jsList("#metadata-summary h3")).toStringList(), (QStringList{"age"}));
    QCOMPARE(runScript(m_page, "document.getElementById('overlap-views') === null").toBool(), true);
    QCOMPARE(runScript(m_page, jsList("#hierarchy-views h2")).toStringList(),
             (QStringList{"Zelbi Hierarchy: Rot \"quoted\" </script>"}));
    QTRY_COMPARE_WITH_TIMEOUT(runScript(m_page, "document.querySelector('#hierarchy-views img').naturalWidth").toInt(), 40,
        TestWaits::generousMs);
    QCOMPARE(runScript(m_page, "document.getElementById('main_canvas_default_num').naturalWidth").toInt(), 40);

    // Quote text is text: only its format tags become markup.
    QCOMPARE(runScript(m_page, "document.querySelectorAll('#report img[src=\"x\"]').length").toInt(), 0);
    const QStringList quotes = runScript(m_page, jsList("#text-by-code .quote-text")).toStringList();
    QVERIFY(quotes.contains("<img src=x onerror=alert(1)>a<b c bold end"));
    QCOMPARE(runScript(m_page, jsList("#text-by-code .quote-text b")).toStringList(), (QStringList{"fett", "bold"}));
    // A quote of a text stored as plain text keeps its tag-like characters as text.
    const QString quoteHtml = QStringLiteral("angular.element(document.body).injector().get('quoteHtmlFilter')");
    QCOMPARE(runScript(m_page, quoteHtml + "('<i>Hi</i> & <b>', true)").toString(),
             QStringLiteral("&lt;i&gt;Hi&lt;/i&gt; &amp; &lt;b&gt;"));
    QCOMPARE(runScript(m_page, quoteHtml + "('<i>Hi</i>', false)").toString(), QStringLiteral("<i>Hi</i>"));
    QCOMPARE(runScript(m_page, jsList("#memos-by-source .memo-text")).toStringList(),
             (QStringList{"Memo ü <script>x</script>"}));
    // Dated with the memo's own time, not its source answer's.
    QCOMPARE(runScript(m_page, jsList("#memos-by-source tbody td:nth-child(5)")).toStringList(),
             (QStringList{QLocale::c().toString(QDateTime::fromSecsSinceEpoch(1700000700), "MMM d, yyyy h:mm:ss AP")}));
    QVERIFY(runScript(m_page, jsList("#text-by-source .quote-theme")).toStringList().contains("Theme: Child [NO DESCRIPTION]"));
    // The chain of titles after a by-theme heading.
    QVERIFY(runScript(m_page, jsList("#text-by-code .hierarchy")).toStringList().contains(
            QString::fromUtf8("[\"Rot \"quoted\" </script>\" → \"Child\" → \"Grandchild\"]")));
    QCOMPARE(runScript(m_page, "typeof window.generateDocx").toString(), QString("function"));
    QVERIFY(runScript(m_page, "typeof DocxBundle.docx.Document === 'function' && typeof DocxBundle.filesaver.saveAs === 'function'")
                    .toBool());
}

void TestReportPage::singleQuestionHidesQuestionSection()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    QVERIFY(!openReport(false, false).isEmpty());
    QCOMPARE(runScript(m_page, "document.getElementById('opt-text-by-question') === null").toBool(), true);
    QCOMPARE(runScript(m_page, "document.getElementById('opt-include-hierarchy') === null").toBool(), true);
    QCOMPARE(runScript(m_page, "document.querySelectorAll('#zelbis-summary .zelbi-row').length").toInt(), 0);
}

void TestReportPage::quoteMarkupAsSanitized_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "just text";
    QTest::newRow("nested") << "a <b>b <i>bi</i></b> c";
    QTest::newRow("crossed") << "<b>x<i>y</b>z</i>w";
    QTest::newRow("unclosed") << "<u>open <b>to the end";
    QTest::newRow("stray ends") << "</i>lead</b> and </u>";
    QTest::newRow("repeated") << "<b><b>twice</b> once</b> none";
    QTest::newRow("not a format tag") << "<B>upper</B> <script>x</script> <b class=c>";
    QTest::newRow("entities and controls") << QStringLiteral("&amp; &lt;b&gt; \"'\r\n\r\0\u0001 end");
    QTest::newRow("leading line feed") << "\n\nafter two";
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9F\x98\x80 <i>\xF0\x9F\x98\x80</i>");
}

// A quote written straight into the page gives what the sanitizer of bound markup gave for
// the same stored text: the same elements and the same characters.
void TestReportPage::quoteMarkupAsSanitized()
{
    QFETCH(QString, stored);
    EmptyProject project;
    QVERIFY(project.isReady());
    QVERIFY(!openReport(false, false).isEmpty());
    const QString script = QStringLiteral(
            "(function (stored) { var injector = angular.element(document.body).injector();"
            "var escaped = String(stored).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')"
            ".replace(/\"/g, '&quot;').replace(/'/g, '&#39;').replace(/&lt;(\\/?)([biu])&gt;/g, '<$1$2>');"
            "var bound = document.createElement('p'); bound.innerHTML = injector.get('$sanitize')(escaped);"
            "var written = document.createElement('div');"
            "written.innerHTML = '<p>' + injector.get('quoteHtmlFilter')(stored, false) + '</p>';"
            "return [bound.innerHTML, written.firstChild.innerHTML, written.childNodes.length]; })(%1)")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{stored}).toJson(QJsonDocument::Compact)).chopped(1).mid(1));
    const QStringList result = runScript(m_page, script).toStringList();
    QCOMPARE(result.value(1), result.value(0));
    QCOMPARE(result.value(2), QString("1"));
}

void TestReportPage::optionsRewriteQuoteSections()
{
    ReportProject project;
    QVERIFY(project.isReady());
    QVERIFY(!openReport(false, false).isEmpty());
    const QString count = QStringLiteral("document.querySelectorAll('%1').length");
    const int quotes = runScript(m_page, count.arg("#text-by-code blockquote")).toInt();
    QCOMPARE(quotes, 6);
    QCOMPARE(runScript(m_page, count.arg("#text-by-code .quote-coded-by")).toInt(), 0);

    runScript(m_page, "var s = window.velkaroReportScope; s.$apply(function () { s.show_coded_by = true; "
                      "s.show_highlight_id = true; s.highlight_style = 3; s.text_by_code__code_sort_by = 'count'; });");
    QCOMPARE(runScript(m_page, count.arg("#text-by-code .quote-coded-by")).toInt(), quotes);
    QCOMPARE(runScript(m_page, count.arg("#text-by-code blockquote.quote-style-3")).toInt(), quotes);
    QCOMPARE(runScript(m_page, jsList("#text-by-code .quote-id")).toStringList().value(0), QString("Highlight ID: #1"));
    // Zelbi 1 has three quotes, zelbi 2 two, the grandchild one: most quotes first.
    QCOMPARE(runScript(m_page, jsList("#text-by-code h3 > span")).toStringList(),
             (QStringList{"Rot \"quoted\" </script>", "Child", "Grandchild"}));
    // Colour 3 colours the text, not the stripe.
    QCOMPARE(runScript(m_page, "document.querySelector('#text-by-code .quote-text').style.color").toString(),
             QString("rgb(204, 0, 0)"));

    runScript(m_page, "var s = window.velkaroReportScope; s.$apply(function () { s.show_coded_by = false; "
                      "s.show_text_by_code = false; });");
    QCOMPARE(runScript(m_page, "document.getElementById('text-by-code') === null").toBool(), true);
    runScript(m_page, "var s = window.velkaroReportScope; s.$apply(function () { s.show_text_by_code = true; });");
    QCOMPARE(runScript(m_page, count.arg("#text-by-code blockquote")).toInt(), quotes);
    QCOMPARE(runScript(m_page, count.arg("#text-by-code .quote-coded-by")).toInt(), 0);
}

// Quotes far below the view are laid out only when they come near; printing still has them all.
void TestReportPage::longReportPrintsEveryQuote()
{
    const int quotes = 400;
    ManyQuotesProject project(quotes);
    QVERIFY(project.isReady());
    const QString folder = openReport(false, false);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(runScript(m_page, "document.querySelectorAll('#text-by-code blockquote').length").toInt(), quotes);

    const QString pdf = folder + QStringLiteral("/printed.pdf");
    QSignalSpy printed(m_page, &QWebEnginePage::pdfPrintingFinished);
    m_page->printToPdf(pdf);
    QVERIFY(printed.wait(TestWaits::generousMs));
    QVERIFY(printed.first().value(1).toBool());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(TestWaits::generousMs));
    const QString printedText = QString::fromUtf8(text.readAllStandardOutput());
    for (int line : {0, quotes / 2, quotes - 1})
        QVERIFY2(printedText.contains(ManyQuotesProject::lineText(line)), qPrintable(ManyQuotesProject::lineText(line)));
}

void TestReportPage::wordCloudDrawsWords()
{
    ReportProject project;
    QVERIFY(project.isReady());
    QVERIFY(!openWordCloud().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(finishedDrawings(), 1, TestWaits::generousMs);
    // "The" of one source and "the" of another would merge; here the long run of letters wins.
    const QVariantList top = runScript(m_page, "velkaroWordCloudScope.wordlist[0]").toList();
    QCOMPARE(top.value(0).toString(), QString::fromUtf8("àéîõü"));
    QCOMPARE(top.value(1).toInt(), 500);
    QCOMPARE(runScript(m_page, "velkaroWordCloudScope.weight").toInt(), 10);
    QCOMPARE(runScript(m_page, "velkaroWordCloudScope.stopWords.length").toInt(), 47);
    QVERIFY(runScript(m_page, "velkaroWordCloudScope.wordlist.every(function (p) { return p[0] !== 'and'; })").toBool());

    // Adding a stop word that was switched off switches it on again; a new one joins the sorted list.
    runScript(m_page, "var s = velkaroWordCloudScope; s.$apply(function () { s.stopWords.forEach(function (e) { "
                      "if (e.word === 'and') e.stop = false; }); s.newStopWord = 'AND'; s.addStopWord(); "
                      "s.newStopWord = 'grüße'; s.addStopWord(); });");
    QCOMPARE(runScript(m_page, "velkaroWordCloudScope.stopWords.length").toInt(), 48);
    QCOMPARE(runScript(m_page, "velkaroWordCloudScope.stopWords.filter(function (e) { return e.word === 'and' && e.stop; }).length")
                     .toInt(), 1);
    QVERIFY(runScript(m_page, "velkaroWordCloudScope.stopWords.every(function (e, i, a) { return !i || a[i - 1].word <= e.word; })")
                    .toBool());
    QVERIFY(runScript(m_page, "velkaroWordCloudScope.wordlist.every(function (p) { return p[0] !== 'grüße'; })").toBool());

    // The largest word size draws visible words.
    const QString inkScript =
            "(function () { var c = document.getElementById('canvas'); var d = c.getContext('2d').getImageData(0, 0, "
            "c.width, c.height).data; var n = 0; for (var i = 0; i < d.length; i += 4) if (d[i] < 200) ++n; return n; })()";
    runScript(m_page, "var s = velkaroWordCloudScope; s.$apply(function () { s.weight = 100; s.redraw(); });");
    QTRY_VERIFY_WITH_TIMEOUT(runScript(m_page, inkScript).toInt() > 0, TestWaits::generousMs);
    QCOMPARE(runScript(m_page, "document.getElementById('canvas').width").toInt(), 800);
}

void TestReportPage::wordCloudWithoutWords()
{
    EmptyProject project;
    QVERIFY(project.isReady());
    QVERIFY(!openWordCloud().isEmpty());
    QCOMPARE(runScript(m_page, "velkaroWordCloudScope.wordlist.length").toInt(), 0);
    runScript(m_page, "var s = velkaroWordCloudScope; s.$apply(function () { s.weight = 100; s.redraw(); });");
    QTest::qWait(200);
}

// The first drawing is the one the same sources and settings give later: it waits for the
// page and the cloud's font, so it measures and paints the words as every later one does.
void TestReportPage::wordCloudFirstDrawingEqualsRedraw()
{
    ProseProject project;
    QVERIFY(project.isReady());
    QVERIFY(!openWordCloud().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(finishedDrawings(), 1, TestWaits::generousMs);
    const QVariantMap first = runScript(m_page, "velkaroDrawings[0]").toMap();
    QVERIFY(first.value("fontReady").toBool());
    const QStringList placedFirst = first.value("placed").toStringList();
    QCOMPARE(placedFirst.size(), runScript(m_page, "velkaroWordCloudScope.wordlist.length").toInt());
    QVERIFY2(placedFirst.size() >= 20, qPrintable(placedFirst.join(' ')));

    // A source unticked and ticked again, as the user clicks it: the same sources once more.
    runScript(m_page, "var box = document.querySelector('#opt-sources input'); box.click(); box.click();");
    QTRY_COMPARE_WITH_TIMEOUT(finishedDrawings(), 2, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(runScript(m_page, "velkaroDrawings[velkaroDrawings.length - 1].finished").toBool(), true,
                              TestWaits::generousMs);
    const QVariantMap again = runScript(m_page, "velkaroDrawings[velkaroDrawings.length - 1]").toMap();
    QVERIFY(again.value("fontReady").toBool());
    QStringList placedAgain = again.value("placed").toStringList();
    QCOMPARE(placedAgain.size(), placedFirst.size());
    QStringList sortedFirst = placedFirst;
    sortedFirst.sort();
    placedAgain.sort();
    QCOMPARE(placedAgain, sortedFirst);
}

VELKARO_WEBENGINE_TEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
