#include "answermarkuploader.h"
#include "bzxfile.h"
#include "codedtextgenerator.h"
#include "coveredtext.h"
#include "desktopservices.h"
#include "docxexport.h"
#include "docxproject.h"
#include "docxreader.h"
#include "docxsourceexporter.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {

// Records what the export hands to the desktop instead of starting a program.
class RecordingDesktop : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

QByteArray run(const QByteArray &properties, const QByteArray &text)
{
    return "<w:r>" + properties + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray heading(const QByteArray &style, const QByteArray &text)
{
    return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>" + run("", text) + "</w:p>";
}

QByteArray commentEnd(int id)
{
    const QByteArray number = QByteArray::number(id);
    return "<w:commentRangeEnd w:id=\"" + number + "\"/><w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr>"
           + "<w:commentReference w:id=\"" + number + "\"/></w:r>";
}

QByteArray commentStart(int id)
{
    return "<w:commentRangeStart w:id=\"" + QByteArray::number(id) + "\"/>";
}

const QByteArray emptyRun = run("", "");
const QByteArray lineBreak = "<w:r><w:br/></w:r>";

// Files of a folder, sorted.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestDocxExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void packageHoldsTheTemplateAndTheGeneratedParts();
    void answerMarkupBecomesRuns();
    void questionsBecomeHeadingsAndMissingAnswersSaySo();
    void highlightsBecomeComments();
    void overlappingHighlightsInterleave();
    void commentRangesCoverTheCodedText_data();
    void commentRangesCoverTheCodedText();
    void lastCharacterOfTheText_data();
    void lastCharacterOfTheText();
    void everyPartStaysWellFormed();
    void separateSourcesAreNamedByIdAndTitle();
    void separateSourcesByGuid();
    void failedSourceDoesNotStopTheOthers();
    void folderThatCannotBeMadeFails();
    void exportDocxNamesAndOpensTheFile_data();
    void exportDocxNamesAndOpensTheFile();
    void exportDocxRefusesFoldersAndOtherUrls();
    void separateExportOpensTheFolderOnlyWhenAsked();
    void guidStaysWithTheSourceWhileTheListChanges();

private:
    bool openProject(const DocxProjectContent &content) { return m_project->open(content); }
    // One source with one question and answer and the given highlights, zelbi 3 "A&B".
    DocxProjectContent singleAnswer(const QString &content, const QList<Highlight> &highlights = {}) const;
    // Checks that any package the tests write must pass, and returns it.
    DocxReader checkedPackage(const QString &path);
    // The names in a folder of written packages, each of them checked.
    QStringList checkedFolder(const QString &folder);
    // The answer paragraph's XML without its <w:p> and </w:p>.
    QByteArray answerRuns(const QString &path);

    std::unique_ptr<DocxProject> m_project;
    RecordingDesktop m_desktop;
};

void TestDocxExport::initTestCase()
{
    // Half an hour off UTC all year: a comment date left in local time cannot pass.
    qputenv("TZ", "Asia/Kolkata");
#ifndef Q_OS_WIN
    tzset();
#endif
    m_project = std::make_unique<DocxProject>();
    DesktopServices::setInstance(&m_desktop);
}

void TestDocxExport::cleanup()
{
    m_project->close();
    m_desktop.opened.clear();
}

DocxProjectContent TestDocxExport::singleAnswer(const QString &content, const QList<Highlight> &highlights) const
{
    DocxProjectContent project;
    project.sources = {makeSource(1, QStringLiteral("Interview"))};
    project.questions = {makeQuestion(1, QString(), 1)};
    project.answers = {makeAnswer(1, 1, 1, DocxProject::stored(content))};
    project.zelbis = {makeZelbi(3, -1, QStringLiteral("A&B"))};
    project.highlights = highlights;
    return project;
}

DocxReader TestDocxExport::checkedPackage(const QString &path)
{
    DocxReader package(path);
    [&] {
        QVERIFY2(package.isReadable(), qPrintable(path));
        QCOMPARE(package.xmlError(), QString());
        QCOMPARE(DocxReader::unzipError(path), QString());
    }();
    return package;
}

QStringList TestDocxExport::checkedFolder(const QString &folder)
{
    const QStringList names = filesIn(folder);
    for (const QString &name : names)
        checkedPackage(QDir(folder).filePath(name));
    return names;
}

QByteArray TestDocxExport::answerRuns(const QString &path)
{
    const QList<QByteArray> paragraphs = checkedPackage(path).paragraphs();
    if (paragraphs.size() != 2)
        return "paragraphs: " + QByteArray::number(paragraphs.size());
    return paragraphs.at(1).mid(5, paragraphs.at(1).size() - 11);
}

void TestDocxExport::packageHoldsTheTemplateAndTheGeneratedParts()
{
    QVERIFY(openProject(singleAnswer(QStringLiteral("text"))));
    const QString path = m_project->path(QStringLiteral("all.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));
    const DocxReader package = checkedPackage(path);

    const QStringList entries = {
        "_rels/", "docProps/", "word/", "word/_rels/", "[Content_Types].xml", "word/_rels/document.xml.rels",
        "word/styles.xml", "word/settings.xml", "word/fontTable.xml", "_rels/.rels", "docProps/app.xml",
        "docProps/core.xml", "docProps/custom.xml", "word/comments.xml", "word/document.xml",
    };
    QCOMPARE(package.entries(), entries);
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                   | QFile::ReadOther | QFile::WriteOther;
    const QFile::Permissions execute = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (const QString &entry : entries) {
        const QFile::Permissions expected = entry.endsWith('/') ? all | execute : all;
        QCOMPARE(package.permissions(entry) & (all | execute), expected);
    }

    const QByteArray document = package.document();
    QVERIFY(document.startsWith(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:wpc="));
    QVERIFY(document.endsWith("</w:p></w:body></w:document>"));
    QVERIFY(!document.contains("w:sectPr"));
    QVERIFY(!document.contains('\n'));
    const int start = document.indexOf("<w:document");
    const QByteArray prefixes = document.mid(start, document.indexOf('>', start) - start);
    QRegularExpression declared(QStringLiteral(" xmlns:(\\w+)="));
    QStringList order;
    for (auto it = declared.globalMatch(QString::fromUtf8(prefixes)); it.hasNext();)
        order.append(it.next().captured(1));
    QCOMPARE(order, QStringList({"wpc", "mo", "mc", "mv", "o", "r", "m", "v", "wp14", "wp", "w10", "w", "w14", "wpg",
                                 "wpi", "wne", "wps"}));
    QVERIFY(prefixes.endsWith(" mc:Ignorable=\"w14 wp14\""));
    QVERIFY(document.contains("><w:body><w:p>"));

    const QByteArray comments = package.comments();
    QVERIFY(comments.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:comments xmlns:wpc="));
    QVERIFY(comments.endsWith("</w:comments>"));

    // The template parts: declarations, and what a reader looks up in them.
    for (const QString &entry : entries.mid(4, 9)) {
        const bool standalone = entry != "[Content_Types].xml" && entry != "word/_rels/document.xml.rels";
        QCOMPARE(package.part(entry).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
                 standalone);
    }
    const QByteArray types = package.part("[Content_Types].xml");
    QCOMPARE(types.count("<Override "), 10);
    QVERIFY(!types.contains("<Default"));
    for (const char *part : {"/_rels/.rels", "/word/_rels/document.xml.rels", "/word/settings.xml", "/word/fontTable.xml",
                             "/word/comments.xml", "/word/styles.xml", "/word/document.xml", "/docProps/custom.xml",
                             "/docProps/app.xml", "/docProps/core.xml"})
        QVERIFY2(types.contains(QByteArray("PartName=\"") + part + '"'), part);
    QVERIFY(package.part("docProps/app.xml").contains("<Application>Velkaro1.1</Application>"));
    QVERIFY(package.part("docProps/app.xml").contains("<TotalTime>18</TotalTime>"));
    QVERIFY(package.part("docProps/core.xml").contains(">2015-02-12T13:47:19Z<"));
    const QByteArray relations = package.part("word/_rels/document.xml.rels");
    for (const char *target : {"Id=\"rId1\"[^>]*styles.xml", "Id=\"rId2\"[^>]*comments.xml",
                               "Id=\"rId3\"[^>]*fontTable.xml", "Id=\"rId4\"[^>]*settings.xml"})
        QVERIFY2(QRegularExpression(target).match(QString::fromUtf8(relations)).hasMatch(), target);
    const QByteArray styles = package.part("word/styles.xml");
    QCOMPARE(styles.count("<w:lsdException "), 137);
    QVERIFY(styles.contains("w:count=\"276\""));
    QCOMPARE(styles.count("<w:style "), 18);
    for (const char *id : {"Normal", "Heading1", "Heading2", "TableNormal"})
        QVERIFY2(styles.contains(QByteArray("w:styleId=\"") + id + '"'), id);
    QCOMPARE(package.part("word/fontTable.xml").count("<w:font "), 6);
}

void TestDocxExport::answerMarkupBecomesRuns()
{
    QVERIFY(openProject(singleAnswer(QStringLiteral("<b>a</b>b"))));
    const QString path = m_project->path(QStringLiteral("runs.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));

    QCOMPARE(answerRuns(path), emptyRun + run("<w:rPr><w:b/></w:rPr>", "a") + run("", "b") + lineBreak + emptyRun);
}

void TestDocxExport::questionsBecomeHeadingsAndMissingAnswersSaySo()
{
    DocxProjectContent content;
    content.sources = {makeSource(1, QStringLiteral("First & <only>")), makeSource(2, QStringLiteral("Second"))};
    content.questions = {makeQuestion(1, QStringLiteral("Why?"), 1), makeQuestion(2, QStringLiteral("How?"), 2)};
    content.answers = {makeAnswer(1, 1, 1, DocxProject::stored(QStringLiteral("Because"))),
                       makeAnswer(2, 2, 2, DocxProject::stored(QStringLiteral("So")))};
    QVERIFY(openProject(content));

    const QString path = m_project->path(QStringLiteral("questions.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));
    const QByteArray noAnswer = "<w:p>" + run("", "-- NO ANSWER --") + "</w:p>";
    const QList<QByteArray> expected = {
        heading("Heading1", "First &amp; &lt;only&gt;"),
        heading("Heading2", "Why?"),
        "<w:p>" + run("", "Because") + lineBreak + emptyRun + "</w:p>",
        noAnswer,
        heading("Heading1", "Second"),
        noAnswer,
        heading("Heading2", "How?"),
        "<w:p>" + run("", "So") + lineBreak + emptyRun + "</w:p>",
    };
    QCOMPARE(checkedPackage(path).paragraphs(), expected);

    // Per source and without titles: the first source's file starts at its first question.
    const QString folder = m_project->path(QStringLiteral("untitled"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportSeparateSources(folder, false, false));
    QCOMPARE(checkedFolder(folder), QStringList({"1_First & _only_.docx", "2_Second.docx"}));
    QCOMPARE(checkedPackage(folder + "/1_First & _only_.docx").paragraphs(), expected.mid(1, 3));
    QCOMPARE(checkedPackage(folder + "/2_Second.docx").paragraphs(), expected.mid(5, 3));
}

void TestDocxExport::highlightsBecomeComments()
{
    // "Hello world": the highlight covers "world".
    QVERIFY(openProject(singleAnswer(QStringLiteral("Hello world"),
                                     {DocxProject::highlight(7, 3, 1, 1, 6, 5, QStringLiteral("u\"<"))})));
    const QString path = m_project->path(QStringLiteral("comment.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));

    // The highlight reaches the end of the text, so the line feed of the stored form is left out.
    QCOMPARE(answerRuns(path), run("", "Hello ") + commentStart(7) + run("", "world") + commentEnd(7));
    const QByteArray comments = checkedPackage(path).comments();
    // Saved just now; Word reads the date as UTC, which is not the local time here.
    const QDateTime saved = m_project->store()->highlight(7).timestamp();
    const QString format = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");
    QVERIFY(saved.isValid());
    QVERIFY(saved.toUTC().toString(format) != saved.toLocalTime().toString(format));
    const QByteArray expected =
            "<w:comment w:id=\"7\" w:author=\"3: A&amp;B\" w:date=\"" + saved.toUTC().toString(format).toLatin1()
            + "\" w:initials=\"\">"
            "<w:p><w:pPr><w:pStyle w:val=\"CommentText\"/></w:pPr>"
            "<w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:annotationRef/></w:r>"
            "<w:r><w:t>A&amp;B by u&quot;&lt;</w:t></w:r></w:p></w:comment></w:comments>";
    QVERIFY2(comments.endsWith(expected), comments.mid(comments.indexOf("<w:comment ")).constData());
    QCOMPARE(comments.count("<w:comment "), 1);
}

void TestDocxExport::overlappingHighlightsInterleave()
{
    // "abcdef": 7 on "abcd", 8 on "cdef", 9 on nothing before "b".
    QVERIFY(openProject(singleAnswer(QStringLiteral("ab<i>cd</i>ef"),
                                     {DocxProject::highlight(7, 3, 1, 1, 0, 4, QStringLiteral("u")),
                                      DocxProject::highlight(8, 3, 1, 1, 2, 4, QStringLiteral("v")),
                                      DocxProject::highlight(9, 3, 1, 1, 1, 0, QStringLiteral("w"))})));
    const QString path = m_project->path(QStringLiteral("overlap.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));

    const QByteArray italic = "<w:rPr><w:i/></w:rPr>";
    QCOMPARE(answerRuns(path), commentStart(7) + run("", "a") + commentStart(9) + commentEnd(9) + run("", "b")
                                       + commentStart(8) + run("", "") + run(italic, "cd") + run("", "") + commentEnd(7)
                                       + run("", "ef") + commentEnd(8));

    const QByteArray comments = checkedPackage(path).comments();
    QRegularExpression comment(QStringLiteral("<w:comment w:id=\"(\\d+)\" w:author=\"([^\"]*)\".*?<w:t>([^<]*)</w:t>"));
    QStringList found;
    for (auto it = comment.globalMatch(QString::fromUtf8(comments)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append(match.captured(1) + " | " + match.captured(2) + " | " + match.captured(3));
    }
    QCOMPARE(found, QStringList({"7 | 3: A&amp;B | A&amp;B by u", "9 | 3: A&amp;B | A&amp;B by w", "8 | 3: A&amp;B | A&amp;B by v"}));
}

void TestDocxExport::commentRangesCoverTheCodedText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<int>>("spans");

    const QString lines = QString::fromUtf8("first line\nsecond line\twith a tab\n\t<b>bold\t😀</b> and <i>café</i>\tend");
    const int tab = lines.indexOf(QLatin1Char('\t'));
    QTest::newRow("tabs inside and beside coded words")
            << lines
            << QList<int>{tab - 4, 9, tab + 1, 4, 0, 10, lines.indexOf(QStringLiteral("\n\t")), 12,
                          AnswerMarkupLoader::shownText(lines).indexOf(QStringLiteral("and")), 12};
    for (quint32 seed = 1; seed <= 12; ++seed) {
        CodedTextGenerator generator(seed);
        const CodedTextGenerator::Text text = generator.text(60);
        QList<int> spans;
        for (const CodedTextGenerator::Span &span : generator.spans(text, 6))
            spans << span.start << span.length;
        QTest::addRow("generated, seed %u", seed) << text.markup() << spans;
    }
}

void TestDocxExport::commentRangesCoverTheCodedText()
{
    QFETCH(QString, content);
    QFETCH(QList<int>, spans);
    QList<Highlight> highlights;
    CoveredText::Spans before;
    const QString shown = AnswerMarkupLoader::shownText(content);
    for (int i = 0; i + 1 < spans.size(); i += 2) {
        const int id = i / 2 + 1;
        highlights.append(DocxProject::highlight(id, 3, 1, 1, spans.at(i), spans.at(i + 1), QStringLiteral("u")));
        before.append({QStringLiteral("comment %1").arg(id), CoveredText::slice(shown, spans.at(i), spans.at(i + 1))});
    }
    QVERIFY(openProject(singleAnswer(content, highlights)));
    const QString path = m_project->path(QStringLiteral("coded.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));

    CoveredText::Spans after;
    const QMap<int, QString> ranges = checkedPackage(path).commentRanges();
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it)
        after.append({QStringLiteral("comment %1").arg(it.key()), it.value()});
    const QStringList differences = CoveredText::differences(before, after);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

void TestDocxExport::lastCharacterOfTheText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("runs");

    // A highlight from the start: what follows its end is all that is left to write.
    QTest::newRow("stored form, one letter left")
            << DocxProject::stored("abc") << 2
            << commentStart(1) + run("", "ab") + commentEnd(1) + run("", "c") + lineBreak + emptyRun;
    QTest::newRow("stored form, nothing left but its line feed")
            << DocxProject::stored("ab") << 2 << commentStart(1) + run("", "ab") + commentEnd(1);
    QTest::newRow("plain text, last letter kept")
            << QStringLiteral("abc") << 2 << commentStart(1) + run("", "ab") + commentEnd(1) + run("", "c");
    QTest::newRow("plain text, last line feed kept")
            << QStringLiteral("ab\n") << 2
            << commentStart(1) + run("", "ab") + commentEnd(1) + emptyRun + lineBreak + emptyRun;
    QTest::newRow("highlight past the text ends before the closing tag")
            << DocxProject::stored("ab") << 10 << commentStart(1) + run("", "ab") + lineBreak + emptyRun + commentEnd(1);
    // A text that earlier builds stored as plain text keeps its tag-like characters as text,
    // the coded ones inside the comment.
    QTest::newRow("plain text holding tag-like characters")
            << QuestionAnswer::plainTextPrefix() + QStringLiteral("<i>ab</i>c\n</body>") << 9
            << commentStart(1) + run("", "&lt;i&gt;ab&lt;/i&gt;") + commentEnd(1) + run("", "c") + lineBreak + emptyRun;
}

void TestDocxExport::lastCharacterOfTheText()
{
    QFETCH(QString, stored);
    QFETCH(int, length);
    QFETCH(QByteArray, runs);

    DocxProjectContent content = singleAnswer(QString(), {DocxProject::highlight(1, 3, 1, 1, 0, length, "u")});
    content.answers = {makeAnswer(1, 1, 1, stored)};
    QVERIFY(openProject(content));
    const QString path = m_project->path(QStringLiteral("last.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));
    QCOMPARE(answerRuns(path), runs);
}

void TestDocxExport::everyPartStaysWellFormed()
{
    const QString kept = QString::fromUtf16(u"\U0001F600]]>&<\"'");
    QString hostile = kept;
    for (ushort c = 0; c < 0x20; ++c) {
        if (c != '\n')
            hostile += QChar(c);
    }
    for (ushort c = 0x7F; c <= 0x9F; ++c)
        hostile += QChar(c);
    // Last, since storing the text turns a lone surrogate and what follows into other
    // characters, which must then still make a well-formed part.
    hostile += QString::fromUtf16(u"\uFFFE\uFFFF") + QChar(0xD800) + QStringLiteral("!") + QChar(0xDC00);

    DocxProjectContent content;
    content.sources = {makeSource(1, QStringLiteral("S") + hostile)};
    content.questions = {makeQuestion(1, QStringLiteral("Q") + hostile, 1)};
    content.answers = {makeAnswer(1, 1, 1, DocxProject::stored(QStringLiteral("x") + hostile + QStringLiteral("y")))};
    content.zelbis = {makeZelbi(3, -1, QStringLiteral("Z") + hostile)};
    content.highlights = {DocxProject::highlight(5, 3, 1, 1, 0, 3, QStringLiteral("A") + hostile)};
    QVERIFY(openProject(content));

    const QString path = m_project->path(QStringLiteral("hostile.docx"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportAllSources(path));
    const DocxReader package = checkedPackage(path);
    const QString text = DocxReader::text(package.document());
    QVERIFY2(text.startsWith(QStringLiteral("S") + kept), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Q") + kept), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("x") + kept), qPrintable(text));
    const QString comment = DocxReader::text(package.comments());
    QVERIFY2(comment.startsWith(QStringLiteral("Z") + kept), qPrintable(comment));
    QVERIFY2(comment.contains(QStringLiteral(" by A") + kept), qPrintable(comment));

    const QString folder = m_project->path(QStringLiteral("hostile"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportSeparateSources(folder, false, true));
    const QStringList files = checkedFolder(folder);
    QCOMPARE(files.size(), 1);
    const QString named = QStringLiteral("1_S") + QString::fromUtf16(u"\U0001F600]]_&__'_");
    QVERIFY2(files.first().startsWith(named), qPrintable(files.first()));
}

void TestDocxExport::separateSourcesAreNamedByIdAndTitle()
{
    DocxProjectContent content;
    content.sources = {makeSource(12, QStringLiteral("a/b")), makeSource(13, QStringLiteral("  ")),
                       makeSource(14, QStringLiteral("../x")), makeSource(15, QStringLiteral(" c:d "))};
    content.questions = {makeQuestion(1, QString(), 1)};
    QVERIFY(openProject(content));

    const QString folder = m_project->path(QStringLiteral("deep/er/out"));
    QVERIFY(DocxSourceExporter(m_project->store()).doExportSeparateSources(folder, false, true));
    QCOMPARE(checkedFolder(folder), QStringList({"12_a_b.docx", "13_Untitled.docx", "14_.._x.docx", "15_c_d.docx"}));
    QCOMPARE(filesIn(m_project->path(QStringLiteral("deep/er"))), QStringList({"out"}));
    // The heading keeps the title as it is.
    QCOMPARE(checkedPackage(folder + "/12_a_b.docx").paragraphs().first(), heading("Heading1", "a/b"));
}

void TestDocxExport::separateSourcesByGuid()
{
    DocxProjectContent content;
    content.sources = {makeSource(1, QStringLiteral("one")), makeSource(2, QStringLiteral("two"))};
    content.questions = {makeQuestion(1, QString(), 1)};
    content.answers = {makeAnswer(1, 1, 1, DocxProject::stored(QStringLiteral("text")))};
    QVERIFY(openProject(content));

    const QRegularExpression guidName(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.docx$"));
    const auto exportInto = [&](const QString &name) {
        const QString folder = m_project->path(name);
        DocxExport::exportDocxWithSeparateSources(m_project->store(), QUrl::fromLocalFile(folder), false, true, false);
        return checkedFolder(folder);
    };
    const QStringList first = exportInto(QStringLiteral("guid-1"));
    QCOMPARE(first.size(), 2);
    for (const QString &name : first)
        QVERIFY2(guidName.match(name).hasMatch(), qPrintable(name));
    const QString sourceOne = m_project->store()->sourceGuid(1).toString(QUuid::WithoutBraces) + ".docx";
    QVERIFY(first.contains(sourceOne));
    // Without titles, the answer is the first paragraph.
    QCOMPARE(checkedPackage(m_project->path("guid-1/" + sourceOne)).paragraphs().size(), 1);

    QCOMPARE(exportInto(QStringLiteral("guid-2")), first);

    QVERIFY(m_project->reopen());
    const QStringList reopened = exportInto(QStringLiteral("guid-3"));
    QCOMPARE(reopened.size(), 2);
    for (const QString &name : reopened)
        QVERIFY2(!first.contains(name), qPrintable(name));
}

void TestDocxExport::failedSourceDoesNotStopTheOthers()
{
    DocxProjectContent content;
    content.sources = {makeSource(1, QStringLiteral("a")), makeSource(2, QStringLiteral("b")),
                       makeSource(3, QStringLiteral("c"))};
    content.questions = {makeQuestion(1, QString(), 1)};
    QVERIFY(openProject(content));
    const QString folder = m_project->path(QStringLiteral("partly"));
    // A folder where the second source's file would go.
    QVERIFY(QDir().mkpath(folder + "/2_b.docx"));

    MessageCapture capture;
    QVERIFY(!DocxSourceExporter(m_project->store()).doExportSeparateSources(folder, false, true));
    QVERIFY(capture.contains(QStringLiteral("Failed to export Source: \"2_b.docx\"")));
    checkedPackage(folder + "/1_a.docx");
    checkedPackage(folder + "/3_c.docx");
}

void TestDocxExport::folderThatCannotBeMadeFails()
{
    QVERIFY(openProject(singleAnswer(QStringLiteral("text"))));
    QFile file(m_project->path(QStringLiteral("plain-file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    MessageCapture capture;
    QVERIFY(!DocxExport::exportDocxWithSeparateSources(
            m_project->store(), QUrl::fromLocalFile(file.fileName() + "/sub"), true, false, true));
    QVERIFY(capture.contains(QStringLiteral("Cannot create output folder")));
    QVERIFY(m_desktop.opened.isEmpty());
}

void TestDocxExport::exportDocxNamesAndOpensTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");

    QTest::newRow("extension added") << QStringLiteral("r") << QStringLiteral("r.docx");
    QTest::newRow("extension in capitals kept") << QStringLiteral("R.DOCX") << QStringLiteral("R.DOCX");
    QTest::newRow("other extension kept") << QStringLiteral("r.doc") << QStringLiteral("r.doc.docx");
    QTest::newRow("blank and percent") << QStringLiteral("my 100% export") << QStringLiteral("my 100% export.docx");
}

void TestDocxExport::exportDocxNamesAndOpensTheFile()
{
    QFETCH(QString, name);
    QFETCH(QString, written);

    QVERIFY(openProject(singleAnswer(QStringLiteral("text"))));
    const QString folder = m_project->path(QStringLiteral("named-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(DocxExport::exportDocx(m_project->store(), QUrl::fromLocalFile(folder + '/' + name)));
    QCOMPARE(checkedFolder(folder), QStringList({written}));
    QCOMPARE(m_desktop.opened, QList<QUrl>({QUrl::fromLocalFile(folder + '/' + written)}));

    // The same through a URL without a scheme, as a plain path.
    QVERIFY(QFile::remove(folder + '/' + written));
    QVERIFY(DocxExport::exportDocx(m_project->store(), QUrl(folder + '/' + name)));
    QCOMPARE(checkedFolder(folder), QStringList({written}));
}

void TestDocxExport::exportDocxRefusesFoldersAndOtherUrls()
{
    QVERIFY(openProject(singleAnswer(QStringLiteral("text"))));
    const QString folder = m_project->path(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(m_project->path(QStringLiteral("dir.docx"))));

    QVERIFY(!DocxExport::exportDocx(m_project->store(), QUrl::fromLocalFile(folder)));
    QVERIFY(!QFile::exists(folder + ".docx"));
    QVERIFY(filesIn(folder).isEmpty());
    QVERIFY(!DocxExport::exportDocx(m_project->store(), QUrl::fromLocalFile(m_project->path("dir.docx"))));
    QVERIFY(filesIn(m_project->path("dir.docx")).isEmpty());
    // Names a folder only once the extension is added: the package cannot replace it.
    QVERIFY(!DocxExport::exportDocx(m_project->store(), QUrl::fromLocalFile(m_project->path("dir"))));
    QVERIFY(!DocxExport::exportDocx(m_project->store(), QUrl(QStringLiteral("https://example.org/x.docx"))));
    QVERIFY(m_desktop.opened.isEmpty());

    m_project->close();
    QVERIFY(!DocxExport::exportDocx(m_project->store(), QUrl::fromLocalFile(m_project->path("closed.docx"))));
    QVERIFY(!QFile::exists(m_project->path("closed.docx")));
}

void TestDocxExport::separateExportOpensTheFolderOnlyWhenAsked()
{
    QVERIFY(openProject(singleAnswer(QStringLiteral("text"))));
    const QString folder = m_project->path(QStringLiteral("opened"));
    QVERIFY(DocxExport::exportDocxWithSeparateSources(m_project->store(), QUrl::fromLocalFile(folder)));
    QCOMPARE(m_desktop.opened, QList<QUrl>({QUrl::fromLocalFile(folder)}));
    QCOMPARE(checkedFolder(folder), QStringList({"1_Interview.docx"}));
    QCOMPARE(checkedPackage(folder + "/1_Interview.docx").paragraphs().first(), heading("Heading1", "Interview"));

    m_desktop.opened.clear();
    QVERIFY(DocxExport::exportDocxWithSeparateSources(m_project->store(), QUrl::fromLocalFile(folder), false, true,
                                                      false));
    QVERIFY(m_desktop.opened.isEmpty());
}

void TestDocxExport::guidStaysWithTheSourceWhileTheListChanges()
{
    DocxProjectContent content;
    content.sources = {makeSource(1, QStringLiteral("one")), makeSource(2, QStringLiteral("two"))};
    QVERIFY(openProject(content));
    BZXFile *store = m_project->store();

    const QUuid one = store->sourceGuid(1);
    QVERIFY(!one.isNull());
    QVERIFY(store->sourceGuid(2) != one);
    QVERIFY(store->sourceGuid(99).isNull());

    // A copy of the list held while the model changes a row makes the list copy its records.
    const QList<Source> held = store->sourceModelAccess()->records();
    Source renamed = store->source(1);
    renamed.setTitle(QStringLiteral("renamed"));
    QVERIFY(store->saveSource(renamed) > 0);
    QCOMPARE(store->source(1).title(), QStringLiteral("renamed"));
    QCOMPARE(store->sourceGuid(1), one);
    QCOMPARE(held.size(), 2);

    QVERIFY(m_project->reopen());
    QVERIFY(store->sourceGuid(1) != one);
    m_project->close();
    QVERIFY(store->sourceGuid(1).isNull());
}

QTEST_MAIN(TestDocxExport)
#include "tst_docxexport.moc"
