#include "qdpxarchive.h"

#include <Poco/Delegate.h>
#include <Poco/Exception.h>
#include <Poco/FileStream.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/Decompress.h>
#include <Poco/Zip/ZipLocalFileHeader.h>

#include <QFile>

#include <exception>
#include <functional>
#include <set>
#include <string>

namespace QdpxArchive {

namespace {

// Folder paths end with a separator, so the zip library takes them as folders.
Poco::Path folderPath(const QString &folder)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return Poco::Path(path.toStdString(), Poco::Path::PATH_NATIVE);
}

// Runs work, turning every exception into false with its text.
bool guarded(const std::function<bool()> &work, QString *error)
{
    try {
        return work();
    } catch (const Poco::Exception &e) {
        *error = QString::fromStdString(e.displayText());
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    return false;
}

// Collects the entries that the unpacker refused; it goes on after each of them.
class RefusedEntries
{
public:
    void onError(const void *, std::pair<const Poco::Zip::ZipLocalFileHeader, const std::string> &info)
    {
        if (names.isEmpty())
            reason = QString::fromStdString(info.second);
        names.append(QString::fromStdString(info.first.getFileName()));
    }
    QStringList names;
    QString reason;
};

bool startsLikeZip(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4);
}

} // namespace

bool compressFolder(const QString &folder, const QString &zipPath, QString *error)
{
    return guarded(
            [&] {
                Poco::FileOutputStream out(zipPath.toStdString(), std::ios::out | std::ios::binary | std::ios::trunc);
                Poco::Zip::Compress compress(out, true, false);
                // Word and PDF files are zip or deflated already: deflating them again costs
                // time and gains nothing, so they are stored; the rest at the maximum level.
                std::set<std::string> stored = compress.getStoreExtensions();
                stored.insert({"docx", "pdf"});
                compress.setStoreExtensions(stored);
                compress.addRecursive(folderPath(folder), Poco::Zip::ZipCommon::CM_AUTO,
                                      Poco::Zip::ZipCommon::CL_MAXIMUM, true);
                compress.close();
                out.close();
                if (!out.good()) {
                    *error = QStringLiteral("the archive could not be written");
                    return false;
                }
                return true;
            },
            error);
}

bool extract(const QString &zipPath, const QString &folder, QString *error)
{
    if (!startsLikeZip(zipPath)) {
        *error = QStringLiteral("not a zip archive");
        return false;
    }
    return guarded(
            [&] {
                Poco::FileInputStream in(zipPath.toStdString(), std::ios::in | std::ios::binary);
                Poco::Zip::Decompress decompress(in, folderPath(folder), false, false);
                RefusedEntries refused;
                decompress.EError += Poco::delegate(&refused, &RefusedEntries::onError);
                decompress.decompressAllFiles();
                decompress.EError -= Poco::delegate(&refused, &RefusedEntries::onError);
                if (!refused.names.isEmpty()) {
                    *error = QStringLiteral("entries refused (%1): %2")
                                     .arg(refused.reason, refused.names.join(QStringLiteral(", ")));
                    return false;
                }
                return true;
            },
            error);
}

} // namespace QdpxArchive
