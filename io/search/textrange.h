#pragma once

#include <QList>

namespace Search {

// A span of an answer's text (tags not counted): start and length in characters.
struct TextRange
{
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    bool isEmpty() const { return length <= 0; }
    bool operator==(const TextRange &other) const { return start == other.start && length == other.length; }

    // The common part; empty when the two do not overlap.
    TextRange intersected(const TextRange &other) const;
    // What is left of this range outside other: nothing, itself, or the parts before and
    // after, each only with a positive length.
    QList<TextRange> minus(const TextRange &other) const;
};

} // namespace Search
