#include "answermarkup.h"
#include "questionanswer.h"
#include "rtftohtml.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void readsTextAndFormat_data();
    void readsTextAndFormat();
    void refusesWhatIsNotRtf_data();
    void refusesWhatIsNotRtf();
    void deepNestingDoesNotCrash();
    void tagLikeTextStaysText();

private:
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
}

void TestRtfReader::readsTextAndFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, content);
    QCOMPARE(rtfToHtml(write(rtf)), AnswerMarkup::wrapInPreWrapBody(content));
}

void TestRtfReader::refusesWhatIsNotRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain text") << QByteArray("hello");
    QTest::newRow("empty") << QByteArray();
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
