#pragma once

#include <QString>

// The stored answer markup of an RTF file; empty when it cannot be read as RTF.
QString rtfToHtml(const QString &path);
