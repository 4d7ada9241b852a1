#pragma once

#include <QString>
#include <QStringList>

// The project file that the program is asked to open from outside: named on the command
// line (a desktop entry passes the file as the last argument) or sent by the desktop as a
// file-open request. Both ways pass the same checks.
namespace ProjectFilePath {

// The absolute path of candidate when it names an existing file that this process may
// write and whose suffix is the project suffix in any case ("bzx"); otherwise empty.
QString accepted(const QString &candidate);

// accepted() of the last argument; empty when there is none beyond the program itself.
QString fromArguments(const QStringList &arguments);

} // namespace ProjectFilePath
