#pragma once

#include "answerspandata.h"
#include "answerwindowquery.h"
#include "imodel.h"
#include "recordconnection.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>

// The common base of the records that sit on a span of one answer (highlights, memos).
// R is the record type, F its field enumeration. R keeps its data block, derived from
// AnswerSpanData and shared explicitly, and hands it out through span(); everything that
// depends only on the span, its placement and its validity lives here.
template <class R, class F>
class AnswerSpanRecord : public IModel<int, F>
{
    using Base = IModel<int, F>;

public:
    int sourceId() const { return span().sourceId; }
    void setSourceId(int value) { assignIfChanged(mutableSpan().sourceId, value); }
    int questionId() const { return span().questionId; }
    void setQuestionId(int value) { assignIfChanged(mutableSpan().questionId, value); }
    int start() const { return span().start; }
    void setStart(int value) { mutableSpan().setStart(value); }
    int length() const { return span().length; }
    // A positive length makes the span usable; the record's own valid flag follows it.
    void setLength(int value)
    {
        if (mutableSpan().setLength(value))
            setValidFlag(span().dataValid);
    }
    int end() const { return span().end; }
    QString author() const { return span().author; }
    void setAuthor(const QString &value) { assignIfChanged(mutableSpan().author, value); }
    QDateTime timestamp() const { return span().timestamp; }
    void setTimestamp(const QDateTime &value) { assignIfChanged(mutableSpan().timestamp, value); }
    int y1() const { return span().y1; }
    void setY1(int value) { assignIfChanged(mutableSpan().y1, value); }
    int y2() const { return span().y2; }
    void setY2(int value) { assignIfChanged(mutableSpan().y2, value); }

    // Position order, not key order.
    bool operator<(const R &other) const { return span().lessThan(spanOf(other)); }
    bool mergeOverlapRange(QPair<int, int> *range, const R &other) const
    {
        return span().mergeOverlapRange(range, spanOf(other));
    }
    // True while both records write into one block.
    bool sharesDataWith(const R &other) const { return &span() == &spanOf(other); }

    static QList<R> findAll(QSqlDatabase db = QSqlDatabase()) { return Base::template findAllAs<R>(db); }
    static R findById(int id) { return Base::template findByIdAs<R>(id, QSqlDatabase()); }

    static QList<R> findBySource(int sourceId)
    {
        QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
        query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(Base::viewName(), QStringLiteral("sourceId")));
        query.addBindValue(sourceId);
        return Base::template listFromQueryAs<R>(query, queryId("findBySource"));
    }

    static QList<R> findBySourceAndQuestion(int sourceId, int questionId)
    {
        QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
        query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=? AND %3=?")
                              .arg(Base::viewName(), QStringLiteral("sourceId"), QStringLiteral("questionId")));
        query.addBindValue(sourceId);
        query.addBindValue(questionId);
        return Base::template listFromQueryAs<R>(query, queryId("findBySourceAndQuestion"));
    }

protected:
    AnswerSpanRecord() = default;
    AnswerSpanRecord(const AnswerSpanRecord &other) = default;
    AnswerSpanRecord &operator=(const AnswerSpanRecord &other) = default;

    virtual const AnswerSpanData &span() const = 0;
    // Writes through to every copy that shares the block.
    virtual AnswerSpanData &mutableSpan() = 0;

    // The conditions every span record shares; R adds its own.
    bool spanIsValid() const
    {
        return this->validFlag() && span().dataValid && span().sourceId > 0 && span().questionId > 0;
    }

    static QString queryId(const char *finder)
    {
        return Base::table().typeName() + QStringLiteral("::") + QLatin1String(finder);
    }

    // The highlights or memos of one answer clipped to the window [offset, offset + length).
    static void selectBySourceAndQuestionWithOffsetQuery(QSqlQuery &query, int sourceId, int questionId, int offset,
                                                         int length)
    {
        static const QStringList columns = AnswerWindowQuery::columns(Base::selectableColumnNames());
        query.prepare(AnswerWindowQuery::statement(Base::viewName(), columns, offset, length));
        query.bindValue(QStringLiteral(":sourceId"), sourceId);
        query.bindValue(QStringLiteral(":questionId"), questionId);
    }

private:
    static const AnswerSpanData &spanOf(const R &other) { return static_cast<const AnswerSpanRecord &>(other).span(); }

    template <class T>
    static void assignIfChanged(T &member, const T &value)
    {
        if (member != value)
            member = value;
    }

    // IModel keeps its valid flag private and sets it apart from the saved flag only by
    // assignment, which copies both; so the flags are taken from a record that has the
    // wanted pair: any copy (valid, same saved), the empty record (neither), or a row
    // reading that failed (saved, not valid).
    void setValidFlag(bool valid)
    {
        if (valid == this->validFlag())
            return;
        if (valid)
            Base::operator=(R(static_cast<const R &>(*this)));
        else if (this->isSaved())
            this->setReadFromRow(false);
        else
            Base::operator=(emptyRecord<R>());
    }
};
