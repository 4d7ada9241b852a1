#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class ProjectConnections;

// The preferences the user interface saves as it goes (the open tabs, a column's width, a
// display option). Such a save can come from a handler that runs while another thread is
// in the middle of an edit and waits for the GUI thread: the write then waits, on the GUI
// thread, until that edit has committed, and the value is read back from here meanwhile.
// Nothing waits for it, so the handler returns at once. A write that still fails is told
// through failed(); the values waiting are written before the project closes, and dropped
// with it when it is gone.
//
// A project the window only reads is never written, not even tried: its values stay here,
// read back as if stored, until the project closes. No message tells of a write that never
// had to be made.
class PreferenceWrites : public QObject
{
    Q_OBJECT

public:
    explicit PreferenceWrites(ProjectConnections *connections, QObject *parent = nullptr);

    // On the GUI thread: written now when the file is free, otherwise once it is; kept
    // here when the project is only read. False only for a write tried now that failed.
    bool save(const QString &key, const QVariant &value);
    // The value saved for the key that is not in the file (waiting to be written, or kept
    // for a project only read); invalid when there is none.
    QVariant waiting(const QString &key) const;
    bool hasWaiting() const { return !m_waiting.isEmpty(); }
    // Writes what waits, taking the turn (waiting for it when needed); before a close.
    // The values kept for a project only read go without being written.
    void writeWaiting();

signals:
    // A preference could not be written; message says so in plain words.
    void failed(const QString &message);

private:
    bool write(const QString &key, const QVariant &value);
    // Forgets the values of a project closed since they were saved.
    void followGeneration();
    void scheduleWrite();
    void writeWhenFree();

    ProjectConnections *m_connections = nullptr;
    QMap<QString, QVariant> m_waiting;
    quint64 m_generation = 0;
    bool m_scheduled = false;
};
