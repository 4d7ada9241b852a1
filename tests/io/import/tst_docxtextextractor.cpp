#include "answermarkup.h"
#include "docxtextextractor.h"
#include "questionanswer.h"
#include "symbolfonts.h"
#include "wordpackage.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <private/qzipwriter_p.h>

#include <sys/resource.h>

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
    void showsWhatWordShows_data();
    void showsWhatWordShows();
    void notesFollowTheBody_data();
    void notesFollowTheBody();
    void notesNumberedAsTheDocumentSays_data();
    void notesNumberedAsTheDocumentSays();
    void declarationInAnyPartRefusesTheDocument_data();
    void declarationInAnyPartRefusesTheDocument();
    void findsTheMainPartAsWordDoes_data();
    void findsTheMainPartAsWordDoes();
    void numberFormatsAsWordShowsThem_data();
    void numberFormatsAsWordShowsThem();
    void symbolFontsNeverGivePrivateUse_data();
    void symbolFontsNeverGivePrivateUse();
    void bulletsShowTheirCharacters_data();
    void bulletsShowTheirCharacters();
    void repeatedLabelTextIsBounded_data();
    void repeatedLabelTextIsBounded();
    void repeatedLabelTextStaysWithinMemory();
    void textPastTheLimitIsRefused_data();
    void textPastTheLimitIsRefused();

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

    QString writeEntries(const QList<QPair<QString, QByteArray>> &entries)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.docx").arg(++m_files));
        QZipWriter zip(path);
        for (const auto &entry : entries)
            zip.addFile(entry.first, entry.second);
        zip.close();
        return path;
    }

    QString writeBytes(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.docx").arg(++m_files));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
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
    // Emoji as recent Word versions write them: the symbol's character, never also the
    // fallback's; the fallback where the symbol is not understood.
    const QByteArray cat("\xF0\x9F\x90\xB1");
    QTest::newRow("emoji in a paragraph's text")
            << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">Hello inline </w:t></w:r>" + WordPackage::emojiRun("1F431", cat)
                          + "</w:p>")
            << QStringLiteral("Hello inline \U0001F431\n\n");
    QTest::newRow("emoji in a table cell")
            << QByteArray("<w:tbl><w:tr>" + WordPackage::tableCell("<w:p>" + WordPackage::emojiRun("1F431", cat) + "</w:p>")
                          + WordPackage::tableCell("<w:p><w:r><w:t>next</w:t></w:r></w:p>") + "</w:tr></w:tbl>")
            << QStringLiteral("\U0001F431\n\nnext\n\n");
    QTest::newRow("emoji in its run's format")
            << QByteArray("<w:p><w:r><w:t>a</w:t></w:r>" + WordPackage::emojiRun("1F431", cat, "<w:b/>")
                          + WordPackage::emojiRun("2764", "\xE2\x9D\xA4", "<w:b/>") + "<w:r><w:t>b</w:t></w:r></w:p>")
            << QStringLiteral("a<b>\U0001F431\u2764</b>b\n\n");
    QTest::newRow("the symbol's character, not the fallback's")
            << QByteArray("<w:p>" + WordPackage::emojiRun("1F600", "?") + "</w:p>") << QStringLiteral("\U0001F600\n\n");
    QTest::newRow("a symbol not understood gives the fallback's character")
            << QByteArray("<w:p>" + WordPackage::emojiRun("1F600", cat).replace("2015/wordml/symex", "2099/wordml/unknown")
                          + "</w:p>")
            << QStringLiteral("\U0001F431\n\n");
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
            << QStringLiteral("\u03B1\u2265\u03C0\u2713\u25AA\u2611\u27A2\uFFFD\u2714\n\n");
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
    // A hidden paragraph mark joins the paragraph to the next one of its cell, never to the
    // next cell, and never into a table.
    const auto hiddenMark = &WordPackage::hiddenMarkParagraph;
    const auto cell = &WordPackage::tableCell;
    QTest::newRow("hidden mark at the end of a cell")
            << QByteArray("<w:tbl><w:tr>" + cell(hiddenMark("5 rokov")) + cell("<w:p><w:r><w:t>Po\xC4\x8D" "et</w:t></w:r></w:p>")
                          + "</w:tr><w:tr>" + cell(hiddenMark("a") + hiddenMark("b")) + "</w:tr></w:tbl>")
            << QStringLiteral("5 rokov\n\nPo\u010Det\n\nab\n\n");
    QTest::newRow("hidden mark inside a cell joins its paragraphs")
            << QByteArray("<w:tbl><w:tr>" + cell(hiddenMark("one ") + "<w:p><w:r><w:t>two</w:t></w:r></w:p>") + "</w:tr></w:tbl>")
            << QStringLiteral("one two\n\n");
    QTest::newRow("hidden mark before a table and at the end")
            << QByteArray(hiddenMark("Before") + "<w:tbl><w:tr>" + cell("<w:p><w:r><w:t>x</w:t></w:r></w:p>") + "</w:tr></w:tbl>"
                          + hiddenMark("End"))
            << QStringLiteral("Before\n\nx\n\nEnd\n\n");
    QTest::newRow("hidden mark at the end of a text box")
            << QByteArray("<w:p><w:r><w:t>Box:</w:t><w:pict><w:txbxContent>" + hiddenMark("inside")
                          + "</w:txbxContent></w:pict></w:r>" + "<w:r><w:t>after</w:t></w:r></w:p>")
            << QStringLiteral("Box:inside\n\nafter\n\n");
    // Word's other symbol fonts, as symbols and as runs in those fonts.
    QTest::newRow("the other symbol fonts")
            << QByteArray("<w:p><w:r><w:sym w:font=\"Wingdings 2\" w:char=\"F052\"/><w:sym w:font=\"Wingdings 3\" w:char=\"F070\"/>"
                          "<w:sym w:font=\"ZapfDingbats\" w:char=\"F033\"/><w:sym w:font=\"ITC Zapf Dingbats\" w:char=\"0048\"/>"
                          "<w:sym w:font=\"Marlett\" w:char=\"F072\"/><w:sym w:font=\"Bookshelf Symbol 7\" w:char=\"F041\"/></w:r>"
                          "<w:r><w:rPr><w:rFonts w:ascii=\"Wingdings 3\"/></w:rPr><w:sym w:char=\"F071\"/></w:r>"
                          "<w:r><w:rPr><w:rFonts w:ascii=\"Wingdings 2\" w:hAnsi=\"Wingdings 2\"/></w:rPr>"
                          "<w:t>\xEF\x81\x94 T</w:t></w:r></w:p>")
            << QStringLiteral("\u2611\u25B2\u2713\u2605\U0001F5D9\uFFFD\u25BC\u2612 T\n\n");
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
                              "\u2022\tFirst point\n\n\u2022\tSecond point\n\n1.\tStep one\n\n2.\tStep two\n\n"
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
    otherTypes.replace("wordprocessingml.document.main+xml", "spreadsheetml.sheet.main+xml");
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

namespace {
using WordPackage::level;
using WordPackage::listParagraph;
using WordPackage::note;
using WordPackage::notes;
using WordPackage::paragraph;
using WordPackage::reference;

QByteArray run(const QByteArray &properties, const QByteArray &text)
{
    return "<w:r><w:rPr>" + properties + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray plainRun(const QByteArray &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray style(const QByteArray &type, const QByteArray &id, const QByteArray &inside)
{
    return "<w:style w:type=\"" + type + "\" w:styleId=\"" + id + "\"><w:name w:val=\"" + id + "\"/>" + inside
            + "</w:style>";
}

// Lists: a definition of three numbered levels and one of bullets, and lists on them.
const QByteArray numbering = WordPackage::part(
        "w:numbering",
        "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "decimal", "%1.")
                + level(1, "lowerLetter", "%1.%2", "<w:suff w:val=\"space\"/>")
                + level(2, "lowerRoman", "(%3)", "<w:suff w:val=\"nothing\"/>") + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "bullet", "\xEF\x82\xB7")
                + level(1, "bullet", "o") + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"4\"/>"
                  "<w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1.\"/></w:lvl>"
                  "<w:lvl w:ilvl=\"1\"><w:start w:val=\"26\"/><w:numFmt w:val=\"upperLetter\"/><w:lvlRestart w:val=\"0\"/>"
                  "<w:lvlText w:val=\"%2)\"/></w:lvl></w:abstractNum>"
                  "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                  "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
                  "<w:startOverride w:val=\"1\"/></w:lvlOverride></w:num>"
                  "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/></w:num>"
                  "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"1\"/></w:num>"
                  "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"2\"/></w:num>"
                  // A list style: its lists take the levels of the definition the style links.
                  "<w:abstractNum w:abstractNumId=\"3\"><w:numStyleLink w:val=\"Outline\"/></w:abstractNum>"
                  "<w:abstractNum w:abstractNumId=\"4\"><w:styleLink w:val=\"Outline\"/>"
                + level(0, "decimal", "%1)") + "</w:abstractNum>"
                  "<w:num w:numId=\"6\"><w:abstractNumId w:val=\"4\"/></w:num>"
                  "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/></w:num>"
                  // Levels that refer to the levels above them, for the levels skipped.
                  "<w:abstractNum w:abstractNumId=\"5\">" + level(0, "decimal", "%1.") + level(1, "decimal", "%1.%2")
                + level(2, "lowerRoman", "%3.") + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"6\">" + level(0, "decimal", "%1.") + level(1, "lowerLetter", "%1.%2")
                + level(2, "lowerRoman", "%1.%2.%3") + "</w:abstractNum>"
                + "<w:abstractNum w:abstractNumId=\"7\">" + level(0, "decimal", "%1.") + level(1, "lowerLetter", "%2.")
                + level(2, "lowerRoman", "%3.") + "</w:abstractNum>"
                  // One number format on each level, from a start that shows it.
                + "<w:abstractNum w:abstractNumId=\"8\">" + level(0, "ordinal", "%1", {}, 21)
                + level(1, "ordinalText", "%2", {}, 12) + level(2, "cardinalText", "%3", {}, 99)
                + level(3, "upperRoman", "%4", {}, 1994) + level(4, "decimalZero", "%5", {}, 7)
                + level(5, "chicago", "%6", {}, 5) + level(6, "decimalEnclosedCircle", "%7", {}, 3)
                + level(7, "none", "%8")
                + level(8, "bullet", "\xEF\x83\x98", "<w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/></w:rPr>")
                + "</w:abstractNum>"
                  "<w:num w:numId=\"12\"><w:abstractNumId w:val=\"5\"/></w:num>"
                  "<w:num w:numId=\"13\"><w:abstractNumId w:val=\"6\"/></w:num>"
                  "<w:num w:numId=\"14\"><w:abstractNumId w:val=\"7\"/></w:num>"
                  "<w:num w:numId=\"15\"><w:abstractNumId w:val=\"8\"/></w:num>"
                  "<w:num w:numId=\"16\"><w:abstractNumId w:val=\"6\"/><w:lvlOverride w:ilvl=\"0\">"
                  "<w:startOverride w:val=\"1\"/></w:lvlOverride></w:num>"
                  // Bullets of Wingdings whose properties name a font twice; the later one names
                  // another script's font, or the other Latin characters'.
                + "<w:abstractNum w:abstractNumId=\"9\">"
                + level(0, "bullet", "\xEF\x81\xAC", "<w:rPr><w:rFonts w:ascii=\"Wingdings\"/><w:rFonts w:cs=\"OpenSymbol\"/></w:rPr>")
                + level(1, "bullet", "\xEF\x81\xAE", "<w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\" "
                                                       "w:hint=\"default\"/><w:rFonts w:cs=\"OpenSymbol\"/></w:rPr>")
                + level(2, "bullet", "\xEF\x81\xB5", "<w:rPr><w:rFonts w:ascii=\"Wingdings\"/><w:rFonts w:hAnsi=\"Symbol\"/></w:rPr>")
                + "</w:abstractNum><w:num w:numId=\"17\"><w:abstractNumId w:val=\"9\"/></w:num>");

const QByteArray styles = WordPackage::part(
        "w:styles",
        style("paragraph", "Normal", "") + style("character", "Strong", "<w:rPr><w:b/></w:rPr>")
                + style("character", "Emphasis", "<w:rPr><w:i/></w:rPr>")
                + style("character", "Loud", "<w:basedOn w:val=\"Strong\"/><w:rPr><w:u w:val=\"single\"/></w:rPr>")
                + style("character", "Calm", "<w:basedOn w:val=\"Loud\"/><w:rPr><w:b w:val=\"0\"/></w:rPr>")
                + style("character", "Secret", "<w:rPr><w:vanish/></w:rPr>")
                + style("character", "Shown", "<w:basedOn w:val=\"Secret\"/><w:rPr><w:vanish w:val=\"0\"/></w:rPr>")
                + style("paragraph", "Title", "<w:basedOn w:val=\"Normal\"/><w:rPr><w:b/></w:rPr>")
                + style("paragraph", "Bulleted", "<w:pPr><w:numPr><w:numId w:val=\"4\"/></w:numPr></w:pPr>")
                + style("numbering", "Outline", "<w:pPr><w:numPr><w:numId w:val=\"6\"/></w:numPr></w:pPr>")
                + style("character", "Round", "<w:basedOn w:val=\"Round\"/><w:rPr><w:i/></w:rPr>")
                + style("character", "Pictures", "<w:rPr><w:rFonts w:ascii=\"Webdings\" w:hAnsi=\"Webdings\"/></w:rPr>")
                + style("character", "Dings", "<w:rPr><w:rFonts w:ascii=\"Wingdings\"/><w:rFonts w:cs=\"OpenSymbol\"/></w:rPr>"));

// The font table as Word writes it: a text font, and symbol fonts known here and not, whose
// symbols are pictures whether or not their characters are known.
const QByteArray fonts = WordPackage::part(
        "w:fonts", "<w:font w:name=\"Calibri\"><w:panose1 w:val=\"020F0502020204030204\"/><w:charset w:val=\"00\"/>"
                   "<w:family w:val=\"swiss\"/></w:font><w:font w:name=\"Symbol\"><w:charset w:val=\"02\"/></w:font>"
                   "<w:font w:name=\"Unknown Dings\"><w:charset w:val=\"02\"/><w:family w:val=\"decorative\"/></w:font>");

QByteArray noteStart(const QByteArray &kind, const QByteArray &blank)
{
    return "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + kind + "Ref/></w:r><w:r>" + blank
            + "</w:r>";
}
} // namespace

void TestDocxTextExtractor::showsWhatWordShows_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("content");

    QTest::newRow("list levels, restarts and bullets")
            << QByteArray(listParagraph(1, 0, "Plan") + listParagraph(1, 1, "Ask") + listParagraph(1, 1, "Listen")
                          + listParagraph(1, 2, "Note") + listParagraph(1, 2, "Check") + listParagraph(1, 0, "Write")
                          + listParagraph(1, 1, "Send") + listParagraph(2, 0, "Again") + listParagraph(3, 0, "On")
                          + listParagraph(4, 0, "Point") + listParagraph(4, 1, "Sub-point")
                          + paragraph("<w:pStyle w:val=\"Bulleted\"/>", "Styled")
                          + paragraph("<w:pStyle w:val=\"Bulleted\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr>", "Unlisted")
                          + listParagraph(1, 0, "") + listParagraph(9, 0, "Unknown list"))
            << QStringLiteral("1.\tPlan\n\n1.a Ask\n\n1.b Listen\n\n(i)Note\n\n(ii)Check\n\n2.\tWrite\n\n2.a Send\n\n"
                              "1.\tAgain\n\n2.\tOn\n\n\u2022\tPoint\n\no\tSub-point\n\n\u2022\tStyled\n\n"
                              "Unlisted\n\n3.\t\n\nUnknown list\n\n");
    QTest::newRow("formatting replaced by a recorded change")
            << QByteArray("<w:p><w:pPr><w:pStyle w:val=\"Title\"/><w:pPrChange w:id=\"1\"><w:pPr><w:pStyle w:val=\"Normal\"/>"
                          "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"4\"/></w:numPr></w:pPr></w:pPrChange></w:pPr>"
                          "<w:r><w:rPr><w:i/><w:rPrChange w:id=\"2\"><w:rPr><w:b w:val=\"0\"/><w:u w:val=\"single\"/></w:rPr>"
                          "</w:rPrChange></w:rPr><w:t>Now</w:t></w:r></w:p>")
            << QStringLiteral("<b><i>Now</b></i>\n\n");
    // The first level, skipped by the first items, counts as numbered once at its start.
    QTest::newRow("start values, upper case, a level never restarted")
            << QByteArray(listParagraph(5, 1, "Z") + listParagraph(5, 1, "AA") + listParagraph(5, 0, "Five")
                          + listParagraph(5, 1, "BB") + listParagraph(5, 0, "Six"))
            << QStringLiteral("Z)\tZ\n\nAA)\tAA\n\nV.\tFive\n\nBB)\tBB\n\nVI.\tSix\n\n");
    // A level skipped under an item counts as numbered once, at its start, when a lower level
    // is numbered; the next item of that level goes on from there.
    QTest::newRow("a level skipped under an item counts when used later")
            << QByteArray(listParagraph(13, 0, "One") + listParagraph(13, 0, "Two") + listParagraph(13, 2, "Deep")
                          + listParagraph(13, 1, "Next") + listParagraph(13, 2, "Under"))
            << QStringLiteral("1.\tOne\n\n2.\tTwo\n\n2.a.i\tDeep\n\n2.b\tNext\n\n2.b.i\tUnder\n\n");
    // A list that starts its definition anew starts the levels below too.
    QTest::newRow("a list started anew below its first level")
            << QByteArray(listParagraph(13, 0, "One") + listParagraph(13, 1, "Sub") + listParagraph(16, 1, "Anew")
                          + listParagraph(16, 0, "Next"))
            << QStringLiteral("1.\tOne\n\n1.a\tSub\n\n1.a\tAnew\n\n2.\tNext\n\n");
    QTest::newRow("a skipped level whose label shows only itself")
            << QByteArray(listParagraph(14, 0, "One") + listParagraph(14, 2, "Deep") + listParagraph(14, 1, "Letter"))
            << QStringLiteral("1.\tOne\n\ni.\tDeep\n\nb.\tLetter\n\n");
    QTest::newRow("a first level skipped before the first item")
            << QByteArray(listParagraph(12, 1, "Before") + listParagraph(12, 0, "Head") + listParagraph(12, 1, "Sub"))
            << QStringLiteral("1.1\tBefore\n\n2.\tHead\n\n2.1\tSub\n\n");
    QTest::newRow("number formats and a bullet of a symbol font")
            << QByteArray(listParagraph(15, 0, "A") + listParagraph(15, 1, "B") + listParagraph(15, 2, "C")
                          + listParagraph(15, 3, "D") + listParagraph(15, 4, "E") + listParagraph(15, 5, "F")
                          + listParagraph(15, 6, "G") + listParagraph(15, 7, "H") + listParagraph(15, 8, "I")
                          + listParagraph(15, 0, "J"))
            << QStringLiteral("21st\tA\n\nTwelfth\tB\n\nNinety-nine\tC\n\nMCMXCIV\tD\n\n07\tE\n\n**\tF\n\n"
                              "\u2462\tG\n\nH\n\n\u27A2\tI\n\n22nd\tJ\n\n");
    // Two fonts in one level's, run's or style's properties: the later sets only the fonts it names.
    const QByteArray twoFonts("<w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/><w:rFonts w:cs=\"OpenSymbol\"/>");
    QTest::newRow("two fonts in one level's properties")
            << QByteArray(listParagraph(17, 0, "Round") + listParagraph(17, 1, "Square") + listParagraph(17, 2, "Diamond"))
            << QStringLiteral("\u25CF\tRound\n\n\u25A0\tSquare\n\n\u25C6\tDiamond\n\n");
    QTest::newRow("two fonts in one run's or style's properties")
            << QByteArray("<w:p>" + run(twoFonts, "\xEF\x81\xAC") + "<w:r><w:rPr>" + twoFonts + "</w:rPr><w:sym w:char=\"F06E\"/></w:r>"
                          + run("<w:rStyle w:val=\"Dings\"/>", "\xEF\x81\xB5") + "</w:p>")
            << QStringLiteral("\u25CF\u25A0\u25C6\n\n");
    QTest::newRow("a list of a list style")
            << QByteArray(listParagraph(7, 0, "Linked") + listParagraph(6, 0, "Style's own") + listParagraph(7, 0, "On"))
            << QStringLiteral("1)\tLinked\n\n2)\tStyle's own\n\n3)\tOn\n\n");
    QTest::newRow("character styles and the styles they are based on")
            << QByteArray("<w:p>" + run("<w:rStyle w:val=\"Strong\"/>", "strong") + plainRun(" ")
                          + run("<w:rStyle w:val=\"Emphasis\"/>", "soft") + plainRun(" ")
                          + run("<w:rStyle w:val=\"Loud\"/>", "loud") + plainRun(" ")
                          + run("<w:rStyle w:val=\"Calm\"/>", "calm") + plainRun(" ")
                          + run("<w:rStyle w:val=\"Strong\"/><w:b w:val=\"0\"/>", "direct wins") + plainRun(" ")
                          + run("<w:rStyle w:val=\"Round\"/>", "circular") + "</w:p>"
                          + "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr>" + plainRun("Title ")
                          + run("<w:i/>", "words") + "</w:p>")
            << QStringLiteral("<b>strong</b> <i>soft</i> <b><u>loud</b></u> <u>calm</u> direct wins <i>circular</i>\n\n"
                              "<b>Title </b><b><i>words</b></i>\n\n");
    QTest::newRow("runs of one format share their tags")
            << QByteArray("<w:p>" + run("<w:b/>", "Dat") + run("<w:b/>", "e:") + run("<w:rStyle w:val=\"Strong\"/>", " today")
                          + plainRun(" and ") + run("<w:i/>", "a") + "<w:r><w:rPr><w:i/></w:rPr><w:t>b</w:t><w:br/>"
                          "<w:t>c</w:t></w:r></w:p>")
            << QStringLiteral("<b>Date: today</b> and <i>ab\nc</i>\n\n");
    QTest::newRow("hidden text")
            << QByteArray("<w:p>" + plainRun("shown") + run("<w:vanish/>", " hidden<w:tab/>") + run("<w:rStyle w:val=\"Secret\"/>", " secret")
                          + run("<w:rStyle w:val=\"Shown\"/>", " again") + "<w:r><w:rPr><w:vanish/></w:rPr><w:sym w:font=\"Symbol\" "
                          "w:char=\"F061\"/><w:br/></w:r></w:p>"
                          "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr>" + plainRun(" and") + "</w:p>"
                          + paragraph("", " on"))
            << QStringLiteral("shown again\n\n and on\n\n");
    QTest::newRow("ruby shows its base text")
            << QByteArray("<w:p><w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"center\"/></w:rubyPr><w:rt><w:r><w:t>"
                          "\xE3\x81\xA8\xE3\x81\x86\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86</w:t></w:r></w:rt><w:rubyBase><w:r>"
                          "<w:t>\xE6\x9D\xB1\xE4\xBA\xAC</w:t></w:r></w:rubyBase></w:ruby></w:r>" + plainRun("!") + "</w:p>")
            << QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC!\n\n");
    QTest::newRow("symbol fonts never give private-use code points")
            << QByteArray("<w:p><w:r><w:sym w:font=\"Webdings\" w:char=\"F021\"/><w:sym w:font=\"Webdings\" w:char=\"0072\"/>"
                          "<w:sym w:font=\"Symbol\" w:char=\"F0F0\"/><w:sym w:font=\"Wingdings\" w:char=\"F021\"/>"
                          "<w:sym w:font=\"Unknown Dings\" w:char=\"F041\"/></w:r>"
                          + run("<w:rStyle w:val=\"Pictures\"/>", "\xEF\x81\xA1 ") + run("<w:rFonts w:ascii=\"Symbol\"/>", "\xEF\x80\x80")
                          + "</w:p>")
            << QStringLiteral("\U0001F577\U0001F5D9\uFFFD\U0001F589\uFFFD\u2714 \uFFFD\n\n");

    // A text font draws no pictures: a symbol in it is the font's own character at the code,
    // whose 8-bit codes Word keeps in the private-use area, read in the Western code page.
    QTest::newRow("a text font's symbols are its own characters")
            << QByteArray("<w:p>" + plainRun("70") + "<w:r><w:sym w:font=\"Calibri\" w:char=\"F0B0\"/><w:t>F</w:t>"
                          "<w:sym w:font=\"Calibri\" w:char=\"F020\"/><w:sym w:font=\"Times New Roman\" w:char=\"F041\"/>"
                          "<w:sym w:font=\"Arial\" w:char=\"F080\"/><w:sym w:font=\"Calibri\" w:char=\"00E9\"/></w:r></w:p>")
            << QStringLiteral("70\u00B0F A\u20AC\u00E9\n\n");
    QTest::newRow("a text font's symbol without a character shows nothing")
            << QByteArray("<w:p>" + plainRun("a") + "<w:r><w:sym w:font=\"Calibri\" w:char=\"E000\"/>"
                          "<w:sym w:font=\"Calibri\" w:char=\"F081\"/><w:sym w:font=\"Calibri\" w:char=\"F07F\"/>"
                          "<w:sym w:font=\"Calibri\" w:char=\"F010\"/><w:sym w:font=\"Calibri\" w:char=\"D800\"/></w:r>"
                          + plainRun("b") + "</w:p>")
            << QStringLiteral("ab\n\n");
    QTest::newRow("a symbol without a font is drawn in its run's")
            << QByteArray("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/></w:rPr><w:sym w:char=\"F0B0\"/>"
                          "</w:r><w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr><w:sym w:char=\"F0C5\"/>"
                          "<w:sym w:font=\"Calibri\" w:char=\"F0C5\"/></w:r></w:p>")
            << QStringLiteral("\u00B0\u2295\u00C5\n\n");
}

// Documents that only the tests can write: lists, styles, hidden text and symbols as Word
// writes them.
void TestDocxTextExtractor::showsWhatWordShows()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, content);
    const QString path = writeBytes(WordPackage::package(
            WordPackage::document(body), {{QStringLiteral("numbering"), numbering}, {QStringLiteral("styles"), styles},
                                          {QStringLiteral("fontTable"), fonts}}));
    QCOMPARE(DOCXTextExtractor(path).extract(), AnswerMarkup::wrapInPreWrapBody(content));
}

void TestDocxTextExtractor::notesFollowTheBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("footnotes");
    QTest::addColumn<QByteArray>("endnotes");
    QTest::addColumn<QString>("content");

    const QByteArray footnotes = notes("footnote", note("footnote", "2", "<w:p>" + noteStart("footnote", "<w:t xml:space=\"preserve\"> </w:t>")
                                                                            + plainRun("A tachyon ") + run("<w:b/>", "walks")
                                                                            + plainRun(" into a bar.") + "</w:p>")
                                                           + note("footnote", "3", "<w:p>" + plainRun("Never shown.") + "</w:p>")
                                                           + note("footnote", "4", "<w:p>" + noteStart("footnote", "<w:tab/>")
                                                                   + "</w:p><w:p>" + plainRun("Second note, second paragraph.")
                                                                   + "</w:p>"));
    const QByteArray endnotes = notes("endnote", note("endnote", "1", "<w:p>" + noteStart("endnote", "<w:t xml:space=\"preserve\"> </w:t>") + plainRun("Fin.") + "</w:p>"));
    // The endnote's mark comes first in the text, yet its note follows the footnotes; each kind
    // is numbered on its own.
    QTest::newRow("footnotes first, then endnotes")
            << QByteArray("<w:p>" + plainRun("Ouch.") + reference("endnote", "1") + plainRun(" Joke") + reference("footnote", "2")
                          + "</w:p><w:p>" + plainRun("More") + reference("footnote", "4") + run("<w:vanish/>", "x") + "</w:p>")
            << footnotes << endnotes
            << QStringLiteral("Ouch.[i] Joke[1]\n\nMore[2]\n\n[1] A tachyon <b>walks</b> into a bar.\n\n"
                              "[2] Second note, second paragraph.\n\n[i] Fin.\n\n");
    // Notes with their own marks keep them, here and before their text, and are not numbered.
    const QByteArray ownMarkNotes = notes("footnote", note("footnote", "2", "<w:p>" + plainRun("Numbered.") + "</w:p>")
                                                        + note("footnote", "5", "<w:p>" + run("<w:vertAlign w:val=\"superscript\"/>", "*")
                                                                                  + plainRun(" Star note.") + "</w:p>")
                                                        + note("footnote", "6", "<w:p>" + plainRun("Dagger note.") + "</w:p>"));
    const auto ownMark = &WordPackage::customMarkReference;
    // Some writers put the mark in a run of its own.
    const auto ownMarkApart = [](const QByteArray &id, const QByteArray &mark) {
        return "<w:r><w:footnoteReference w:customMarkFollows=\"true\" w:id=\"" + id + "\"/></w:r>" + run("<w:vertAlign w:val=\"superscript\"/>", mark);
    };
    QTest::newRow("notes with their own marks")
            << QByteArray("<w:p>" + plainRun("A") + ownMark("5", "*") + plainRun(" B") + reference("footnote", "2")
                          + plainRun(" C") + ownMarkApart("6", "\xE2\x80\xA0") + reference("endnote", "1") + "</w:p>")
            << ownMarkNotes << endnotes
            << QStringLiteral("A* B[1] C\u2020[i]\n\n* Star note.\n\n[1] Numbered.\n\n\u2020 Dagger note.\n\n[i] Fin.\n\n");
    // A note's own mark is the one text or symbol that follows its reference in the reference's run
    // (or is held inside the reference, as some writers put it), or a raised run of its own right
    // after; the body's words after it are the body's alone.
    const QByteArray symbol("<w:sym w:font=\"Symbol\" w:char=\"F0C5\"/>");
    const QByteArray cat = WordPackage::emoji("1F431", "\xF0\x9F\x90\xB1");
    enum class Placed { InRun, Apart, Inside };
    const struct
    {
        const char *name;
        QByteArray mark;
        QString shown;
    } ownMarks[] = {
            {"a symbol", symbol, QStringLiteral("\u2295")},
            {"a text", "<w:t>*</w:t>", QStringLiteral("*")},
            {"an emoji", cat, QStringLiteral("\U0001F431")},
    };
    const QPair<Placed, const char *> placements[] = {{Placed::InRun, "in the reference's run"},
                                                      {Placed::Apart, "in the next run"},
                                                      {Placed::Inside, "inside the reference"}};
    const QByteArray after = plainRun(" and then many more body words after it.");
    const QByteArray raised("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>");
    for (const auto &mark : ownMarks) {
        for (const auto &placed : placements) {
            for (const QByteArray kind : {"footnote", "endnote"}) {
                const QByteArray body = "<w:p>" + plainRun("Before")
                        + WordPackage::ownMarkReference(kind, "7", placed.first == Placed::InRun ? mark.mark : QByteArray(),
                                                        placed.first == Placed::Inside ? mark.mark : QByteArray())
                        + (placed.first == Placed::Apart ? raised + mark.mark + "</w:r>" : QByteArray())
                        + after + "</w:p>";
                const QByteArray ownNotes =
                        notes(kind, note(kind, "7", "<w:p><w:r>" + mark.mark + "</w:r>" + plainRun(" The note text.") + "</w:p>"));
                QTest::addRow("%s marked by %s %s", kind.constData(), mark.name, placed.second)
                        << body << (kind == "footnote" ? ownNotes : QByteArray()) << (kind == "endnote" ? ownNotes : QByteArray())
                        << QStringLiteral("Before%1 and then many more body words after it.\n\n%1 The note text.\n\n").arg(mark.shown);
            }
        }
    }
    // A reference that awaits its own mark and gets none shows nothing, and its note no label:
    // the body's next run is no mark.
    for (const QByteArray kind : {"footnote", "endnote"}) {
        const QByteArray unmarked = notes(kind, note(kind, "7", "<w:p>" + plainRun("The note text.") + "</w:p>"));
        QTest::addRow("%s of its own mark given none", kind.constData())
                << QByteArray("<w:p>" + plainRun("Before") + WordPackage::ownMarkReference(kind, "7", {}) + after + "</w:p>")
                << (kind == "footnote" ? unmarked : QByteArray()) << (kind == "endnote" ? unmarked : QByteArray())
                << QStringLiteral("Before and then many more body words after it.\n\nThe note text.\n\n");
    }
    QTest::newRow("an emoji in a note")
            << QByteArray("<w:p>" + plainRun("Text") + reference("footnote", "2") + "</w:p>")
            << notes("footnote", note("footnote", "2", "<w:p>" + plainRun("Cat ") + WordPackage::emojiRun("1F431", "\xF0\x9F\x90\xB1")
                                                       + plainRun(" here.") + "</w:p>"))
            << QByteArray() << QStringLiteral("Text[1]\n\n[1] Cat \U0001F431 here.\n\n");
    QTest::newRow("a hidden mark hides its note")
            << QByteArray("<w:p>" + plainRun("Text") + "<w:r><w:rPr><w:vanish/></w:rPr><w:footnoteReference w:id=\"2\"/></w:r></w:p>")
            << footnotes << endnotes << QStringLiteral("Text\n\n");
    QTest::newRow("a note of many characters kept as text")
            << QByteArray("<w:p>" + plainRun("Text") + reference("footnote", "2") + "</w:p>")
            << notes("footnote", note("footnote", "2", "<w:p>" + plainRun(QByteArray("&lt; ").repeated(200000)) + "</w:p>"))
            << QByteArray() << QStringLiteral("Text[1]\n\n[1] ") + QStringLiteral("< ").repeated(200000) + QStringLiteral("\n\n");
    QTest::newRow("a note's tag-like text beside formatting")
            << QByteArray("<w:p>" + run("<w:b/>", "&lt;b&gt;") + reference("footnote", "2") + "</w:p>")
            << notes("footnote", note("footnote", "2", "<w:p>" + run("<w:i/>", "I") + plainRun(" &lt;u&gt;x") + "</w:p>"))
            << QByteArray() << QStringLiteral("<b><</b><b>b></b>[1]\n\n[1] <i>I</i> <<u></u>u>x\n\n");
    QTest::newRow("notes part missing")
            << QByteArray("<w:p>" + plainRun("Text") + reference("footnote", "2") + "</w:p>")
            << QByteArray() << QByteArray() << QStringLiteral("Text[1]\n\n");
    QTest::newRow("notes part damaged")
            << QByteArray("<w:p>" + plainRun("Text") + reference("footnote", "2") + "</w:p>")
            << footnotes.left(footnotes.size() / 2) << QByteArray() << QStringLiteral("Text[1]\n\n");
}

void TestDocxTextExtractor::notesFollowTheBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, footnotes);
    QFETCH(QByteArray, endnotes);
    QFETCH(QString, content);
    QMap<QString, QByteArray> parts;
    if (!footnotes.isEmpty())
        parts.insert(QStringLiteral("footnotes"), footnotes);
    if (!endnotes.isEmpty())
        parts.insert(QStringLiteral("endnotes"), endnotes);
    DOCXTextExtractor extractor(writeBytes(WordPackage::package(WordPackage::document(body), parts)));
    QCOMPARE(extractor.extract(), AnswerMarkup::wrapInPreWrapBody(content));
    QVERIFY(extractor.refusalReason().isEmpty());
}

namespace {
// Three footnotes and three endnotes, marked in turn: "A" footnote, "B" endnote...; the first
// paragraph's properties (a section's end) before its text.
QByteArray threeOfEach(const QByteArray &firstProperties, const QByteArray &bodySection)
{
    QByteArray body = "<w:p><w:pPr>" + firstProperties + "</w:pPr>" + plainRun("A") + reference("footnote", "1")
            + plainRun(" B") + reference("endnote", "1") + "</w:p><w:p>";
    for (const char *id : {"2", "3"}) {
        body += plainRun(" C") + reference("footnote", id) + plainRun(" D") + reference("endnote", id);
    }
    return body + "</w:p>" + bodySection;
}

QByteArray numberedNotes(const QByteArray &kind, const QByteArray &text)
{
    QByteArray content;
    for (const char *id : {"1", "2", "3"})
        content += note(kind, id, "<w:p>" + plainRun(text + " " + id) + "</w:p>");
    return notes(kind, content);
}

QByteArray noteProperties(const QByteArray &kind, const QByteArray &format, const QByteArray &more = {})
{
    return "<w:" + kind + "Pr>" + (format.isEmpty() ? QByteArray() : "<w:numFmt w:val=\"" + format + "\"/>") + more
            + "</w:" + kind + "Pr>";
}

QByteArray section(const QByteArray &properties)
{
    return "<w:sectPr>" + properties + "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
}
} // namespace

void TestDocxTextExtractor::notesNumberedAsTheDocumentSays_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("footnoteMarks");
    QTest::addColumn<QStringList>("endnoteMarks");

    const QByteArray separators = "<w:footnote w:id=\"-1\"/><w:footnote w:id=\"0\"/>";
    QTest::newRow("Word's defaults") << QByteArray() << threeOfEach({}, section({})) << QStringList{"1", "2", "3"}
                                     << QStringList{"i", "ii", "iii"};
    QTest::newRow("the document's formats and start")
            << WordPackage::part("w:settings", "<w:zoom w:percent=\"100\"/>"
                                                       + noteProperties("footnote", "upperLetter", separators)
                                                       + noteProperties("endnote", "decimal", "<w:numStart w:val=\"5\"/>"))
            << threeOfEach({}, section({})) << QStringList{"A", "B", "C"} << QStringList{"5", "6", "7"};
    QTest::newRow("the section's settings over the document's")
            << WordPackage::part("w:settings", noteProperties("footnote", "lowerLetter") + noteProperties("endnote", "upperRoman"))
            << threeOfEach({}, section(noteProperties("footnote", {}, "<w:numStart w:val=\"3\"/>")
                                       + noteProperties("endnote", "chicago")))
            << QStringList{"c", "d", "e"} << QStringList{"*", "\u2020", "\u2021"};
    // The first section ends with the first paragraph; the second restarts its footnotes.
    QTest::newRow("sections of their own formats, one restarting")
            << QByteArray()
            << threeOfEach(section(noteProperties("footnote", "lowerLetter")),
                           section(noteProperties("footnote", "decimal", "<w:numRestart w:val=\"eachSect\"/>")
                                   + noteProperties("endnote", "upperLetter")))
            << QStringList{"a", "1", "2"} << QStringList{"i", "B", "C"};
    QTest::newRow("a recorded change's settings are not the section's")
            << QByteArray()
            << threeOfEach({}, "<w:sectPr><w:sectPrChange w:id=\"1\"><w:sectPr>" + noteProperties("footnote", "upperRoman")
                                       + "</w:sectPr></w:sectPrChange></w:sectPr>")
            << QStringList{"1", "2", "3"} << QStringList{"i", "ii", "iii"};
}

// The marks in the text and the notes after it agree, each kind counted apart.
void TestDocxTextExtractor::notesNumberedAsTheDocumentSays()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, footnoteMarks);
    QFETCH(QStringList, endnoteMarks);
    QMap<QString, QByteArray> parts{{QStringLiteral("footnotes"), numberedNotes("footnote", "Footnote")},
                                    {QStringLiteral("endnotes"), numberedNotes("endnote", "Endnote")}};
    if (!settings.isEmpty())
        parts.insert(QStringLiteral("settings"), settings);
    const auto mark = [](const QStringList &marks, int i) { return QStringLiteral("[%1]").arg(marks.at(i)); };
    QString expected = QStringLiteral("A%1 B%2\n\n").arg(mark(footnoteMarks, 0), mark(endnoteMarks, 0));
    expected += QStringLiteral(" C%1 D%2 C%3 D%4\n\n")
                        .arg(mark(footnoteMarks, 1), mark(endnoteMarks, 1), mark(footnoteMarks, 2), mark(endnoteMarks, 2));
    for (int i = 0; i < 3; ++i)
        expected += QStringLiteral("%1 Footnote %2\n\n").arg(mark(footnoteMarks, i)).arg(i + 1);
    for (int i = 0; i < 3; ++i)
        expected += QStringLiteral("%1 Endnote %2\n\n").arg(mark(endnoteMarks, i)).arg(i + 1);
    DOCXTextExtractor extractor(writeBytes(WordPackage::package(WordPackage::document(body), parts)));
    QCOMPARE(extractor.extract(), AnswerMarkup::wrapInPreWrapBody(expected));
}

void TestDocxTextExtractor::declarationInAnyPartRefusesTheDocument_data()
{
    QTest::addColumn<QString>("declaredIn");
    QTest::newRow("none") << QString();
    for (const char *part : {"footnotes", "endnotes", "numbering", "styles", "settings", "fontTable", "document",
                             "document's relationships", "content types", "package relationships"})
        QTest::newRow(part) << QString::fromLatin1(part);
}

// Word opens no document with a document type declaration, in whichever part it stands.
void TestDocxTextExtractor::declarationInAnyPartRefusesTheDocument()
{
    QFETCH(QString, declaredIn);
    const QByteArray numbering = WordPackage::part("w:numbering", "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "decimal", "%1.")
                                                                          + "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    const QByteArray relationshipsStart("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QByteArray documentRelationships = relationshipsStart;
    QList<QPair<QString, QByteArray>> entries{
            {QStringLiteral("content types"), contentTypes},
            {QStringLiteral("package relationships"),
             relationshipsStart + "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                  "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
            {QStringLiteral("document"),
             WordPackage::document(listParagraph(1, 0, "Item") + "<w:p>" + run("<w:rStyle w:val=\"Strong\"/>", "Text")
                                   + reference("footnote", "1") + reference("endnote", "1") + "</w:p>")},
            {QStringLiteral("footnotes"), notes("footnote", note("footnote", "1", paragraph({}, "Footnote text")))},
            {QStringLiteral("endnotes"), notes("endnote", note("endnote", "1", paragraph({}, "Endnote text")))},
            {QStringLiteral("numbering"), numbering},
            {QStringLiteral("styles"), WordPackage::part("w:styles", style("character", "Strong", "<w:rPr><w:b/></w:rPr>"))},
            {QStringLiteral("settings"), WordPackage::part("w:settings", noteProperties("endnote", "upperLetter"))},
            {QStringLiteral("fontTable"), fonts},
    };
    int id = 0;
    for (const char *part : {"footnotes", "endnotes", "numbering", "styles", "settings", "fontTable"}) {
        documentRelationships += "<Relationship Id=\"rId" + QByteArray::number(++id)
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + part + "\" Target=\""
                + part + ".xml\"/>";
    }
    entries.append({QStringLiteral("document's relationships"), documentRelationships + "</Relationships>"});
    const QHash<QString, QString> entryNames{{QStringLiteral("content types"), QStringLiteral("[Content_Types].xml")},
                                             {QStringLiteral("package relationships"), QStringLiteral("_rels/.rels")},
                                             {QStringLiteral("document's relationships"), QStringLiteral("word/_rels/document.xml.rels")}};
    for (auto &entry : entries) {
        // After the XML declaration, where a declaration of the document's type stands.
        if (entry.first == declaredIn)
            entry.second.insert(entry.second.indexOf("?>") + 2, "<!DOCTYPE x [ ]>");
        entry.first = entryNames.value(entry.first, QStringLiteral("word/%1.xml").arg(entry.first));
    }
    DOCXTextExtractor extractor(writeEntries(entries));
    const QString text = extractor.extract();
    if (declaredIn.isEmpty()) {
        QCOMPARE(text, AnswerMarkup::wrapInPreWrapBody(
                               QStringLiteral("1.\tItem\n\n<b>Text</b>[1][A]\n\n[1] Footnote text\n\n[A] Endnote text\n\n")));
        QVERIFY(extractor.refusalReason().isEmpty());
        return;
    }
    QCOMPARE(text, QString());
    QCOMPARE(extractor.refusalReason(), QStringLiteral("The document holds a document type declaration, which no Word document has"));
    QVERIFY(!extractor.textTooLong());
}

void TestDocxTextExtractor::findsTheMainPartAsWordDoes_data()
{
    QTest::addColumn<QByteArray>("types");
    QTest::addColumn<QByteArray>("relationships");
    QTest::addColumn<QString>("partName");
    QTest::addColumn<QString>("content");

    const QByteArray typesStart("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>");
    const auto byDefault = [&typesStart](const QByteArray &type) {
        return typesStart + "<Default Extension=\"xml\" ContentType=\"" + type + "\"/></Types>";
    };
    const auto byOverride = [&typesStart](const QByteArray &name, const QByteArray &type) {
        return typesStart + "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"" + name
                + "\" ContentType=\"" + type + "\"/></Types>";
    };
    const auto relationship = [](const QByteArray &type, const QByteArray &target, const QByteArray &more = {}) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
               "relationships\">" + more + "<Relationship Id=\"rId1\" Type=\"" + type + "\" Target=\"" + target
                + "\"/></Relationships>";
    };
    const QByteArray main("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    const QByteArray officeDocument("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
    const QString text = QStringLiteral("a\n\n");
    const QString document = QStringLiteral("word/document.xml");

    QTest::newRow("Default content type") << byDefault(main) << relationship(officeDocument, "word/document.xml")
                                          << document << text;
    QTest::newRow("template") << byOverride("/word/document.xml", "application/vnd.openxmlformats-officedocument."
                                                                  "wordprocessingml.template.main+xml")
                              << relationship(officeDocument, "word/document.xml") << document << text;
    QTest::newRow("macro-enabled document")
            << byOverride("/word/document.xml", "application/vnd.ms-word.document.macroEnabled.main+xml")
            << relationship(officeDocument, "/word/document.xml") << document << text;
    QTest::newRow("macro-enabled template")
            << byOverride("/word/document.xml", "application/vnd.ms-word.template.macroEnabledTemplate.main+xml")
            << relationship(officeDocument, "word/document.xml") << document << text;
    QTest::newRow("strict relationship, another folder")
            << byOverride("/content/Main Part.xml", main)
            << relationship("http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
                            "./content/Main%20Part.xml")
            << QStringLiteral("content/Main Part.xml") << text;
    QTest::newRow("relationship in another case than the part")
            << byDefault(main) << relationship(officeDocument, "Word/Document.xml") << document << text;
    QTest::newRow("external relationship passed over")
            << byDefault(main)
            << relationship(officeDocument, "word/document.xml",
                            "<Relationship Id=\"rId9\" Type=\"" + officeDocument
                                    + "\" Target=\"http://example.com/a.docx\" TargetMode=\"External\"/>")
            << document << text;
    QTest::newRow("a workbook is not read")
            << byOverride("/word/document.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml")
            << relationship(officeDocument, "word/document.xml") << document << QString();
    // Without the package's relationships: the part its content types name.
    QTest::newRow("no relationships, template by name")
            << byOverride("/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml")
            << QByteArray() << document << text;
    QTest::newRow("no relationships, by extension") << byDefault(main) << QByteArray() << document << text;
    QTest::newRow("no content types") << QByteArray() << relationship(officeDocument, "word/document.xml") << document
                                      << QString();
}

void TestDocxTextExtractor::findsTheMainPartAsWordDoes()
{
    QFETCH(QByteArray, types);
    QFETCH(QByteArray, relationships);
    QFETCH(QString, partName);
    QFETCH(QString, content);
    QList<QPair<QString, QByteArray>> entries;
    if (!types.isEmpty())
        entries.append({QStringLiteral("[Content_Types].xml"), types});
    if (!relationships.isEmpty())
        entries.append({QStringLiteral("_rels/.rels"), relationships});
    entries.append({partName, document("<w:p><w:r><w:t>a</w:t></w:r></w:p>")});
    DOCXTextExtractor extractor(writeEntries(entries));
    QCOMPARE(extractor.extract(), content.isNull() ? QString() : AnswerMarkup::wrapInPreWrapBody(content));
}

void TestDocxTextExtractor::numberFormatsAsWordShowsThem_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    const QList<std::tuple<const char *, int, QString>> cases = {
            {"ordinal", 1, "1st"},       {"ordinal", 2, "2nd"},        {"ordinal", 3, "3rd"},
            {"ordinal", 4, "4th"},       {"ordinal", 11, "11th"},      {"ordinal", 12, "12th"},
            {"ordinal", 13, "13th"},     {"ordinal", 22, "22nd"},      {"ordinal", 101, "101st"},
            {"ordinal", 111, "111th"},   {"ordinalText", 1, "First"},  {"ordinalText", 2, "Second"},
            {"ordinalText", 3, "Third"}, {"ordinalText", 5, "Fifth"},  {"ordinalText", 9, "Ninth"},
            {"ordinalText", 12, "Twelfth"}, {"ordinalText", 20, "Twentieth"}, {"ordinalText", 21, "Twenty-first"},
            {"ordinalText", 100, "One hundredth"}, {"ordinalText", 108, "One hundred eighth"},
            {"cardinalText", 0, "Zero"}, {"cardinalText", 1, "One"},   {"cardinalText", 15, "Fifteen"},
            {"cardinalText", 40, "Forty"}, {"cardinalText", 99, "Ninety-nine"},
            {"cardinalText", 1234, "One thousand two hundred thirty-four"},
            {"upperRoman", 1994, "MCMXCIV"}, {"lowerRoman", 4, "iv"},  {"upperRoman", 0, "0"},
            {"upperLetter", 27, "AA"},   {"lowerLetter", 53, "aaa"},  {"decimalZero", 7, "07"},
            {"decimalZero", 12, "12"},   {"none", 3, ""},              {"chicago", 1, "*"},
            {"chicago", 6, "\u2020\u2020"}, {"decimalEnclosedCircle", 3, "\u2462"}, {"decimalEnclosedCircle", 21, "\u3251"},
            {"decimalEnclosedParen", 2, "\u2475"}, {"decimalEnclosedFullstop", 20, "\u249B"},
            {"decimalFullWidth", 305, "\uFF13\uFF10\uFF15"}, {"ideographDigital", 10, "\u4E00\u3007"},
            {"decimal", 42, "42"},       {"hebrew2", 5, "5"}};
    for (const auto &c : cases) {
        QTest::addRow("%s %d", std::get<0>(c), std::get<1>(c)) << QString::fromLatin1(std::get<0>(c)) << std::get<1>(c)
                                                                << std::get<2>(c);
    }
}

void TestDocxTextExtractor::numberFormatsAsWordShowsThem()
{
    QFETCH(QString, format);
    QFETCH(int, value);
    QFETCH(QString, label);
    QCOMPARE(DocxNumbering::formatted(format, value), label);
}

void TestDocxTextExtractor::symbolFontsNeverGivePrivateUse_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Wingdings 2 ballot box with check") << QStringLiteral("Wingdings 2") << 0x52u << QStringLiteral("\u2611");
    QTest::newRow("Wingdings 2 from the private-use area") << QStringLiteral("wingdings 2") << 0xF054u << QStringLiteral("\u2612");
    QTest::newRow("Wingdings 3 triangle") << QStringLiteral("Wingdings 3") << 0xF075u << QStringLiteral("\u25B6");
    QTest::newRow("Zapf Dingbats check mark") << QStringLiteral("ZapfDingbats") << 0x33u << QStringLiteral("\u2713");
    QTest::newRow("Zapf Dingbats star") << QStringLiteral("ITC Zapf Dingbats") << 0x48u << QStringLiteral("\u2605");
    QTest::newRow("Zapf Dingbats circled one") << QStringLiteral("Zapf Dingbats") << 0xF0ACu << QStringLiteral("\u2460");
    QTest::newRow("Zapf Dingbats arrow") << QStringLiteral("Zapf Dingbats") << 0xD5u << QStringLiteral("\u2192");
    QTest::newRow("Zapf Dingbats last arrow") << QStringLiteral("Zapf Dingbats") << 0xFEu << QStringLiteral("\u27BE");
    QTest::newRow("Zapf Dingbats gap") << QStringLiteral("Zapf Dingbats") << 0xF0u << QStringLiteral("\uFFFD");
    QTest::newRow("Marlett close") << QStringLiteral("Marlett") << 0x72u << QStringLiteral("\U0001F5D9");
    QTest::newRow("Marlett without a character") << QStringLiteral("Marlett") << 0x7Au << QStringLiteral("\uFFFD");
    QTest::newRow("Bookshelf Symbol") << QStringLiteral("Bookshelf Symbol 7") << 0xF041u << QStringLiteral("\uFFFD");
    QTest::newRow("a plain font's private-use code") << QStringLiteral("Arial") << 0xF041u << QStringLiteral("\uFFFD");
    QTest::newRow("a plain font's letter") << QStringLiteral("Arial") << 0x41u << QStringLiteral("A");
}

// What the readers of every kind of document call: a symbol font's code as its character, and
// never, for any code of any of the fonts, a private-use code point.
void TestDocxTextExtractor::symbolFontsNeverGivePrivateUse()
{
    QFETCH(QString, font);
    QFETCH(uint, code);
    QFETCH(QString, shown);
    QCOMPARE(SymbolFonts::shownCharacter(font, code), shown);
    for (const char *name : {"Symbol", "Wingdings", "Wingdings 2", "Wingdings 3", "Webdings", "Zapf Dingbats", "Marlett",
                             "Bookshelf Symbol 7"}) {
        QVERIFY2(SymbolFonts::named(QString::fromLatin1(name)) != SymbolFonts::Font::None, name);
        for (uint c = 0x20; c <= 0xF0FF; c = c == 0xFF ? 0xF020 : c + 1) {
            const QVector<uint> characters = SymbolFonts::shownCharacter(QString::fromLatin1(name), c).toUcs4();
            QCOMPARE(characters.size(), 1);
            QVERIFY2(!SymbolFonts::isPrivateUse(characters.first()), qPrintable(QStringLiteral("%1 %2").arg(name).arg(c, 0, 16)));
        }
    }
}

void TestDocxTextExtractor::bulletsShowTheirCharacters_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Symbol bullet") << QStringLiteral("Symbol") << 0xF0B7u << QStringLiteral("\u2022");
    QTest::newRow("no font named") << QString() << 0xF0B7u << QStringLiteral("\u2022");
    QTest::newRow("a letter of a plain font") << QStringLiteral("Courier New") << uint('o') << QStringLiteral("o");
    QTest::newRow("Wingdings square") << QStringLiteral("Wingdings") << 0xF0A7u << QStringLiteral("\u25AA");
    QTest::newRow("Wingdings 2 check") << QStringLiteral("Wingdings 2") << 0xF050u << QStringLiteral("\U0001F5F8");
    QTest::newRow("nothing drawn") << QStringLiteral("Wingdings") << 0xF0FFu << QStringLiteral("\u2022");
}

// What the readers show for a list's bullet, which Word keeps at a symbol font's private-use code.
void TestDocxTextExtractor::bulletsShowTheirCharacters()
{
    QFETCH(QString, font);
    QFETCH(uint, code);
    QFETCH(QString, shown);
    QCOMPARE(SymbolFonts::shownBullet(font, code), shown);
}

void TestDocxTextExtractor::repeatedLabelTextIsBounded_data()
{
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<QByteArray>("unit");
    QTest::newRow("small") << 1000 << 12 << QByteArray("%1");
    QTest::newRow("large") << 1000000 << 2000 << QByteArray("%1");
    // Numbers that show as nothing make no label longer, however many of them there are.
    QTest::newRow("empty numbers") << 1000000 << 2000 << QByteArray("%2");
}

// A level's text of "%1" a million times, in a package of a few kilobytes: each label is cut
// at the longest label shown, so the text stays small.
void TestDocxTextExtractor::repeatedLabelTextIsBounded()
{
    QFETCH(int, repeats);
    QFETCH(int, paragraphs);
    QFETCH(QByteArray, unit);
    const QByteArray package = WordPackage::repeatedLabels(repeats, paragraphs, unit);
    QVERIFY2(package.size() < 16 * 1024, QByteArray::number(package.size()));
    QString expected;
    for (int number = 1; number <= paragraphs; ++number) {
        if (unit == "%1") {
            expected += QString::number(number).repeated(DocxNumbering::maximumLabelLength).left(DocxNumbering::maximumLabelLength)
                    + QLatin1Char('\t');
        }
        expected += QStringLiteral("x\n\n");
    }
    DOCXTextExtractor extractor(writeBytes(package));
    QCOMPARE(extractor.extract(), AnswerMarkup::wrapInPreWrapBody(expected));
    QVERIFY(extractor.refusalReason().isEmpty());
}

// The large case in a process of its own, whose peak memory the system counts.
void TestDocxTextExtractor::repeatedLabelTextStaysWithinMemory()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("repeatedLabelTextIsBounded:large")});
    QVERIFY(child.waitForStarted(30000));
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished(30000);
        QFAIL("the reading did not end");
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    rusage usage {};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // Kilobytes: the test process itself takes a few tens of megabytes.
    QVERIFY2(usage.ru_maxrss < 300 * 1024, QByteArray::number(qlonglong(usage.ru_maxrss)));
}

void TestDocxTextExtractor::textPastTheLimitIsRefused_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("reason");
    const int paragraphs = QuestionAnswer::maximumShownLength / DocxNumbering::maximumLabelLength + 1;
    QTest::newRow("labels") << WordPackage::repeatedLabels(1000, paragraphs)
                            << QStringLiteral("The document's text has more than the %1 characters a source's text can have")
                                       .arg(QLocale().toString(QuestionAnswer::maximumShownLength));
    // Entities would make a few bytes into any amount of text; Word never writes them.
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"" + QByteArray(4000, 'a')
            + "\">]><w:document " + WordPackage::wordNamespace + "><w:body><w:p><w:r><w:t>"
            + QByteArray("&a;").repeated(10000) + "</w:t></w:r></w:p></w:body></w:document>";
    QTest::newRow("entities") << WordPackage::package(entities)
                              << QStringLiteral("The document holds a document type declaration, which no Word document has");
}

void TestDocxTextExtractor::textPastTheLimitIsRefused()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, reason);
    DOCXTextExtractor extractor(writeBytes(package));
    QCOMPARE(extractor.extract(), QString());
    QCOMPARE(extractor.refusalReason(), reason);
    QCOMPARE(extractor.textTooLong(), reason.contains(QLocale().toString(QuestionAnswer::maximumShownLength)));
}

QTEST_MAIN(TestDocxTextExtractor)
#include "tst_docxtextextractor.moc"
