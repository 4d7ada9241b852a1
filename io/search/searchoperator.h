#pragma once

#include <QString>
#include <QVariant>

namespace Search {

enum class SearchOperator {
    Equal = 0,
    NotEqual,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    Invalid,
};

// "==" or "=", "!=", ">", ">=", "<", "<="; anything else is Invalid. Without
// allowOrdering only Equal and NotEqual are accepted, as zelbi and author criteria need.
SearchOperator searchOperatorFromText(const QString &text, bool allowOrdering);

// Whether left (operator) right holds. Two values that both read as numbers compare as
// numbers, so "10" > "9" as a user expects of a property; others compare as texts.
bool searchOperatorHolds(const QVariant &left, SearchOperator op, const QVariant &right);

} // namespace Search
