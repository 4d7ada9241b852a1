#include "preferencewrites.h"

#include "bzxfile.h"
#include "projectconnections.h"
#include "writeturn.h"

#include <QSqlDatabase>
#include <QtDebug>

#include <utility>

PreferenceWrites::PreferenceWrites(ProjectConnections *connections, QObject *parent)
    : QObject(parent)
    , m_connections(connections)
{
}

bool PreferenceWrites::save(const QString &key, const QVariant &value)
{
    const bool readOnly = m_connections->isReadOnly();
    // Refused as before, however busy the file: there is no value to store.
    if (value.isNull())
        return !readOnly && BZXFile::savePreference(key, value, m_connections->connection());
    followGeneration();
    // The window must leave the file as it found it; the setting lasts as long as the
    // window keeps the project.
    if (readOnly) {
        m_waiting.insert(key, value);
        return true;
    }
    // Behind values that already wait, so that the last one asked for is the one kept.
    if (m_waiting.isEmpty() && WriteTurn::isFree(m_connections->connection()))
        return write(key, value);
    m_waiting.insert(key, value);
    scheduleWrite();
    return true;
}

QVariant PreferenceWrites::waiting(const QString &key) const
{
    if (m_generation != m_connections->generation() || !m_waiting.contains(key))
        return QVariant();
    // As the text column gives it back once written.
    const QVariant value = m_waiting.value(key);
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

void PreferenceWrites::writeWaiting()
{
    const QMap<QString, QVariant> waiting = std::exchange(m_waiting, {});
    if (m_generation != m_connections->generation() || !m_connections->isOpen() || m_connections->isReadOnly())
        return;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
        write(it.key(), it.value());
}

void PreferenceWrites::followGeneration()
{
    const quint64 generation = m_connections->generation();
    if (m_generation == generation)
        return;
    m_waiting.clear();
    m_generation = generation;
}

bool PreferenceWrites::write(const QString &key, const QVariant &value)
{
    if (BZXFile::savePreference(key, value, m_connections->connection()))
        return true;
    qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "the preference" << key << "could not be written";
    emit failed(tr("A setting of this project (such as the open tabs or a display option) could not be saved: "
                   "the project file could not be written. It may be locked by another program, read-only, "
                   "or the disk may be full."));
    return false;
}

void PreferenceWrites::scheduleWrite()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    WriteTurn::callWhenFree(this, [this] { writeWhenFree(); });
}

void PreferenceWrites::writeWhenFree()
{
    m_scheduled = false;
    // Asked for by a project closed since; what waits now is kept for one only read.
    if (m_waiting.isEmpty() || m_connections->isReadOnly())
        return;
    // Another edit may have taken the file between the call and now.
    if (!WriteTurn::isFree(m_connections->connection())) {
        scheduleWrite();
        return;
    }
    writeWaiting();
}
