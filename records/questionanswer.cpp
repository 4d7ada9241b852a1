#include "questionanswer.h"

#include "answercontext.h"
#include "compacttext.h"
#include "readsqlfield.h"
#include "setifchanged.h"
#include "textcipher.h"

#include <QRegularExpression>

namespace {
const char answerTagPatternText[] = R"(</?body[\s\S]*?>|</?[biu]>)";
const char bodyTagPatternText[] = R"(</?body[\s\S]*?>)";
const char bodyClosing[] = "</body>";

const QRegularExpression &answerTagExpression()
{
    static const QRegularExpression expression(QString::fromLatin1(answerTagPatternText));
    return expression;
}

const QRegularExpression &bodyTagExpression()
{
    static const QRegularExpression expression(QString::fromLatin1(bodyTagPatternText));
    return expression;
}

QPair<int, int> bodyRangeOf(const QString &text)
{
    // Every tag begins with '<': a text without one is spared the searches.
    if (!text.contains(QLatin1Char('<')))
        return {0, 0};
    const QRegularExpression &body = bodyTagExpression();

    const QRegularExpressionMatch opening = body.match(text);
    const int contentStart = opening.hasMatch() ? opening.capturedEnd() + 1 : 0;

    // The last position at which a body tag begins, as a backward search finds it.
    int closingTagLength = 0;
    int from = text.lastIndexOf(QLatin1Char('<'));
    while (from >= 0) {
        const QRegularExpressionMatch closing =
                body.match(text, from, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (closing.hasMatch()) {
            closingTagLength = closing.capturedLength();
            break;
        }
        from = from > 0 ? text.lastIndexOf(QLatin1Char('<'), from - 1) : -1;
    }
    return {contentStart, closingTagLength};
}

// A plain text's body: its own prefix (when the text is not an excerpt that starts past it)
// and the closing tag at the very end; nothing between them is a tag.
QPair<int, int> plainBodyRangeOf(const QString &text)
{
    const QString &prefix = QuestionAnswer::plainTextPrefix();
    const int contentStart = text.startsWith(prefix) ? prefix.length() : 0;
    const int closing = int(qstrlen(bodyClosing));
    const bool closed = text.length() - contentStart >= closing && text.endsWith(QLatin1String(bodyClosing));
    return {contentStart, closed ? closing : 0};
}

struct DecipheredAnswer
{
    QString text;
    bool undecipherable = false;
};

// Older files may hold the raw cipher bytes rather than their text form, so a text that
// does not decipher is tried again as the column's bytes. A ciphertext of an empty text
// deciphers successfully to nothing and is an empty answer, not a failure.
template <class DecryptText, class DecryptBytes>
DecipheredAnswer decipherAnswer(const QString &stored, const QSqlRecord &row, const QString &column,
                                const QString &queryId, DecryptText decryptText, DecryptBytes decryptBytes)
{
    bool ok = false;
    QString text = decryptText(stored, &ok);
    bool columnHeldText = !stored.isEmpty();
    if (text.isEmpty() && (!ok || stored.isEmpty())) {
        const QByteArray bytes = readSqlField<QByteArray>(column, row, QByteArray(), queryId);
        columnHeldText = columnHeldText || !bytes.isEmpty();
        text = decryptBytes(bytes, &ok);
    }
    if (!ok)
        return {QString(), columnHeldText};
    return {text, false};
}
} // namespace

const QString answerTagPattern = QString::fromLatin1(answerTagPatternText);

class QuestionAnswerData : public QSharedData
{
public:
    // The answer read goes to text; the caller keeps it in answer once the tags are mapped.
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId, const TextCipher *cipher, QString *text);

    int answerId = -1;
    int questionId = -1;
    int sourceId = -1;
    QString author;
    // Compact in the records findAll gives: the shared answer list holds those for as long as
    // the project is open.
    CompactText answer;
    QDateTime timestamp;
    int offset = 0;
    bool undecipherable = false;
};

bool QuestionAnswerData::fromSqlRecord(const QSqlRecord &row, const QString &queryId, const TextCipher *cipher,
                                       QString *text)
{
    using F = QuestionAnswerField;
    const auto column = [](F field) { return QuestionAnswer::columnName(int(field)); };

    RowReader reader(row, queryId);
    answerId = reader.read<int>(column(F::AnswerId), -1);
    questionId = reader.read<int>(column(F::QuestionId), -1);
    sourceId = reader.read<int>(column(F::SourceId), -1);
    author = reader.read<QString>(column(F::Author), QString());
    bool answerRead = false;
    QString answer = readSqlField<QString>(column(F::Answer), row, QString(), queryId, &answerRead);

    if (answerRead && !(cipher && !cipher->hasKey())) {
        DecipheredAnswer deciphered;
        if (cipher) {
            deciphered = decipherAnswer(
                    answer, row, column(F::Answer), queryId,
                    [cipher](const QString &text, bool *ok) { return cipher->decryptText(text, ok); },
                    [cipher](const QByteArray &bytes, bool *ok) { return cipher->decryptToString(bytes, ok); });
        } else {
            deciphered = decipherAnswer(
                    answer, row, column(F::Answer), queryId,
                    [](const QString &text, bool *ok) { return AnswerContext::decryptAnswer(text, false, ok); },
                    [](const QByteArray &bytes, bool *ok) { return AnswerContext::decryptAnswerBytes(bytes, false, ok); });
        }
        answer = deciphered.text;
        undecipherable = deciphered.undecipherable;
    }
    *text = QuestionAnswer::normalizeLineBreaks(answer);
    timestamp = reader.read<QDateTime>(column(F::Timestamp), QDateTime());
    return reader.allRead() && answerRead;
}

template <>
const RecordTable &IModel<int, QuestionAnswerField>::table()
{
    using F = QuestionAnswerField;
    static const RecordTable table =
            RecordTable(QStringLiteral("QuestionAnswer"), QStringLiteral("tbl_question_answer"),
                        QStringLiteral("tbl_question_answer"))
                    .field(int(F::AnswerId), QStringLiteral("answerId"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
                    .field(int(F::QuestionId), QStringLiteral("questionId"), QStringLiteral("INTEGER"), -1)
                    .field(int(F::SourceId), QStringLiteral("sourceId"), QStringLiteral("INTEGER"), -1)
                    .field(int(F::Author), QStringLiteral("author"), QStringLiteral("TEXT"))
                    .field(int(F::Answer), QStringLiteral("answer"), QStringLiteral("TEXT"))
                    .field(int(F::Timestamp), QStringLiteral("timestamp"), QStringLiteral("DATETIME"));
    return table;
}

QuestionAnswer::QuestionAnswer() : d(new QuestionAnswerData) {}

QuestionAnswer::QuestionAnswer(const QuestionAnswer &other)
    : IModel(other)
    , d(other.d)
    , m_tagMap(other.m_tagMap)
    , m_bodyRange(other.m_bodyRange)
    , m_shownLength(other.m_shownLength)
    , m_plainText(other.m_plainText)
{
}

QuestionAnswer::QuestionAnswer(const QuestionAnswer &other, int from, int to)
    : IModel(other)
    , d(other.d)
    , m_plainText(other.m_plainText)
{
    const QString part = normalizeLineBreaks(other.answer().mid(from, to - from));
    // An excerpt lives only as long as the work that cut it, so it is not compacted.
    if (d->answer != part)
        d->answer = CompactText(part, CompactText::Plain);
    d->offset += from;
    mapText(part);
}

QuestionAnswer::QuestionAnswer(const QSqlRecord &row, const QString &queryId, const TextCipher *cipher)
    : d(new QuestionAnswerData)
{
    QString text;
    setReadFromRow(d->fromSqlRecord(row, queryId, cipher, &text));
    if (d->undecipherable) {
        qWarning("Answer %d (source %d, question %d) could not be deciphered; it reads as empty and will not be saved",
                 d->answerId, d->sourceId, d->questionId);
    }
    d->answer = CompactText(text, CompactText::Plain);
    m_plainText = isPlainText(text);
    mapText(text);
}

QuestionAnswer &QuestionAnswer::operator=(const QuestionAnswer &other)
{
    if (this != &other) {
        IModel::operator=(other);
        d = other.d;
        m_tagMap = other.m_tagMap;
        m_bodyRange = other.m_bodyRange;
        m_shownLength = other.m_shownLength;
        m_plainText = other.m_plainText;
    }
    return *this;
}

QuestionAnswer::~QuestionAnswer() = default;

bool QuestionAnswer::doSaveModel(QSqlDatabase db)
{
    if (d->undecipherable) {
        qWarning("Answer %d (source %d, question %d) not saved: its stored text could not be deciphered", d->answerId,
                 d->sourceId, d->questionId);
        return false;
    }
    const QString stored = AnswerContext::encryptAnswer(d->answer.toString(), false);
    if (stored.isEmpty() && !d->answer.isEmpty()) {
        qWarning("Answer %d (source %d, question %d) not saved: its text could not be enciphered", d->answerId,
                 d->sourceId, d->questionId);
        return false;
    }
    m_answerForSaving = &stored;
    const bool saved = IModel::doSaveModel(db);
    m_answerForSaving = nullptr;
    return saved;
}

QVariant QuestionAnswer::fieldValue(int field, bool forSaving) const
{
    switch (QuestionAnswerField(field)) {
    case QuestionAnswerField::AnswerId: return d->answerId;
    case QuestionAnswerField::QuestionId: return d->questionId;
    case QuestionAnswerField::SourceId: return d->sourceId;
    case QuestionAnswerField::Author: return d->author;
    case QuestionAnswerField::Answer:
        if (!forSaving)
            return d->answer.toString();
        return m_answerForSaving ? *m_answerForSaving : AnswerContext::encryptAnswer(d->answer.toString(), false);
    case QuestionAnswerField::Timestamp: return timestampFieldValue(d->timestamp, forSaving);
    }
    return QVariant();
}

int QuestionAnswer::answerId() const { return d->answerId; }
void QuestionAnswer::setAnswerId(int value) { setIfChanged(d, &QuestionAnswerData::answerId, value); }
int QuestionAnswer::questionId() const { return d->questionId; }
void QuestionAnswer::setQuestionId(int value) { setIfChanged(d, &QuestionAnswerData::questionId, value); }
int QuestionAnswer::sourceId() const { return d->sourceId; }
void QuestionAnswer::setSourceId(int value) { setIfChanged(d, &QuestionAnswerData::sourceId, value); }
QString QuestionAnswer::author() const { return d->author; }
void QuestionAnswer::setAuthor(const QString &value) { setIfChanged(d, &QuestionAnswerData::author, value); }
QString QuestionAnswer::answer() const { return d->answer.toString(); }
QDateTime QuestionAnswer::timestamp() const { return d->timestamp; }
void QuestionAnswer::setTimestamp(const QDateTime &value) { setIfChanged(d, &QuestionAnswerData::timestamp, value); }
int QuestionAnswer::offset() const { return d->offset; }
bool QuestionAnswer::isUndecipherable() const { return d->undecipherable; }

void QuestionAnswer::setAnswer(const QString &value)
{
    setText(normalizeLineBreaks(value));
}

void QuestionAnswer::setText(const QString &text)
{
    if (d->answer == text)
        return;
    d->answer = CompactText(text, CompactText::Plain);
    // An excerpt keeps the form of the answer it was cut from.
    if (d->offset == 0)
        m_plainText = isPlainText(text);
    mapText(text);
}

QString QuestionAnswer::question() const
{
    return AnswerContext::questionTitleOf(d->questionId);
}

QString QuestionAnswer::sourceTitle() const
{
    return AnswerContext::sourceTitleOf(d->sourceId);
}

void QuestionAnswer::compactText()
{
    if (!d->answer.isCompact())
        d->answer = CompactText(d->answer.toString());
}

int QuestionAnswer::answerLength() const
{
    return d->answer.length();
}

void QuestionAnswer::mapText(const QString &text)
{
    rebuildTagMap(text);
    m_bodyRange = m_plainText ? plainBodyRangeOf(text) : bodyRangeOf(text);
    int length = text.length();
    for (const QString &tag : qAsConst(m_tagMap))
        length -= tag.length();
    // The wrapper ends with a line feed before its closing tag, which no view shows.
    const int closing = m_bodyRange.second;
    const int lineFeed = text.length() - closing - 1;
    const QString prefix = m_plainText ? plainTextPrefix() : bodyPrefix();
    if (closing > 0 && text.startsWith(prefix) && lineFeed >= prefix.length()
        && text.at(lineFeed) == QLatin1Char('\n'))
        --length;
    m_shownLength = qMax(0, length);
}

void QuestionAnswer::rebuildTagMap(const QString &text)
{
    m_tagMap.clear();
    if (!text.contains(QLatin1Char('<')))
        return;
    if (m_plainText) {
        const QPair<int, int> body = plainBodyRangeOf(text);
        if (body.first > 0)
            m_tagMap.insert(0, plainTextPrefix());
        if (body.second > 0)
            m_tagMap.insert(text.length() - body.second, QString::fromLatin1(bodyClosing));
        return;
    }
    int start = 0;
    if (text.startsWith(bodyPrefix())) {
        m_tagMap.insert(0, bodyPrefix());
        start = bodyPrefix().length();
    }
    QRegularExpressionMatchIterator matches = answerTagExpression().globalMatch(text, start);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        m_tagMap.insert(match.capturedStart(), match.captured());
    }
}

int QuestionAnswer::plainToStoredOffset(int position, bool afterTags) const
{
    if (m_tagMap.isEmpty())
        return position;
    int stored = position;
    auto tag = m_tagMap.cbegin();
    for (; tag != m_tagMap.cend() && tag.key() <= stored; ++tag)
        stored += tag.value().length();
    if (afterTags)
        return stored;

    // Step back over the tags that end exactly at the result, but never over the first.
    auto passed = tag == m_tagMap.cbegin() ? tag : std::prev(tag);
    while (passed != m_tagMap.cbegin() && passed.key() + passed.value().length() == stored) {
        stored -= passed.value().length();
        --passed;
    }
    return stored;
}

int QuestionAnswer::storedToPlainOffset(int position) const
{
    if (position == 0)
        return 0;
    int plain = position;
    for (auto tag = m_tagMap.cbegin(); tag != m_tagMap.cend() && tag.key() < position; ++tag)
        plain -= tag.value().length();
    return plain;
}

QPair<int, int> QuestionAnswer::bodyRange() const
{
    return m_bodyRange;
}

int QuestionAnswer::shownLength() const
{
    return m_shownLength;
}

QString QuestionAnswer::bodyPrefix()
{
    static const QString prefix = QStringLiteral("<body style=\"white-space: pre-wrap;\">\n");
    return prefix;
}

QString QuestionAnswer::plainTextPrefix()
{
    static const QString prefix = QStringLiteral("<body class=\"plain\" style=\"white-space: pre-wrap;\">\n");
    return prefix;
}

bool QuestionAnswer::isPlainText(const QString &stored)
{
    return stored.startsWith(plainTextPrefix());
}

QString QuestionAnswer::storedPlainText(const QString &text)
{
    QString content;
    int copied = 0;
    for (int at = text.indexOf(QLatin1Char('<')); at >= 0; at = text.indexOf(QLatin1Char('<'), at + 1)) {
        if (!opensTag(text, at))
            continue;
        content.append(text.midRef(copied, at + 1 - copied));
        content.append(emptyPair());
        copied = at + 1;
    }
    if (copied == 0)
        return text;
    content.append(text.midRef(copied));
    return bodyPrefix() + content + QLatin1Char('\n') + QLatin1String(bodyClosing);
}

bool QuestionAnswer::opensTag(const QString &text, int at)
{
    if (at < 0 || at >= text.length() || text.at(at) != QLatin1Char('<'))
        return false;
    const QStringRef rest = text.midRef(at + 1);
    if (rest.startsWith(QLatin1String("body")) || rest.startsWith(QLatin1String("/body")))
        return true;
    // The six formatting tags, read from the "<" on: a match of the whole text at each "<" would
    // look the whole text over each time, and a text of many "<" would take hours.
    const QStringRef tag = rest.startsWith(QLatin1Char('/')) ? rest.mid(1) : rest;
    return tag.size() >= 2 && tag.at(1) == QLatin1Char('>')
            && (tag.at(0) == QLatin1Char('b') || tag.at(0) == QLatin1Char('i') || tag.at(0) == QLatin1Char('u'));
}

QString QuestionAnswer::emptyPair()
{
    return QStringLiteral("<u></u>");
}

QString QuestionAnswer::normalizeLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(QChar(0x2028), QLatin1Char('\n'));
    result.replace(QChar(0x2029), QLatin1Char('\n'));
    result.replace(QChar(0x000C), QLatin1Char('\n'));
    return result;
}

QList<QuestionAnswer> QuestionAnswer::findAll(QSqlDatabase db, const TextCipher *cipher)
{
    QSqlQuery query = selectAllQuery(db);
    // Without the driver's copy of every row read so far, each answer is held once.
    query.setForwardOnly(true);
    if (!query.exec())
        return {};
    const QString queryId = QStringLiteral("Find All QuestionAnswer(s)");
    QList<QuestionAnswer> list;
    while (query.next()) {
        QuestionAnswer answer(query.record(), queryId, cipher);
        // Each compacted before the next is read, so the whole list is never held as strings.
        answer.compactText();
        appendIfValid(list, answer);
    }
    return list;
}

QList<QuestionAnswer> QuestionAnswer::findBySourceId(int sourceId, QSqlDatabase db)
{
    QSqlQuery query = selectByFieldQuery(int(QuestionAnswerField::SourceId), sourceId, db);
    return listFromQuery(query, QStringLiteral("QuestionAnswer::findBySourceId"));
}

QList<QuestionAnswer> QuestionAnswer::listFromQuery(QSqlQuery &query, const QString &queryId)
{
    return listFromQueryAs<QuestionAnswer>(query, queryId);
}
