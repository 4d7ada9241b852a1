#include "memo.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class MemoData : public AnswerSpanData
{
public:
    MemoData() = default;
    MemoData(const MemoData &other) = default;
    MemoData(const MemoData &other, int offset, int windowLength) : MemoData(other)
    {
        clipToWindow(offset, windowLength);
    }

    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int memoId = -1;
    // Empty rather than null, so that a memo nobody wrote into is stored as '' and not NULL.
    QString content = QString(QLatin1String(""));
};

bool MemoData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    memoId = reader.read<int>(QStringLiteral("memoId"), -1);
    sourceId = reader.read<int>(QStringLiteral("sourceId"), -1);
    questionId = reader.read<int>(QStringLiteral("questionId"), -1);
    content = reader.read<QString>(QStringLiteral("content"), QString());
    start = reader.read<int>(QStringLiteral("start"), -1);
    length = reader.read<int>(QStringLiteral("length"), -1);
    author = reader.read<QString>(QStringLiteral("author"), QString());
    timestamp = reader.read<QDateTime>(QStringLiteral("timestamp"), QDateTime());
    return finishRead(reader.allRead());
}

template <>
const RecordTable &IModel<int, MemoField>::table()
{
    using F = MemoField;
    const QString integer = QStringLiteral("INTEGER");
    static const RecordTable table =
            RecordTable(QStringLiteral("Memo"), QStringLiteral("tbl_memo"), QStringLiteral("v_memo"))
                    .field(int(F::MemoId), QStringLiteral("memoId"), integer, -1, RecordTable::Key)
                    .field(int(F::SourceId), QStringLiteral("sourceId"), integer, -1)
                    .field(int(F::QuestionId), QStringLiteral("questionId"), integer, -1)
                    .field(int(F::Content), QStringLiteral("content"), QStringLiteral("TEXT"))
                    .field(int(F::Start), QStringLiteral("start"), integer, -1)
                    .field(int(F::Length), QStringLiteral("length"), integer, -1)
                    .field(int(F::End), QStringLiteral("end"), integer, -1, RecordTable::Transient)
                    .field(int(F::Author), QStringLiteral("author"), QStringLiteral("TEXT"))
                    .field(int(F::Timestamp), QStringLiteral("timestamp"), QStringLiteral("DATETIME"))
                    .field(int(F::Y1), QStringLiteral("y1"), integer, 0, RecordTable::Transient)
                    .field(int(F::Y2), QStringLiteral("y2"), integer, 0, RecordTable::Transient)
                    .field(int(F::IsValid), QStringLiteral("isValid"), integer, false, RecordTable::Transient);
    return table;
}

Memo::Memo() : d(new MemoData) {}

Memo::Memo(const QSqlRecord &row, const QString &queryId) : d(new MemoData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

Memo::Memo(const Memo &other) = default;
Memo &Memo::operator=(const Memo &other) = default;
Memo::~Memo() = default;

void Memo::detach()
{
    // A memo over no characters marks a place in the answer: its own copy is that memo
    // all the same, as it is when nothing shared its block.
    const bool place = spanIsValid() && d->length == 0;
    detachAnswerSpan(d);
    if (place)
        d->dataValid = true;
}

const AnswerSpanData &Memo::span() const
{
    return *d;
}

AnswerSpanData &Memo::mutableSpan()
{
    return *d;
}

QVariant Memo::fieldValue(int field, bool forSaving) const
{
    switch (MemoField(field)) {
    case MemoField::MemoId: return d->memoId;
    case MemoField::SourceId: return d->sourceId;
    case MemoField::QuestionId: return d->questionId;
    // A content read as NULL from an older row is written back as an empty text.
    case MemoField::Content: return forSaving && d->content.isNull() ? QString(QLatin1String("")) : d->content;
    case MemoField::Start: return d->start;
    case MemoField::Length: return d->length;
    case MemoField::End: return d->end;
    case MemoField::Author: return d->author;
    case MemoField::Timestamp: return timestampFieldValue(d->timestamp, forSaving);
    case MemoField::Y1: return d->y1;
    case MemoField::Y2: return d->y2;
    case MemoField::IsValid: return isValid();
    }
    return QVariant();
}

int Memo::memoId() const { return d->memoId; }
void Memo::setMemoId(int value) { setIfChanged(d, &MemoData::memoId, value); }
QString Memo::content() const { return d->content; }
void Memo::setContent(const QString &value) { setIfChanged(d, &MemoData::content, value); }

QList<Memo> Memo::findBySourceAndQuestionWithOffset(int sourceId, int questionId, int offset, int length)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    selectBySourceAndQuestionWithOffsetQuery(query, sourceId, questionId, offset, length);
    return listFromQueryAs<Memo>(query, queryId("findBySourceAndQuestionWithOffset"));
}
