#include "answermarkup.h"
#include "answermarkuploader.h"
#include "bzxfile.h"
#include "docxproject.h"
#include "docxreader.h"
#include "docxsourceexporter.h"
#include "modelfixture.h"
#include "qdpxexporter.h"
#include "qdpximporter.h"
#include "qdpxsourcetext.h"
#include "questionanswer.h"
#include "recordconnection.h"
#include "reporttext.h"
#include "answertext.h"
#include "sourcesearch.h"
#include "wordcount.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// Text that a document showed as "<b>" is stored with a pair of empty tags after its "<"
// ("<<u></u>b>", or "<</b><b>b>" inside bold). Every reader of stored answers shows that
// text as it was, with the formatting and the codings where they were.
class TestStoredLiteral : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyReaderShowsTheText_data();
    void everyReaderShowsTheText();

private:
    std::unique_ptr<DocxProject> m_project;
};

namespace {

// The text of a Word document's paragraph: its runs' text, breaks as line feeds.
QString paragraphText(QByteArray paragraph)
{
    paragraph.replace("<w:br/>", "\n");
    QString text = QString::fromUtf8(paragraph);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.remove(tag);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    // The line feed that closes the stored body is written as a break after uncoded text.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString csvQuote(const QString &folder)
{
    QFile file(folder + QStringLiteral("/Quotes.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no Quotes.csv");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // highlightID, color, start, length, end, author, zelbiID, zelbiTitle, sourceID, sourceTitle,
    // questionID, quote: the quotes of these tests hold no comma.
    return lines.value(1).section(QLatin1Char(','), 11, 11);
}

} // namespace

void TestStoredLiteral::initTestCase()
{
    m_project = std::make_unique<DocxProject>();
}

void TestStoredLiteral::cleanup()
{
    m_project->close();
}

void TestStoredLiteral::everyReaderShowsTheText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("found");

    QTest::newRow("tag-like text before bold, coded bold word")
            << QStringLiteral("use <<u></u>b> for <b>bold</b>") << QStringLiteral("use <b> for bold") << 12 << 4
            << QStringLiteral("<b>") << QStringLiteral("use [<b>] for bold");
    QTest::newRow("tag-like text before italic, coded across it")
            << QStringLiteral("a <<u></u>i> b <i>c</i>") << QStringLiteral("a <i> b c") << 2 << 5
            << QStringLiteral("<i>") << QStringLiteral("a [<i>] b c");
    QTest::newRow("tag-like text inside bold, coded")
            << QStringLiteral("x <b>y <</b><b>b> z</b> for") << QStringLiteral("x y <b> z for") << 4 << 3
            << QStringLiteral("for") << QStringLiteral("x y <b> z [for]");

    // Texts saved by the answer editor: the start of a tag with no end to it, at the start,
    // in the middle and at the end, with and without formatting beside it. What follows it
    // (up to the closing body tag) is text all the same.
    const QStringList literals{QStringLiteral("<body"), QStringLiteral("<body "), QStringLiteral("<b"),
                               QStringLiteral("<"), QStringLiteral("<<"), QStringLiteral("</body")};
    for (const QString &literal : literals) {
        const QList<QPair<const char *, QString>> texts{
                {"at the start", literal + QStringLiteral(" heat and temperature")},
                {"in the middle", QStringLiteral("measured ") + literal + QStringLiteral(" heat and temperature")},
                {"at the end", QStringLiteral("measured heat and temperature ") + literal}};
        for (const auto &place : texts) {
            const QString &text = place.second;
            for (const bool bold : {false, true}) {
                QTextDocument edited;
                QTextCursor cursor(&edited);
                cursor.insertText(text);
                if (bold) {
                    const int heat = text.indexOf(QStringLiteral("heat"));
                    cursor.setPosition(heat);
                    cursor.setPosition(heat + 4, QTextCursor::KeepAnchor);
                    QTextCharFormat format;
                    format.setFontWeight(QFont::Bold);
                    cursor.mergeCharFormat(format);
                }
                const int word = text.indexOf(QStringLiteral("temperature"));
                QTest::addRow("editor saved %s %s%s", qPrintable(literal), place.first, bold ? ", bold beside it" : "")
                        << AnswerMarkup::stripPreWrapBody(AnswerMarkup::storedForm(&edited)) << text << word << 11
                        << QStringLiteral("temperature")
                        // A search result's excerpt ends with the last word.
                        << QString(text).replace(QStringLiteral("temperature"), QStringLiteral("[temperature]")).trimmed();
            }
        }
    }
}

void TestStoredLiteral::everyReaderShowsTheText()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, term);
    QFETCH(QString, found);
    const QString stored = DocxProject::stored(content);
    const QString quote = text.mid(start, length);
    // What a plain-text answer of the same text gives each reader: no character taken for a tag.
    const QString plain = QuestionAnswer::storedPlainText(text);

    QCOMPARE(AnswerMarkupLoader::shownText(stored), text);
    // The view's document holds the formatting where it was: saved again, it is the same answer.
    QTextDocument view;
    AnswerMarkupLoader::load(&view, stored);
    QCOMPARE(view.toPlainText(), text);
    QCOMPARE(AnswerMarkup::storedForm(&view), stored);
    QCOMPARE(AnswerMarkup::contentText(stored), text);
    const QuestionAnswer answer = makeAnswer(1, 1, 1, stored);
    QCOMPARE(answer.shownLength(), text.size());
    QCOMPARE(WordCount::words(stored), WordCount::words(plain));
    QCOMPARE(ReportText::readerText(stored), text);
    QCOMPARE(QdpxSourceText({QVariantMap{{QStringLiteral("questionId"), 1}, {QStringLiteral("answer"), stored}}})
                     .plainText(),
             text);

    DocxProjectContent project;
    project.sources = {makeSource(1, QStringLiteral("Interview"))};
    project.questions = {makeQuestion(1, QString(), 1)};
    project.answers = {makeAnswer(1, 1, 1, stored)};
    project.zelbis = {makeZelbi(3, -1, QStringLiteral("Theme"))};
    project.highlights = {DocxProject::highlight(1, 3, 1, 1, start, length, QStringLiteral("ann"))};
    QVERIFY(m_project->open(project));
    BZXFile *store = m_project->store();

    // The search: the excerpt shown with its hit, at the stored answer's own characters.
    {
        Search::SourceSearch search(store);
        QVariantList results;
        QObject::connect(&search, &Search::SourceSearch::searchResultsAvailable,
                         [&results](const QVariantList &list) { results = list; });
        Search::SearchArgs args;
        args.term = term;
        search.search(args);
        QCOMPARE(results.size(), 1);
        const QuestionAnswer result = results.at(0).value<QuestionAnswer>();
        QString shown = result.answer();
        shown.replace(Search::AnswerText::markOpening(), QStringLiteral("["))
                .replace(Search::AnswerText::markClosing(), QStringLiteral("]"));
        QCOMPARE(AnswerMarkupLoader::shownText(shown), found);
        QString unmarked = result.answer();
        unmarked.remove(Search::AnswerText::markOpening()).remove(Search::AnswerText::markClosing());
        QCOMPARE(stored.mid(result.offset(), unmarked.size()), unmarked);
    }

    const QString word = m_project->path(QStringLiteral("literal.docx"));
    QVERIFY(DocxSourceExporter(store).doExportAllSources(word));
    const QList<QByteArray> paragraphs = DocxReader(word).paragraphs();
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(paragraphText(paragraphs.at(1)), text);

    const QString csv = m_project->path(QStringLiteral("csv"));
    QVERIFY(QDir().mkpath(csv));
    QVERIFY(store->exportAsCSV(csv));
    QCOMPARE(csvQuote(csv), QLatin1Char('"') + quote + QLatin1Char('"'));

    // Out to the exchange format and back into a new project: the same text, coded at the same place.
    const QString exchange = m_project->path(QStringLiteral("literal.qdpx"));
    QVERIFY(QDPXExporter::exportQDPX(store, exchange));
    QVERIFY(m_project->open(DocxProjectContent()));
    QVERIFY(QDPXImporter::importQDPX(store, exchange, QStringLiteral("ann"), 800, 600));
    QSqlQuery rows(RecordConnection::resolve(QSqlDatabase()));
    QVERIFY(rows.exec(QStringLiteral("SELECT answer FROM tbl_question_answer")) && rows.next());
    QCOMPARE(AnswerMarkup::contentText(rows.value(0).toString()), text);
    QVERIFY(!rows.next());
    QVERIFY(rows.exec(QStringLiteral("SELECT start, length FROM tbl_highlight")) && rows.next());
    QCOMPARE(rows.value(0).toInt(), start);
    QCOMPARE(rows.value(1).toInt(), length);
    QVERIFY(!rows.next());
}

QTEST_MAIN(TestStoredLiteral)

#include "tst_storedliteral.moc"
