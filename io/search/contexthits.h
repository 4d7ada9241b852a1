#pragma once

#include "textrange.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace Search {

// The results of one searched span of a text: each match of the context pattern (the
// term with up to five words either side) starts a result, unless it begins no more than
// mergeDistance characters after the previous match ended; then it widens that result.
class ContextHits
{
public:
    // Spans in text's positions, within range; context words do not reach beyond it.
    static QList<TextRange> find(const QString &text, const TextRange &range, const QRegularExpression &context,
                                 const QRegularExpression &term, int mergeDistance);

private:
    // Where the context match of a term found at termStart can begin, at the earliest.
    static int contextSearchStart(const QString &text, int from, int termStart);
};

} // namespace Search
