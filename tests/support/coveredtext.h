#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The check that coded spans stay on their words: every highlight and memo, named by what
// it is (its zelbi, or its note), with the shown text it covers, taken before an operation
// (a merge, a source edit and its undo, an export read back) and after it. The two must
// hold the same pairs. Repeated pairs count once, since folding two equal codings into one
// keeps every word coded.
namespace CoveredText {

struct Span
{
    QString owner;
    QString text;
};
using Spans = QList<Span>;

// The shown text [start, start + length), in UTF-16 positions as the program counts them.
QString slice(const QString &shown, int start, int length);
// The same in code points, as the exchange format counts them.
QString codePointSlice(const QString &text, int start, int end);

// One line per pair found on one side only ("lost: ..." or "gained: ..."); empty when
// both sides hold the same pairs.
QStringList differences(const Spans &before, const Spans &after);

} // namespace CoveredText
