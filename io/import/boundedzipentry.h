#pragma once

#include <QByteArray>
#include <QString>

// Reads one entry of a zip archive and inflates at most a given number of bytes of it, so
// that an entry whose declared size understates what it inflates to cannot make a whole
// read (Qt's zip reader inflates an entry completely, whatever it declared).
namespace BoundedZipEntry {

enum class Result {
    Ok,
    Missing,
    TooLarge,
    Unreadable,
};

Result read(const QString &archivePath, const QString &entryName, qint64 limit, QByteArray *data);

} // namespace BoundedZipEntry
