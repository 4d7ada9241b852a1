/*
 * Builds the SQL that clips each span of one answer to a window. The inner select computes
 * window-relative start, end and length, and its filters drop spans that end up empty. The outer
 * select then exposes the clipped values under the names start and length.
 */
#include "answerwindowquery.h"

#include <QRegularExpression>

namespace {

// Numbers go into the statement as text; a negative one is parenthesised, since
// "start--5" would open an SQL comment instead of subtracting.
QString sqlNumber(int value)
{
    return value < 0 ? QStringLiteral("(%1)").arg(value) : QString::number(value);
}

} // namespace

QStringList AnswerWindowQuery::columns(const QStringList &selectableColumns)
{
    static const QRegularExpression startPattern(QStringLiteral("^start$"));
    static const QRegularExpression lengthPattern(QStringLiteral("^length$"));
    QStringList result = selectableColumns;
    // Only entries that are exactly start or length are replaced; other column names containing
    // those words stay as they are.
    result.replaceInStrings(startPattern, QStringLiteral("offsetStart AS start"));
    result.replaceInStrings(lengthPattern, QStringLiteral("offsetLength AS length"));
    return result;
}

QString AnswerWindowQuery::statement(const QString &viewName, const QStringList &columns, int offset, int length)
{
    // With offset 100 and length 50, a span at 90 of length 30 gives start 0 and length 20. A span
    // at 40 of length 10 gets an end of -50 and is dropped by offsetEnd > offsetStart.
    const QString inner =
            QStringLiteral("SELECT t1.*,"
                           "   MAX(0, t1.start-%2) AS offsetStart,"
                           "   MIN(t1.start+t1.length-%2, %3) AS offsetEnd,"
                           "   MIN(t1.start+t1.length-%2, %3)-MAX(0, t1.start-%2) AS offsetLength"
                           " FROM %1 AS t1"
                           " WHERE t1.sourceId=:sourceId "
                           " AND t1.questionId=:questionId "
                           " AND offsetStart >= 0 "
                           " AND offsetStart != offsetEnd "
                           " AND offsetEnd > offsetStart "
                           " AND offsetStart < (%2+%3)"
                           " ORDER BY offsetStart, offsetEnd")
                    .arg(viewName, sqlNumber(offset), sqlNumber(length));
    return QStringLiteral("SELECT %1 FROM (%2)").arg(columns.join(QStringLiteral(", ")), inner);
}
