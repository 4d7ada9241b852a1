#include "productinfo.h"

namespace ProductInfo {

QString organisationName()
{
    return QStringLiteral("Velkaro Software");
}

QString organisationDomain()
{
    return QStringLiteral("velkaro.org");
}

QString applicationName()
{
    return QStringLiteral("Velkaro");
}

QString applicationVersion()
{
    return QStringLiteral("2.1");
}

QUrl website()
{
    return QUrl(QStringLiteral("https://") + organisationDomain() + QLatin1Char('/'));
}

QUrl manualUrl()
{
    return website().resolved(QUrl(QStringLiteral("manual/Velkaro-Manual.pdf")));
}

} // namespace ProductInfo
