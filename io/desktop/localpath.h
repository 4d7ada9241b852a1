#pragma once

#include <QString>

class QUrl;

// QML hands files over either as plain paths or as "file:" addresses; everything that
// touches the disk turns them into a local path here, in one way.
namespace LocalPath {

// A "file:" address's path (percent escapes decoded); any other text is taken as a path.
QString of(const QString &pathOrUrl);

// A file URL's path; a URL without a scheme, or with a drive letter read as a one-letter
// scheme, as a plain path; empty for any other URL, which names nothing on this disk.
QString of(const QUrl &url);

} // namespace LocalPath
