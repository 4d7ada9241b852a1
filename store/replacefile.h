#pragma once

#include <QString>

// Moves source onto destination, replacing an existing destination in one step where the
// file system allows it, so that destination is either the old or the new file, never
// missing. Both must lie on the same volume. On failure errorText (when given) says why.
bool replaceFile(const QString &source, const QString &destination, QString *errorText = nullptr);
