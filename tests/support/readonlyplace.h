#pragma once

#include <QFile>
#include <QString>

// Makes a file or a folder read-only for the length of a test, and writable again when it
// goes. Permission bits stop nobody running as an administrator (tests often do), so
// where they are not enough the place is also made immutable ("chattr +i"). isReadOnly()
// is false when the platform offers no way: the test should then skip, saying so.
class ReadOnlyPlace
{
public:
    explicit ReadOnlyPlace(const QString &path);
    ~ReadOnlyPlace();
    ReadOnlyPlace(const ReadOnlyPlace &) = delete;
    ReadOnlyPlace &operator=(const ReadOnlyPlace &) = delete;

    bool isReadOnly() const { return m_readOnly; }
    // Gives the place back its rights before the object goes.
    void restore();

private:
    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
    bool m_readOnly = false;
};
