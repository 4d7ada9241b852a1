#pragma once

#include <QString>
#include <QtGlobal>

// The zip side of a REFI-QDA archive. Every exception of the zip library stays in here:
// failures come back as false with a reason.
namespace QdpxArchive {

// Writes the folder's files into a new zip archive at zipPath, the folder itself left out as
// root, at the maximum compression level (files that are compressed already are stored).
// A failed write may leave a partial file behind.
bool compressFolder(const QString &folder, const QString &zipPath, QString *error);

// Unpacks every entry into folder, each file inflated only up to entryLimit bytes. Any
// entry refused (a path leaving the folder, an absolute path, a damaged entry, a file
// larger than the limit, whose reason names it), a file that is not a zip archive, or an
// exception fails the whole unpacking; what was unpacked stays in folder for its owner
// to remove.
bool extract(const QString &zipPath, const QString &folder, qint64 entryLimit, QString *error);

} // namespace QdpxArchive
