#include "localtimezone.h"

#include <QFileInfo>

#include <time.h>

bool LocalTimeZone::pin(const QString &zoneFile)
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(zoneFile))
        return false;
    qputenv("TZ", ":" + QFile::encodeName(zoneFile));
    tzset();
    return true;
}
