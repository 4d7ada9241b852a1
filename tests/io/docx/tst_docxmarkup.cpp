#include "docxmarkup.h"
#include "docxsourceexporter.h"

#include <QTest>

namespace {

QByteArray run(const QByteArray &properties, const QByteArray &text)
{
    return "<w:r>" + properties + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

const QByteArray lineBreak = "<w:r><w:br/></w:r>";
const QByteArray bold = "<w:rPr><w:b/></w:rPr>";
const QByteArray italic = "<w:rPr><w:i/></w:rPr>";
const QByteArray boldItalic = "<w:rPr><w:b/><w:i/></w:rPr>";
const QByteArray all = "<w:rPr><w:b/><w:i/><w:u w:val=\"single\"/></w:rPr>";

} // namespace

class TestDocxMarkup : public QObject
{
    Q_OBJECT

private slots:
    void formatText_data();
    void formatText();
    void stripInvalidXmlCharacters_data();
    void stripInvalidXmlCharacters();
    void escapeXmlEscapesForTextAndAttributes();
    void findNextMarkupTag_data();
    void findNextMarkupTag();
    void sourceFileName_data();
    void sourceFileName();
};

void TestDocxMarkup::formatText_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QByteArray>("lastRuns");

    QTest::newRow("crossed tags") << QStringList{QStringLiteral("<b><i>x</b>y</i>")}
                                  << run("", "") + run(bold, "") + run(boldItalic, "x") + run(italic, "y") + run("", "");
    QTest::newRow("tag left open formats the next call")
            << QStringList{QStringLiteral("a<u>"), QStringLiteral("b")}
            << run("<w:rPr><w:u w:val=\"single\"/></w:rPr>", "b");
    QTest::newRow("tags already on or off change nothing")
            << QStringList{QStringLiteral("<b><b>x</i></b></b>y")}
            << run("", "") + run(bold, "") + run(bold, "x") + run(bold, "") + run("", "") + run("", "y");
    QTest::newRow("all three in order") << QStringList{QStringLiteral("<u><i><b>x")}
                                        << run("", "") + run("<w:rPr><w:u w:val=\"single\"/></w:rPr>", "")
                                                   + run("<w:rPr><w:i/><w:u w:val=\"single\"/></w:rPr>", "")
                                                   + run(all, "x");
    QTest::newRow("upper-case tag is text") << QStringList{QStringLiteral("<B>x")} << run("", "&lt;B&gt;x");
    QTest::newRow("entities") << QStringList{QStringLiteral("a&b<c\"d>e")} << run("", "a&amp;b&lt;c&quot;d&gt;e");
    QTest::newRow("line feeds") << QStringList{QStringLiteral("a\nb\n")}
                                << run("", "a") + lineBreak + run("", "b") + lineBreak + run("", "");
    QTest::newRow("line break keeps formatting") << QStringList{QStringLiteral("<b>\n")}
                                                 << run("", "") + run(bold, "") + "<w:r>" + bold + "<w:br/></w:r>" + run(bold, "");
    QTest::newRow("tab kept as its element, form feed dropped")
            << QStringList{QStringLiteral("a\tb\fc\rd")}
            << QByteArray("<w:r><w:t xml:space=\"preserve\">a</w:t><w:tab/><w:t xml:space=\"preserve\">bcd</w:t></w:r>");
    QTest::newRow("nul and lone surrogates dropped")
            << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0xD800) + QStringLiteral("c")
                          + QChar(0xDC00)}
            << run("", "abc");
    QTest::newRow("emoji kept, non-characters dropped")
            << QStringList{QString::fromUtf16(u"\U0001F600\uFFFE\uFFFF]]>")}
            << run("", QString::fromUtf16(u"\U0001F600]]&gt;").toUtf8());
}

void TestDocxMarkup::formatText()
{
    QFETCH(QStringList, calls);
    QFETCH(QByteArray, lastRuns);

    DocxSourceExporter exporter(nullptr);
    QByteArray runs;
    for (const QString &text : calls)
        runs = exporter.formatText(text);
    QCOMPARE(runs, lastRuns);
}

void TestDocxMarkup::stripInvalidXmlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");

    QString controls;
    for (ushort c = 0; c < 0x20; ++c)
        controls += QChar(c);
    for (ushort c = 0x7F; c <= 0x9F; ++c)
        controls += QChar(c);
    QTest::newRow("every control") << QStringLiteral("a") + controls + QStringLiteral("b") << QStringLiteral("ab");
    QTest::newRow("non-characters") << QString::fromUtf16(u"x\uFFFEy\uFFFFz") << QStringLiteral("xyz");
    QTest::newRow("pair kept") << QString::fromUtf16(u"\U0001F600") << QString::fromUtf16(u"\U0001F600");
    QTest::newRow("high surrogate at the end") << QStringLiteral("a") + QChar(0xD83D) << QStringLiteral("a");
    QTest::newRow("low before high") << QString(QChar(0xDE00)) + QChar(0xD83D) + QStringLiteral("b")
                                     << QStringLiteral("b");
    QTest::newRow("ordinary text") << QString::fromUtf16(u"é ü \u00A0 \uFFFD") << QString::fromUtf16(u"é ü \u00A0 \uFFFD");
}

void TestDocxMarkup::stripInvalidXmlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(DocxMarkup::stripInvalidXmlCharacters(text), kept);
}

void TestDocxMarkup::escapeXmlEscapesForTextAndAttributes()
{
    QCOMPARE(DocxMarkup::escapeXml(QStringLiteral("A&B <c> \"d\" 'e'\t")),
             QByteArray("A&amp;B &lt;c&gt; &quot;d&quot; 'e'"));
    QCOMPARE(DocxMarkup::escapeXml(QString::fromUtf16(u"ß\u20AC")), QString::fromUtf16(u"ß\u20AC").toUtf8());
}

void TestDocxMarkup::findNextMarkupTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("tag");

    QTest::newRow("none") << QStringLiteral("a <p> <B>") << 0 << -1 << QString();
    QTest::newRow("earliest wins") << QStringLiteral("ab</u>\n<b>") << 0 << 2 << QStringLiteral("</u>");
    QTest::newRow("line feed") << QStringLiteral("ab</u>\n<b>") << 3 << 6 << QStringLiteral("\n");
    QTest::newRow("from a position") << QStringLiteral("<i>x<i>") << 1 << 4 << QStringLiteral("<i>");
    QTest::newRow("unclosed bracket") << QStringLiteral("<<b") << 0 << -1 << QString();
}

void TestDocxMarkup::findNextMarkupTag()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, position);
    QFETCH(QString, tag);

    const DocxMarkup::MarkupTag found = DocxMarkup::findNextMarkupTag(text, from);
    QCOMPARE(found.position, position);
    QCOMPARE(found.tag, tag);
}

void TestDocxMarkup::sourceFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain") << QStringLiteral("Interview 1") << QStringLiteral("12_Interview 1.docx");
    QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("12_a_b.docx");
    QTest::newRow("parent folder") << QStringLiteral("../x") << QStringLiteral("12_.._x.docx");
    QTest::newRow("every refused character") << QStringLiteral("\\/:*?\"<>|") << QStringLiteral("12__________.docx");
    QTest::newRow("controls") << QStringLiteral("a\tb\nc") + QChar(0x85) << QStringLiteral("12_a_b_c_.docx");
    QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xD800) << QStringLiteral("12_a_.docx");
    QTest::newRow("long title cut") << QString(200, QLatin1Char('x')) << QStringLiteral("12_%1.docx").arg(QString(75, QLatin1Char('x')));
    QTest::newRow("cut between a pair")
            << QString(74, QLatin1Char('x')) + QString::fromUtf16(u"\U0001F600") << QStringLiteral("12_%1.docx").arg(QString(74, QLatin1Char('x')));
}

void TestDocxMarkup::sourceFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QCOMPARE(DocxSourceExporter::sourceFileName(12, title), fileName);
}

QTEST_GUILESS_MAIN(TestDocxMarkup)
#include "tst_docxmarkup.moc"
