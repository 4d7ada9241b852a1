#include "answermarkup.h"
#include "answermarkuploader.h"
#include "questionanswer.h"

#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace {

// "text" per fragment, with "/b", "/i", "/u" for its formatting, joined by "|".
QString fragments(const QTextDocument &document)
{
    QStringList parts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString part = fragment.text();
            if (format.fontWeight() > QFont::Normal)
                part += QStringLiteral("/b");
            if (format.fontItalic())
                part += QStringLiteral("/i");
            if (format.fontUnderline())
                part += QStringLiteral("/u");
            parts.append(part);
        }
    }
    return parts.join(QLatin1Char('|'));
}

// The format of the character at the position.
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QuestionAnswer answerWith(const QString &markup)
{
    QuestionAnswer answer;
    answer.setAnswer(markup);
    return answer;
}

// A text as earlier builds stored a plain text that holds tag-like characters.
QString earlierPlainForm(const QString &text)
{
    return QuestionAnswer::plainTextPrefix() + text + QStringLiteral("\n</body>");
}

// A reader that knows the stored markup's rules and nothing of this program: the body
// wrapper around the content, the six formatting tags, and every other character as it
// stands. It drops each tag it meets, left to right.
QString markupRulesReader(const QString &stored)
{
    const QString prefix = QStringLiteral("<body style=\"white-space: pre-wrap;\">\n");
    const QString suffix = QStringLiteral("\n</body>");
    QString content = stored;
    if (content.startsWith(prefix) && content.endsWith(suffix) && content.length() >= prefix.length() + suffix.length())
        content = content.mid(prefix.length(), content.length() - prefix.length() - suffix.length());
    static const QStringList tags{QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("<i>"),
                                  QStringLiteral("</i>"), QStringLiteral("<u>"), QStringLiteral("</u>")};
    QString text;
    for (int i = 0; i < content.length();) {
        const auto tag = std::find_if(tags.cbegin(), tags.cend(),
                                      [&](const QString &t) { return content.midRef(i).startsWith(t); });
        if (tag != tags.cend()) {
            i += tag->length();
            continue;
        }
        text += content.at(i++);
    }
    return text;
}

} // namespace

class TestAnswerMarkupLoader : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void replacesContentOutsideTheUndoHistory();
    void lineBreaksKeepPositions();
    void piecesShowTheWholeTextAtItsPositions_data();
    void piecesShowTheWholeTextAtItsPositions();
    void piecesAreCutBetweenWholeCharacters_data();
    void piecesAreCutBetweenWholeCharacters();
    void formattingStaysBesideTagLikeText_data();
    void formattingStaysBesideTagLikeText();
    void plainTextReadsByTheMarkupRules_data();
    void plainTextReadsByTheMarkupRules();
};

void TestAnswerMarkupLoader::load_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fragments");
    QTest::addColumn<QString>("written");

    const auto wrap = AnswerMarkup::wrapInPreWrapBody;
    QTest::newRow("bold run") << wrap("a<b>b</b>") << "ab"
                              << "a|b/b" << wrap("a<b>b</b>");
    QTest::newRow("all three") << wrap("<b><i><u>x</u></i></b>") << "x"
                               << "x/b/i/u" << wrap("<b><i><u>x</u></i></b>");
    QTest::newRow("nested repeat stays open") << wrap("<b><b>x</b>y</b>z") << "xyz"
                                              << "xy/b|z" << wrap("<b>xy</b>z");
    QTest::newRow("without the template") << "plain <i>text</i>" << "plain text"
                                          << "plain |text/i" << wrap("plain <i>text</i>");
    QTest::newRow("stray closers") << wrap("</u>x</i>") << "x" << "x" << wrap("x");
    QTest::newRow("unclosed tag") << wrap("a<u>b") << "ab" << "a|b/u" << wrap("a<u>b</u>");
    QTest::newRow("body tag inside") << wrap("a<body>b") << "ab" << "ab" << wrap("ab");
    QTest::newRow("other markup is text") << wrap("<B>x</B><p>&lt;") << "<B>x</B><p>&lt;"
                                          << "<B>x</B><p>&lt;" << wrap("<B>x</B><p>&lt;");
    QTest::newRow("template line breaks only once") << wrap("\nx\n") << "\nx\n"
                                                    << "x" << wrap("\nx\n");
    QTest::newRow("empty") << wrap(QString()) << "" << "" << wrap(QString());

    // A plain text keeps every character, also those the markup would read as tags.
    const auto plain = [](const char *text) { return QuestionAnswer::storedPlainText(QString::fromUtf8(text)); };
    QTest::newRow("plain: subtitle italics") << plain("<i>Hello</i> there") << "<i>Hello</i> there"
                                             << "<i>Hello</i> there" << plain("<i>Hello</i> there");
    QTest::newRow("plain: a tag named") << plain("use <b> for bold") << "use <b> for bold"
                                        << "use <b> for bold" << plain("use <b> for bold");
    QTest::newRow("plain: body-like words") << plain("her <body temperature>\nrose") << "her <body temperature>\nrose"
                                            << "her <body temperature>|rose" << plain("her <body temperature>\nrose");
    QTest::newRow("plain: ends with a closing body tag") << plain("x</body>") << "x</body>"
                                                         << "x</body>" << plain("x</body>");
    QTest::newRow("plain: the markup prefix itself") << plain("<body style=\"white-space: pre-wrap;\">\n<b>x</b>")
                                                     << "<body style=\"white-space: pre-wrap;\">\n<b>x</b>"
                                                     << "<body style=\"white-space: pre-wrap;\">|<b>x</b>"
                                                     << plain("<body style=\"white-space: pre-wrap;\">\n<b>x</b>");
    // A "<" kept from starting a tag by the pair after it (as imports and the editor write it).
    QTest::newRow("kept: a tag named beside bold") << wrap("use <<u></u>b> for <b>bold</b>") << "use <b> for bold"
                                                   << "use <b> for |bold/b" << wrap("use <<u></u>b> for <b>bold</b>");
    QTest::newRow("kept: inside bold and italic") << wrap("<b><i>x <</i><i>i> y</i></b>") << "x <i> y"
                                                  << "x <i> y/b/i" << wrap("<b><i>x <</i><i>i> y</i></b>");
    QTest::newRow("kept: body-like words") << wrap("her <<u></u>body temperature> <i>rose</i>")
                                           << "her <body temperature> rose" << "her <body temperature> |rose/i"
                                           << wrap("her <<u></u>body temperature> <i>rose</i>");
    QTest::newRow("plain: nothing tag-like stays as it is") << plain("a < b & c") << "a < b & c"
                                                            << "a < b & c" << wrap("a < b & c");
    // Stored by earlier builds inside the plain-text body: read as the same text, written
    // back in today's form.
    const auto earlier = [](const char *text) { return earlierPlainForm(QString::fromUtf8(text)); };
    QTest::newRow("earlier plain: subtitle italics") << earlier("<i>Hello</i> there") << "<i>Hello</i> there"
                                                     << "<i>Hello</i> there" << plain("<i>Hello</i> there");
    QTest::newRow("earlier plain: body-like words") << earlier("her <body temperature>\nrose")
                                                    << "her <body temperature>\nrose" << "her <body temperature>|rose"
                                                    << plain("her <body temperature>\nrose");
    QTest::newRow("earlier plain: ends with a closing body tag") << earlier("x</body>") << "x</body>" << "x</body>"
                                                                 << plain("x</body>");
}

void TestAnswerMarkupLoader::load()
{
    QFETCH(QString, markup);
    QFETCH(QString, shown);
    QFETCH(QString, fragments);
    QFETCH(QString, written);

    QTextDocument document;
    AnswerMarkupLoader::load(&document, markup);
    QCOMPARE(document.toPlainText(), shown);
    QCOMPARE(AnswerMarkupLoader::shownText(markup), shown);
    QCOMPARE(::fragments(document), fragments);
    QCOMPARE(AnswerMarkup::storedForm(&document), written);
    QCOMPARE(AnswerMarkup::contentText(written), shown);

    // Each shown character is the one the record's tag map puts at that text position.
    const QuestionAnswer record = answerWith(markup);
    QCOMPARE(record.shownLength(), shown.length());
    for (int position = 0; position < shown.length(); ++position)
        QCOMPARE(record.answer().at(record.plainToStoredOffset(position, true)), shown.at(position));
}

void TestAnswerMarkupLoader::replacesContentOutsideTheUndoHistory()
{
    QTextDocument document;
    document.setHtml(QStringLiteral("<p><b>old</b> text</p>"));
    AnswerMarkupLoader::load(&document, AnswerMarkup::wrapInPreWrapBody(QStringLiteral("new")));
    QCOMPARE(document.toPlainText(), QStringLiteral("new"));
    QCOMPARE(fragments(document), QStringLiteral("new"));
    QCOMPARE(document.availableUndoSteps(), 0);
    QVERIFY(document.isUndoRedoEnabled());
}

void TestAnswerMarkupLoader::lineBreaksKeepPositions()
{
    // Every stored character is one document position, whatever kind of line break it is.
    const QString content = QStringLiteral("a\r\nb\rc") + QChar(0x2029) + QStringLiteral("d");
    QTextDocument document;
    AnswerMarkupLoader::load(&document, AnswerMarkup::wrapInPreWrapBody(content));
    QCOMPARE(document.toPlainText(), QStringLiteral("a\n\nb\nc\nd"));
    QCOMPARE(document.characterCount() - 1, content.length());
    QCOMPARE(AnswerMarkupLoader::shownText(content), document.toPlainText());
}

QTEST_MAIN(TestAnswerMarkupLoader)
void TestAnswerMarkupLoader::piecesShowTheWholeTextAtItsPositions_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("pieces");
    QString paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs += QStringLiteral("Paragraph %1 has a few words in it.\n").arg(i);
    QString oneLine;
    for (int i = 0; i < 400; ++i)
        oneLine += QStringLiteral("word%1 ").arg(i);
    QTest::newRow("short") << QStringLiteral("a <b>short</b> text") << 1;
    QTest::newRow("paragraphs in the body") << QuestionAnswer::bodyPrefix() + paragraphs + QStringLiteral("\n</body>")
                                            << 8;
    QTest::newRow("one line") << oneLine << 10;
    QTest::newRow("no space") << QString(1000, QLatin1Char('x')) << 3;
    // One character before the emoji puts every even position between an emoji's halves.
    QTest::newRow("emoji without spaces") << QStringLiteral("x") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(500) << 3;
    QTest::newRow("emoji without spaces, bold")
            << QStringLiteral("<b>x") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(500) + QStringLiteral("</b>") << 3;
    QTest::newRow("plain text emoji without spaces")
            << QuestionAnswer::storedPlainText(QStringLiteral("x") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(500))
            << 3;
    // An accent written after its letter stays with it.
    QTest::newRow("accents without spaces") << QStringLiteral("x") + QString::fromUtf8("e\xCC\x81").repeated(500) << 5;
    QTest::newRow("bold across cuts") << QStringLiteral("plain <b>") + oneLine + QStringLiteral("</b><i>end</i>") << 10;
    // Nothing in a plain text is a tag, so nothing in it is reopened or kept from a cut.
    QTest::newRow("plain text with tag-like words")
            << QuestionAnswer::storedPlainText(QStringLiteral("<i>subtitle</i> <b> ") + oneLine) << 10;
    QTest::newRow("earlier plain text with tag-like words")
            << earlierPlainForm(QStringLiteral("<i>subtitle</i> <b> ") + oneLine) << 10;
    QTest::newRow("earlier plain text emoji without spaces")
            << earlierPlainForm(QStringLiteral("<b>x") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(500)) << 3;
}

// Cut every ~300 characters: the pieces' shown texts follow one another into the whole
// answer's, each starting at the shown position its stored offset maps to, with the
// formatting of the whole.
void TestAnswerMarkupLoader::piecesShowTheWholeTextAtItsPositions()
{
    QFETCH(QString, markup);
    QFETCH(int, pieces);
    const QList<AnswerMarkupLoader::Piece> cut = AnswerMarkupLoader::pieces(markup, 300);
    QVERIFY(qAbs(cut.size() - pieces) <= 2);
    const QuestionAnswer whole = answerWith(markup);
    QTextDocument wholeDocument;
    AnswerMarkupLoader::load(&wholeDocument, markup);
    // A view reads a later piece of a plain text as plain, as it knows from the stored answer.
    const auto form = whole.isPlainText() ? AnswerMarkupLoader::Form::PlainText : AnswerMarkupLoader::Form::AsStored;
    QString joined;
    for (const AnswerMarkupLoader::Piece &piece : cut) {
        const QString shown = AnswerMarkupLoader::shownText(piece.markup, AnswerMarkupLoader::Marks::StoredTags, form);
        QVERIFY(!shown.trimmed().isEmpty());
        // Every character whole: none begins or ends a piece with half of it.
        QVERIFY2(!shown.front().isLowSurrogate() && !shown.front().isMark(), qPrintable(QString::number(joined.length())));
        QVERIFY2(!shown.back().isHighSurrogate(), qPrintable(QString::number(joined.length())));
        QCOMPARE(whole.storedToPlainOffset(piece.storedOffset), joined.length());
        QTextDocument document;
        AnswerMarkupLoader::load(&document, piece.markup, AnswerMarkupLoader::Marks::StoredTags, form);
        for (int i = 0; i < shown.length(); i += 37) {
            if (shown.at(i) == QLatin1Char('\n'))
                continue;
            const QTextCharFormat inPiece = formatAt(&document, i);
            const QTextCharFormat inWhole = formatAt(&wholeDocument, joined.length() + i);
            QCOMPARE(inPiece.fontWeight(), inWhole.fontWeight());
            QCOMPARE(inPiece.fontItalic(), inWhole.fontItalic());
        }
        joined += shown;
    }
    QCOMPARE(joined, AnswerMarkupLoader::shownText(markup));
}

// Characters that are several code points: flags (two regional indicators), joined emoji,
// skin tones, accents and variation selectors, in long runs without spaces or with spaces
// that an accent follows. However the run lines up with the cuts (the leading letters move
// it), every cut falls where a reader sees one character end, in stored and in plain text.
void TestAnswerMarkupLoader::piecesAreCutBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("markup");
    const QString flags = QString::fromUtf8("🇫🇷🇩🇪🇯🇵");
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
    const QString rainbowFlag = QString::fromUtf8("🏳️‍🌈");
    const QString skinTones = QString::fromUtf8("👍🏽👋🏿");
    const QString accents = QString::fromUtf8("a\u0301\u0328e\u0302");
    const QString keycapHeart = QString::fromUtf8("1\uFE0F\u20E3\u2764\uFE0F");
    const QString spaceAccent = QString::fromUtf8("o \u0301 \u0308");
    const QString scotland = QString::fromUtf8("🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F");
    const struct {
        const char *name;
        QString run;
    } runs[] = {{"flags", flags},         {"family", family},           {"rainbow flag", rainbowFlag},
                {"skin tones", skinTones}, {"accents", accents},         {"keycap and heart", keycapHeart},
                {"accents after spaces", spaceAccent}, {"subdivision flag", scotland}};
    for (const auto &run : runs) {
        for (int lead = 0; lead < 4; ++lead) {
            const QString text = QString(lead, QLatin1Char('x')) + run.run.repeated(1200 / run.run.size());
            QTest::addRow("%s, %d before", run.name, lead) << text;
            QTest::addRow("%s, %d before, bold", run.name, lead)
                    << QuestionAnswer::bodyPrefix() + QStringLiteral("<b>") + text + QStringLiteral("</b>\n</body>");
            QTest::addRow("%s, %d before, plain text", run.name, lead) << QuestionAnswer::storedPlainText(text);
        }
    }
    // A flag after a line break or a space still has both of its halves.
    QTest::newRow("flags after line breaks") << (flags + QLatin1Char('\n')).repeated(150);
    QTest::newRow("flags after spaces") << (QStringLiteral("x ") + flags).repeated(150);
}

void TestAnswerMarkupLoader::piecesAreCutBetweenWholeCharacters()
{
    QFETCH(QString, markup);
    const QList<AnswerMarkupLoader::Piece> cut = AnswerMarkupLoader::pieces(markup, 40);
    QVERIFY2(cut.size() > 10, qPrintable(QString::number(cut.size())));
    // Read from the start, the boundary finder pairs every flag as a reader does.
    QTextBoundaryFinder whole(QTextBoundaryFinder::Grapheme, markup);
    for (const AnswerMarkupLoader::Piece &piece : cut) {
        whole.setPosition(piece.storedOffset);
        QVERIFY2(whole.isAtBoundary(), qPrintable(QStringLiteral("cut at %1: %2|%3")
                                                          .arg(piece.storedOffset)
                                                          .arg(markup.mid(piece.storedOffset - 6, 6),
                                                               markup.mid(piece.storedOffset, 6))));
    }
    const auto form = QuestionAnswer::isPlainText(markup) ? AnswerMarkupLoader::Form::PlainText
                                                          : AnswerMarkupLoader::Form::AsStored;
    QString shown;
    for (const AnswerMarkupLoader::Piece &piece : cut)
        shown += AnswerMarkupLoader::shownText(piece.markup, AnswerMarkupLoader::Marks::StoredTags, form);
    QCOMPARE(shown, AnswerMarkupLoader::shownText(markup));
}

// A document as the answer editor or the RTF reader leaves it: runs of text, some formatted.
// Its stored form keeps every character and every format, and reads back into the same.
void TestAnswerMarkupLoader::formattingStaysBesideTagLikeText_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("stored");

    // Each run is "format:text", the format a combination of b, i and u, or nothing.
    const auto wrap = AnswerMarkup::wrapInPreWrapBody;
    QTest::newRow("a tag named beside bold") << QStringList{":use <b> for ", "b:bold"}
                                             << wrap("use <<u></u>b> for <b>bold</b>");
    QTest::newRow("a tag named in bold") << QStringList{"b:<i>", ": x"} << wrap("<b><</b><b>i></b> x");
    QTest::newRow("a closing tag in every format") << QStringList{"biu:a </u> b"}
                                                   << wrap("<b><i><u>a <</u><u>/u> b</u></i></b>");
    QTest::newRow("a body tag made by the formatting") << QStringList{":<body", "b:x", ":>"}
                                                       << wrap("<<u></u>body<b>x</b>>");
    QTest::newRow("a < b is no tag") << QStringList{":a < b ", "i:c"} << wrap("a < b <i>c</i>");
    QTest::newRow("twice in a row") << QStringList{":<<b>>", "u:!"} << wrap("<<<u></u>b>><u>!</u>");
    // Nothing to keep but the characters: stored as a plain-text import stores the text.
    QTest::newRow("no formatting") << QStringList{":say <i>hi</i>"}
                                   << QuestionAnswer::storedPlainText(QStringLiteral("say <i>hi</i>"));
    QTest::newRow("no formatting, a body tag begun") << QStringList{":measured <body heat and temperature"}
                                                     << wrap("measured <<u></u>body heat and temperature");
    QTest::newRow("a body tag begun beside bold") << QStringList{":<body x ", "b:y"}
                                                  << wrap("<<u></u>body x <b>y</b>");
    QTest::newRow("a closing body tag begun at the end") << QStringList{"i:z", ": </body"}
                                                         << wrap("<i>z</i> <<u></u>/body");
}

// A plain text (a .txt file, the clipboard, a document without formatting) is stored so that
// a reader following only the stored markup's rules shows it exactly, as this program's
// readers do; answers stored in the earlier plain-text form still read exactly.
void TestAnswerMarkupLoader::plainTextReadsByTheMarkupRules_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("a tag named") << QStringLiteral("only <b> literal");
    QTest::newRow("subtitle italics") << QStringLiteral("<i>Hello</i> there");
    QTest::newRow("every tag") << QStringLiteral("<b></b><i></i><u></u>");
    QTest::newRow("the empty pair itself") << QStringLiteral("a <<u></u>b> c");
    QTest::newRow("body-like words") << QStringLiteral("her <body temperature>\nrose");
    QTest::newRow("a body tag begun") << QStringLiteral("measured <body heat and temperature");
    QTest::newRow("a closing body tag") << QStringLiteral("x</body>");
    QTest::newRow("a closing body tag begun at the end") << QStringLiteral("x </body");
    QTest::newRow("the markup's prefix") << QStringLiteral("<body style=\"white-space: pre-wrap;\">\n<b>x</b>\n</body>");
    QTest::newRow("the earlier plain prefix") << QuestionAnswer::plainTextPrefix() + QStringLiteral("y");
    QTest::newRow("twice in a row") << QStringLiteral("<<b>><</i>>");
    QTest::newRow("capitals are no tags") << QStringLiteral("<B>x</B> <BODY>");
    QTest::newRow("nothing tag-like") << QStringLiteral("a < b & c > d");
    QTest::newRow("a lone < at the end") << QStringLiteral("x <");
    QTest::newRow("lines") << QStringLiteral("<u>\n</u>\n<b");
}

void TestAnswerMarkupLoader::plainTextReadsByTheMarkupRules()
{
    QFETCH(QString, text);
    const QString stored = QuestionAnswer::storedPlainText(text);
    QVERIFY(!QuestionAnswer::isPlainText(stored));
    QCOMPARE(markupRulesReader(stored), text);
    // Today's form, and the earlier form of the same text, read as the text; the editor
    // writes either back in today's form.
    for (const QString &form : {stored, earlierPlainForm(text)}) {
        QCOMPARE(AnswerMarkupLoader::shownText(form), text);
        QCOMPARE(AnswerMarkup::contentText(form), text);
        QCOMPARE(answerWith(form).shownLength(), text.length());
        QTextDocument document;
        AnswerMarkupLoader::load(&document, form);
        QCOMPARE(document.toPlainText(), text);
        QCOMPARE(AnswerMarkup::storedForm(&document), AnswerMarkup::wrapInPreWrapBody(AnswerMarkup::stripPreWrapBody(stored)));
        QCOMPARE(markupRulesReader(AnswerMarkup::storedForm(&document)), text);
    }
}

void TestAnswerMarkupLoader::formattingStaysBesideTagLikeText()
{
    QFETCH(QStringList, runs);
    QFETCH(QString, stored);

    QTextDocument document;
    QTextCursor cursor(&document);
    for (const QString &run : qAsConst(runs)) {
        const QString format = run.section(QLatin1Char(':'), 0, 0);
        QTextCharFormat charFormat;
        charFormat.setFontWeight(format.contains(QLatin1Char('b')) ? QFont::Bold : QFont::Normal);
        charFormat.setFontItalic(format.contains(QLatin1Char('i')));
        charFormat.setFontUnderline(format.contains(QLatin1Char('u')));
        cursor.insertText(run.section(QLatin1Char(':'), 1), charFormat);
    }
    QCOMPARE(AnswerMarkup::storedForm(&document), stored);

    QTextDocument reread;
    AnswerMarkupLoader::load(&reread, stored);
    QCOMPARE(reread.toPlainText(), document.toPlainText());
    QCOMPARE(fragments(reread), fragments(document));
    QCOMPARE(AnswerMarkup::storedForm(&reread), stored);
    QCOMPARE(AnswerMarkup::contentText(stored), document.toPlainText());
    const QuestionAnswer record = answerWith(stored);
    QCOMPARE(record.shownLength(), document.toPlainText().length());
}

#include "tst_answermarkuploader.moc"
