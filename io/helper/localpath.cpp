#include "localpath.h"

#include <QUrl>

QString localPathOf(const QString &pathOrUrl)
{
    if (pathOrUrl.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(pathOrUrl).toLocalFile();
    return QUrl::fromLocalFile(pathOrUrl).toLocalFile();
}
