#include "coveredtext.h"

#include <QSet>
#include <QVector>

namespace CoveredText {

namespace {

QString describe(const Span &span)
{
    QString text = span.text;
    text.replace(QLatin1Char('\t'), QLatin1String("\\t")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return span.owner + QLatin1String(" on \"") + text + QLatin1Char('"');
}

QSet<QString> described(const Spans &spans)
{
    QSet<QString> result;
    for (const Span &span : spans)
        result.insert(describe(span));
    return result;
}

} // namespace

QString slice(const QString &shown, int start, int length)
{
    if (start < 0 || length < 0 || start + length > shown.size())
        return QStringLiteral("<outside the text: %1+%2 of %3>").arg(start).arg(length).arg(shown.size());
    return shown.mid(start, length);
}

QString codePointSlice(const QString &text, int start, int end)
{
    const QVector<uint> points = text.toUcs4();
    if (start < 0 || end < start || end > points.size())
        return QStringLiteral("<outside the text: %1-%2 of %3>").arg(start).arg(end).arg(points.size());
    return QString::fromUcs4(points.constData() + start, end - start);
}

QStringList differences(const Spans &before, const Spans &after)
{
    const QSet<QString> was = described(before);
    const QSet<QString> is = described(after);
    QStringList result;
    for (const QString &line : was) {
        if (!is.contains(line))
            result.append(QStringLiteral("lost: ") + line);
    }
    for (const QString &line : is) {
        if (!was.contains(line))
            result.append(QStringLiteral("gained: ") + line);
    }
    result.sort();
    return result;
}

} // namespace CoveredText
