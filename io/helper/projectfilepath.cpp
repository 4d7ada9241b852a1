#include "projectfilepath.h"

#include <QFileInfo>

namespace ProjectFilePath {

QString accepted(const QString &candidate)
{
    if (candidate.isEmpty())
        return QString();
    const QFileInfo info(candidate);
    if (!info.exists() || !info.isFile() || !info.isWritable())
        return QString();
    if (info.suffix().toLower() != QLatin1String("bzx"))
        return QString();
    return info.absoluteFilePath();
}

QString fromArguments(const QStringList &arguments)
{
    return arguments.size() > 1 ? accepted(arguments.last()) : QString();
}

} // namespace ProjectFilePath
