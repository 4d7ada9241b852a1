#pragma once

#include <QString>
#include <QStringList>

// The statement that reads the highlights or memos of one answer clipped to a window of
// it, with start and length relative to the window. The clipping happens in SQL so that
// a source view transfers only what it shows.
namespace AnswerWindowQuery {

// The selectable columns with start and length taken from the clipped values.
QStringList columns(const QStringList &selectableColumns);

// Binds ":sourceId" and ":questionId"; rows come by window start, then window end.
QString statement(const QString &viewName, const QStringList &columns, int offset, int length);

} // namespace AnswerWindowQuery
