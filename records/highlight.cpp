#include "highlight.h"

#include "readsqlfield.h"
#include "setifchanged.h"

#include <QDebug>

#include <algorithm>

class HighlightData : public AnswerSpanData
{
public:
    HighlightData() = default;
    HighlightData(const HighlightData &other) = default;
    HighlightData(const HighlightData &other, int offset, int windowLength) : HighlightData(other)
    {
        clipToWindow(offset, windowLength);
    }

    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int highlightId = -1;
    int zelbiId = -1;
    QColor color;
    int column = 0;
    bool overlapping = false;
    bool endMarker = false;
};

bool HighlightData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    highlightId = reader.read<int>(QStringLiteral("highlightId"), -1);
    zelbiId = reader.read<int>(QStringLiteral("zelbiId"), -1);
    sourceId = reader.read<int>(QStringLiteral("sourceId"), -1);
    questionId = reader.read<int>(QStringLiteral("questionId"), -1);
    color = reader.read<QColor>(QStringLiteral("color"), QColor(Qt::white));
    start = reader.read<int>(QStringLiteral("start"), -1);
    length = reader.read<int>(QStringLiteral("length"), -1);
    author = reader.read<QString>(QStringLiteral("author"), QString());
    timestamp = reader.read<QDateTime>(QStringLiteral("timestamp"), QDateTime());
    return finishRead(reader.allRead());
}

template <>
const RecordTable &IModel<int, HighlightField>::table()
{
    using F = HighlightField;
    const QString integer = QStringLiteral("INTEGER");
    static const RecordTable table =
            RecordTable(QStringLiteral("Highlight"), QStringLiteral("tbl_highlight"), QStringLiteral("v_highlight"))
                    .field(int(F::HighlightId), QStringLiteral("highlightId"), integer, -1, RecordTable::Key)
                    .field(int(F::ZelbiId), QStringLiteral("zelbiId"), integer, -1)
                    .field(int(F::SourceId), QStringLiteral("sourceId"), integer, -1)
                    .field(int(F::QuestionId), QStringLiteral("questionId"), integer, -1)
                    .field(int(F::Color), QStringLiteral("color"), QStringLiteral("TEXT"), QVariant(),
                           RecordTable::ViewOnly)
                    .field(int(F::Start), QStringLiteral("start"), integer, -1)
                    .field(int(F::Length), QStringLiteral("length"), integer, -1)
                    .field(int(F::End), QStringLiteral("end"), integer, -1, RecordTable::Transient)
                    .field(int(F::Author), QStringLiteral("author"), QStringLiteral("TEXT"))
                    .field(int(F::Timestamp), QStringLiteral("timestamp"), QStringLiteral("DATETIME"))
                    .field(int(F::Column), QStringLiteral("column"), integer, 0, RecordTable::Transient)
                    .field(int(F::Y1), QStringLiteral("y1"), integer, 0, RecordTable::Transient)
                    .field(int(F::Y2), QStringLiteral("y2"), integer, 0, RecordTable::Transient)
                    .field(int(F::Overlapping), QStringLiteral("overlapping"), integer, false, RecordTable::Transient)
                    .field(int(F::IsValid), QStringLiteral("isValid"), integer, false, RecordTable::Transient);
    return table;
}

Highlight::Highlight() : d(new HighlightData) {}

Highlight::Highlight(const QSqlRecord &row, const QString &queryId) : d(new HighlightData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

Highlight::Highlight(const Highlight &other) = default;

Highlight::Highlight(const Highlight &other, int offset, int windowLength)
    : AnswerSpanRecord(other)
    , d(new HighlightData(*other.d, offset, windowLength))
{
}

Highlight &Highlight::operator=(const Highlight &other) = default;
Highlight::~Highlight() = default;

void Highlight::detach()
{
    detachAnswerSpan(d);
}

const AnswerSpanData &Highlight::span() const
{
    return *d;
}

AnswerSpanData &Highlight::mutableSpan()
{
    return *d;
}

bool Highlight::isValid() const
{
    return spanIsValid() && d->zelbiId > 0;
}

QVariant Highlight::fieldValue(int field, bool forSaving) const
{
    switch (HighlightField(field)) {
    case HighlightField::HighlightId: return d->highlightId;
    case HighlightField::ZelbiId: return d->zelbiId;
    case HighlightField::SourceId: return d->sourceId;
    case HighlightField::QuestionId: return d->questionId;
    case HighlightField::Color: return d->color;
    case HighlightField::Start: return d->start;
    case HighlightField::Length: return d->length;
    case HighlightField::End: return d->end;
    case HighlightField::Author: return d->author;
    case HighlightField::Timestamp: return timestampFieldValue(d->timestamp, forSaving);
    case HighlightField::Column: return d->column;
    case HighlightField::Y1: return d->y1;
    case HighlightField::Y2: return d->y2;
    case HighlightField::Overlapping: return d->overlapping;
    case HighlightField::IsValid: return isValid();
    }
    return QVariant();
}

int Highlight::highlightId() const { return d->highlightId; }
void Highlight::setHighlightId(int value) { setIfChanged(d, &HighlightData::highlightId, value); }
int Highlight::zelbiId() const { return d->zelbiId; }
void Highlight::setZelbiId(int value) { setIfChanged(d, &HighlightData::zelbiId, value); }
QColor Highlight::color() const { return d->color; }
void Highlight::setColor(const QColor &value) { setIfChanged(d, &HighlightData::color, value); }
int Highlight::column() const { return d->column; }
void Highlight::setColumn(int value) { setIfChanged(d, &HighlightData::column, value); }
bool Highlight::overlapping() const { return d->overlapping; }
void Highlight::setOverlapping(bool value) { setIfChanged(d, &HighlightData::overlapping, value); }
bool Highlight::isEndMarker() const { return d->endMarker; }
void Highlight::setEndMarker(bool value) { d->endMarker = value; }

bool Highlight::overlaps(const Highlight &other) const
{
    return d->overlaps(*other.d);
}

bool Highlight::intersectsRange(int from, int to) const
{
    return d->intersectsRange(from, to);
}

bool Highlight::isAfterRange(int from, int to) const
{
    return d->isAfterRange(from, to);
}

bool Highlight::isBeforeRange(int from, int to) const
{
    return d->isBeforeRange(from, to);
}

bool Highlight::mergeIntoRange(QPair<int, int> &range) const
{
    return d->mergeIntoRange(range);
}

QList<Highlight> Highlight::findByZelbi(int zelbiId)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(viewName(), QStringLiteral("zelbiId")));
    query.addBindValue(zelbiId);
    return listFromQueryAs<Highlight>(query, queryId("findByZelbi"));
}

QList<Highlight> Highlight::findBySourceQuestionAndZelbis(int sourceId, int questionId, const QList<int> &zelbiIds)
{
    if (zelbiIds.isEmpty())
        return {};
    static const QString statement =
            QStringLiteral("SELECT * FROM %1 WHERE %2=? AND %3=? AND %4 IN (%ZELBI_IDS%) ORDER BY %5, %6")
                    .arg(viewName(), QStringLiteral("sourceId"), QStringLiteral("questionId"),
                         QStringLiteral("zelbiId"), QStringLiteral("start"), QStringLiteral("length"));
    QStringList ids;
    ids.reserve(zelbiIds.size());
    for (int id : zelbiIds)
        ids << QString::number(id);
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.prepare(QString(statement).replace(QStringLiteral("%ZELBI_IDS%"), ids.join(QStringLiteral(", "))));
    query.addBindValue(sourceId);
    query.addBindValue(questionId);
    return listFromQueryAs<Highlight>(query, queryId("findBySourceQuestionAndZelbis"));
}

QList<Highlight> Highlight::findBySourceQuestionAndZelbis(int sourceId, int questionId, const QSet<int> &zelbiIds)
{
    // Sorted, so that one set always gives one statement text.
    QList<int> ids(zelbiIds.cbegin(), zelbiIds.cend());
    std::sort(ids.begin(), ids.end());
    return findBySourceQuestionAndZelbis(sourceId, questionId, ids);
}

QList<Highlight> Highlight::findBySourceQuestionAndZelbis(int sourceId, int questionId, int zelbiId)
{
    return findBySourceQuestionAndZelbis(sourceId, questionId, QList<int>{zelbiId});
}

QList<Highlight> Highlight::findBySourceAndQuestionWithOffset(int sourceId, int questionId, int offset, int length)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    selectBySourceAndQuestionWithOffsetQuery(query, sourceId, questionId, offset, length);
    qDebug().noquote() << "Highlight window query:" << query.lastQuery() << "sourceId:" << sourceId
                       << "questionId:" << questionId;
    return listFromQueryAs<Highlight>(query, queryId("findBySourceAndQuestionWithOffset"));
}
