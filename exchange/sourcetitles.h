#pragma once

#include <QString>

#include <functional>

// How a merge tells whether two sources of the same title hold the same text, and how it
// names a source whose title is already taken.
namespace SourceTitles {

// 1 minus the share of differing characters over the shorter text's length. The count
// stops once more than 5 % differ, so a result at or below 0.95 only says "different".
double similarity(const QString &a, const QString &b);

// title, or "title (n)" with the smallest n from 1 on that taken() refuses.
QString uniqueTitle(const QString &title, const std::function<bool(const QString &)> &taken);

} // namespace SourceTitles
