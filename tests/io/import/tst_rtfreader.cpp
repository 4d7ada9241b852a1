#include "answermarkup.h"
#include "questionanswer.h"
#include "rtftohtml.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELKARO_IMPORT_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document with each picture's hexadecimal data given as raw bytes after \binN instead,
// as some writers store pictures.
QByteArray withBinaryPictures(const QByteArray &rtf)
{
    static const QRegularExpression hexData(QStringLiteral("(\\\\(?:jpegblip|pngblip|wmetafile\\d+))\\s+([0-9a-f\\s]+)\\}"));
    QByteArray result;
    int from = 0;
    const QString text = QString::fromLatin1(rtf);
    QRegularExpressionMatchIterator matches = hexData.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QByteArray bytes = QByteArray::fromHex(match.captured(2).toLatin1());
        result += rtf.mid(from, match.capturedEnd(1) - from);
        result += "\\bin" + QByteArray::number(bytes.size()) + " " + bytes + "}";
        from = match.capturedEnd(0);
    }
    return result + rtf.mid(from);
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void readsTextAndFormat_data();
    void readsTextAndFormat();
    void readsDocumentsWrittenByWriter_data();
    void readsDocumentsWrittenByWriter();
    void readsEveryUnderline_data();
    void readsEveryUnderline();
    void refusesWhatIsNotRtf_data();
    void refusesWhatIsNotRtf();
    void deepNestingDoesNotCrash();
    void tagLikeTextStaysText();

private:
    static void addFontCodePageRows();
    static void addNestedTableRows();
    static void addDefinitionAndControlCharacterRows();

    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.rtf").arg(++m_files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestRtfReader::readsTextAndFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("content");

    QTest::newRow("text, format, characters")
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                          "{\\*\\generator Writer 1.0;}a{\\b b}\\par c\\'e9\\u8364?\\tab d}")
            << QString::fromUtf8("a<b>b</b>\nc\xC3\xA9\xE2\x82\xAC\td");
    QTest::newRow("code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'e9}") << QString::fromUtf8("\xD0\xB9");
    QTest::newRow("italic, underline, off again")
            << QByteArray("{\\rtf1 \\i x\\i0 y\\ul z\\ulnone w}") << QStringLiteral("<i>x</i>y<u>z</u>w");
    QTest::newRow("plain resets") << QByteArray("{\\rtf1 \\b\\i x\\plain y}") << QStringLiteral("<b><i>x</i></b>y");
    QTest::newRow("field shows its result")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} end}")
            << QStringLiteral("link end");
    QTest::newRow("symbols and escapes")
            << QByteArray("{\\rtf1 \\ldblquote a\\rdblquote\\emdash\\{\\}\\\\\\line b}")
            << QString::fromUtf8("\xE2\x80\x9C" "a" "\xE2\x80\x9D\xE2\x80\x94{}\\\nb");
    QTest::newRow("skip count") << QByteArray("{\\rtf1 \\uc2\\u20320\\'c4\\'e3x}") << QString::fromUtf8("\xE4\xBD\xA0x");
    QTest::newRow("pictures and info skipped")
            << QByteArray("{\\rtf1{\\info{\\title T}}{\\pict\\pngblip 89504e47}kept}") << QStringLiteral("kept");

    // Raw bytes: braces, backslashes and a zero byte in them are no RTF.
    QTest::newRow("\\bin picture bytes skipped")
            << QByteArray("{\\rtf1 a{\\pict\\jpegblip\\bin9 ") + QByteArray("}{\\b x\0\xff\\", 9) + "}b\\par c}"
            << QStringLiteral("ab\nc");
    QTest::newRow("\\bin outside a picture") << QByteArray("{\\rtf1 x\\bin3 }{\\y}") << QStringLiteral("xy");
    QTest::newRow("\\bin counts as one skipped character")
            << QByteArray("{\\rtf1 \\u8364\\bin2 abc}") << QString::fromUtf8("\xE2\x82\xAC" "c");
    QTest::newRow("\\bin beyond the end") << QByteArray("{\\rtf1 before\\bin2147483647 after}") << QStringLiteral("before");
    QTest::newRow("\\bin too large for any file")
            << QByteArray("{\\rtf1 before{\\pict\\bin99999999999 after}}") << QStringLiteral("before");
    QTest::newRow("\\bin without a count") << QByteArray("{\\rtf1 a\\bin b\\bin-4 c}") << QStringLiteral("abc");

    // Bytes in the code page of the current font's character set.
    const QByteArray fonts("{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}{\\f1\\fnil\\fcharset222 Thonburi;}"
                           "{\\f2\\froman\\fcharset161{\\*\\panose 02020603050405020304}Times New Roman Greek;}"
                           "{\\f3\\froman\\fcharset2 Symbol;}{\\f4\\fnil\\fcharset2 Wingdings;}"
                           "{\\f5\\fnil\\fcharset204 Arial Cyr;}{\\f6\\fnil\\fcharset128 MS Mincho;}"
                           "{\\f7\\fnil\\fcharset136 PMingLiU;}{\\f8\\fnil\\fcharset134 SimSun;}"
                           "{\\f9\\fnil\\fcharset129 Batang;}{\\f10\\fnil\\fcharset162 Arial Tur;}"
                           "{\\f11\\fnil\\fcharset177 David;}{\\f12\\fnil\\fcharset238 Arial CE;}"
                           "{\\f13\\fnil\\fcharset2 Webdings;}{\\f14\\fnil\\fcharset0\\cpg1251 Own;}}");
    const auto charsetDocument = [&fonts](const QByteArray &body) {
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + fonts + "\\f0 " + body + "}";
    };
    QTest::newRow("Thai font") << charsetDocument("Thai: \\f1 \\'ca\\'c7\\'d1\\'ca\\'b4\\'d5 \\f0 \\'e0")
                               << QString::fromUtf8("Thai: \xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94"
                                                    "\xE0\xB8\xB5 \xC3\xA0");
    QTest::newRow("Greek font in a group")
            << charsetDocument("{\\f2 \\'ca\\'e1\\'eb\\'e7\\'ec\\'dd\\'f1\\'e1} \\'e9")
            << QString::fromUtf8("\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xC3\xA9");
    QTest::newRow("Cyrillic, Turkish, Hebrew, Central European")
            << charsetDocument("\\f5 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f10 A\\'f0a\\'e7 \\f11 \\'f9\\'ec\\'e5\\'ed "
                               "\\f12 \\'a3\\'f3d\\'9f")
            << QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 A\xC4\x9F" "a\xC3\xA7 "
                                 "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xC5\x81\xC3\xB3" "d\xC5\xBA");
    QTest::newRow("lead and trail bytes together")
            << charsetDocument("\\f6 \\'93\\'fa\\'96\\'7b\\f7 \\'a4\\'a4\\'a4\\'e5\\f8 \\'d6\\'d0\\'ce\\'c4\\f9 \\'c7\\'d1\\'b1\\'b9")
            << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87"
                                 "\xED\x95\x9C\xEA\xB5\xAD");
    QTest::newRow("a font's own code page")
            << charsetDocument("\\f14 \\'cf\\'f0") << QString::fromUtf8("\xD0\x9F\xD1\x80");
    QTest::newRow("plain goes back to the default font")
            << charsetDocument("\\f5 \\'e9\\plain \\'e9") << QString::fromUtf8("\xD0\xB9\xC3\xA9");
    QTest::newRow("symbol fonts")
            << charsetDocument("{\\f3 a\\'b3b} {\\f3\\u61508\\'44} {\\f4 \\'fc\\'a7\\'fd} {\\f13 \\'61}")
            << QString::fromUtf8("\xCE\xB1\xE2\x89\xA5\xCE\xB2 \xCE\x94 \xE2\x9C\x93\xE2\x96\xAA\xE2\x98\x92 \xE2\x9C\x94");
    // Symbol's code F0 draws a picture with no Unicode character: never a private-use one.
    QTest::newRow("symbol code without a character")
            << charsetDocument("{\\f3 x\\'f0} {\\f3\\u61680\\'3f}")
            << QStringLiteral("\u03BE\uFFFD \uFFFD");
    QTest::newRow("a list's symbol bullet")
            << charsetDocument("{\\listtext\\pard\\plain\\f3\\fs20 \\'b7\\tab}Item")
            << QString::fromUtf8("\xE2\x80\xA2\tItem");
    QTest::newRow("font table without groups")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639 {\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
                          "\\f1\\fnil\\fcharset222 Thonburi;}\\f0 a \\f1 \\'ca\\f0 \\'e0}")
            << QString::fromUtf8("a \xE0\xB8\xAA\xC3\xA0");
    // Code pages whose characters take more than one byte are not read a byte at a time.
    QTest::newRow("UTF-8 code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg65001 caf\\'c3\\'a9 \\'e2\\'82\\'ac}") << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
    QTest::newRow("Japanese document code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}") << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC");
    QTest::newRow("Mac code page")
            << QByteArray("{\\rtf1\\mac\\deff0{\\fonttbl{\\f0\\fnil Times;}}\\f0 caf\\'8e \\'a5}")
            << QString::fromUtf8("caf\xC3\xA9 \xE2\x80\xA2");

    // Each nested cell closed by a tab, each nested row ended like a row; the text shown
    // instead of nested tables is not shown too.
    QTest::newRow("nested table")
            << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl Heart\\cell "
                          "\\pard\\intbl\\itap2 Coronararterie\\nestcell Calcium\\nestcell "
                          "{\\*\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}"
                          "{\\nonesttables\\par Coronararterie\\tab Calcium\\par}"
                          "\\pard\\intbl\\itap2 Aorta\\nestcell Valve\\nestcell "
                          "{\\*\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}{\\nonesttables\\par Aorta\\tab Valve}"
                          "\\pard\\intbl\\itap1 \\cell\\row\\pard after}")
            << QStringLiteral("Heart\tCoronararterie\tCalcium\t\nAorta\tValve\t\n\t\nafter");
    QTest::newRow("nested row properties in a skipped part")
            << QByteArray("{\\rtf1 a{\\header x\\nestcell{\\*\\nesttableprops\\nestrow}}b}") << QStringLiteral("ab");

    // Only the text a reader of the document sees, and all of it.
    const QString replacement(QChar(QChar::ReplacementCharacter));
    QTest::newRow("a zero byte and an older copy after the closing brace")
            << QByteArray("{\\rtf1\\ansi kept {\\b once}\\par}") + '\0' + "kept {\\b once}\\par}" + '\0'
            << QStringLiteral("kept <b>once</b>\n");
    QTest::newRow("a second document after the first")
            << QByteArray("{\\rtf1 first}\r\n{\\rtf1 second}") << QStringLiteral("first");
    QTest::newRow("a zero byte inside the text") << QByteArray("{\\rtf1 a") + '\0' + "b}" << QStringLiteral("ab");
    QTest::newRow("hidden text")
            << QByteArray("{\\rtf1 shown {\\v hidden }text\\v  more\\v0  end}") << QStringLiteral("shown text end");
    QTest::newRow("hidden characters, tabs and breaks")
            << QByteArray("{\\rtf1 a{\\v \\u8364?\\emdash\\tab\\line\\'e9\\~}b}") << QStringLiteral("ab");
    QTest::newRow("a hidden paragraph") << QByteArray("{\\rtf1 a\\par\\v gone\\par\\v0 b}") << QStringLiteral("a\nb");
    QTest::newRow("plain shows hidden text again") << QByteArray("{\\rtf1 \\v x\\plain y}") << QStringLiteral("y");
    QTest::newRow("footnote and endnote, as Word writes them")
            << QByteArray("{\\rtf1\\ansi\\fet2 Ouch.{\\cs16\\super \\chftn {\\footnote \\pard\\plain {\\cs16\\super \\chftn } "
                          "A tachyon walks into a {\\b bar}.\\par}} Really{\\super \\chftn {\\footnote \\ftnalt \\pard\\plain "
                          "{\\super \\chftn } Fin.\\par}}\\par}")
            << QStringLiteral("Ouch.[1] Really[2]\n\n[1] A tachyon walks into a <b>bar</b>.\n[2] Fin.");
    QTest::newRow("notes as LibreOffice writes them")
            << QByteArray("{\\rtf1\\ansi One{\\super\\chftn}{\\*\\footnote\\chftn\\pard\\plain\\tab First note.} "
                          "two{\\super\\chftn}{\\*\\footnote\\chftn\\pard\\plain Second\\par note.}}")
            << QStringLiteral("One[1] two[2]\n\n[1] First note.\n[2] Second\nnote.");
    QTest::newRow("endnotes numbered after every footnote")
            << QByteArray("{\\rtf1 A{\\chftn{\\footnote\\ftnalt\\chftn end}} B{\\chftn{\\footnote\\chftn foot}} "
                          "C{\\chftn{\\footnote\\chftn more}}\\par}")
            << QStringLiteral("A[3] B[1] C[2]\n\n[1] foot\n[2] more\n[3] end");
    QTest::newRow("an empty note keeps its number")
            << QByteArray("{\\rtf1 a{\\footnote \\pard\\plain {\\b  }\\par}b{\\footnote x}}")
            << QStringLiteral("a[1]b[2]\n\n[1]\n[2] x");
    QTest::newRow("a note the file cuts off") << QByteArray("{\\rtf1 a{\\footnote cut") << QStringLiteral("a[1]\n\n[1] cut");
    QTest::newRow("a note in hidden text or a header is left out")
            << QByteArray("{\\rtf1 {\\header h{\\footnote x}}a{\\v {\\footnote y}}b}") << QStringLiteral("ab");
    QTest::newRow("half a pair alone")
            << QByteArray("{\\rtf1 Unpaired hi \\u-10240? here}") << QStringLiteral("Unpaired hi %1 here").arg(replacement);
    QTest::newRow("half a pair alone, without a fallback character")
            << QByteArray("{\\rtf1\\uc0 hi \\u-10240  here}") << QStringLiteral("hi %1 here").arg(replacement);
    QTest::newRow("a whole pair, and the halves of none")
            << QByteArray("{\\rtf1 \\u-10179?\\u-8704? \\u-10179?\\u-10179?\\u-8704? \\u-8704?x \\u-10179?}")
            << QString::fromUtf8("\xF0\x9F\x98\x80 ") + replacement + QString::fromUtf8("\xF0\x9F\x98\x80 ") + replacement
                    + QStringLiteral("x ") + replacement;
    QTest::newRow("white space before the header")
            << QByteArray(" \t\r\n{\r\n\\rtf1\\ansi text}") << QStringLiteral("text");
    QTest::newRow("a space after the opening brace") << QByteArray("{ \\rtf1 text}") << QStringLiteral("text");
    QTest::newRow("a space before the font table")
            << QByteArray("{\\rtf1\\ansi{ \\fonttbl{\\f0\\fnil\\fcharset204 Arial Cyr;}}{ \\*\\generator W;}\\f0 \\'cf}")
            << QString::fromUtf8("\xD0\x9F");
    QTest::newRow("a space after a brace is text before a format")
            << QByteArray("{\\rtf1 a{ \\b b}{ c}}") << QStringLiteral("a <b>b</b> c");
    QTest::newRow("no text but tables, information and empty paragraphs")
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\info{\\title Empty}}\\pard\\plain \\par\\par }") + '\0'
            << QString();

    // Many formatted runs in one paragraph, the shape that used to take time in the square
    // of its length: every run is kept in its place.
    QByteArray runs("{\\rtf1\\ansi ");
    QString runsContent;
    QByteArray transcript("{\\rtf1\\ansi ");
    QString transcriptContent;
    for (int i = 0; i < 2000; ++i) {
        runs += "{\\b w" + QByteArray::number(i) + "} x ";
        runsContent += QStringLiteral("<b>w%1</b> x ").arg(i);
        transcript += "{\\b Speaker " + QByteArray::number(i % 3) + ":} said " + QByteArray::number(i) + "\\line\n";
        transcriptContent += QStringLiteral("<b>Speaker %1:</b> said %2\n").arg(i % 3).arg(i);
    }
    QTest::newRow("2,000 bold runs in one paragraph") << runs + "}" << runsContent;
    QTest::newRow("a bold speaker on every line") << transcript + "}" << transcriptContent;

    addFontCodePageRows();
    addNestedTableRows();
    addDefinitionAndControlCharacterRows();
}

void TestRtfReader::readsTextAndFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, content);
    QCOMPARE(rtfToHtml(write(rtf)), AnswerMarkup::wrapInPreWrapBody(content));
}

void TestRtfReader::readsDocumentsWrittenByWriter_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("content");

    const QString formatted = QString::fromUtf8(
            "Plain, <b>bold</b>, <i>italic</i>, <u>underlined</u> and <b><i>both</i></b>.\n"
            " \xE2\x80\xA2\tFirst point\n \xE2\x80\xA2\tSecond point\n 1.\tStep one\n 2.\tStep two\n"
            "Finding\tDetail\t\n"
            "Heart\tCoronararterie\tCalcium\t\nAorta\tValve\t\nChecked\t\n"
            "The end.\n");
    QTest::newRow("format, lists, nested table") << fixture(QStringLiteral("formatting.rtf")) << formatted;
    const QString afterPicture = QStringLiteral("The photograph below was taken at the clinic.\n\n"
                                                "After the picture, every <b>word</b> of this sentence must arrive.\n"
                                                "So must this last paragraph.\n");
    QTest::newRow("picture") << fixture(QStringLiteral("picture.rtf")) << afterPicture;
    const QByteArray binary = withBinaryPictures(fixture(QStringLiteral("picture.rtf")));
    QVERIFY(binary.contains("\\jpegblip\\bin989 "));
    QTest::newRow("picture as raw bytes") << binary << afterPicture;
    QTest::newRow("Greek and Thai")
            << fixture(QStringLiteral("charsets.rtf"))
            << QString::fromUtf8("Greek: \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
                                 "\xCF\x83\xCE\xB1\xCF\x82, \xCE\xB3\xCE\xB9\xCE\xB1\xCF\x84\xCF\x81\xCE\xAD.\n"
                                 "Thai: \xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"
                                 "\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A \xE0\xB8\x84\xE0\xB8\xB8"
                                 "\xE0\xB8\x93\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB8\xAD\n");
    QTest::newRow("symbol fonts")
            << fixture(QStringLiteral("symbols.rtf"))
            << QString::fromUtf8("Dose \xCE\xB1 rose by \xCE\x94\xE2\x89\xA5" "5 \xCE\xBC" "g.\n"
                                 "\xE2\x9C\x93 done \xE2\x9C\x97 open \xE2\x96\xAA item\n");
}

// Documents as LibreOffice Writer saves them (tests/data/import); each must come whole.
void TestRtfReader::readsDocumentsWrittenByWriter()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, content);
    QVERIFY(!rtf.isEmpty());
    QCOMPARE(rtfToHtml(write(rtf)), AnswerMarkup::wrapInPreWrapBody(content));
}

// The code page of the text is its font's: the document's only for fonts that name none (or
// the default set), a double-byte one only where the font's set is one.
void TestRtfReader::addFontCodePageRows()
{
    const QByteArray japaneseFonts("{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 MS Gothic;}"
                                   "{\\f2\\fnil Plain;}{\\f3\\fnil\\fcharset1 Default;}}");
    QTest::newRow("Western font in a Japanese document")
            << "{\\rtf1\\ansi\\ansicpg932\\deff0" + japaneseFonts + "\\f0 J\\'e4rvi \\f1 \\'93\\'fa\\'96\\'7b}"
            << QString::fromUtf8("J\xC3\xA4rvi \xE6\x97\xA5\xE6\x9C\xAC");
    QTest::newRow("the document's code page for a font without a set, or the default set")
            << "{\\rtf1\\ansi\\ansicpg932\\deff0" + japaneseFonts + "\\f2 \\'93\\'fa\\f3 \\'96\\'7b\\f0 \\'e4}"
            << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xC3\xA4");
    QTest::newRow("the default font in the Western set")
            << "{\\rtf1\\ansi\\ansicpg932\\deff0" + japaneseFonts + "J\\'e4rvi}" << QString::fromUtf8("J\xC3\xA4rvi");
    QTest::newRow("a Western font named for its script")
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial CE;}{\\f1\\fswiss Arial Cyr;}"
                          "{\\f2\\fswiss\\fcharset0 Arial CEO;}}\\f0 \\'a3\\'f3d\\'9f \\f1 \\'cf\\'f0 \\f2 \\'a3}")
            << QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9F\xD1\x80 \xC2\xA3");
    QTest::newRow("Mac Japanese")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639{\\fonttbl\\f0\\fnil\\fcharset78 HiraKakuProN-W3;"
                          "\\f1\\fswiss\\fcharset0 Helvetica;}\\f0 \\'83V\\'83\\'93\\'83Z\\'83T\\'81[\\'83o\\'81[ \\f1 caf\\'e9}")
            << QString::fromUtf8("\xE3\x82\xB7\xE3\x83\xB3\xE3\x82\xBB\xE3\x82\xB5\xE3\x83\xBC\xE3\x83\x90"
                                 "\xE3\x83\xBC caf\xC3\xA9");
    const QByteArray macFonts("{\\fonttbl{\\f0\\fnil\\fcharset77 Times;}{\\f1\\fnil\\fcharset89 Cyrillic;}"
                              "{\\f2\\fnil\\fcharset85 Greek;}{\\f3\\fnil\\fcharset88 Central;}{\\f4\\fnil\\fcharset86 Turkish;}"
                              "{\\f5\\fnil\\fcharset81 Big5;}{\\f6\\fnil\\fcharset80 GB;}{\\f7\\fnil\\fcharset79 Hangul;}}");
    QTest::newRow("Mac Roman, Cyrillic, Greek, Central European, Turkish")
            << "{\\rtf1\\mac\\deff0" + macFonts
                    + "\\f0 caf\\'8e \\f1 \\'8f\\'f0\\'e8\\'e2\\'e5\\'f2 \\f2 \\'e1 \\f3 \\'81 \\f4 \\'da}"
            << QString::fromUtf8("caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xCE\xB1 "
                                 "\xC4\x80 \xC4\x9E");
    QTest::newRow("Mac Chinese and Korean")
            << "{\\rtf1\\mac\\deff0" + macFonts + "\\f5 \\'a4\\'a4\\f6 \\'d6\\'d0\\f7 \\'c7\\'d1}"
            << QString::fromUtf8("\xE4\xB8\xAD\xE4\xB8\xAD\xED\x95\x9C");
}

// Cells of a table inside a table, at any depth and as each writer writes them, each closed
// by a tab and each row ended; the text a writer adds for readers without nested tables
// is not shown a second time.
void TestRtfReader::addNestedTableRows()
{
    QTest::newRow("cells and rows in groups")
            << QByteArray("{\\rtf1 \\trowd\\cellx5000\\pard\\intbl Names\\par\\pard\\intbl\\itap2 "
                          "{\\insrsid1 Anna\\nestcell{\\nonesttables\\par}}{\\insrsid1 Bert\\nestcell{\\nonesttables\\par}}"
                          "\\pard\\intbl\\itap2 {\\insrsid1 {\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}"
                          "{\\nonesttables\\par}}\\pard\\intbl\\itap1 {after\\cell}{\\trowd\\cellx5000\\row}\\pard end}")
            << QStringLiteral("Names\nAnna\tBert\t\nafter\t\nend");
    QTest::newRow("three levels deep")
            << QByteArray("{\\rtf1 \\trowd\\cellx5000\\pard\\intbl\\itap2 Two\\par"
                          "\\pard\\intbl\\itap3 Carla\\nestcell Dora\\nestcell"
                          "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}{\\nonesttables Carla Dora\\par}"
                          "\\pard\\intbl\\itap3 Emil\\nestcell Fritz\\nestcell"
                          "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}{\\nonesttables Emil Fritz\\par}"
                          "\\pard\\intbl\\itap2 Gerd\\nestcell{\\*\\nesttableprops\\trowd\\cellx4000\\nestrow}"
                          "{\\nonesttables Gerd\\par}\\pard\\intbl\\itap1 Outer\\cell\\row\\pard end}")
            << QStringLiteral("Two\nCarla\tDora\t\nEmil\tFritz\t\nGerd\t\nOuter\t\nend");
    // A writer that ends a nested row in the text, with no row properties around it.
    QTest::newRow("rows ended in the text")
            << QByteArray("{\\rtf1 \\itap1\\trowd\\cellx8640\\pard\\intbl\\itap1 \\\n"
                          "\\itap2\\trowd\\cellx4320\\cellx8640\\pard\\intbl\\itap2 Hana\\nestcell \\pard\\intbl\\itap2 Ivo\\nestcell "
                          "\\lastrow\\nestrow\\pard\\intbl\\itap1 \\cell \\lastrow\\row\\pard end}")
            << QStringLiteral("\nHana\tIvo\t\n\t\nend");
}

void TestRtfReader::readsEveryUnderline_data()
{
    QTest::addColumn<QByteArray>("word");
    for (const char *word : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhair", "ulhwave", "ulldash",
                             "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
                             "ulwave"})
        QTest::newRow(word) << QByteArray(word);
}

// Each kind of underline is underline, ended by \ulnone, by \ul0, by its own word with 0,
// and by the end of its group; the underline's colour alone is none.
void TestRtfReader::readsEveryUnderline()
{
    QFETCH(QByteArray, word);
    const QByteArray on = "\\" + word + " ";
    const QByteArray rtf = "{\\rtf1 a" + on + "b\\ulnone c" + on + "d\\ul0 e" + on + "f\\" + word + "0 g{" + on
            + "h}i\\ulc2 j}";
    QCOMPARE(rtfToHtml(write(rtf)), AnswerMarkup::wrapInPreWrapBody(QStringLiteral("a<u>b</u>c<u>d</u>e<u>f</u>g<u>h</u>ij")));
}

// Definitions wherever a writer leaves them, and characters below the space other than tabs
// and line ends, never reach the text; what a symbol font draws becomes the Unicode character
// it is, never a private-use one.
void TestRtfReader::addDefinitionAndControlCharacterRows()
{
    QTest::newRow("a list outside the list table")
            << QByteArray("{\\rtf1 a{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
                          "{\\levelnumbers\\'01;}}{\\listname List1382206859_1;}\\listid1}b}")
            << QStringLiteral("ab");
    QTest::newRow("an override, a level and older list definitions in the text")
            << QByteArray("{\\rtf1 a{\\listoverride\\listid1\\listoverridecount0\\ls1}b{\\listlevel{\\leveltext\\'01\\'b7;}}"
                          "c{\\pn\\pnlvlblt{\\pntxtb \\'b7}}d{\\pgdsctbl{\\pgdsc0 Default;}}e}")
            << QStringLiteral("abcde");
    QTest::newRow("index and contents entries") << QByteArray("{\\rtf1 a{\\xe {\\v entry}}b{\\tc heading}c}")
                                                << QStringLiteral("abc");
    QTest::newRow("a list's label as Word shows it")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}}{\\listtext\\pard\\plain\\f1 \\'b7\\tab}One\\par"
                          "{\\pntext 2.\\tab}Two}")
            << QString::fromUtf8("\xE2\x80\xA2\tOne\n2.\tTwo");
    QTest::newRow("control characters as bytes and as Unicode")
            << QByteArray("{\\rtf1 a\\'01\\'1fb\\u1?\\u31?c\\u9?d\\'09e\\u0?f\\u8?g") + "\x01\x1f" + "h}"
            << QStringLiteral("abc\td\tefgh");
    QTest::newRow("control characters in a symbol font")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}}\\f1 a\\'07b\\u61447?c}")
            << QString::fromUtf8("\xCE\xB1\xCE\xB2\xEF\xBF\xBD\xCF\x87");

    const QByteArray fonts("{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
                           "{\\f2\\fnil\\fcharset2 Wingdings;}{\\f3\\fnil\\fcharset2 Private Dingbats;}"
                           "{\\f4\\fnil\\fcharset0 Wingdings;}}");
    const auto symbolDocument = [&fonts](const QByteArray &body) { return "{\\rtf1\\ansi\\deff0" + fonts + body + "}"; };
    QTest::newRow("a list's bullet by its private-use code, without its font")
            << symbolDocument("{\\listtext\\pard\\plain\\u61623\\'b7\\tab}Item") << QString::fromUtf8("\xE2\x80\xA2\tItem");
    QTest::newRow("private-use codes in symbol fonts")
            << symbolDocument("{\\f1\\u61623\\'b7\\u61537\\'61} {\\f2\\u61692\\'fc\\u61607\\'a7}")
            << QString::fromUtf8("\xE2\x80\xA2\xCE\xB1 \xE2\x9C\x93\xE2\x96\xAA");
    QTest::newRow("a symbol font whatever set it names") << symbolDocument("\\f4 \\'fc") << QString::fromUtf8("\xE2\x9C\x93");
    QTest::newRow("a symbol font whose pictures are not known")
            << symbolDocument("\\f3 a b\\u61623\\'b7\\f0  c")
            << QString::fromUtf8("\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD c");
    // A character inserted from a symbol font, as Word writes it: a field whose result is
    // only the font's picture of the character.
    QTest::newRow("symbols inserted as fields")
            << symbolDocument("a{\\field{\\*\\fldinst SYMBOL 252 \\\\f \"Wingdings\" \\\\s 11}{\\fldrslt\\f2\\fs22}}"
                              "b{\\field\\fldedit{\\*\\fldinst {\\insrsid1  SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}}"
                              "{\\fldrslt {\\f1 \\'b7}}}c{\\field{\\*\\fldinst SYMBOL 61623 \\\\f \"Symbol\" \\\\u}{\\fldrslt }}"
                              "d{\\field{\\*\\fldinst SYMBOL 0xA9 \\\\f Arial}{\\fldrslt }}e{\\field{\\*\\fldinst SYMBOL 8364 \\\\u}{\\fldrslt }}"
                              "f{\\f1{\\field{\\*\\fldinst SYMBOL 97}{\\fldrslt }}}g{\\field{\\*\\fldinst SYMBOL 33089 \\\\j}{\\fldrslt }}")
            << QString::fromUtf8("a\xE2\x9C\x93" "b\xE2\x80\xA2" "c\xE2\x80\xA2" "d\xC2\xA9" "e\xE2\x82\xAC" "f\xCE\xB1" "g\xE3\x80\x81");
    QTest::newRow("other fields, and symbols where nothing is shown")
            << symbolDocument("a{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}b{\\v{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\"}"
                              "{\\fldrslt }}}c{\\header{\\field{\\*\\fldinst SYMBOL 183}{\\fldrslt }}}d"
                              "{\\field{\\*\\fldinst SYMBOL 0}{\\fldrslt x}}{\\field{\\*\\fldinst SYMBOL 9 \\\\u}{\\fldrslt }}")
            << QStringLiteral("a3bcdx\t");
    QTest::newRow("a private-use code without a character")
            << symbolDocument("\\u61440\\'3f\\f1\\u61567\\'3f") << QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD");
}

void TestRtfReader::refusesWhatIsNotRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain text") << QByteArray("hello");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("white space only") << QByteArray(" \r\n ");
    QTest::newRow("text before the brace") << QByteArray("x{\\rtf1 a}");
}

void TestRtfReader::refusesWhatIsNotRtf()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(rtfToHtml(write(bytes)), QString());
    QCOMPARE(rtfToHtml(m_dir.filePath(QStringLiteral("missing.rtf"))), QString());
}

void TestRtfReader::deepNestingDoesNotCrash()
{
    QByteArray rtf("{\\rtf1 ");
    rtf += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "after}";
    const QString html = rtfToHtml(write(rtf));
    QVERIFY(html.contains(QStringLiteral("after")));
    // Unbalanced closing braces are harmless too.
    QVERIFY(rtfToHtml(write("{\\rtf1 a}}}}b")).contains(QLatin1Char('a')));
}

// "<b>" written in a document is text, and the bold beside it stays bold.
void TestRtfReader::tagLikeTextStaysText()
{
    QCOMPARE(rtfToHtml(write("{\\rtf1 use <b> for {\\b bold}}")),
             AnswerMarkup::wrapInPreWrapBody(QStringLiteral("use <<u></u>b> for <b>bold</b>")));
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
