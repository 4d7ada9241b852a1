/*
 * Read-only lookups over the open project: answers, highlights, memos, metadata, questions,
 * sources and zelbis. Most methods return an empty value when isOpened is false, or pos for the
 * offset mappers and 1 for the next-id methods. Otherwise they either build a query with
 * projectQuery, run it through run so it reaches debugQuery, and convert rows with the *FromQuery
 * helpers, or they read the in-memory models such as m_zelbiModel and m_questionAnswerMainModel.
 * answer(sourceId, questionId) shares state across calls through two members: m_cachedAnswerIds
 * maps a (sourceId, questionId) pair to an answer id, and m_answerCache maps that id to the answer
 * map.
 */
#include "bzxfile.h"

#include "debugquery.h"
#include "fieldcipher.h"
#include "queryfunctions.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSet>
#include <QSqlQuery>

#include <functional>

namespace {
// The values of the QML ordering enumerations.
constexpr int metadataKeyOrderByName = 1;
constexpr int orderAscending = 0;
// With zelbiOrderManual, zelbiIds applies the caller's manual list; any orderBy other than the two
// zelbi values falls back to ordering by id.
constexpr int zelbiOrderManual = 0;
constexpr int zelbiOrderByNumberOfHighlights = 266;

// Every query in this file is built on the connection that RecordConnection::resolve returns for a
// default QSqlDatabase handle; callers then prepare or exec it themselves.
QSqlQuery projectQuery()
{
    return QSqlQuery(RecordConnection::resolve(QSqlDatabase()));
}

// The query goes to debugQuery with the caller's name and line whether or not exec succeeded,
// before the caller returns its empty result.
bool run(QSqlQuery &query, const char *context, int line)
{
    const bool ok = query.exec();
    debugQuery(query, QString::fromLatin1(context), line);
    return ok;
}


// Ids from QML arrive as numbers of any type; compared as integers.
QSet<int> idSet(const QVariantList &ids)
{
    QSet<int> set;
    for (const QVariant &id : ids) {
        bool ok = false;
        // The ok flag drops entries that do not convert, rather than letting them become 0. For
        // example, [3, "4", "x"] gives {3, 4}, so an unconvertible entry cannot exclude zelbi 0.
        const int value = id.toInt(&ok);
        if (ok)
            set.insert(value);
    }
    return set;
}

// Keeps the order of zelbis and wraps only the records for which keep returns true.
QVariantList wrapped(const QList<Zelbi> &zelbis, const std::function<bool(const Zelbi &)> &keep)
{
    QVariantList list;
    for (const Zelbi &zelbi : zelbis) {
        if (keep(zelbi))
            list.append(QVariant::fromValue(zelbi));
    }
    return list;
}

const char answerWithQuestion[] = "SELECT %1.*, %2.%3 FROM %1, %2 WHERE %1.%4=%2.%4";

// Expands to "SELECT tbl_question_answer.*, tbl_question.question FROM tbl_question_answer,
// tbl_question WHERE tbl_question_answer.questionId=tbl_question.questionId". The tail is appended
// directly after it, so it must begin with " AND" or " ORDER".
QString answerSelect(const QString &tail)
{
    return QString::fromLatin1(answerWithQuestion)
                   .arg(QStringLiteral("tbl_question_answer"), QStringLiteral("tbl_question"),
                        QStringLiteral("question"), QStringLiteral("questionId"))
            + tail;
}
} // namespace

// Answers ---------------------------------------------------------------------------------

QVariantMap BZXFile::answer(int sourceId, int questionId)
{
    if (!isOpened())
        return QVariantMap();

    // The pair is the lookup key. The cache itself is keyed by answer id, so this index bridges
    // the two.
    const QPair<int, int> answerKey(sourceId, questionId);
    const auto cachedId = m_cachedAnswerIds.constFind(answerKey);
    if (cachedId != m_cachedAnswerIds.constEnd()) {
        // The entry may have been dropped or replaced since; only a matching one counts.
        const QVariantMap *cached = m_answerCache.object(cachedId.value());
        if (cached && cached->value(QStringLiteral("sourceId")).toInt() == sourceId
            && cached->value(QStringLiteral("questionId")).toInt() == questionId) {
            qDebug() << "got cached";
            return *cached;
        }
        // The stale pair is removed so the database result below can replace it.
        m_cachedAnswerIds.remove(answerKey);
    }

    QSqlQuery query = projectQuery();
    query.prepare(answerSelect(QStringLiteral(" AND tbl_question_answer.questionId=:qId"
                                              " AND tbl_question_answer.sourceId=:sId;")));
    query.bindValue(QStringLiteral(":qId"), questionId);
    query.bindValue(QStringLiteral(":sId"), sourceId);
    // When no row matches, nothing is cached, so a missing answer is queried again on every call.
    if (!run(query, "BZXFile::answer", __LINE__) || !query.next())
        return QVariantMap();
    // The encrypted flag is true exactly when m_passwordHash is non-empty, and it is passed to
    // answerFromQuery together with m_cipher.
    const QVariantMap map = answerFromQuery(query, !m_passwordHash.isEmpty(), m_cipher);
    if (map.isEmpty())
        return map;

    const int answerId = map.value(QStringLiteral("answerId")).toInt();
    // Each entry costs 1, so maxCost counts entries. QCache takes ownership of the new map.
    m_answerCache.insert(answerId, new QVariantMap(map), 1);
    m_cachedAnswerIds.insert(answerKey, answerId);
    // Entries the cache has dropped leave their ids behind; clear those out now and then.
    if (m_cachedAnswerIds.size() > 2 * m_answerCache.maxCost()) {
        // For example, with maxCost 100 the sweep starts once the index holds more than 200 pairs.
        // It keeps only the pairs whose answer id the cache still holds.
        for (auto it = m_cachedAnswerIds.begin(); it != m_cachedAnswerIds.end();)
            it = m_answerCache.contains(it.value()) ? std::next(it) : m_cachedAnswerIds.erase(it);
    }
    return map;
}

QuestionAnswer BZXFile::answer(int answerId) const
{
    // Unlike answer(sourceId, questionId), this reads the in-memory model by answer id and never
    // touches the database or the cache.
    if (!isOpened() || !m_questionAnswerMainModel)
        return emptyRecord<QuestionAnswer>();
    return m_questionAnswerMainModel->itemById(answerId);
}

QVariantList BZXFile::answers(int sourceId) const
{
    QVariantList list;
    if (!isOpened())
        return list;
    QSqlQuery query = projectQuery();
    query.prepare(answerSelect(QStringLiteral(" AND tbl_question_answer.sourceId=:sId ORDER BY questionOrder;")));
    query.bindValue(QStringLiteral(":sId"), sourceId);
    if (!run(query, "BZXFile::answers", __LINE__))
        return list;
    const bool encrypted = !m_passwordHash.isEmpty();
    while (query.next())
        list.append(answerFromQuery(query, encrypted, m_cipher));
    return list;
}

QStringList BZXFile::answerAuthors() const
{
    return isOpened() ? queryAuthors("tbl_question_answer") : QStringList();
}

QuestionAnswer BZXFile::partialAnswer(int sourceId, int questionId, int start, int length) const
{
    if (!isOpened() || !m_questionAnswerMainModel)
        return QuestionAnswer();
    // The fragment runs from start to start + length. For example, start 10 and length 5 ask for
    // offsets 10 to 15.
    return m_questionAnswerMainModel->answerFragment(sourceId, questionId, start, start + length, true);
}

QuestionAnswer BZXFile::partialAnswer(const QVariant &sourceId, const QVariant &questionId, const QVariant &start,
                                      const QVariant &length) const
{
    // For QML callers. Any argument that is not a number becomes 0 through toInt.
    return partialAnswer(sourceId.toInt(), questionId.toInt(), start.toInt(), length.toInt());
}

int BZXFile::mapPositionToPlainAnswer(int sourceId, int questionId, int pos) const
{
    if (!isOpened() || !m_questionAnswerMainModel)
        return pos;
    const QuestionAnswer stored = m_questionAnswerMainModel->answer(sourceId, questionId);
    // Treats pos as a plain-text offset and converts it with plainToStoredOffset. With no project,
    // no model or no valid stored answer, pos comes back unchanged.
    return stored.isValid() ? stored.plainToStoredOffset(pos, true) : pos;
}

int BZXFile::mapPositionToStyledAnswer(int sourceId, int questionId, int pos) const
{
    if (!isOpened() || !m_questionAnswerMainModel)
        return pos;
    const QuestionAnswer stored = m_questionAnswerMainModel->answer(sourceId, questionId);
    // The reverse direction: pos is converted with storedToPlainOffset. The same fallbacks return
    // pos unchanged.
    return stored.isValid() ? stored.storedToPlainOffset(pos) : pos;
}

// Highlights ------------------------------------------------------------------------------

Highlight BZXFile::highlight(int highlightId) const
{
    return isOpened() ? Highlight::findById(highlightId) : emptyRecord<Highlight>();
}

QList<Highlight> BZXFile::highlights(int sourceId, int questionId) const
{
    return isOpened() ? Highlight::findBySourceAndQuestion(sourceId, questionId) : QList<Highlight>();
}

QVariantList BZXFile::highlightIds() const
{
    return isOpened() ? queryIds("tbl_highlight", "highlightId", true) : QVariantList();
}

QVariantList BZXFile::highlightIdsByQuestionId(const QVariant &questionId) const
{
    return isOpened() ? queryIds("tbl_highlight", "highlightId", "questionId", questionId, true) : QVariantList();
}

QVariantList BZXFile::highlightIdsByZelbiId(const QVariant &zelbiId) const
{
    return isOpened() ? queryIds("tbl_highlight", "highlightId", "zelbiId", zelbiId, true) : QVariantList();
}

QVariantList BZXFile::highlightIdsByQuestionAndSourceId(const QVariant &questionId, const QVariant &sourceId) const
{
    if (!isOpened())
        return QVariantList();
    return queryIds("tbl_highlight", "highlightId", "sourceId", sourceId, "questionId", questionId, true);
}

QVariantList BZXFile::highlightIdsByZelbiIdAndSourceId(const QVariant &zelbiId, const QVariant &sourceId) const
{
    if (!isOpened())
        return QVariantList();
    return queryIds("tbl_highlight", "highlightId", "sourceId", sourceId, "zelbiId", zelbiId, true);
}

int BZXFile::totalHighlightsCountByZelbiId(const QVariant &zelbiId) const
{
    // Counts by fetching the full id list and taking its size, so it returns 0 when no project is
    // open.
    return highlightIdsByZelbiId(zelbiId).size();
}

int BZXFile::highlightsCount(int sourceId) const
{
    if (!isOpened())
        return 0;
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_highlight WHERE sourceId=:sId;"));
    query.bindValue(QStringLiteral(":sId"), sourceId);
    // A failed query and a source with no highlights both give 0.
    if (!run(query, "BZXFile::highlightsCount", __LINE__) || !query.next())
        return 0;
    return query.value(0).toInt();
}

QStringList BZXFile::highlightsAuthors() const
{
    return isOpened() ? queryAuthors("tbl_highlight") : QStringList();
}

// Memos -----------------------------------------------------------------------------------

Memo BZXFile::memo(int memoId) const
{
    return isOpened() ? Memo::findById(memoId) : emptyRecord<Memo>();
}

QList<Memo> BZXFile::memos(int sourceId, int questionId) const
{
    return isOpened() ? Memo::findBySourceAndQuestion(sourceId, questionId) : QList<Memo>();
}

QVariantList BZXFile::memos(int sourceId) const
{
    QVariantList list;
    if (!isOpened())
        return list;
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT * FROM tbl_memo WHERE sourceId=:sId ORDER BY sourceId;"));
    query.bindValue(QStringLiteral(":sId"), sourceId);
    if (!run(query, "BZXFile::memos", __LINE__))
        return list;
    while (query.next())
        list.append(memoFromQuery(query, false));
    return list;
}

// Metadata --------------------------------------------------------------------------------

SourceMetadataKey BZXFile::metadataKey(int keyId) const
{
    // Unlike the question and zelbi lookups, this has no isOpened check; the result comes from
    // recordByKey on m_sourceMetadataKeyModel alone.
    return recordByKey(m_sourceMetadataKeyModel, keyId);
}

QVariantMap BZXFile::metadataKeyByKeyName(const QVariant &keyName) const
{
    return isOpened() ? queryMap("tbl_source_metadata_key", "key", keyName, metadataKeyFromQuery) : QVariantMap();
}

QVariantList BZXFile::metadataKeys(int orderBy, int order) const
{
    if (!isOpened())
        return QVariantList();
    // orderBy 1 sorts by key name and any other value by keyId. order 0 sorts ascending and any
    // other value descending.
    const char *orderColumn = orderBy == metadataKeyOrderByName ? "key" : "keyId";
    return queryListOfMaps("tbl_source_metadata_key", orderColumn, metadataKeyFromQuery, nullptr, 0, nullptr, 0,
                           order == orderAscending);
}

QVariantList BZXFile::metadataValues(int keyId, bool sortAlphabetically) const
{
    if (!isOpened())
        return QVariantList();
    // Returns the values of one key only, sorted by their text or by valueId.
    return queryListOfMaps("tbl_source_metadata_value", sortAlphabetically ? "value" : "valueId",
                           metadataValueFromQuery, "keyId", keyId);
}

QVariantList BZXFile::metadataKeyValuesForKey(int keyId) const
{
    // Served from the in-memory value model, and empty when that model is absent.
    return m_sourceMetadataValueModel ? m_sourceMetadataValueModel->valuesForKeyAsVariants(keyId) : QVariantList();
}

// Questions -------------------------------------------------------------------------------

Question BZXFile::question(int questionId) const
{
    return isOpened() ? recordByKey(m_questionModel, questionId) : Question();
}

QVariantList BZXFile::questionIds() const
{
    return isOpened() ? queryIds("tbl_question", "questionOrder", true) : QVariantList();
}

QVariantList BZXFile::questions() const
{
    return isOpened() ? queryListOfMaps("tbl_question", "questionOrder", questionFromQuery) : QVariantList();
}

// Sources ---------------------------------------------------------------------------------

bool BZXFile::sourceExists(int sourceId) const
{
    // A source exists exactly when source(sourceId) returns a valid record.
    return source(sourceId).isValid();
}

QVariantList BZXFile::sourceIds() const
{
    return isOpened() ? queryIds("tbl_source", "sourceId", true) : QVariantList();
}

QVariantList BZXFile::sources() const
{
    return isOpened() ? queryListOfMaps("tbl_source", "sourceId", sourceFromQuery) : QVariantList();
}

// Zelbis ----------------------------------------------------------------------------------

Zelbi BZXFile::zelbi(int zelbiId) const
{
    return isOpened() ? recordByKey(m_zelbiModel, zelbiId) : Zelbi();
}

QVariant BZXFile::zelbi(const QVariant &zelbiId) const
{
    bool isNumber = false;
    const int id = zelbiId.toInt(&isNumber);
    // Checking the ok flag makes a non-numeric argument such as "abc" give an empty Zelbi, instead
    // of the zelbi with id 0.
    return QVariant::fromValue(isNumber ? zelbi(id) : Zelbi());
}

Zelbi BZXFile::zelbiRef(int zelbiId) const
{
    return zelbi(zelbiId);
}

QVariantList BZXFile::zelbiIds() const
{
    return isOpened() ? queryIds("tbl_zelbi", "zelbiId", true) : QVariantList();
}

QVariantList BZXFile::zelbiIds(int parentZelbiId) const
{
    return isOpened() ? queryIds("tbl_zelbi", "zelbiId", "parentZelbiId", parentZelbiId, true) : QVariantList();
}

QVariantList BZXFile::zelbiIds(const QVariant &parentZelbiId) const
{
    // A value that is not a number becomes 0, so the children of parent 0 are returned.
    return zelbiIds(parentZelbiId.toInt());
}

QVariantList BZXFile::zelbiIds(const QVariant &parentZelbiId, const QVariantList &manualSortOrder, int orderBy,
                               int order) const
{
    if (!isOpened())
        return QVariantList();

    // Only the sort direction is spliced into the SQL, and it is one of two fixed literals; the
    // parent id is bound. The subquery counts tbl_highlight rows per zelbi, and each result is
    // read from column 0, the first column that SELECT * yields from tbl_zelbi.
    if (orderBy == zelbiOrderByNumberOfHighlights) {
        QSqlQuery query = projectQuery();
        query.prepare(QStringLiteral("SELECT *, (SELECT COUNT(*) FROM tbl_highlight AS t2 WHERE t1.zelbiId=t2.zelbiId)"
                                     " AS c FROM tbl_zelbi as t1 WHERE parentZelbiId=:constraint ORDER BY c %1;")
                              .arg(order == orderAscending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
        query.bindValue(QStringLiteral(":constraint"), parentZelbiId);
        QVariantList ids;
        if (!run(query, "BZXFile::zelbiIds", __LINE__))
            return ids;
        while (query.next())
            ids.append(query.value(0));
        return ids;
    }

    // Any orderBy other than manual, or manual with an empty list, uses a plain id-ordered query
    // in the requested direction.
    if (orderBy != zelbiOrderManual || manualSortOrder.isEmpty())
        return queryIds("tbl_zelbi", "zelbiId", "parentZelbiId", parentZelbiId, order == orderAscending);

    // The manual order names the children it knows, first; children added since follow
    // by id, and names of zelbis that are no longer children are passed over.
    QVariantList children = queryIds("tbl_zelbi", "zelbiId", "parentZelbiId", parentZelbiId, true);
    QVariantList ids;
    for (const QVariant &wanted : manualSortOrder) {
        bool ok = false;
        const int wantedId = wanted.toInt(&ok);
        if (!ok)
            continue;
        for (int i = 0; i < children.size(); ++i) {
            if (children.at(i).toInt() == wantedId) {
                // takeAt removes the matched child, so a repeated id is placed only once. For
                // example, children [2, 5, 9] with manual [9, 7, 2, 9] give [9, 2], and the
                // leftover [5] is appended to make [9, 2, 5].
                ids.append(children.takeAt(i));
                break;
            }
        }
    }
    return ids + children;
}

QVariantList BZXFile::zelbiIdsForZelbisWithChildren() const
{
    QVariantList ids;
    if (!isOpened())
        return ids;
    QSqlQuery query = projectQuery();
    // Only rows with parentZelbiId exactly -1 count as top level here, whereas the position and
    // zelbisWithoutParent lookups accept any value <= 0. The join yields one row per child, which
    // DISTINCT collapses. This query is exec'd directly, so it bypasses run and debugQuery.
    if (!query.exec(QStringLiteral("SELECT DISTINCT t1.zelbiId FROM tbl_zelbi t1 LEFT JOIN tbl_zelbi t2"
                                   " ON t1.zelbiId=t2.parentZelbiId WHERE t1.parentZelbiId=-1"
                                   " AND t2.zelbiId IS NOT NULL;")))
        return ids;
    while (query.next())
        ids.append(query.value(0));
    return ids;
}

QList<QPoint> BZXFile::zelbiPositionsOfZelbisWithoutParent() const
{
    QList<QPoint> points;
    if (!isOpened())
        return points;
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT x, y FROM tbl_zelbi WHERE parentZelbiId <= 0;"));
    if (!run(query, "BZXFile::zelbiPositionsOfZelbisWithoutParent", __LINE__))
        return points;
    while (query.next()) {
        // Stored coordinates are read as doubles and truncated toward zero; for example, 12.7 and
        // -3.4 give (12, -3). contains then drops points already collected.
        const QPoint point(int(query.value(0).toDouble()), int(query.value(1).toDouble()));
        if (!points.contains(point))
            points.append(point);
    }
    return points;
}

bool BZXFile::zelbiHasChildren(const QVariant &parentZelbiId) const
{
    if (!isOpened())
        return false;
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_zelbi WHERE parentZelbiId = :parentZelbi;"));
    query.bindValue(QStringLiteral(":parentZelbi"), parentZelbiId);
    if (!run(query, "BZXFile::zelbiHasChildren", __LINE__) || !query.next())
        return false;
    return query.value(0).toInt() > 0;
}

QVariant BZXFile::zelbiIdForShortcutKey(const QString &shortcutKey) const
{
    if (!isOpened())
        return QVariant();
    // A key may outlive its zelbi; only a key of a zelbi that still exists counts.
    QSqlQuery query = projectQuery();
    // If several zelbis share a key, LIMIT 1 returns one of them without a defined order. When
    // none matches, the result is an invalid QVariant.
    query.prepare(QStringLiteral("SELECT k.zelbiId FROM tbl_zelbi_shortcut_key AS k"
                                 " JOIN tbl_zelbi AS z ON z.zelbiId=k.zelbiId WHERE k.shortcutKey=:key LIMIT 1;"));
    query.bindValue(QStringLiteral(":key"), shortcutKey);
    if (!run(query, "BZXFile::zelbiIdForShortcutKey", __LINE__) || !query.next())
        return QVariant();
    return query.value(0);
}

QVariantList BZXFile::zelbis() const
{
    return isOpened() ? queryListOfMaps("tbl_zelbi", "zelbiId", zelbiFromQuery) : QVariantList();
}

QVariantList BZXFile::zelbis(const QVariantList &excludeIds) const
{
    // Reads every record from the model rather than the database, and depends only on m_zelbiModel
    // being set, not on isOpened.
    if (!m_zelbiModel)
        return QVariantList();
    const QSet<int> excluded = idSet(excludeIds);
    return wrapped(m_zelbiModel->records(), [&excluded](const Zelbi &zelbi) {
        return !excluded.contains(zelbi.zelbiId());
    });
}

QVariantList BZXFile::zelbisWithoutParent(const QVariantList &excludeIds) const
{
    if (!m_zelbiModel)
        return QVariantList();
    const QSet<int> excluded = idSet(excludeIds);
    return wrapped(m_zelbiModel->records(), [&excluded](const Zelbi &zelbi) {
        // "Without parent" means parentZelbiId <= 0, matching zelbiPositionsOfZelbisWithoutParent.
        return zelbi.parentZelbiId() <= 0 && !excluded.contains(zelbi.zelbiId());
    });
}

QList<Zelbi> BZXFile::zelbisForParent(const Zelbi &parentZelbi) const
{
    return m_zelbiModel ? m_zelbiModel->childrenOf(parentZelbi) : QList<Zelbi>();
}

bool BZXFile::anyVisibleChildren(const QVariant &parentZelbiId) const
{
    if (!m_zelbiModel)
        return false;
    // Depth first, stopping at the first visible descendant. A parent chain that loops
    // back on itself would otherwise never end, so each zelbi is looked at once.
    QSet<int> seen;
    const std::function<bool(const Zelbi &)> visibleBelow = [&](const Zelbi &parent) {
        for (const Zelbi &child : m_zelbiModel->childrenOf(parent)) {
            if (seen.contains(child.zelbiId()))
                continue;
            seen.insert(child.zelbiId());
            if (child.visible() || visibleBelow(child))
                return true;
        }
        return false;
    };
    // The starting zelbi's own visibility is not tested, and it is not put in seen first. In a
    // loop 1 → 2 → 1, the search visits 2 and then 1 once as a child, and stops when it finds 2
    // already seen. A non-numeric id becomes 0.
    return visibleBelow(recordByKey(m_zelbiModel, parentZelbiId.toInt()));
}

bool BZXFile::canReparent(int zelbiId, int newParentId) const
{
    // False when there is no model; otherwise the model decides.
    return m_zelbiModel && m_zelbiModel->canReparent(zelbiId, newParentId);
}

QStringList BZXFile::zelbisAuthors() const
{
    return isOpened() ? queryAuthors("tbl_zelbi") : QStringList();
}

// Next numbers ----------------------------------------------------------------------------

QVariant BZXFile::nextSourceId() const
{
    // With no project open, every next-id method returns 1.
    if (!isOpened())
        return QVariant(1);
    return queryNextId("tbl_source", "sourceId");
}

QVariant BZXFile::nextZelbiId() const
{
    if (!isOpened())
        return QVariant(1);
    return queryNextId("tbl_zelbi", "zelbiId");
}

QVariant BZXFile::nextQuestionId() const
{
    // The next question order, not an id: the user interface numbers questions by it.
    if (!isOpened())
        return QVariant(1);
    return queryNextId("tbl_question", "questionOrder");
}
