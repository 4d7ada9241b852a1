#include "qdpxarchive.h"

#include <Poco/Exception.h>
#include <Poco/FileStream.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>

#include <QCoreApplication>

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

namespace {

QString reason(const char *text)
{
    return QCoreApplication::translate("QDPXImporter", text);
}

// The path's folders case-folded, its file name as it is.
QString foldedKey(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1).toCaseFolded() + path.mid(slash + 1);
}

} // namespace

bool Reader::open(const QString &zipPath, QString *error)
{
    close();
    m_total = 0;
    switch (m_directory.open(zipPath)) {
    case BoundedZipEntry::Directory::Status::Ok:
        break;
    case BoundedZipEntry::Directory::Status::NotZip:
        *error = reason("it is not a zip archive");
        return false;
    case BoundedZipEntry::Directory::Status::Damaged:
        *error = reason("it is damaged");
        return false;
    case BoundedZipEntry::Directory::Status::Unreadable:
        *error = reason("it cannot be read");
        return false;
    }
    const QVector<BoundedZipEntry::Directory::Entry> &entries = m_directory.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const QString &name = entries.at(i).name;
        if (entries.at(i).isFolder())
            continue;
        // Which of two files of one name is meant cannot be told.
        if (m_files.contains(name)) {
            *error = reason("it holds two files named \"%1\"").arg(name);
            return false;
        }
        m_files.insert(name, i);
        m_order.append(name);
        const QString key = foldedKey(name);
        if (!m_folded.contains(key))
            m_folded.insert(key, name);
    }
    return true;
}

void Reader::close()
{
    m_directory.close();
    m_files.clear();
    m_folded.clear();
    m_order.clear();
}

QString Reader::internalEntry(const QString &path) const
{
    const QLatin1String scheme("internal://");
    if (!path.startsWith(scheme, Qt::CaseInsensitive))
        return QString();
    const QString relative = path.mid(scheme.size());
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char('\\')))
            return QString();
    }
    // The folder as this program writes it first, then as others do ("Sources").
    const QString exact = QStringLiteral("sources/") + relative;
    if (m_files.contains(exact))
        return exact;
    return m_folded.value(foldedKey(exact));
}

bool Reader::read(const QString &entry, qint64 limit, QByteArray *data, QString *error)
{
    data->clear();
    const auto found = m_files.constFind(entry);
    if (found == m_files.constEnd()) {
        *error = reason("it holds no file \"%1\"").arg(entry);
        return false;
    }
    const qint64 left = m_totalLimit - m_total;
    switch (m_directory.read(m_directory.entries().at(found.value()), qMin(limit, left), data)) {
    case BoundedZipEntry::Result::Ok:
        m_total += data->size();
        return true;
    case BoundedZipEntry::Result::TooLarge:
        *error = limit <= left ? reason("\"%1\" is larger than %2 MiB when unpacked").arg(entry).arg(limit / (1024 * 1024))
                               : reason("its files together are larger than %1 MiB when unpacked")
                                         .arg(m_totalLimit / (1024 * 1024));
        return false;
    case BoundedZipEntry::Result::UnknownMethod:
        *error = reason("\"%1\" in it is compressed by a method the program does not know").arg(entry);
        return false;
    case BoundedZipEntry::Result::Encrypted:
        *error = reason("\"%1\" in it is encrypted").arg(entry);
        return false;
    case BoundedZipEntry::Result::Missing:
    case BoundedZipEntry::Result::Unreadable:
        break;
    }
    *error = reason("\"%1\" in it is damaged").arg(entry);
    return false;
}

} // namespace QdpxArchive
