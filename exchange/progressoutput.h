#pragma once

#include <QString>

// Progress of an exchange or merge goes to the standard output, one line per call, so a
// long merge can be followed from a terminal without any dialog. Never pass secrets.
void printProgress(const QString &line);
