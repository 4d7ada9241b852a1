#include "compacttext.h"
#include "questionanswer.h"
#include "recenttexts.h"
#include "recordwriter.h"
#include "testdatabase.h"

#include <QTest>

namespace {

// Long enough to be compacted: short texts are kept as they are.
QString longText(const QString &piece)
{
    return piece.repeated(400 / piece.size() + 1);
}

QString fromUnits(std::initializer_list<ushort> units)
{
    QString text;
    for (const ushort unit : units)
        text.append(QChar(unit));
    return text;
}

const QString prefix = QStringLiteral("<body style=\"white-space: pre-wrap;\">\n");

} // namespace

class TestCompactText : public QObject
{
    Q_OBJECT

private slots:
    void init() { RecentTexts::instance().clear(); }
    void cleanupTestCase() { RecentTexts::instance().clear(); }

    void keepsEveryTextExactly_data();
    void keepsEveryTextExactly();
    void recentTextsDecodeOncePerTextAndStayBounded();
    void longAnswerReadFromFileKeepsItsPositions();
};

void TestCompactText::keepsEveryTextExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("compact");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("short") << QStringLiteral("short text") << false;
    QTest::newRow("plain ASCII") << longText(QStringLiteral("The interview went on. ")) << true;
    QTest::newRow("accents, quotes and dashes")
            << longText(QStringLiteral("Müller’s “Übergang” – déjà vu… ")) << true;
    QTest::newRow("characters outside the basic plane")
            << longText(QStringLiteral("a ") + fromUnits({0xd83d, 0xde00}) + QStringLiteral(" b ")) << true;
    QTest::newRow("zero characters") << longText(QStringLiteral("x") + QChar(0) + QStringLiteral("y")) << true;
    QTest::newRow("byte order mark inside")
            << longText(QStringLiteral("a mark ") + QChar(0xfeff) + QChar(0xfffe) + QChar(0xffff)) << true;
    // Decoding UTF-8 drops a leading byte order mark.
    QTest::newRow("leading byte order mark") << QChar(0xfeff) + longText(QStringLiteral("text ")) << false;
    // Encoding replaces surrogates outside a pair.
    QTest::newRow("lone high surrogate") << longText(QStringLiteral("ab")) + QChar(0xd800) << false;
    QTest::newRow("lone low surrogate") << QChar(0xdc00) + longText(QStringLiteral("ab")) << false;
    QTest::newRow("swapped pair") << longText(QStringLiteral("ab") + fromUnits({0xde00, 0xd83d})) << false;
    // Three bytes a character: UTF-8 would take more than the string.
    QTest::newRow("ideographs") << longText(QStringLiteral("漢字仮名交じり文")) << false;
}

void TestCompactText::keepsEveryTextExactly()
{
    QFETCH(QString, text);
    QFETCH(bool, compact);

    const CompactText kept(text);
    QCOMPARE(kept.isCompact(), compact);
    QCOMPARE(kept.length(), text.length());
    QCOMPARE(kept.isEmpty(), text.isEmpty());
    QCOMPARE(kept.toString(), text);
    QVERIFY(kept == text);
    QVERIFY(kept != text + QLatin1Char('.'));
    if (!text.isEmpty())
        QVERIFY(kept != QString(text).replace(text.size() / 2, 1, QChar(0x2603)));
    // Read again from the recent texts and after they have been dropped.
    QCOMPARE(kept.toString(), text);
    RecentTexts::instance().clear();
    QCOMPARE(kept.toString(), text);
    // Plain storage never compacts.
    QVERIFY(!CompactText(text, CompactText::Plain).isCompact());
    QCOMPARE(CompactText(text, CompactText::Plain).toString(), text);
}

void TestCompactText::recentTextsDecodeOncePerTextAndStayBounded()
{
    RecentTexts &texts = RecentTexts::instance();
    int decoded = 0;
    auto decoder = [&decoded](int size) {
        return [&decoded, size] {
            ++decoded;
            return QString(size, QLatin1Char('x'));
        };
    };
    QCOMPARE(texts.text(1, decoder(10)).size(), 10);
    QCOMPARE(texts.text(1, decoder(10)).size(), 10);
    QCOMPARE(decoded, 1);

    // Read in between, the first text stays while more than the entry limit pass through.
    for (quint64 serial = 2; serial < 2 + RecentTexts::entryLimit; ++serial) {
        texts.text(serial, decoder(10));
        texts.text(1, decoder(10));
    }
    QCOMPARE(decoded, 1 + RecentTexts::entryLimit);
    // The oldest of the others went.
    texts.text(2, decoder(10));
    QCOMPARE(decoded, 2 + RecentTexts::entryLimit);

    // Texts over the character limit push out the rest, but the one read last stays.
    decoded = 0;
    texts.text(1000, decoder(RecentTexts::characterLimit + 1));
    texts.text(1000, decoder(RecentTexts::characterLimit + 1));
    QCOMPARE(decoded, 1);
    texts.text(1, decoder(10));
    QCOMPARE(decoded, 2);
    texts.text(1000, decoder(RecentTexts::characterLimit + 1));
    QCOMPARE(decoded, 3);
}

void TestCompactText::longAnswerReadFromFileKeepsItsPositions()
{
    TestDatabase db;
    QVERIFY(db.createTable(QuestionAnswer::table()));
    const QString content = longText(QStringLiteral("Sie sagte: „<b>Ja</b>, <i>natürlich</i>“ – und ging. "));
    const QString text = prefix + content + QStringLiteral("\n</body>");
    QuestionAnswer written;
    written.setAnswerId(1);
    written.setSourceId(2);
    written.setQuestionId(3);
    written.setAnswer(text);
    QVERIFY(writeRecord(written, db.db()));

    const QList<QuestionAnswer> all = QuestionAnswer::findAll(db.db());
    QCOMPARE(all.size(), 1);
    const QuestionAnswer &read = all.first();
    QCOMPARE(read.answer(), text);
    QCOMPARE(read.answerLength(), text.length());
    QCOMPARE(read.fieldValue(int(QuestionAnswerField::Answer)).toString(), text);
    QCOMPARE(read.tagMap(), written.tagMap());
    QCOMPARE(read.bodyRange(), qMakePair(prefix.length(), 7));
    // Every tag and the wrapper's last line feed are out of the shown text.
    QString shown = content;
    shown.remove(QRegularExpression(answerTagPattern));
    QCOMPARE(read.shownLength(), shown.length());
    QCOMPARE(written.shownLength(), shown.length());

    // Positions and excerpts work on the kept text as on the text itself.
    const int from = read.plainToStoredOffset(shown.indexOf(QStringLiteral("natürlich")), true);
    const int to = read.plainToStoredOffset(shown.indexOf(QStringLiteral("natürlich")) + 9, false);
    QCOMPARE(text.mid(from, to - from), QStringLiteral("natürlich"));
    const QuestionAnswer part(read, from - 3, to + 4);
    QCOMPARE(part.answer(), QStringLiteral("<i>natürlich</i>"));
    QCOMPARE(part.offset(), from - 3);
    QCOMPARE(part.shownLength(), 9);

    // An unchanged text keeps the record's block; a changed one is written as changed.
    QuestionAnswer changed = read;
    changed.setAnswer(text);
    QCOMPARE(changed.answer(), text);
    changed.setAnswer(text + QStringLiteral(" Ende."));
    QVERIFY(writeRecord(changed, db.db()));
    QCOMPARE(db.column(QStringLiteral("SELECT answer FROM tbl_question_answer")), QVariantList{text + " Ende."});
    QCOMPARE(read.answer(), text);
}

QTEST_GUILESS_MAIN(TestCompactText)
#include "tst_compacttext.moc"
