#pragma once

#include <QString>

// A local path from text that QML hands over either as a path or as a "file:" address
// (whose percent escapes are decoded).
QString localPathOf(const QString &pathOrUrl);
