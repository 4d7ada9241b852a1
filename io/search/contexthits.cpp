#include "contexthits.h"

#include "termpattern.h"

namespace Search {

QList<TextRange> ContextHits::find(const QString &text, const TextRange &range, const QRegularExpression &context,
                                   const QRegularExpression &term, int mergeDistance)
{
    const int from = qMax(range.start, 0);
    const int to = qMin(range.end(), text.size());
    if (to <= from)
        return {};
    // The coded span on its own: context words do not reach beyond it.
    const QString segment = text.mid(from, to - from);
    const QRegularExpression::MatchOptions options = TermPattern::matchOptionsFor(segment);
    QList<TextRange> hits;
    int previousEnd = 0;
    for (int position = 0; position <= segment.size();) {
        // The term is found first; the context match that holds it cannot begin more than
        // its few words before it, so the context pattern only runs over that stretch.
        const QRegularExpressionMatch termHit = term.match(segment, position, QRegularExpression::NormalMatch, options);
        if (!termHit.hasMatch())
            break;
        const QRegularExpressionMatch match =
                context.match(segment, contextSearchStart(segment, position, termHit.capturedStart()),
                              QRegularExpression::NormalMatch, options);
        if (!match.hasMatch())
            break;
        const int start = match.capturedStart();
        const int end = match.capturedEnd();
        if (end == start) {
            position = end + 1;
            continue;
        }
        if (hits.isEmpty() || previousEnd + mergeDistance < start)
            hits.append({from + start, end - start});
        else
            hits.last().length = from + end - hits.last().start;
        position = end;
        previousEnd = end;
    }
    return hits;
}

int ContextHits::contextSearchStart(const QString &text, int from, int termStart)
{
    // Each context word spans parts of at most two runs of blanks and non-blanks; stepping
    // back over more runs than five words can touch leaves room for any notion of blank.
    constexpr int runs = 4 * TermPattern::contextWords + 4;
    int position = termStart;
    for (int run = 0; run < runs && position > from; ++run) {
        const bool blank = text.at(position - 1).isSpace();
        while (position > from && text.at(position - 1).isSpace() == blank)
            --position;
    }
    return position;
}

} // namespace Search
