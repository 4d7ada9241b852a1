#include "answermarkup.h"
#include "docxtextextractor.h"
#include "questionanswer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <private/qzipwriter_p.h>

namespace {
const QByteArray contentTypes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");

QByteArray document(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
            + body + "</w:body></w:document>";
}
} // namespace

class TestDocxTextExtractor : public QObject
{
    Q_OBJECT

private slots:
    void extractsRunsAndFormat_data();
    void extractsRunsAndFormat();
    void readsDocumentsWrittenByWriter_data();
    void readsDocumentsWrittenByWriter();
    void packageWithoutMainPartGivesNothing();
    void brokenDocumentIsRefused_data();
    void brokenDocumentIsRefused();
    void tagLikeTextStaysText_data();
    void tagLikeTextStaysText();
    void oversizedPartIsNotRead_data();
    void oversizedPartIsNotRead();

private:
    QString writePackage(const QByteArray &types, const QByteArray &documentXml)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.docx").arg(++m_files));
        QZipWriter zip(path);
        if (!types.isNull())
            zip.addFile(QStringLiteral("[Content_Types].xml"), types);
        zip.addFile(QStringLiteral("word/document.xml"), documentXml);
        zip.close();
        return path;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestDocxTextExtractor::extractsRunsAndFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("content");

    QTest::newRow("bold italic, tags in queue order")
            << QByteArray("<w:p><w:r><w:rPr><w:b/><w:i/></w:rPr><w:t>x</w:t></w:r></w:p>")
            << QStringLiteral("<b><i>x</b></i>\n\n");
    QTest::newRow("paragraphs") << QByteArray("<w:p><w:r><w:t>a</w:t></w:r></w:p><w:p><w:r><w:t>b</w:t></w:r></w:p>")
                                << QStringLiteral("a\n\nb\n\n");
    QTest::newRow("switched off")
            << QByteArray("<w:p><w:r><w:rPr><w:b w:val=\"0\"/><w:i w:val=\"false\"/><w:u w:val=\"none\"/></w:rPr>"
                          "<w:t>x</w:t></w:r></w:p>")
            << QStringLiteral("x\n\n");
    QTest::newRow("underline on") << QByteArray("<w:p><w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t>u</w:t></w:r></w:p>")
                                  << QStringLiteral("<u>u</u>\n\n");
    QTest::newRow("field code and deletion")
            << QByteArray("<w:p><w:r><w:instrText> PAGE </w:instrText></w:r><w:del><w:r><w:delText>gone</w:delText>"
                          "</w:r></w:del><w:r><w:t>kept</w:t></w:r></w:p>")
            << QStringLiteral("kept\n\n");
    QTest::newRow("tab stops write nothing")
            << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs><w:rPr><w:b/></w:rPr>"
                          "</w:pPr><w:r><w:t>t</w:t></w:r></w:p>")
            << QStringLiteral("t\n\n");
    QTest::newRow("bold tab closed at the run's end")
            << QByteArray("<w:p><w:r><w:rPr><w:b/></w:rPr><w:tab/></w:r><w:r><w:t>y</w:t></w:r></w:p>")
            << QStringLiteral("<b>\t</b>y\n\n");
    QTest::newRow("breaks in runs") << QByteArray("<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:cr/></w:r></w:p>")
                                    << QStringLiteral("a\nb\n\n\n");
    const QByteArray alternate("<w:p><w:r><mc:AlternateContent"
                               " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
                               " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
                               " xmlns:x=\"urn:example:unknown\">%1"
                               "<mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>old box</w:t></w:r></w:p>"
                               "</w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>");
    const QByteArray choice("<mc:Choice Requires=\"%1\"><w:drawing><wps:txbx><w:txbxContent><w:p><w:r>"
                            "<w:t>%2</w:t></w:r></w:p></w:txbxContent></wps:txbx></w:drawing></mc:Choice>");
    QTest::newRow("text box read once, from the choice understood")
            << QByteArray(alternate).replace("%1", QByteArray(choice).replace("%1", "wps").replace("%2", "new box"))
            << QStringLiteral("new box\n\n\n\n");
    QTest::newRow("a choice not understood gives the fallback")
            << QByteArray(alternate).replace("%1", QByteArray(choice).replace("%1", "x").replace("%2", "unknown"))
            << QStringLiteral("old box\n\n\n\n");
    QTest::newRow("first choice understood wins")
            << QByteArray(alternate).replace(
                       "%1", QByteArray(choice).replace("%1", "x").replace("%2", "unknown")
                                     + QByteArray(choice).replace("%1", "wps").replace("%2", "second")
                                     + QByteArray(choice).replace("%1", "wps").replace("%2", "third"))
            << QStringLiteral("second\n\n\n\n");
    // A symbol font's character as Word keeps it, in the private-use area, becomes the
    // character the font draws; a code without one stays.
    QTest::newRow("symbol") << QByteArray("<w:p><w:r><w:t>a</w:t><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/>"
                                          "<w:sym w:font=\"Arial\" w:char=\"00B0\"/></w:r></w:p>")
                            << QStringLiteral("a\u263A\u00B0\n\n");
    QTest::newRow("symbols of the Symbol and Wingdings fonts")
            << QByteArray("<w:p><w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:sym w:font=\"Symbol\" w:char=\"F0B3\"/>"
                          "<w:sym w:font=\"symbol\" w:char=\"0070\"/><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/>"
                          "<w:sym w:font=\"Wingdings\" w:char=\"F0A7\"/><w:sym w:font=\"Wingdings\" w:char=\"F0FE\"/>"
                          "<w:sym w:font=\"Wingdings\" w:char=\"F0D8\"/><w:sym w:font=\"Symbol\" w:char=\"F080\"/>"
                          "<w:sym w:font=\"Webdings\" w:char=\"F061\"/></w:r></w:p>")
            << QStringLiteral("\u03B1\u2265\u03C0\u2713\u25AA\u2611\u27A2\uF080\uF061\n\n");
    QTest::newRow("runs in symbol fonts")
            << QByteArray("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/><w:b/></w:rPr>"
                          "<w:t>\xEF\x81\x84\xEF\x82\xB3 a</w:t></w:r>"
                          "<w:r><w:rPr><w:rFonts w:hAnsi=\"Wingdings\"/></w:rPr><w:t>\xEF\x83\xBC</w:t></w:r>"
                          "<w:r><w:t>\xEF\x81\x84</w:t></w:r></w:p>")
            << QStringLiteral("<b>\u0394\u2265 a</b>\u2713\uF044\n\n");
    QTest::newRow("non-breaking hyphen")
            << QByteArray("<w:p><w:r><w:t>e</w:t><w:noBreakHyphen/><w:t>mail</w:t></w:r></w:p>")
            << QStringLiteral("e\u2011mail\n\n");
    // Accepted changes: what was moved away goes, where it went stays; a paragraph whose
    // mark went runs on into the next.
    QTest::newRow("tracked move")
            << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">First. </w:t></w:r><w:moveFromRangeStart w:id=\"1\" w:name=\"m\"/>"
                          "<w:moveFrom w:id=\"2\"><w:r><w:t xml:space=\"preserve\">Moved. </w:t></w:r><w:r><w:tab/></w:r>"
                          "</w:moveFrom><w:moveFromRangeEnd w:id=\"1\"/><w:r><w:t>Second.</w:t></w:r></w:p>"
                          "<w:p><w:moveToRangeStart w:id=\"3\" w:name=\"m\"/><w:moveTo w:id=\"4\"><w:r><w:t xml:space=\"preserve\">"
                          "Moved. </w:t></w:r></w:moveTo><w:moveToRangeEnd w:id=\"3\"/><w:r><w:t>Third.</w:t></w:r></w:p>")
            << QStringLiteral("First. Second.\n\nMoved. Third.\n\n");
    QTest::newRow("paragraph moved away or deleted")
            << QByteArray("<w:p><w:r><w:t>One.</w:t></w:r></w:p>"
                          "<w:p><w:pPr><w:rPr><w:moveFrom w:id=\"1\"/></w:rPr></w:pPr><w:moveFrom w:id=\"2\"><w:r>"
                          "<w:t>Gone.</w:t></w:r></w:moveFrom></w:p>"
                          "<w:p><w:pPr><w:rPr><w:del w:id=\"3\"/></w:rPr></w:pPr><w:r><w:t xml:space=\"preserve\">Kept </w:t>"
                          "</w:r><w:del w:id=\"4\"><w:r><w:delText>cut</w:delText></w:r><w:r><w:br/></w:r></w:del></w:p>"
                          "<w:p><w:r><w:t>Two.</w:t></w:r></w:p>")
            << QStringLiteral("One.\n\nKept Two.\n\n");
    const QByteArray dropCap("<w:p><w:pPr><w:keepNext/><w:framePr w:dropCap=\"%1\" w:lines=\"3\" w:wrap=\"around\""
                             " w:vAnchor=\"text\" w:hAnchor=\"text\"/><w:spacing w:line=\"827\" w:lineRule=\"exact\"/>"
                             "<w:textAlignment w:val=\"baseline\"/></w:pPr><w:r><w:rPr><w:position w:val=\"-11\"/>"
                             "<w:sz w:val=\"109\"/></w:rPr><w:t>D</w:t></w:r></w:p>"
                             "<w:p><w:r><w:t xml:space=\"preserve\">uring the interview </w:t></w:r>"
                             "<w:r><w:rPr><w:b/></w:rPr><w:t>she</w:t></w:r><w:r><w:t xml:space=\"preserve\"> spoke.</w:t></w:r></w:p>");
    QTest::newRow("drop cap") << QByteArray(dropCap).replace("%1", "drop")
                              << QStringLiteral("During the interview <b>she</b> spoke.\n\n");
    QTest::newRow("drop cap in the margin") << QByteArray(dropCap).replace("%1", "margin")
                                            << QStringLiteral("During the interview <b>she</b> spoke.\n\n");
    QTest::newRow("frame without a drop cap")
            << QByteArray(dropCap).replace("%1", "none") << QStringLiteral("D\n\nuring the interview <b>she</b> spoke.\n\n");
    QTest::newRow("markup characters kept")
            << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">1 &lt; 2 &amp; x </w:t></w:r></w:p>")
            << QStringLiteral("1 < 2 & x \n\n");
}

void TestDocxTextExtractor::extractsRunsAndFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, content);
    DOCXTextExtractor extractor(writePackage(contentTypes, document(body)));
    QCOMPARE(extractor.extract(), AnswerMarkup::wrapInPreWrapBody(content));
}

void TestDocxTextExtractor::readsDocumentsWrittenByWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");

    QTest::newRow("format, lists, nested table")
            << QStringLiteral("formatting.docx")
            << QStringLiteral("Plain, <b>bold</b>, <i>italic</i>, <u>underlined</u> and <b><i>both</b></i>.\n\n"
                              "First point\n\nSecond point\n\nStep one\n\nStep two\n\n"
                              "Finding\n\nDetail\n\nHeart\n\nCoronararterie\n\nCalcium\n\nAorta\n\nValve\n\n"
                              "Checked\n\nThe end.\n\n");
    QTest::newRow("Greek and Thai")
            << QStringLiteral("charsets.docx")
            << QString::fromUtf8("Greek: \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
                                 "\xCF\x83\xCE\xB1\xCF\x82, \xCE\xB3\xCE\xB9\xCE\xB1\xCF\x84\xCF\x81\xCE\xAD.\n\n"
                                 "Thai: \xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"
                                 "\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A \xE0\xB8\x84\xE0\xB8\xB8"
                                 "\xE0\xB8\x93\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB8\xAD\n\n");
    QTest::newRow("symbol fonts")
            << QStringLiteral("symbols.docx")
            << QString::fromUtf8("Dose \xCE\xB1 rose by \xCE\x94\xE2\x89\xA5" "5 \xCE\xBC" "g.\n\n"
                                 "\xE2\x9C\x93 done \xE2\x9C\x97 open \xE2\x96\xAA item\n\n");
    QTest::newRow("drop cap") << QStringLiteral("dropcap.docx")
                              << QStringLiteral("During the first interview the patient spoke about her family and the "
                                                "long way to the clinic, which she walks twice a week.\n\n"
                                                "The second paragraph has no drop cap.\n\n");
    QTest::newRow("tracked moves") << QStringLiteral("trackedmove.docx")
                                   << QStringLiteral("Q: Where did you grow up?\n\n"
                                                     "A: First she finished school. Then she found work.\n\n"
                                                     "Later: She moved to the city in spring. That was all.\n\n");
}

// Documents as LibreOffice Writer saves them (tests/data/import).
void TestDocxTextExtractor::readsDocumentsWrittenByWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    const QString path = QStringLiteral(VELKARO_IMPORT_TEST_DATA "/") + file;
    QVERIFY(QFile::exists(path));
    QCOMPARE(DOCXTextExtractor(path).extract(), AnswerMarkup::wrapInPreWrapBody(content));
}

void TestDocxTextExtractor::packageWithoutMainPartGivesNothing()
{
    const QByteArray body = document("<w:p><w:r><w:t>a</w:t></w:r></w:p>");
    QCOMPARE(DOCXTextExtractor(writePackage(QByteArray(), body)).extract(), QString());
    QByteArray otherTypes = contentTypes;
    otherTypes.replace("document.main+xml", "template.main+xml");
    QCOMPARE(DOCXTextExtractor(writePackage(otherTypes, body)).extract(), QString());
    QCOMPARE(DOCXTextExtractor(m_dir.filePath(QStringLiteral("missing.docx"))).extract(), QString());
    QCOMPARE(DOCXTextExtractor(QString()).extract(), QString());
}

void TestDocxTextExtractor::brokenDocumentIsRefused_data()
{
    QTest::addColumn<QByteArray>("documentXml");
    QTest::newRow("not XML") << QByteArray("PK this is not a Word document at all");
    QTest::newRow("ill-formed after some text")
            << document("<w:p><w:r><w:t>before</w:t></w:r></w:p><w:p <bad/><w:r><w:t>after</w:t></w:r></w:p>");
    QTest::newRow("cut short") << document("<w:p><w:r><w:t>before</w:t></w:r></w:p>").left(120);
}

// A main part that is not XML gives no text at all, so nothing of it is imported, and the
// extractor says why.
void TestDocxTextExtractor::brokenDocumentIsRefused()
{
    QFETCH(QByteArray, documentXml);
    DOCXTextExtractor extractor(writePackage(contentTypes, documentXml));
    QCOMPARE(extractor.extract(), QString());
    QVERIFY2(extractor.refusalReason().startsWith(QStringLiteral("Parse error at line ")),
             qPrintable(extractor.refusalReason()));
}

void TestDocxTextExtractor::tagLikeTextStaysText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("stored");
    QTest::newRow("beside formatting, kept with it")
            << QByteArray("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>&lt;i&gt;Hi&lt;/i&gt; and &lt;body temperature&gt;"
                          "</w:t></w:r></w:p>")
            << AnswerMarkup::wrapInPreWrapBody(
                       QStringLiteral("<b><</b><b>i>Hi<</b><b>/i> and <</b><b>body temperature></b>\n\n"));
    QTest::newRow("outside formatting, kept with it")
            << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">use &lt;b&gt; for </w:t></w:r>"
                          "<w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t></w:r></w:p>")
            << AnswerMarkup::wrapInPreWrapBody(QStringLiteral("use <<u></u>b> for <b>bold</b>\n\n"));
    QTest::newRow("without formatting, plain text")
            << QByteArray("<w:p><w:r><w:t>&lt;i&gt;Hi&lt;/i&gt; and a &lt; c</w:t></w:r></w:p>")
            << QuestionAnswer::storedPlainText(QStringLiteral("<i>Hi</i> and a < c\n\n"));
}

void TestDocxTextExtractor::tagLikeTextStaysText()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, stored);
    DOCXTextExtractor extractor(writePackage(contentTypes, document(body)));
    QCOMPARE(extractor.extract(), stored);
}

void TestDocxTextExtractor::oversizedPartIsNotRead_data()
{
    QTest::addColumn<bool>("understated");
    QTest::newRow("declared") << false;
    QTest::newRow("understated in the package") << true;
}

void TestDocxTextExtractor::oversizedPartIsNotRead()
{
    QFETCH(bool, understated);
    // Compresses to almost nothing, inflates past the limit.
    const QByteArray filler(int(DOCXTextExtractor::maximumPartSize) + 16, ' ');
    const QByteArray big = document("<w:p><w:r><w:t>x</w:t></w:r></w:p>" + filler);
    const QString path = writePackage(contentTypes, big);
    if (understated) {
        // Both headers of the part claim a small size; only inflating shows the truth.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const QByteArray name("word/document.xml");
        for (const QByteArray &signature : {QByteArray("PK\x01\x02", 4), QByteArray("PK\x03\x04", 4)}) {
            const bool central = signature.at(2) == 1;
            int at = -1;
            while ((at = bytes.indexOf(signature, at + 1)) >= 0) {
                if (bytes.mid(at + (central ? 46 : 30), name.size()) == name)
                    bytes.replace(at + (central ? 24 : 22), 4, QByteArray("\x64\0\0\0", 4));
            }
        }
        file.seek(0);
        file.write(bytes);
    }
    QCOMPARE(DOCXTextExtractor(path).extract(), QString());
}

QTEST_MAIN(TestDocxTextExtractor)
#include "tst_docxtextextractor.moc"
