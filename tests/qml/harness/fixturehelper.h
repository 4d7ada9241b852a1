#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class ProjectLock;
class ReadOnlyPlace;

class FixtureProject;

// The context property "fixture" of the QML tests: the fixture project and what a test
// cannot do from QML itself.
class FixtureHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString projectPath READ projectPath NOTIFY projectPathChanged)
    Q_PROPERTY(QString folder READ folder CONSTANT)

public:
    explicit FixtureHelper(FixtureProject *project, QObject *parent = nullptr);
    ~FixtureHelper() override;

    QString projectPath() const { return m_projectPath; }
    QString folder() const;

    // Closes the open project and opens a new copy of the fixture; false on failure.
    Q_INVOKABLE bool reopen();
    // A new copy of the fixture project, not opened.
    Q_INVOKABLE QString copyProject() const;
    // Hands the application a desktop request to open the file, as the desktop does.
    Q_INVOKABLE void sendFileOpen(const QString &path) const;

    // Files as a test sees them, beside the program's own reading.
    // The file's bytes as hex SHA-256; empty when it cannot be read.
    Q_INVOKABLE QString fileDigest(const QString &path) const;
    Q_INVOKABLE bool fileExists(const QString &path) const;
    Q_INVOKABLE bool writeTextFile(const QString &path, const QString &text) const;
    // The text in the named encoding (for example "Windows-1252"), as other programs save it.
    Q_INVOKABLE bool writeEncodedFile(const QString &path, const QString &text, const QString &encoding) const;
    Q_INVOKABLE bool removeFile(const QString &path) const;
    // Marks a closed project file as open in another running program, as that program
    // would: its lock row set and its lock held (by this process, which is running) until
    // releaseOpenElsewhere. With holdLock false the row is set and the lock file is that
    // of a process that ended, as a program that crashed leaves them.
    Q_INVOKABLE bool markOpenElsewhere(const QString &path, bool holdLock = true);
    // Only the lock row set, with no lock file, as a program that keeps only the row leaves it.
    Q_INVOKABLE bool markOpenByRowOnly(const QString &path);
    // Writes the project's lock file with that text.
    Q_INVOKABLE bool plantLockFile(const QString &path, const QString &text) const;
    Q_INVOKABLE QString lockFileOf(const QString &path) const;
    Q_INVOKABLE void releaseOpenElsewhere();
    Q_INVOKABLE bool isMarkedOpen(const QString &path) const;
    // A full disk, as the program's own connection sees it: the open project's file may not
    // grow by a page (true) or may again (false).
    Q_INVOKABLE bool setDiskFull(bool full) const;
    // What the file itself holds for the preference, read as another program reads it;
    // undefined when it has no row.
    Q_INVOKABLE QVariant storedPreference(const QString &path, const QString &key) const;
    // Makes the file read-only until restoreWritable or the end of the run; false where the
    // platform offers no way (the test should then skip).
    Q_INVOKABLE bool makeReadOnly(const QString &path);
    Q_INVOKABLE void restoreWritable();

signals:
    void projectPathChanged();

private:
    FixtureProject *m_project;
    std::vector<std::unique_ptr<ProjectLock>> m_heldLocks;
    std::vector<std::unique_ptr<ReadOnlyPlace>> m_readOnlyPlaces;
    QString m_projectPath;
};
