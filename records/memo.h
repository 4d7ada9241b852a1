#pragma once

#include "answerspanrecord.h"
#include "recordguid.h"

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>

enum class MemoField {
    MemoId = 257,
    SourceId,
    QuestionId,
    Content,
    Start,
    Length,
    End,
    Author,
    Timestamp,
    Y1,
    Y2,
    IsValid,
};

class MemoData;

// A note written on a span of one answer. Shares its data block explicitly between
// copies, like a highlight, until a copy calls detach().
class Memo : public AnswerSpanRecord<Memo, MemoField>
{
    Q_GADGET
    Q_PROPERTY(int memoId READ memoId WRITE setMemoId)
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId)
    Q_PROPERTY(int questionId READ questionId WRITE setQuestionId)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(int start READ start WRITE setStart)
    Q_PROPERTY(int length READ length WRITE setLength)
    Q_PROPERTY(int end READ end)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp)
    Q_PROPERTY(int y1 READ y1 WRITE setY1)
    Q_PROPERTY(int y2 READ y2 WRITE setY2)
    Q_PROPERTY(bool isValid READ isValid)

public:
    Memo();
    Memo(const QSqlRecord &row, const QString &queryId);
    Memo(const Memo &other);
    Memo &operator=(const Memo &other);
    ~Memo() override;

    // Gives this copy a private block when others share it.
    void detach();

    bool isValid() const override { return spanIsValid(); }
    int id() const override { return memoId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int memoId() const;
    void setMemoId(int value);
    QString content() const;
    void setContent(const QString &value);

    RecordGuid &guid() { return m_guid; }
    const RecordGuid &guid() const { return m_guid; }

    // The memos that intersect the window, clipped to it, in window coordinates.
    static QList<Memo> findBySourceAndQuestionWithOffset(int sourceId, int questionId, int offset, int length);

protected:
    const AnswerSpanData &span() const override;
    AnswerSpanData &mutableSpan() override;

private:
    QExplicitlySharedDataPointer<MemoData> d;
    RecordGuid m_guid;
};

template <>
const RecordTable &IModel<int, MemoField>::table();

Q_DECLARE_METATYPE(Memo)
