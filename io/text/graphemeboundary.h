#pragma once

#include <QString>

// Where a text may be cut so that no character a reader sees is split: not between the
// halves of a surrogate pair, nor between CR and LF, nor before an accent, a variation
// selector, a skin-tone modifier or a joiner, nor after a zero-width joiner (inside a
// joined emoji such as a family), nor between the two regional indicators of a flag.
//
// A boundary finder alone cannot say this for a place inside a long text without reading
// from the start: it counts flag pairs from where it begins. So the places it would get
// wrong when started nearby are decided here from their neighbours, and only the rest
// (Hangul syllables, prepended marks) is left to it, started where a break is certain.
namespace GraphemeBoundary {

// Whether position (0 ≤ position ≤ text.size()) lies between two such characters.
bool isBoundary(const QString &text, int position);

// The first boundary at or after from and before to; -1 when the stretch ends first.
int next(const QString &text, int from, int to);

} // namespace GraphemeBoundary
