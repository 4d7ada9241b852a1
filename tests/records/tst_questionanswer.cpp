/*
 * Checks QuestionAnswer, an answer record whose text is markup. The tests cover its map of
 * recognised tags, the conversion between stored positions and displayed text positions, the body
 * range, excerpts, line-break normalising, and saving and reading with and without enciphering.
 * answerA is the worked example: its 64 stored characters are prefix (0..37), "Hello " (38..43),
 * <b> (44..46), "World" (47..51), </b> (52..55), a line break (56) and </body> (57..63), and they
 * display as text positions 0..11. Enciphering runs either through FakeProject, installed as the
 * current AnswerContext by InstalledContext, or through a ToyCipher passed straight to findAll.
 */
#include "answercontext.h"
#include "messagecapture.h"
#include "questionanswer.h"
#include "recordmetatypes.h"
#include "recordwriter.h"
#include "testdatabase.h"
#include "textcipher.h"

#include <QMetaProperty>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using TagMap = QuestionAnswer::TagMap;

namespace {

// The recognised prefix is the body tag together with its line break, 38 characters long.
const QString prefix = QStringLiteral("<body style=\"white-space: pre-wrap;\">\n");
// The worked example: 64 characters, displayed as "Hello World\n".
const QString answerA = prefix + QStringLiteral("Hello <b>World</b>") + QStringLiteral("\n</body>");

// Applied twice it gives back the original text, which is what lets ToyCipher decipher its own
// output.
QString reversed(QString text)
{
    std::reverse(text.begin(), text.end());
    return text;
}

// A reversible stand-in for the project's cipher: the text form is '~' and the reversed
// text, the raw form the byte 0x03 and the reversed text's UTF-8.
class ToyCipher : public TextCipher
{
public:
    explicit ToyCipher(bool keySet = true) : m_keySet(keySet) {}

    bool hasKey() const override { return m_keySet; }
    QString encryptText(const QString &text) const override { return QLatin1Char('~') + reversed(text); }
    // Text without the leading '~' reports failure through ok and yields an empty string, while
    // "~" alone deciphers to the empty text.
    QString decryptText(const QString &text, bool *ok) const override
    {
        const bool valid = text.startsWith(QLatin1Char('~'));
        if (ok)
            *ok = valid;
        return valid ? reversed(text.mid(1)) : QString();
    }
    QString decryptToString(const QByteArray &cipher, bool *ok) const override
    {
        const bool valid = cipher.startsWith('\x03');
        if (ok)
            *ok = valid;
        return valid ? reversed(QString::fromUtf8(cipher.mid(1))) : QString();
    }

private:
    // When false, hasKey reports no key, and readingDeciphers expects such a cipher to leave the
    // stored text as it is.
    bool m_keySet;
};

// Enciphers and deciphers only when passwordSet is true or the caller forces it; otherwise the
// text passes through and ok is set true. The title maps return an empty string for an id they do
// not hold.
class FakeProject : public AnswerContext
{
public:
    bool passwordSet = false;
    // Makes encrypt return a null QString, the failure that failedEncipheringRefusesSave expects
    // to block a save.
    bool encipheringFails = false;
    QMap<int, QString> questions;
    QMap<int, QString> sources;

    QString encrypt(const QString &text, bool force) const override
    {
        if (!(passwordSet || force))
            return text;
        return encipheringFails ? QString() : m_cipher.encryptText(text);
    }
    QString decrypt(const QString &text, bool force, bool *ok) const override
    {
        if (passwordSet || force)
            return m_cipher.decryptText(text, ok);
        if (ok)
            *ok = true;
        return text;
    }
    QString decryptBytes(const QByteArray &bytes, bool force, bool *ok) const override
    {
        if (passwordSet || force)
            return m_cipher.decryptToString(bytes, ok);
        if (ok)
            *ok = true;
        return QString::fromUtf8(bytes);
    }
    QString questionTitle(int questionId) const override { return questions.value(questionId); }
    QString sourceTitle(int sourceId) const override { return sources.value(sourceId); }

private:
    ToyCipher m_cipher;
};

// Installs a context for one test and always takes it out again.
class InstalledContext
{
public:
    // A failing QTest check returns from the test function early, and the destructor still clears
    // the current context, so a FakeProject local to one test never stays installed.
    explicit InstalledContext(AnswerContext *context) { AnswerContext::setCurrent(context); }
    ~InstalledContext() { AnswerContext::setCurrent(nullptr); }
};

// The timestamp of 1000 seconds lets tests tell the record's own time apart from the time a save
// writes.
QuestionAnswer makeAnswer(int answerId, int sourceId, int questionId, const QString &text)
{
    QuestionAnswer answer;
    answer.setAnswerId(answerId);
    answer.setSourceId(sourceId);
    answer.setQuestionId(questionId);
    answer.setAuthor(QStringLiteral("ann"));
    answer.setTimestamp(QDateTime::fromSecsSinceEpoch(1000));
    answer.setAnswer(text);
    return answer;
}

// Sets only the text, for the tests of tags, offsets and the body range.
QuestionAnswer withAnswer(const QString &text)
{
    QuestionAnswer answer;
    answer.setAnswer(text);
    return answer;
}

// Binds in the column order answerId, questionId, sourceId, with a fixed author and timestamp, so
// questionId goes before sourceId although the parameters list them the other way round. stored is
// bound as given: a QByteArray, a string, or a null string QVariant that stores NULL.
bool insertRow(TestDatabase &db, int answerId, int sourceId, int questionId, const QVariant &stored)
{
    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("INSERT INTO tbl_question_answer VALUES (?, ?, ?, 'ann', ?, 1000)"));
    query.addBindValue(answerId);
    query.addBindValue(questionId);
    query.addBindValue(sourceId);
    query.addBindValue(stored);
    return query.exec();
}

} // namespace

class TestQuestionAnswer : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fieldTable();
    void tagMap_data();
    void tagMap();
    void plainToStoredOffset_data();
    void plainToStoredOffset();
    void storedToPlainOffset_data();
    void storedToPlainOffset();
    void bodyRange_data();
    void bodyRange();
    void excerpt_data();
    void excerpt();
    void excerptOfExcerptAccumulatesOffset();
    void normalizeLineBreaks_data();
    void normalizeLineBreaks();
    void emptyAnswer();
    void copiesAndTitles();
    void gadgetPropertiesAndMetaTypes();

    void roundTripWithoutContext();
    void roundTripWithEncipheringContext();
    void readingDeciphers_data();
    void readingDeciphers();
    void undecipherableRowIsNeverSavedOver();
    void failedEncipheringRefusesSave();
    void rowLackingColumnIsDropped();
    void failingListQueryIsLoggedAndEmpty();
};

void TestQuestionAnswer::init()
{
    // Every test starts with no current context, so reads and writes are plain unless a test
    // installs one.
    AnswerContext::setCurrent(nullptr);
}

void TestQuestionAnswer::fieldTable()
{
    QCOMPARE(QuestionAnswer::persistedColumnNames(),
             QStringList({"answerId", "questionId", "sourceId", "author", "answer", "timestamp"}));
    // Six persisted columns end at field 262. The key check on 257 and the DATETIME check on 262
    // fall on the first and last of them, answerId and timestamp.
    QCOMPARE(QuestionAnswer::lastField(), 262);
    QCOMPARE(QuestionAnswer::tableName(), QStringLiteral("tbl_question_answer"));
    // Unlike Memo, no separate view is named; the view name equals the table name.
    QCOMPARE(QuestionAnswer::viewName(), QStringLiteral("tbl_question_answer"));
    QVERIFY(QuestionAnswer::fieldInfos().value(257).primaryKey);
    QCOMPARE(QuestionAnswer::fieldInfos().value(262).sqlType, QStringLiteral("DATETIME"));
    QCOMPARE(QuestionAnswer::bodyPrefix(), prefix);
    QCOMPARE(prefix.length(), 38);
    QCOMPARE(answerA.length(), 64);
    QVERIFY(!QuestionAnswer().replaceOnSave());
}

void TestQuestionAnswer::tagMap_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<TagMap>("expected");

    // Keys are the stored positions of each tag's first character: <b> at 44, </b> at 52 and
    // </body> at 57. The prefix, its line break included, counts as one tag at 0.
    QTest::newRow("worked example") << answerA
                                    << TagMap({{0, prefix}, {44, "<b>"}, {52, "</b>"}, {57, "</body>"}});
    QTest::newRow("no prefix") << "<b>x</b>" << TagMap({{0, "<b>"}, {4, "</b>"}});
    QTest::newRow("empty") << "" << TagMap();
    QTest::newRow("plain text") << "just text" << TagMap();
    // After the 38-character prefix: <i> at 38, a at 41, </i> at 42, <u> at 46, b at 49, </u> at
    // 50.
    QTest::newRow("italic and underline") << prefix + "<i>a</i><u>b</u>"
                                          << TagMap({{0, prefix}, {38, "<i>"}, {42, "</i>"}, {46, "<u>"}, {50, "</u>"}});
    // The opening body tag may contain a line break and runs to its '>', 16 characters, so y is at
    // 16 and </body> at 17.
    QTest::newRow("body tag spanning a line break")
            << "<body\nclass=\"x\">y</body>" << TagMap({{0, "<body\nclass=\"x\">"}, {17, "</body>"}});
    // Each body tag ends at the first '>', so "<body a>" covers 0..7, x sits at 8 and the next tag
    // starts at 9.
    QTest::newRow("body tag ends at the first >") << "<body a>x<body b>" << TagMap({{0, "<body a>"}, {9, "<body b>"}});
    // Away from position 0 the prefix is not taken whole: the entry at 1 is the body tag alone,
    // without its line break.
    QTest::newRow("prefix counts only at the start")
            << "x" + prefix << TagMap({{1, "<body style=\"white-space: pre-wrap;\">"}});
    // Upper-case <B>, <p> and <br> produce no entries.
    QTest::newRow("case-sensitive, other markup ignored") << "<B>x</B><p>y</p><br>" << TagMap();
}

void TestQuestionAnswer::tagMap()
{
    QFETCH(QString, answer);
    QFETCH(TagMap, expected);
    QCOMPARE(withAnswer(answer).tagMap(), expected);
}

void TestQuestionAnswer::plainToStoredOffset_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("afterTags");
    QTest::addColumn<int>("expected");

    // Text position 6 is W. With afterTags true it steps past <b> to 47; with false it stops at
    // the tag's start, 44.
    QTest::newRow("at W, after tags") << answerA << 6 << true << 47;
    QTest::newRow("at W, before tags") << answerA << 6 << false << 44;
    // Position 11, just after World, maps to 52 before </b> and to 56, the line break, after it.
    QTest::newRow("after World, after tags") << answerA << 11 << true << 56;
    QTest::newRow("after World, before tags") << answerA << 11 << false << 52;
    // The prefix is passed in both modes, so text position 0 maps to 38.
    QTest::newRow("start, before tags keeps the prefix") << answerA << 0 << false << 38;
    QTest::newRow("start, after tags") << answerA << 0 << true << 38;
    // A tag at stored position 0 is passed even when afterTags is false, so 0 becomes 3 in
    // "<b>x</b>".
    QTest::newRow("first tag of an answer without prefix") << "<b>x</b>" << 0 << false << 3;
    // Without tags the position is returned unchanged, even when it lies past the end.
    QTest::newRow("empty answer, after") << "" << 5 << true << 5;
    QTest::newRow("empty answer, before") << "" << 5 << false << 5;
}

void TestQuestionAnswer::plainToStoredOffset()
{
    QFETCH(QString, answer);
    QFETCH(int, position);
    QFETCH(bool, afterTags);
    QFETCH(int, expected);
    QCOMPARE(withAnswer(answer).plainToStoredOffset(position, afterTags), expected);
}

void TestQuestionAnswer::storedToPlainOffset_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");

    // Each tag that starts before the position subtracts its whole length: 47 − 38 − 3 = 6.
    QTest::newRow("at W") << answerA << 47 << 6;
    // The tag at 44 does not start before 44, so only the prefix counts: 44 − 38 = 6.
    QTest::newRow("at <b>") << answerA << 44 << 6;
    // 50 − 38 − 3 = 9, the l of World.
    QTest::newRow("inside World") << answerA << 50 << 9;
    QTest::newRow("after the prefix") << answerA << 38 << 0;
    // 0 maps to 0, because the prefix at 0 does not start before it.
    QTest::newRow("zero") << answerA << 0 << 0;
    // Inside <b> the whole tag is still subtracted: 45 − 38 − 3 = 4, one less than the text
    // position of W.
    QTest::newRow("inside <b>") << answerA << 45 << 4;
    QTest::newRow("empty answer") << "" << 7 << 7;
}

void TestQuestionAnswer::storedToPlainOffset()
{
    QFETCH(QString, answer);
    QFETCH(int, position);
    QFETCH(int, expected);
    QCOMPARE(withAnswer(answer).storedToPlainOffset(position), expected);
}

void TestQuestionAnswer::bodyRange_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("contentStart");
    QTest::addColumn<int>("closingTagLength");
    QTest::addColumn<QString>("content");

    // The pair is the content start and the length of the closing tag. The content is
    // answer.mid(38, 64 − 7 − 38 = 19), "Hello <b>World</b>" plus the line break.
    QTest::newRow("worked example") << answerA << 38 << 7 << "Hello <b>World</b>\n";
    QTest::newRow("empty") << "" << 0 << 0 << "";
    // Without body tags both parts are 0 and the content is the whole answer.
    QTest::newRow("no body tags") << "<b>x</b>" << 0 << 0 << "<b>x</b>";
    // Only the last </body> is cut off; an earlier one stays in the content.
    QTest::newRow("last closing tag counts") << prefix + "a</body>b</body>" << 38 << 7 << "a</body>b";
}

void TestQuestionAnswer::bodyRange()
{
    QFETCH(QString, answer);
    QFETCH(int, contentStart);
    QFETCH(int, closingTagLength);
    QFETCH(QString, content);
    const QuestionAnswer record = withAnswer(answer);
    const QPair<int, int> range = record.bodyRange();
    QCOMPARE(range.first, contentStart);
    QCOMPARE(range.second, closingTagLength);
    QCOMPARE(answer.mid(range.first, record.answerLength() - range.second - range.first), content);
}

void TestQuestionAnswer::excerpt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TagMap>("tags");

    // from and to are stored positions, and the excerpt is answer.mid(from, to − from), here
    // 44..56. Its tag keys shift by −44, so </b> lands at 8.
    QTest::newRow("formatted word") << 44 << 56 << "<b>World</b>" << TagMap({{0, "<b>"}, {8, "</b>"}});
    QTest::newRow("whole answer") << 0 << 64 << answerA
                                  << TagMap({{0, prefix}, {44, "<b>"}, {52, "</b>"}, {57, "</body>"}});
    // A to of 0 gives a negative length, and mid then takes the rest from 57: "</body>".
    QTest::newRow("negative length takes the rest") << 57 << 0 << "</body>" << TagMap({{0, "</body>"}});
    // The end past 64 is cut to the answer's end, and the tags shift by −50: </b> at 2, </body> at
    // 7.
    QTest::newRow("cut at the end") << 50 << 100 << "ld</b>\n</body>" << TagMap({{2, "</b>"}, {7, "</body>"}});
    // A start past the end gives an empty excerpt without tags.
    QTest::newRow("start beyond the end") << 70 << 80 << "" << TagMap();
}

void TestQuestionAnswer::excerpt()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(TagMap, tags);

    const QuestionAnswer whole = makeAnswer(3, 4, 5, answerA);
    const QuestionAnswer part(whole, from, to);
    QCOMPARE(part.answer(), text);
    // offset records where the excerpt starts within the answer it was cut from.
    QCOMPARE(part.offset(), from);
    QCOMPARE(part.tagMap(), tags);
    QCOMPARE(part.answerId(), 3);
    QCOMPARE(part.sourceId(), 4);
    QCOMPARE(part.questionId(), 5);
    QCOMPARE(part.author(), QStringLiteral("ann"));
    QCOMPARE(part.timestamp(), QDateTime::fromSecsSinceEpoch(1000));
    // An excerpt keeps the ids, author and timestamp and is valid, but counts as unsaved.
    QVERIFY(part.isValid());
    QVERIFY(!part.isSaved());
    // The excerpt has its own block: the whole answer is untouched.
    QCOMPARE(whole.answer(), answerA);
    QCOMPARE(whole.offset(), 0);
    QCOMPARE(whole.tagMap().size(), 4);
}

void TestQuestionAnswer::excerptOfExcerptAccumulatesOffset()
{
    const QuestionAnswer whole = withAnswer(answerA);
    // The span of "World" in text positions, widened to keep the tags around it.
    const QuestionAnswer part(whole, whole.plainToStoredOffset(6, false), whole.plainToStoredOffset(11, true));
    QCOMPARE(part.answer(), QStringLiteral("<b>World</b>"));
    QCOMPARE(part.offset(), 44);

    // Offsets add up: position 3 inside an excerpt at 44 gives 47, and the span 3..8 holds no tag.
    const QuestionAnswer inner(part, 3, 8);
    QCOMPARE(inner.answer(), QStringLiteral("World"));
    QCOMPARE(inner.offset(), 47);
    QVERIFY(inner.tagMap().isEmpty());
}

void TestQuestionAnswer::normalizeLineBreaks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // U+2029, the form feed and U+2028 each become a line feed.
    QTest::newRow("separators and form feed")
            << QStringLiteral("a\u2029b\u000Cc\u2028d") << QStringLiteral("a\nb\nc\nd");
    // CR LF, the tab and U+0085 are left as they are.
    QTest::newRow("other characters stay") << QStringLiteral("a\r\nb\tc\u0085d") << QStringLiteral("a\r\nb\tc\u0085d");
}

void TestQuestionAnswer::normalizeLineBreaks()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(QuestionAnswer::normalizeLineBreaks(input), expected);
    // setAnswer applies the same normalising.
    QCOMPARE(withAnswer(input).answer(), expected);
}

void TestQuestionAnswer::emptyAnswer()
{
    QuestionAnswer record;
    QCOMPARE(record.answerLength(), 0);
    QVERIFY(record.tagMap().isEmpty());
    QCOMPARE(record.bodyRange(), qMakePair(0, 0));

    record.setAnswer(answerA);
    QCOMPARE(record.tagMap().size(), 4);
    // Setting a null text rebuilds the map as empty instead of keeping the four tags of answerA.
    record.setAnswer(QString());
    QVERIFY(record.tagMap().isEmpty());
    // With no tags both conversions return the position unchanged.
    QCOMPARE(record.plainToStoredOffset(3, false), 3);
    QCOMPARE(record.storedToPlainOffset(3), 3);
}

void TestQuestionAnswer::copiesAndTitles()
{
    const QuestionAnswer defaults;
    QVERIFY(!defaults.isValid());
    // The default record is invalid, yet its copy reports valid and unsaved, with answerId −1.
    const QuestionAnswer copy(defaults);
    QVERIFY(copy.isValid());
    QVERIFY(!copy.isSaved());
    QCOMPARE(copy.answerId(), -1);
    QCOMPARE(copy.question(), QString());
    // Without an installed context the titles are empty.
    QCOMPARE(copy.sourceTitle(), QString());

    // A copy answers positions like the original; a change of the copy leaves it alone.
    QuestionAnswer original = makeAnswer(1, 2, 3, answerA);
    QuestionAnswer assigned;
    assigned = original;
    QCOMPARE(assigned.tagMap(), original.tagMap());
    assigned.setAnswer(QStringLiteral("<i>x</i>"));
    QCOMPARE(original.answer(), answerA);
    QCOMPARE(original.plainToStoredOffset(6, true), 47);
    // The assigned copy uses its own map: <i> at 0 is passed, so 0 maps to 3, while the original
    // still maps 6 to 47.
    QCOMPARE(assigned.plainToStoredOffset(0, true), 3);

    FakeProject project;
    project.questions.insert(3, QStringLiteral("Why?"));
    project.sources.insert(2, QStringLiteral("Interview 2"));
    InstalledContext installed(&project);
    // With the context installed, titles are looked up by questionId 3 and sourceId 2.
    QCOMPARE(original.question(), QStringLiteral("Why?"));
    QCOMPARE(original.sourceTitle(), QStringLiteral("Interview 2"));
    // The copied defaults carry ids that the maps lack, so their titles stay empty.
    QCOMPARE(copy.question(), QString());
    QCOMPARE(copy.sourceTitle(), QString());
}

void TestQuestionAnswer::gadgetPropertiesAndMetaTypes()
{
    const QMetaObject &meta = QuestionAnswer::staticMetaObject;
    QStringList names;
    QStringList readOnly;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        names << QString::fromLatin1(meta.property(i).name());
        if (!meta.property(i).isWritable())
            readOnly << names.last();
    }
    QCOMPARE(names, QStringList({"answerId", "questionId", "sourceId", "author", "answer", "timestamp", "offset",
                                 "question", "sourceTitle"}));
    // Of the nine properties, offset, question and sourceTitle are read-only, and offset is also
    // FINAL.
    QCOMPARE(readOnly, QStringList({"offset", "question", "sourceTitle"}));
    QVERIFY(meta.property(meta.indexOfProperty("offset")).isFinal());

    // Writing the answer property goes through setAnswer.
    QuestionAnswer record;
    const QMetaProperty answer = meta.property(meta.indexOfProperty("answer"));
    // U+2028 is normalised, and the map is rebuilt with the two b tags.
    QVERIFY(answer.writeOnGadget(&record, QStringLiteral("<b>a\u2028b</b>")));
    QCOMPARE(record.answer(), QStringLiteral("<b>a\nb</b>"));
    QCOMPARE(record.tagMap().size(), 2);

    // After registration both type names resolve to the same ids as qMetaTypeId.
    registerRecordMetaTypes();
    QCOMPARE(QMetaType::type("QuestionAnswer"), qMetaTypeId<QuestionAnswer>());
    QCOMPARE(QMetaType::type("QList<QuestionAnswer>"), qMetaTypeId<QList<QuestionAnswer>>());
}

void TestQuestionAnswer::roundTripWithoutContext()
{
    TestDatabase db;
    QVERIFY(db.createTable(QuestionAnswer::table()));
    // Truncated to whole seconds so it compares with a timestamp stored at second precision.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    QuestionAnswer first = makeAnswer(1, 10, 100, answerA);
    QuestionAnswer second = makeAnswer(2, 20, 100, QStringLiteral("other"));
    QVERIFY(writeRecord(first, db.db()));
    QVERIFY(writeRecord(second, db.db()));
    QVERIFY(first.isSaved());

    // With no context the text is stored unenciphered.
    QCOMPARE(db.column("SELECT answer FROM tbl_question_answer ORDER BY answerId"),
             QVariantList({answerA, QStringLiteral("other")}));

    const QList<QuestionAnswer> all = QuestionAnswer::findAll(db.db());
    QCOMPARE(all.size(), 2);
    const QuestionAnswer &read = all.first();
    QVERIFY(read.isSaved());
    QVERIFY(read.isValid());
    QVERIFY(!read.isUndecipherable());
    QCOMPARE(read.answerId(), 1);
    QCOMPARE(read.sourceId(), 10);
    QCOMPARE(read.questionId(), 100);
    QCOMPARE(read.author(), QStringLiteral("ann"));
    QCOMPARE(read.answer(), answerA);
    QCOMPARE(read.tagMap(), first.tagMap());
    QCOMPARE(read.offset(), 0);
    // The row carries the moment of saving, not the record's own timestamp.
    QVERIFY(read.timestamp() >= before);
    // Saving leaves the record's own timestamp at 1000 seconds.
    QCOMPARE(first.timestamp(), QDateTime::fromSecsSinceEpoch(1000));

    const QList<QuestionAnswer> ofSource = QuestionAnswer::findBySourceId(20, db.db());
    QCOMPARE(ofSource.size(), 1);
    QCOMPARE(ofSource.first().answer(), QStringLiteral("other"));
    // A source with no answers gives an empty list.
    QVERIFY(QuestionAnswer::findBySourceId(30, db.db()).isEmpty());

    // A saved answer is replaced, not duplicated.
    QuestionAnswer changed = read;
    changed.setAnswer(QStringLiteral("changed"));
    QVERIFY(writeRecord(changed, db.db()));
    QCOMPARE(db.column("SELECT answer FROM tbl_question_answer WHERE answerId=1"),
             QVariantList{QStringLiteral("changed")});
}

void TestQuestionAnswer::roundTripWithEncipheringContext()
{
    TestDatabase db;
    QVERIFY(db.createTable(QuestionAnswer::table()));
    FakeProject project;
    project.passwordSet = true;
    InstalledContext installed(&project);

    QuestionAnswer record = makeAnswer(1, 10, 100, answerA);
    QVERIFY(writeRecord(record, db.db()));
    // passwordSet makes FakeProject encipher, so the column holds '~' followed by answerA
    // reversed.
    QCOMPARE(db.column("SELECT answer FROM tbl_question_answer"), QVariantList{QLatin1Char('~') + reversed(answerA)});

    const QList<QuestionAnswer> all = QuestionAnswer::findAll(db.db());
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().answer(), answerA);
    // The variant map and fieldValue return the deciphered text as well.
    QCOMPARE(all.first().toVariantMap().value("answer").toString(), answerA);
    QCOMPARE(all.first().fieldValue(int(QuestionAnswerField::Answer)).toString(), answerA);
    // The deciphered text yields all four tags.
    QCOMPARE(all.first().tagMap().size(), 4);

    // Saving again enciphers the text once more, never the ciphertext.
    QuestionAnswer again = all.first();
    QVERIFY(writeRecord(again, db.db()));
    QCOMPARE(db.column("SELECT answer FROM tbl_question_answer"), QVariantList{QLatin1Char('~') + reversed(answerA)});
}

void TestQuestionAnswer::readingDeciphers_data()
{
    // In "project" rows FakeProject is the current context. In "cipher" rows no context is
    // installed and the cipher goes straight to findAll, and "keyless cipher" passes a cipher
    // whose hasKey is false.
    QTest::addColumn<QString>("via");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("undecipherable");

    const QVariant ciphertext = QStringLiteral("~olleH");
    const QVariant cipherBytes = QByteArray("\x03olleH");
    const QVariant notCiphertext = QStringLiteral("secret plain words");

    QTest::newRow("project: text form") << "project" << ciphertext << "Hello" << false;
    QTest::newRow("project: raw bytes") << "project" << cipherBytes << "Hello" << false;
    // "~" deciphers to the empty text and is not flagged.
    QTest::newRow("project: ciphertext of nothing") << "project" << QVariant(QStringLiteral("~")) << "" << false;
    // An empty column and NULL both read as empty text without the flag, since there is nothing to
    // decipher.
    QTest::newRow("project: empty column") << "project" << QVariant(QString("")) << "" << false;
    QTest::newRow("project: NULL") << "project" << QVariant(QVariant::String) << "" << false;
    // Text lacking the '~' fails to decipher: the answer is empty and isUndecipherable is set.
    QTest::newRow("project: no ciphertext") << "project" << notCiphertext << "" << true;
    // Normalising runs after deciphering: "~b", U+2028, "a" reverses to a, U+2028, b, which
    // becomes "a\nb".
    QTest::newRow("project: line breaks normalised")
            << "project" << QVariant(QStringLiteral("~b\u2028a")) << "a\nb" << false;
    QTest::newRow("cipher: text form") << "cipher" << ciphertext << "Hello" << false;
    QTest::newRow("cipher: raw bytes") << "cipher" << cipherBytes << "Hello" << false;
    QTest::newRow("cipher: no ciphertext") << "cipher" << notCiphertext << "" << true;
    // A cipher without a key leaves the stored text as it is, '~' included.
    QTest::newRow("cipher without key keeps the text") << "keyless cipher" << ciphertext << "~olleH" << false;
}

void TestQuestionAnswer::readingDeciphers()
{
    QFETCH(QString, via);
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    QFETCH(bool, undecipherable);

    TestDatabase db;
    QVERIFY(db.createTable(QuestionAnswer::table()));
    QVERIFY(insertRow(db, 7, 8, 9, stored));

    FakeProject project;
    project.passwordSet = true;
    // The context is installed only for "project" rows; for the other rows the conditional picks
    // which cipher, if any, findAll receives.
    InstalledContext installed(via == QLatin1String("project") ? &project : nullptr);
    const ToyCipher keyed;
    const ToyCipher keyless(false);
    const TextCipher *cipher = via == QLatin1String("cipher") ? &keyed
            : via == QLatin1String("keyless cipher")           ? &keyless
                                                                : nullptr;

    MessageCapture capture;
    const QList<QuestionAnswer> all = QuestionAnswer::findAll(db.db(), cipher);
    QCOMPARE(all.size(), 1);
    QVERIFY(all.first().isValid());
    QCOMPARE(all.first().answer(), expected);
    QCOMPARE(all.first().isUndecipherable(), undecipherable);

    const QStringList messages = capture.messages();
    // The warning names the answer, source and question ids, and it appears exactly when the row
    // is flagged.
    const bool warned = capture.contains(QStringLiteral("Answer 7 (source 8, question 9) could not be deciphered"));
    QCOMPARE(warned, undecipherable);
    // The undeciphered stored text contains the word secret, so finding it in no message shows the
    // stored text never reaches a log.
    for (const QString &message : messages)
        QVERIFY2(!message.contains(QStringLiteral("secret")), qPrintable(message));
}

void TestQuestionAnswer::undecipherableRowIsNeverSavedOver()
{
    TestDatabase db;
    QVERIFY(db.createTable(QuestionAnswer::table()));
    // Row 1 holds text without the '~', so it cannot be deciphered; row 4 deciphers to "sound".
    QVERIFY(insertRow(db, 1, 2, 3, QStringLiteral("stored by another key")));
    QVERIFY(insertRow(db, 4, 5, 3, QStringLiteral("~dnuos")));
    FakeProject project;
    project.passwordSet = true;
    InstalledContext installed(&project);

    MessageCapture capture;
    const QList<QuestionAnswer> all = QuestionAnswer::findAll(db.db());
    QCOMPARE(all.size(), 2);
    QVERIFY(all[0].isUndecipherable());
    QVERIFY(!all[1].isUndecipherable());

    // Neither the empty text as read nor one typed over it replaces the stored text.
    QuestionAnswer lost = all[0];
    QVERIFY(lost.isUndecipherable());
    // The record is refused as read, and refused again after new text is set: isUndecipherable
    // still holds after setAnswer.
    QVERIFY(!writeRecord(lost, db.db()));
    lost.setAnswer(QStringLiteral("typed over"));
    QVERIFY(!writeRecord(lost, db.db()));
    // doSaveModel refuses as well, and so does an excerpt cut from the record.
    QVERIFY(!lost.doSaveModel(db.db()));
    QuestionAnswer part(lost, 0, 3);
    QVERIFY(!part.doSaveModel(db.db()));
    // The refusal is logged with the answer's ids.
    QVERIFY(capture.contains(QStringLiteral("Answer 1 (source 2, question 3) not saved")));
    QCOMPARE(db.column("SELECT answer FROM tbl_question_answer ORDER BY answerId"),
             QVariantList({QStringLiteral("stored by another key"), QStringLiteral("~dnuos")}));

    // Answers that deciphered still save normally.
    QuestionAnswer sound = all[1];
    QCOMPARE(sound.answer(), QStringLiteral("sound"));
    sound.setAnswer(QStringLiteral("sounder"));
    QVERIFY(writeRecord(sound, db.db()));
    // Saving enciphers the new text, giving '~' followed by "sounder" reversed.
    QCOMPARE(db.column("SELECT answer FROM tbl_question_answer WHERE answerId=4"),
             QVariantList{QStringLiteral("~rednuos")});
}

void TestQuestionAnswer::failedEncipheringRefusesSave()
{
    TestDatabase db;
    QVERIFY(db.createTable(QuestionAnswer::table()));
    // "~dlo" deciphers to "old", since deciphering still works when enciphering fails.
    QVERIFY(insertRow(db, 1, 2, 3, QStringLiteral("~dlo")));
    FakeProject project;
    project.passwordSet = true;
    // Makes FakeProject::encrypt return a null string.
    project.encipheringFails = true;
    InstalledContext installed(&project);

    QuestionAnswer record = QuestionAnswer::findAll(db.db()).value(0);
    QCOMPARE(record.answer(), QStringLiteral("old"));
    record.setAnswer(QStringLiteral("new"));
    MessageCapture capture;
    QVERIFY(!writeRecord(record, db.db()));
    QVERIFY(capture.contains(QStringLiteral("could not be enciphered")));
    // The refused save leaves the stored ciphertext untouched.
    QCOMPARE(db.column("SELECT answer FROM tbl_question_answer"), QVariantList{QStringLiteral("~dlo")});
}

void TestQuestionAnswer::rowLackingColumnIsDropped()
{
    TestDatabase db;
    // This table has no author column.
    QVERIFY(db.exec("CREATE TABLE tbl_question_answer (answerId INTEGER PRIMARY KEY, questionId INTEGER, "
                    "sourceId INTEGER, answer TEXT, timestamp DATETIME);\n"
                    "INSERT INTO tbl_question_answer VALUES (1, 2, 3, 'text', 0)"));
    // Both finders drop the row instead of returning a partial record.
    QVERIFY(QuestionAnswer::findAll(db.db()).isEmpty());
    QVERIFY(QuestionAnswer::findBySourceId(3, db.db()).isEmpty());

    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("SELECT * FROM tbl_question_answer"));
    QVERIFY(query.exec() && query.next());
    // Built straight from the query record, the row counts as saved but is invalid; the text is
    // present and the author is empty.
    const QuestionAnswer read(query.record(), QStringLiteral("test"));
    QVERIFY(!read.isValid());
    QVERIFY(read.isSaved());
    QCOMPARE(read.answer(), QStringLiteral("text"));
    QCOMPARE(read.author(), QString());
}

void TestQuestionAnswer::failingListQueryIsLoggedAndEmpty()
{
    TestDatabase db;
    MessageCapture capture;
    // No table exists in this database, so the query fails. The failure is logged with a message
    // containing listFromQuery, and the result is empty.
    QVERIFY(QuestionAnswer::findBySourceId(1, db.db()).isEmpty());
    QVERIFY(capture.contains(QStringLiteral("listFromQuery")));
    QVERIFY(QuestionAnswer::findAll(db.db()).isEmpty());
}

QTEST_GUILESS_MAIN(TestQuestionAnswer)
#include "tst_questionanswer.moc"
