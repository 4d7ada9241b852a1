#include "localpath.h"

#include <QUrl>

namespace LocalPath {

QString of(const QString &pathOrUrl)
{
    if (pathOrUrl.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(pathOrUrl).toLocalFile();
    return pathOrUrl;
}

QString of(const QUrl &url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty() || url.scheme().size() == 1)
        return QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
    return QString();
}

} // namespace LocalPath
