/*
 * Reads operator text and evaluates one comparison between two variant values, comparing them as
 * numbers when both convert to numbers.
 */
#include "searchoperator.h"

namespace Search {

namespace {
int compareValues(const QVariant &left, const QVariant &right)
{
    bool leftIsNumber = false;
    bool rightIsNumber = false;
    // The ok flags decide whether the comparison is numeric; a value such as "abc" fails to
    // convert, and both values go to text comparison.
    const double leftNumber = left.toDouble(&leftIsNumber);
    const double rightNumber = right.toDouble(&rightIsNumber);
    if (leftIsNumber && rightIsNumber)
        return leftNumber < rightNumber ? -1 : (leftNumber > rightNumber ? 1 : 0);
    // Only the sign is used. QString::compare is case-sensitive, so "B" sorts before "a".
    return QString::compare(left.toString(), right.toString());
}
} // namespace

SearchOperator searchOperatorFromText(const QString &text, bool allowOrdering)
{
    // Surrounding blanks are ignored, so " != " reads as NotEqual.
    const QString op = text.trimmed();
    if (op == QLatin1String("==") || op == QLatin1String("="))
        return SearchOperator::Equal;
    if (op == QLatin1String("!="))
        return SearchOperator::NotEqual;
    if (!allowOrdering)
        return SearchOperator::Invalid;
    if (op == QLatin1String(">"))
        return SearchOperator::Greater;
    if (op == QLatin1String(">="))
        return SearchOperator::GreaterOrEqual;
    if (op == QLatin1String("<"))
        return SearchOperator::Less;
    if (op == QLatin1String("<="))
        return SearchOperator::LessOrEqual;
    return SearchOperator::Invalid;
}

bool searchOperatorHolds(const QVariant &left, SearchOperator op, const QVariant &right)
{
    const int order = compareValues(left, right);
    switch (op) {
    case SearchOperator::Equal: return order == 0;
    case SearchOperator::NotEqual: return order != 0;
    case SearchOperator::Greater: return order > 0;
    case SearchOperator::GreaterOrEqual: return order >= 0;
    case SearchOperator::Less: return order < 0;
    case SearchOperator::LessOrEqual: return order <= 0;
    case SearchOperator::Invalid: break;
    }
    // Invalid, or any value outside the enumeration, never holds.
    return false;
}

} // namespace Search
