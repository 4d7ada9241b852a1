#pragma once

#include "recordwriter.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The project file object. Record and preference access on a connection the caller
// names: the schema code, the password step and the exchange code write through these
// on connections other than the open project's, or before the project is fully open.
// An invalid connection stands for the calling thread's connection to the open project.
class BZXFile : public QObject
{
    Q_OBJECT

public:
    explicit BZXFile(QObject *parent = nullptr);

    // The write rule of every record save: a record saved before, or of a type that
    // replaces on save, has its row deleted and inserted again, as one atomic step.
    // No model is patched and nothing is emitted.
    template <class R>
    static bool saveModel(R &record, QSqlDatabase db)
    {
        return writeRecord(record, db);
    }

    // Replaces the key's row: saving a key twice leaves one row with the second value.
    static bool savePreference(const QString &key, const QVariant &value, QSqlDatabase db);
    // The stored value as read (text, possibly empty) when the key has a row; otherwise,
    // and when the read fails, defaultValue.
    static QVariant getPreference(const QString &key, const QVariant &defaultValue, QSqlDatabase db);

    Q_INVOKABLE bool savePreference(const QString &key, const QVariant &value);
    Q_INVOKABLE QVariant getPreference(const QString &key, const QVariant &defaultValue);
};
