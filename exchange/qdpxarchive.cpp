#include "qdpxarchive.h"

#include <Poco/Exception.h>
#include <Poco/FileStream.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ParseCallback.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipException.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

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

// Unpacks each entry as the archive reader meets it, with the inflated size of each file
// bounded: a small archive may inflate to gigabytes. The first entry that cannot be
// unpacked, for whatever reason, ends the whole unpacking with an exception.
class LimitedUnpacker : public Poco::Zip::ParseCallback
{
public:
    LimitedUnpacker(const QString &folder, const EntryLimit &limit) : m_folder(folder), m_limitOf(limit) {}

    bool handleZipEntry(std::istream &zipStream, const Poco::Zip::ZipLocalFileHeader &header) override
    {
        const std::string name = header.getFileName();
        const QString entry = QString::fromStdString(name);
        // No parent references, no absolute names (nor drive letters), no backslashes, which
        // other systems read as separators.
        const bool driveLetter = entry.size() >= 2 && entry.at(1) == QLatin1Char(':') && entry.at(0).isLetter();
        if (name.empty() || !Poco::Zip::ZipCommon::isValidPath(name) || name.find('\\') != std::string::npos
            || QDir::isAbsolutePath(entry) || driveLetter)
            throw Poco::Zip::ZipException("illegal entry name " + name);
        const QString target = QDir(m_folder).filePath(entry);
        if (header.isDirectory()) {
            if (!QDir().mkpath(target))
                throw Poco::IOException("cannot make the folder " + name);
            return true;
        }
        const qint64 limit = m_limitOf(entry);
        if (!header.searchCRCAndSizesAfterData() && qint64(header.getUncompressedSize()) > limit)
            throw EntryTooLarge(entry, limit);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw Poco::IOException("cannot make the folder of " + name);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw Poco::IOException("cannot write " + name);
        Poco::Zip::ZipInputStream in(zipStream, header, false);
        std::vector<char> buffer(1 << 16);
        qint64 written = 0;
        while (in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            const qint64 read = qint64(in.gcount());
            if (read <= 0)
                break;
            written += read;
            if (written > limit)
                throw EntryTooLarge(entry, limit);
            if (out.write(buffer.data(), read) != read)
                throw Poco::IOException("cannot write " + name);
        }
        out.close();
        if (!in.crcValid())
            throw Poco::Zip::ZipException("damaged entry (checksum mismatch): " + name);
        if (!header.searchCRCAndSizesAfterData() && quint64(written) != header.getUncompressedSize())
            throw Poco::Zip::ZipException("damaged entry (size mismatch): " + name);
        return true;
    }

    // An entry that inflates to more than the limit; the name is the entry's.
    struct EntryTooLarge
    {
        EntryTooLarge(const QString &name, qint64 limit) : name(name), limit(limit) {}
        QString name;
        qint64 limit;
    };

private:
    QString m_folder;
    EntryLimit m_limitOf;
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

bool extract(const QString &zipPath, const QString &folder, const EntryLimit &limit, QString *error)
{
    if (!startsLikeZip(zipPath)) {
        *error = QStringLiteral("not a zip archive");
        return false;
    }
    try {
        return guarded(
                [&] {
                    Poco::FileInputStream in(zipPath.toStdString(), std::ios::in | std::ios::binary);
                    LimitedUnpacker unpacker(folder, limit);
                    Poco::Zip::ZipArchive archive(in, unpacker);
                    return true;
                },
                error);
    } catch (const LimitedUnpacker::EntryTooLarge &tooLarge) {
        *error = QCoreApplication::translate("QDPXImporter", "\"%1\" is larger than %2 MiB when unpacked")
                         .arg(tooLarge.name)
                         .arg(tooLarge.limit / (1024 * 1024));
    }
    return false;
}

} // namespace QdpxArchive
