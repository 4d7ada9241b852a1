#include "bzxfile.h"

#include "preference.h"

BZXFile::BZXFile(QObject *parent) : QObject(parent) {}

bool BZXFile::savePreference(const QString &key, const QVariant &value, QSqlDatabase db)
{
    Preference preference(key, value);
    return saveModel(preference, db);
}

QVariant BZXFile::getPreference(const QString &key, const QVariant &defaultValue, QSqlDatabase db)
{
    const Preference preference = Preference::findById(key, db);
    if (preference.key().isEmpty())
        return defaultValue;
    return preference.value();
}

bool BZXFile::savePreference(const QString &key, const QVariant &value)
{
    return savePreference(key, value, QSqlDatabase());
}

QVariant BZXFile::getPreference(const QString &key, const QVariant &defaultValue)
{
    return getPreference(key, defaultValue, QSqlDatabase());
}
