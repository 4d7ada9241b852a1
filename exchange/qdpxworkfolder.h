#pragma once

#include <QString>

// A fresh folder of the exchange's own in the system's temporary directory, named
// "Velkaro_<microseconds since 1970>_qdpx", readable by its owner only, and removed with
// everything in it when the object goes: it holds source texts in the clear, also those
// of a protected project.
class QdpxWorkFolder
{
public:
    QdpxWorkFolder();
    ~QdpxWorkFolder();
    QdpxWorkFolder(const QdpxWorkFolder &) = delete;
    QdpxWorkFolder &operator=(const QdpxWorkFolder &) = delete;

    // False when no folder could be made; path() is then empty.
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    // The system's temporary directory as the zip library reports it, without a trailing separator.
    static QString temporaryDirectory();

private:
    QString m_path;
};
