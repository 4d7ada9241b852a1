#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

// Reads one entry of a zip archive and inflates at most a given number of bytes of it, so
// that an entry whose declared size understates what it inflates to cannot make a whole
// read (Qt's zip reader inflates an entry completely, whatever it declared).
namespace BoundedZipEntry {

enum class Result {
    Ok,
    Missing,
    TooLarge,
    Unreadable,  // damaged: bad headers, data that does not inflate, or a checksum that does not match
    UnknownMethod,  // neither stored nor deflated
    Encrypted,
};

// The archive's central directory, read once, and its entries read by it. Nothing of an
// entry is read before it is asked for.
class Directory
{
public:
    struct Entry
    {
        QString name;
        quint32 method = 0;
        quint32 flags = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 declaredSize = 0;
        quint64 localOffset = 0;
        bool isFolder() const { return name.endsWith(QLatin1Char('/')); }
    };

    enum class Status {
        Ok,
        NotZip,  // no end record: not a zip archive at all
        Damaged,  // an end record, but a directory that does not hold together
        Unreadable,  // the file cannot be opened
    };

    Status open(const QString &archivePath);
    void close();
    // In the order of the directory; names as written (UTF-8).
    const QVector<Entry> &entries() const { return m_entries; }
    // The first entry of that exact name; null when there is none.
    const Entry *find(const QString &name) const;
    // At most limit bytes inflated; an entry that inflates to more is TooLarge.
    Result read(const Entry &entry, qint64 limit, QByteArray *data);

private:
    bool readDirectory(const QByteArray &end, int record, qint64 size);

    QFile m_file;
    QVector<Entry> m_entries;
};

Result read(const QString &archivePath, const QString &entryName, qint64 limit, QByteArray *data);

} // namespace BoundedZipEntry
