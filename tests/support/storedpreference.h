#pragma once

#include <QString>
#include <QVariant>

// What a project file itself holds for a preference, read on a connection of the test's
// own as another program reads it (whatever the program has yet to write); invalid when
// the file has no row for the key or cannot be read.
QVariant storedPreference(const QString &path, const QString &key);
