#include "reportbuilder.h"

#include "bzxfile.h"
#include "reporttext.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstring>
#include <limits>

namespace {

int intOf(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toInt();
}

double percentageOf(qint64 part, int whole)
{
    return whole == 0 ? 0.0 : double(part) * 100.0 / whole;
}

} // namespace

ReportBuilder::ReportBuilder(BZXFile *file, const QVariantList &criteria)
    : m_file(file)
    , m_criteria(criteria)
    , m_zelbiIds(file->zelbiIds())
    , m_sourceIds(file->sourceIds())
{
}

QByteArray ReportBuilder::toJson(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

const QList<QuestionAnswer> &ReportBuilder::answersOf(int sourceId)
{
    auto it = m_answers.find(sourceId);
    if (it == m_answers.end())
        it = m_answers.insert(sourceId, m_file->isOpened() ? QuestionAnswer::findBySourceId(sourceId)
                                                            : QList<QuestionAnswer>());
    return *it;
}

int ReportBuilder::sourceTextLength(int sourceId)
{
    auto it = m_sourceLengths.find(sourceId);
    if (it == m_sourceLengths.end()) {
        int length = 0;
        for (const QuestionAnswer &answer : answersOf(sourceId))
            length += ReportText::readerText(answer.answer()).length();
        it = m_sourceLengths.insert(sourceId, length);
    }
    return *it;
}

int ReportBuilder::projectTextLength()
{
    if (m_projectLength < 0) {
        m_projectLength = 0;
        for (const QVariant &sourceId : qAsConst(m_sourceIds))
            m_projectLength += sourceTextLength(sourceId.toInt());
    }
    return m_projectLength;
}

int ReportBuilder::highlightsCount(int sourceId)
{
    sourceHighlightsByZelbi(sourceId);
    return m_sourceHighlightLists.value(sourceId).size();
}

const ReportBuilder::Grouped &ReportBuilder::sourceHighlightsByZelbi(int sourceId)
{
    auto it = m_sourceHighlights.find(sourceId);
    if (it == m_sourceHighlights.end()) {
        Grouped grouped;
        const QVariantList highlights = m_file->highlights(sourceId);
        for (const QVariant &highlight : highlights) {
            const QVariantMap map = highlight.toMap();
            if (intOf(map, "sourceId") == sourceId)
                grouped[intOf(map, "zelbiId")].append(map);
        }
        m_sourceHighlightLists.insert(sourceId, highlights);
        it = m_sourceHighlights.insert(sourceId, grouped);
    }
    return *it;
}

const QList<QVariantMap> &ReportBuilder::zelbiHighlights(int zelbiId)
{
    // Without criteria a zelbi's highlights are all of its highlights: gathered from the
    // sources' highlights, read anyway, instead of one query per zelbi.
    if (m_criteria.isEmpty() && m_zelbiHighlights.isEmpty()) {
        for (const QVariant &zelbi : qAsConst(m_zelbiIds))
            m_zelbiHighlights.insert(zelbi.toInt(), {});
        for (const QVariant &sourceId : qAsConst(m_sourceIds)) {
            const Grouped &grouped = sourceHighlightsByZelbi(sourceId.toInt());
            for (auto group = grouped.cbegin(); group != grouped.cend(); ++group)
                m_zelbiHighlights[group.key()].append(group.value());
        }
    }
    auto it = m_zelbiHighlights.find(zelbiId);
    if (it == m_zelbiHighlights.end()) {
        QList<QVariantMap> own;
        for (const QVariant &highlight : m_file->highlightsForZelbiIdAndCriteria(zelbiId, m_criteria)) {
            const QVariantMap map = highlight.toMap();
            if (intOf(map, "zelbiId") == zelbiId)
                own.append(map);
        }
        it = m_zelbiHighlights.insert(zelbiId, own);
    }
    return *it;
}

const ReportBuilder::Grouped &ReportBuilder::zelbiHighlightsBySource(int zelbiId)
{
    auto it = m_zelbiHighlightsBySource.find(zelbiId);
    if (it == m_zelbiHighlightsBySource.end()) {
        Grouped grouped;
        for (const QVariantMap &highlight : zelbiHighlights(zelbiId))
            grouped[intOf(highlight, "sourceId")].append(highlight);
        it = m_zelbiHighlightsBySource.insert(zelbiId, grouped);
    }
    return *it;
}

QList<QVariantMap> ReportBuilder::quotedHighlights(int zelbiId, int sourceId)
{
    return m_criteria.isEmpty() ? sourceHighlightsByZelbi(sourceId).value(zelbiId)
                                : zelbiHighlightsBySource(zelbiId).value(sourceId);
}

QString ReportBuilder::isoTime(const QDateTime &time)
{
    // The answers of a project share few times, and writing one out took longer than
    // cutting an excerpt; only local times, which is what the store gives, are kept.
    if (!time.isValid() || time.timeSpec() != Qt::LocalTime)
        return time.toString(Qt::ISODate);
    const qint64 key = time.toMSecsSinceEpoch();
    auto it = m_isoTimes.find(key);
    if (it == m_isoTimes.end())
        it = m_isoTimes.insert(key, time.toString(Qt::ISODate));
    return *it;
}

QJsonObject ReportBuilder::excerpt(int sourceId, int questionId, int start, int length)
{
    QuestionAnswer cut;
    for (const QuestionAnswer &whole : answersOf(sourceId)) {
        if (whole.questionId() != questionId)
            continue;
        const int end = start + length;
        if (start >= 0 && start < whole.answerLength() && end != 0)
            cut = QuestionAnswer(whole, whole.plainToStoredOffset(start, false), whole.plainToStoredOffset(end, true));
        break;
    }
    // The page reads local time without a zone and without milliseconds.
    return QJsonObject{{QStringLiteral("answerId"), cut.answerId()},
                       {QStringLiteral("questionId"), cut.questionId()},
                       {QStringLiteral("sourceId"), cut.sourceId()},
                       {QStringLiteral("author"), cut.author()},
                       {QStringLiteral("answer"), cut.answer()},
                       {QStringLiteral("plainText"), cut.isPlainText()},
                       {QStringLiteral("timestamp"), isoTime(cut.timestamp())}};
}

QJsonObject ReportBuilder::quoteEntry(const QVariantMap &highlight, bool withZelbi)
{
    const int highlightId = intOf(highlight, "highlightId");
    auto it = m_quotes.find(highlightId);
    if (it == m_quotes.end()) {
        const int length = intOf(highlight, "length");
        QJsonObject entry = excerpt(intOf(highlight, "sourceId"), intOf(highlight, "questionId"),
                                    intOf(highlight, "start"), length);
        entry.insert(QStringLiteral("highlightId"), QJsonValue::fromVariant(highlight.value(QStringLiteral("highlightId"))));
        entry.insert(QStringLiteral("source_percentage"),
                     percentageOf(length, sourceTextLength(intOf(highlight, "sourceId"))));
        entry.insert(QStringLiteral("global_percentage"), percentageOf(length, projectTextLength()));
        it = m_quotes.insert(highlightId, entry);
    }
    if (!withZelbi)
        return *it;
    QJsonObject entry = *it;
    entry.insert(QStringLiteral("zelbiId"), QJsonValue::fromVariant(highlight.value(QStringLiteral("zelbiId"))));
    return entry;
}

ReportBuilder::QuoteValue ReportBuilder::quoteEntries()
{
    return [this](const QVariantMap &highlight, bool withZelbi) { return quoteEntry(highlight, withZelbi); };
}

QJsonArray ReportBuilder::textSortedByCode()
{
    return textSortedByCode(quoteEntries());
}

QJsonArray ReportBuilder::textSortedBySource()
{
    return textSortedBySource(quoteEntries());
}

QJsonArray ReportBuilder::textSortedByQuestion()
{
    return textSortedByQuestion(quoteEntries());
}

QByteArray ReportBuilder::textSortedByCodeJson()
{
    return quotesJson(&ReportBuilder::textSortedByCode);
}

QByteArray ReportBuilder::textSortedBySourceJson()
{
    return quotesJson(&ReportBuilder::textSortedBySource);
}

QByteArray ReportBuilder::textSortedByQuestionJson()
{
    return quotesJson(&ReportBuilder::textSortedByQuestion);
}

QByteArray ReportBuilder::quoteText(const QVariantMap &highlight, bool withZelbi)
{
    const int highlightId = intOf(highlight, "highlightId");
    auto it = m_quoteTexts.find(highlightId);
    if (it == m_quoteTexts.end()) {
        QByteArray text = QJsonDocument(quoteEntry(highlight, false)).toJson(QJsonDocument::Indented);
        text.chop(1);
        // Only its text is used from here on.
        m_quotes.remove(highlightId);
        it = m_quoteTexts.insert(highlightId, text);
    }
    if (!withZelbi)
        return *it;
    const int zelbiId = intOf(highlight, "zelbiId");
    auto member = m_zelbiMembers.find(zelbiId);
    if (member == m_zelbiMembers.end()) {
        const QJsonObject zelbi{{QStringLiteral("zelbiId"),
                                 QJsonValue::fromVariant(highlight.value(QStringLiteral("zelbiId")))}};
        const QByteArray text = QJsonDocument(zelbi).toJson(QJsonDocument::Indented);
        // The member's line, between "{\n" and "\n}\n".
        member = m_zelbiMembers.insert(zelbiId, text.mid(2, text.size() - 5));
    }
    // "zelbiId" sorts after every other key of an entry, so the writer puts it last.
    QByteArray text = *it;
    text.chop(2);
    text += ",\n";
    text += *member;
    text += "\n}";
    return text;
}

QByteArray ReportBuilder::quotesJson(QuotesArray array)
{
    // The arrays are written with a number where each quote goes, and the quotes' texts,
    // written once for all arrays, are put in their place: writing the quotes of a large
    // project again for each array took most of its report's time.
    QVector<QByteArray> quotes;
    const QByteArray json = toJson((this->*array)([this, &quotes](const QVariantMap &highlight, bool withZelbi) {
        quotes.append(quoteText(highlight, withZelbi));
        return QJsonValue(quotes.size() - 1);
    }));
    return spliced(json, quotes);
}

QByteArray ReportBuilder::spliced(const QByteArray &json, const QVector<QByteArray> &texts)
{
    qsizetype size = json.size();
    for (const QByteArray &text : texts)
        size += text.size() * 2;
    QByteArray out;
    out.reserve(int(qMin<qsizetype>(size, std::numeric_limits<int>::max())));
    int from = 0;
    while (from < json.size()) {
        int end = json.indexOf('\n', from);
        if (end < 0)
            end = json.size();
        // Only a number that stands for a text stands alone on a line: every other number
        // is a member's.
        int at = from;
        while (at < end && json.at(at) == ' ')
            ++at;
        const int digits = at;
        while (at < end && json.at(at) >= '0' && json.at(at) <= '9')
            ++at;
        const bool placeholder = at > digits && (at == end || (json.at(at) == ',' && at + 1 == end));
        if (!placeholder) {
            out.append(json.constData() + from, end - from);
        } else {
            const QByteArray indent(digits - from, ' ');
            const QByteArray &text = texts.at(json.mid(digits, at - digits).toInt());
            out.append(indent);
            int line = 0;
            for (int feed = text.indexOf('\n'); feed >= 0; feed = text.indexOf('\n', line)) {
                out.append(text.constData() + line, feed + 1 - line);
                out.append(indent);
                line = feed + 1;
            }
            out.append(text.constData() + line, text.size() - line);
            if (at < end)
                out.append(',');
        }
        if (end < json.size())
            out.append('\n');
        from = end + 1;
    }
    return out;
}

QJsonArray ReportBuilder::textSortedByCode(const QuoteValue &quote)
{
    QJsonArray groups;
    for (const QVariant &zelbiId : qAsConst(m_zelbiIds)) {
        QJsonArray quotes;
        for (const QVariant &sourceId : qAsConst(m_sourceIds)) {
            for (const QVariantMap &highlight : quotedHighlights(zelbiId.toInt(), sourceId.toInt()))
                quotes.append(quote(highlight, false));
        }
        if (!quotes.isEmpty())
            groups.append(QJsonObject{{QStringLiteral("zelbiId"), zelbiId.toInt()}, {QStringLiteral("quotes"), quotes}});
    }
    return groups;
}

QJsonArray ReportBuilder::textSortedBySource(const QuoteValue &quote)
{
    QJsonArray groups;
    for (const QVariant &sourceId : qAsConst(m_sourceIds)) {
        QJsonArray quotes;
        if (m_criteria.isEmpty()) {
            // The source's highlights in the store's order, not grouped by zelbi.
            sourceHighlightsByZelbi(sourceId.toInt());
            for (const QVariant &highlight : m_sourceHighlightLists.value(sourceId.toInt()))
                quotes.append(quote(highlight.toMap(), true));
        } else {
            for (const QVariant &zelbiId : qAsConst(m_zelbiIds)) {
                for (const QVariantMap &highlight : quotedHighlights(zelbiId.toInt(), sourceId.toInt()))
                    quotes.append(quote(highlight, true));
            }
        }
        groups.append(QJsonObject{{QStringLiteral("sourceId"), sourceId.toInt()}, {QStringLiteral("quotes"), quotes}});
    }
    return groups;
}

QJsonArray ReportBuilder::textSortedByQuestion(const QuoteValue &quote)
{
    QHash<int, QString> questionTexts;
    for (const QVariant &question : m_file->questions()) {
        const QVariantMap map = question.toMap();
        questionTexts.insert(intOf(map, "questionId"), map.value(QStringLiteral("question")).toString());
    }
    QJsonArray groups;
    for (const QVariant &questionId : m_file->questionIds()) {
        QJsonArray quotes;
        for (const QVariant &zelbiId : qAsConst(m_zelbiIds)) {
            for (const QVariantMap &highlight : zelbiHighlights(zelbiId.toInt())) {
                if (intOf(highlight, "questionId") == questionId.toInt())
                    quotes.append(quote(highlight, true));
            }
        }
        groups.append(QJsonObject{{QStringLiteral("questionId"), questionId.toInt()},
                                  {QStringLiteral("question"), questionTexts.value(questionId.toInt())},
                                  {QStringLiteral("quotes"), quotes}});
    }
    return groups;
}

QJsonArray ReportBuilder::textSortedByCodeSummary()
{
    return textSortedByCodeSummary(&interviewEntry);
}

QJsonValue ReportBuilder::interviewEntry(int sourceId, int occurrences, double percentage)
{
    return QJsonObject{{QStringLiteral("sourceId"), sourceId},
                       {QStringLiteral("occurences"), occurrences},
                       {QStringLiteral("percentage"), percentage}};
}

QByteArray ReportBuilder::textSortedByCodeSummaryJson()
{
    // One entry per zelbi and source, most of them alike (nothing coded): each different
    // entry is written once, as the quotes are.
    QHash<QPair<QPair<int, int>, quint64>, int> numbers;
    QVector<QByteArray> texts;
    const QByteArray json = toJson(textSortedByCodeSummary([&](int sourceId, int occurrences, double percentage) {
        quint64 bits = 0;
        static_assert(sizeof(bits) == sizeof(percentage), "a double's bits as the key");
        std::memcpy(&bits, &percentage, sizeof(bits));
        const auto key = qMakePair(qMakePair(sourceId, occurrences), bits);
        auto it = numbers.find(key);
        if (it == numbers.end()) {
            QByteArray text = QJsonDocument(interviewEntry(sourceId, occurrences, percentage).toObject())
                                      .toJson(QJsonDocument::Indented);
            text.chop(1);
            texts.append(text);
            it = numbers.insert(key, texts.size() - 1);
        }
        return QJsonValue(*it);
    }));
    return spliced(json, texts);
}

QJsonArray ReportBuilder::textSortedByCodeSummary(const InterviewValue &interview)
{
    QJsonArray summary;
    for (const QVariant &zelbiId : qAsConst(m_zelbiIds)) {
        QJsonArray interviews;
        int globalOccurrences = 0;
        qint64 globalLength = 0;
        for (const QVariant &sourceId : qAsConst(m_sourceIds)) {
            const Grouped &bySource = zelbiHighlightsBySource(zelbiId.toInt());
            const auto found = bySource.constFind(sourceId.toInt());
            const QList<QVariantMap> highlights = found == bySource.cend() ? QList<QVariantMap>() : *found;
            const int occurrences = highlights.size();
            qint64 length = 0;
            for (const QVariantMap &highlight : highlights)
                length += intOf(highlight, "length");
            globalOccurrences += occurrences;
            globalLength += length;
            interviews.append(
                    interview(sourceId.toInt(), occurrences, percentageOf(length, sourceTextLength(sourceId.toInt()))));
        }
        summary.append(QJsonObject{{QStringLiteral("zelbiId"), zelbiId.toInt()},
                                   {QStringLiteral("global_occurences"), globalOccurrences},
                                   {QStringLiteral("global_percentage"), percentageOf(globalLength, projectTextLength())},
                                   {QStringLiteral("interviews"), interviews}});
    }
    return summary;
}

QJsonArray ReportBuilder::memosSortedBySource()
{
    QJsonArray groups;
    for (const QVariant &sourceId : qAsConst(m_sourceIds)) {
        QJsonArray memos;
        for (const QVariant &memo : m_file->memos(sourceId.toInt())) {
            const QVariantMap map = memo.toMap();
            QJsonObject entry = excerpt(intOf(map, "sourceId"), intOf(map, "questionId"), intOf(map, "start"),
                                        intOf(map, "length"));
            entry.insert(QStringLiteral("memoId"), QJsonValue::fromVariant(map.value(QStringLiteral("memoId"))));
            entry.insert(QStringLiteral("memo"), map.value(QStringLiteral("content")).toString());
            // The memo's own time, not that of the answer it sits on; written as the
            // excerpt writes it, which the page reads as local time.
            const qint64 seconds = map.value(QStringLiteral("timestamp")).toLongLong();
            entry.insert(QStringLiteral("timestamp"), isoTime(QDateTime::fromSecsSinceEpoch(seconds)));
            memos.append(entry);
        }
        groups.append(QJsonObject{{QStringLiteral("sourceId"), sourceId.toInt()}, {QStringLiteral("memos"), memos}});
    }
    return groups;
}
