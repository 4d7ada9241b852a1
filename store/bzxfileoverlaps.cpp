#include "bzxfile.h"

#include "debugquery.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"

#include <QSet>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>

namespace {

struct Span
{
    int start;
    int end;
};

Span spanOf(const Highlight &highlight)
{
    return Span{highlight.start(), highlight.start() + highlight.length()};
}

// Joins each span into the last one kept when they overlap or touch. Only the last kept
// span is compared, so callers hand the spans in start order.
QVector<Span> mergeSpans(const QVector<Span> &spans)
{
    QVector<Span> merged;
    for (const Span &span : spans) {
        if (merged.isEmpty() || span.end < merged.last().start || span.start > merged.last().end) {
            merged.append(span);
            continue;
        }
        Span &last = merged.last();
        last = Span{std::min(last.start, span.start), std::max(last.end, span.end)};
    }
    return merged;
}

int firstCount(QSqlQuery &query, const char *context, int line)
{
    debugQuery(query, QString::fromLatin1(context), line);
    return query.next() ? query.value(0).toInt() : 0;
}

// Every zelbi with a highlight that overlaps a highlight of another zelbi in the same
// answer, by the rule of getOverlappingZelbisCount. One pass over each answer's highlights
// in start order, keeping those not yet ended: a pairwise query per zelbi reads the whole
// table once per zelbi.
QSet<int> zelbisWithOverlaps(QSqlDatabase db)
{
    struct Open
    {
        qint64 start;
        qint64 end;
        int zelbiId;
    };
    QSet<int> found;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Rows with a NULL among these fields never satisfy the comparisons of the pairwise rule.
    query.prepare(QStringLiteral("SELECT sourceId, questionId, start, start + length, zelbiId FROM tbl_highlight "
                                 "WHERE sourceId IS NOT NULL AND questionId IS NOT NULL AND start IS NOT NULL "
                                 "AND length IS NOT NULL AND zelbiId IS NOT NULL "
                                 "ORDER BY sourceId, questionId, start;"));
    query.exec();
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    QVector<Open> open;
    qint64 sourceId = 0;
    qint64 questionId = 0;
    while (query.next()) {
        const qint64 source = query.value(0).toLongLong();
        const qint64 question = query.value(1).toLongLong();
        if (open.isEmpty() || source != sourceId || question != questionId) {
            open.clear();
            sourceId = source;
            questionId = question;
        }
        const Open current{query.value(2).toLongLong(), query.value(3).toLongLong(), query.value(4).toInt()};
        // Starts only grow: a highlight ended by now overlaps none of those still to come.
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&current](const Open &o) { return o.end <= current.start; }),
                   open.end());
        for (const Open &o : qAsConst(open)) {
            if (o.zelbiId != current.zelbiId && o.start < current.end && current.start < o.end) {
                found.insert(o.zelbiId);
                found.insert(current.zelbiId);
            }
        }
        open.append(current);
    }
    return found;
}

} // namespace

int BZXFile::getOverlap(int zelbiID1, int zelbiID2) const
{
    // Strict overlap: a highlight that ends where another starts shares no character with it.
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.prepare(QStringLiteral("SELECT count(%1) FROM %5, "
                                 "(SELECT %1 AS inner_zelbi_id, %2 AS inner_source_id, %3 AS inner_start, "
                                 "%4 AS inner_length, (%3 + %4) AS inner_end, %6 AS inner_question_id "
                                 "FROM %5 WHERE %1 = :qid1) "
                                 "WHERE %2 = inner_source_id AND %6 = inner_question_id AND %1 = :qid2 "
                                 "AND %3 < inner_end AND (%3 + %4) > inner_start GROUP BY %1")
                          .arg(QStringLiteral("zelbiId"), QStringLiteral("sourceId"), QStringLiteral("start"),
                               QStringLiteral("length"), QStringLiteral("tbl_highlight"),
                               QStringLiteral("questionId")));
    query.bindValue(QStringLiteral(":qid1"), zelbiID1);
    query.bindValue(QStringLiteral(":qid2"), zelbiID2);
    query.exec();
    return firstCount(query, "BZXFile::getOverlap", __LINE__);
}

int BZXFile::getOverlappingZelbisCount(int zelbiId) const
{
    // The same strict overlap as getOverlap, so that a zelbi counted here always has a
    // non-zero getOverlap with this one, whichever of the two is asked.
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.prepare(QStringLiteral("SELECT COUNT(DISTINCT o.%1) FROM %2 AS m, %2 AS o "
                                 "WHERE m.%1 = :zelbiId AND o.%1 != :otherThan "
                                 "AND o.%3 = m.%3 AND o.%4 = m.%4 "
                                 "AND o.%5 < m.%5 + m.%6 AND o.%5 + o.%6 > m.%5;")
                          .arg(QStringLiteral("zelbiId"), QStringLiteral("tbl_highlight"),
                               QStringLiteral("sourceId"), QStringLiteral("questionId"), QStringLiteral("start"),
                               QStringLiteral("length")));
    query.bindValue(QStringLiteral(":zelbiId"), zelbiId);
    query.bindValue(QStringLiteral(":otherThan"), zelbiId);
    query.exec();
    return firstCount(query, "BZXFile::getOverlappingZelbisCount", __LINE__);
}

QVariantList BZXFile::zelbiIdsForZelbisWithOverlaps() const
{
    QVariantList ids = zelbiIds();
    if (ids.isEmpty())
        return ids;
    const QSet<int> overlapping = zelbisWithOverlaps(RecordConnection::resolve(QSqlDatabase()));
    for (int i = ids.size() - 1; i >= 0; --i) {
        if (!overlapping.contains(ids.at(i).toInt()))
            ids.removeAt(i);
    }
    return ids;
}

QVariantList BZXFile::partialAnswersForOverlapsBetweenZelbis(int zelbi1Id, int zelbi2Id) const
{
    QVariantList result;
    if (zelbi1Id == zelbi2Id) {
        for (const Highlight &highlight : Highlight::findByZelbi(zelbi1Id)) {
            result.append(QVariant::fromValue(partialAnswer(highlight.sourceId(), highlight.questionId(),
                                                            highlight.start(), highlight.length())));
        }
        return result;
    }
    if (!m_sourceModel || !m_questionModel)
        return result;

    // Snapshots: the models' mutexes are not held during the per-answer lookups.
    const QList<Source> sources = m_sourceModel->records();
    const QList<Question> questions = m_questionModel->records();
    for (const Source &source : sources) {
        for (const Question &question : questions) {
            const int sourceId = source.sourceId();
            const int questionId = question.questionId();
            const QList<Highlight> first = Highlight::findBySourceQuestionAndZelbis(sourceId, questionId, zelbi1Id);
            if (first.isEmpty())
                continue;
            const QList<Highlight> second = Highlight::findBySourceQuestionAndZelbis(sourceId, questionId, zelbi2Id);
            QVector<Span> joined;
            for (const Highlight &a : first) {
                // The span grows with every overlapping highlight, and later ones are
                // tested against the grown span.
                Span span = spanOf(a);
                bool overlapped = false;
                for (const Highlight &b : second) {
                    const Span other = spanOf(b);
                    if (other.end > span.start && other.start < span.end) {
                        span = Span{std::min(span.start, other.start), std::max(span.end, other.end)};
                        overlapped = true;
                    }
                }
                if (overlapped)
                    joined.append(span);
            }
            for (const Span &span : mergeSpans(joined))
                result.append(QVariant::fromValue(partialAnswer(sourceId, questionId, span.start, span.end - span.start)));
        }
    }
    return result;
}

QVariantList BZXFile::partialAnswersForZelbis(QList<int> zelbiIds) const
{
    QVariantList result;
    if (zelbiIds.isEmpty() || !m_sourceModel || !m_questionModel)
        return result;
    const QList<Source> sources = m_sourceModel->records();
    const QList<Question> questions = m_questionModel->records();
    for (const Source &source : sources) {
        for (const Question &question : questions) {
            const int sourceId = source.sourceId();
            const int questionId = question.questionId();
            QVector<Span> spans;
            for (const Highlight &highlight : Highlight::findBySourceQuestionAndZelbis(sourceId, questionId, zelbiIds))
                spans.append(spanOf(highlight));
            for (const Span &span : mergeSpans(spans))
                result.append(QVariant::fromValue(partialAnswer(sourceId, questionId, span.start, span.end - span.start)));
        }
    }
    return result;
}

QVariantList BZXFile::hierarchyModelForZelbi(QVariant zelbiId) const
{
    QVariantList items;
    if (!isOpened())
        return items;
    items.append(hierarchyItem(zelbiId, 0));
    const QVariantList children = zelbiIds(zelbiId.toInt());
    for (const QVariant &child : children) {
        items.append(hierarchyItem(child, 1));
        const QVariantList grandchildren = zelbiIds(child.toInt());
        for (const QVariant &grandchild : grandchildren)
            items.append(hierarchyItem(grandchild, 2));
    }
    return items;
}

QVariantMap BZXFile::hierarchyItem(const QVariant &zelbiId, int level)
{
    return QVariantMap{{QStringLiteral("zelbiId"), zelbiId}, {QStringLiteral("level"), level}};
}
