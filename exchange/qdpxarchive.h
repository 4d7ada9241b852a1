#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The zip side of a REFI-QDA archive. Every exception of the zip library stays in here:
// failures come back as false with a reason.
namespace QdpxArchive {

// Writes the folder's files into a new zip archive at zipPath, the folder itself left out as
// root, at the maximum compression level (files that are compressed already are stored).
// A failed write may leave a partial file behind.
bool compressFolder(const QString &folder, const QString &zipPath, QString *error);

// The most bytes an entry (by its name in the archive) may inflate to.
using EntryLimit = std::function<qint64(const QString &entry)>;

// Unpacks every entry into folder, each file inflated only up to its limit. Any entry
// refused (a path leaving the folder, an absolute path, a damaged entry, a file larger
// than its limit, whose reason names it), a file that is not a zip archive, or an
// exception fails the whole unpacking; what was unpacked stays in folder for its owner
// to remove.
bool extract(const QString &zipPath, const QString &folder, const EntryLimit &limit, QString *error);

} // namespace QdpxArchive
