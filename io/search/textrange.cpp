#include "textrange.h"

#include <QtGlobal>

namespace Search {

TextRange TextRange::intersected(const TextRange &other) const
{
    const int from = qMax(start, other.start);
    const int to = qMin(end(), other.end());
    return to > from ? TextRange{from, to - from} : TextRange{from, 0};
}

QList<TextRange> TextRange::minus(const TextRange &other) const
{
    if (other.end() <= start || other.start >= end())
        return {*this};
    QList<TextRange> parts;
    if (other.start > start)
        parts.append({start, other.start - start});
    if (other.end() < end())
        parts.append({other.end(), end() - other.end()});
    return parts;
}

} // namespace Search
