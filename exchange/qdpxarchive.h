#pragma once

#include <QString>

// The zip side of a REFI-QDA archive. Every exception of the zip library stays in here:
// failures come back as false with a reason.
namespace QdpxArchive {

// Writes the folder's files into a new zip archive at zipPath, the folder itself left out as
// root, at the maximum compression level (files that are compressed already are stored).
// A failed write may leave a partial file behind.
bool compressFolder(const QString &folder, const QString &zipPath, QString *error);

// Unpacks every entry into folder. Any entry the unpacker refuses (a path leaving the
// folder, an absolute path, a damaged entry), a file that is not a zip archive, or an
// exception fails the whole unpacking.
bool extract(const QString &zipPath, const QString &folder, QString *error);

} // namespace QdpxArchive
