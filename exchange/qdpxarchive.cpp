#include "qdpxarchive.h"

#include <Poco/Exception.h>
#include <Poco/FileStream.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/PartialStream.h>
#include <Poco/Zip/SkipCallback.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipArchiveInfo.h>
#include <Poco/Zip/ZipException.h>
#include <Poco/Zip/ZipFileInfo.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>
#include <Poco/Zip/ZipUtil.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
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

using Poco::Zip::ZipFileInfo;
using Poco::Zip::ZipUtil;

constexpr int endRecordSize = 22;
constexpr int maximumCommentSize = 0xFFFF;
constexpr int zip64LocatorSize = 20;
constexpr int zip64EndRecordSize = 56;
// A directory of a million entries is far beyond any archive read here.
constexpr quint64 maximumDirectorySize = 64 * 1024 * 1024;
constexpr int readChunk = 64 * 1024;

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

// Up to size bytes from offset at; fewer where the file ends.
std::string readAt(std::istream &in, quint64 at, std::size_t size)
{
    std::string bytes(size, '\0');
    in.clear();
    in.seekg(std::streamoff(at));
    in.read(&bytes[0], std::streamsize(size));
    bytes.resize(in ? size : std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

bool signatureAt(const std::string &bytes, std::size_t at, const char *signature)
{
    return at + Poco::Zip::ZipCommon::HEADER_SIZE <= bytes.size()
           && std::memcmp(bytes.data() + at, signature, Poco::Zip::ZipCommon::HEADER_SIZE) == 0;
}

// Where the central directory lies and how many entries it lists.
struct DirectoryPlace
{
    quint64 offset = 0;
    quint64 size = 0;
    quint64 count = 0;
};

enum class Located { Found, NotZip, Damaged };

// The zip library lists an archive only by reading it from its first byte through every
// entry's header, and stops at the first header it does not take (an unknown method,
// say), which would refuse the whole archive for a file nothing asks for. So it is given
// the central directory alone, which the end record (and, in a Zip64 archive, the records
// it points to) places; a directory reaching past the file is damage.
Located locateDirectory(std::istream &in, quint64 fileSize, DirectoryPlace *place)
{
    const quint64 tail = qMin<quint64>(fileSize, endRecordSize + maximumCommentSize + zip64LocatorSize);
    if (tail < quint64(endRecordSize))
        return Located::NotZip;
    const std::string end = readAt(in, fileSize - tail, std::size_t(tail));
    const std::size_t record = end.rfind(Poco::Zip::ZipArchiveInfo::HEADER, std::string::npos,
                                         Poco::Zip::ZipCommon::HEADER_SIZE);
    if (record == std::string::npos || record + endRecordSize > end.size())
        return Located::NotZip;
    place->count = ZipUtil::get16BitValue(end.data(), Poco::UInt32(record + 10));
    place->size = ZipUtil::get32BitValue(end.data(), Poco::UInt32(record + 12));
    place->offset = ZipUtil::get32BitValue(end.data(), Poco::UInt32(record + 16));
    if (record >= std::size_t(zip64LocatorSize)
        && signatureAt(end, record - zip64LocatorSize, Poco::Zip::ZipArchiveInfo64::LOCATOR_HEADER)) {
        const quint64 at = ZipUtil::get64BitValue(end.data(), Poco::UInt32(record - zip64LocatorSize + 8));
        if (at > fileSize || fileSize - at < quint64(zip64EndRecordSize))
            return Located::Damaged;
        const std::string zip64 = readAt(in, at, zip64EndRecordSize);
        if (zip64.size() != std::size_t(zip64EndRecordSize) || !signatureAt(zip64, 0, Poco::Zip::ZipArchiveInfo64::HEADER))
            return Located::Damaged;
        place->count = ZipUtil::get64BitValue(zip64.data(), 32);
        place->size = ZipUtil::get64BitValue(zip64.data(), 40);
        place->offset = ZipUtil::get64BitValue(zip64.data(), 48);
    }
    if (place->size > maximumDirectorySize || place->offset > fileSize || fileSize - place->offset < place->size)
        return Located::Damaged;
    return Located::Found;
}

// The directory's entries one by one, in its order, each read by the zip library. Anything
// but the entries the end record counts, filling the directory, throws.
std::vector<ZipFileInfo> walkDirectory(std::istream &file, const DirectoryPlace &place)
{
    Poco::Zip::PartialInputStream directory(file, std::streamoff(place.offset), std::streamoff(place.offset + place.size));
    std::vector<ZipFileInfo> entries;
    quint64 size = 0;
    for (quint64 i = 0; i < place.count; ++i) {
        entries.emplace_back(directory, false);
        size += entries.back().getHeaderSize();
    }
    if (!directory || size != place.size)
        throw Poco::Zip::ZipException("the directory does not hold its entries alone");
    return entries;
}

// The method as the central header gives it: the library's enumeration of methods cannot
// hold every number a header may give.
int methodOf(const ZipFileInfo &info)
{
    const std::string header = info.createHeader();
    return ZipUtil::get16BitValue(header.data(), 10);
}

bool knownMethod(int method)
{
    return method == Poco::Zip::ZipCommon::CM_STORE || method == Poco::Zip::ZipCommon::CM_DEFLATE;
}

} // namespace

struct Reader::Archive
{
    explicit Archive(const QString &path) : file(path.toStdString(), std::ios::in | std::ios::binary) {}

    Poco::FileInputStream file;
    QHash<QString, ZipFileInfo> entries;  // the files by name
};

Reader::Reader(qint64 totalLimit) : m_totalLimit(totalLimit) {}

Reader::~Reader() = default;

bool Reader::open(const QString &zipPath, QString *error)
{
    close();
    m_total = 0;
    m_packedRead = 0;
    m_inflations = 0;
    std::unique_ptr<Archive> archive;
    try {
        archive = std::make_unique<Archive>(zipPath);
    } catch (const Poco::Exception &) {
        *error = reason("it cannot be read");
        return false;
    }
    std::istream &file = archive->file;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (!file || size < 0) {
        *error = reason("it cannot be read");
        return false;
    }
    DirectoryPlace place;
    std::vector<ZipFileInfo> listing;
    bool listed = false;
    try {
        switch (locateDirectory(file, quint64(size), &place)) {
        case Located::Found:
            break;
        case Located::NotZip:
            *error = reason("it is not a zip archive");
            return false;
        case Located::Damaged:
            *error = reason("it is damaged");
            return false;
        }
        // The library's archive takes whatever record it meets in what it is given, and a
        // Zip64 end record among them makes it allocate and copy as many bytes as the record
        // claims, gigabytes from a file of a few hundred bytes: it is given the directory
        // only once the walk found nothing but entries there. The walk also names the second
        // of two entries of one name, where the archive stops without telling which.
        listing = walkDirectory(file, place);
        try {
            Poco::Zip::PartialInputStream directory(file, std::streamoff(place.offset),
                                                    std::streamoff(place.offset + place.size));
            const Poco::Zip::ZipArchive zip(directory);
            listing.clear();
            for (auto it = zip.fileInfoBegin(); it != zip.fileInfoEnd(); ++it)
                listing.push_back(it->second);
            // In the order the files lie in the archive, as they are listed.
            std::stable_sort(listing.begin(), listing.end(), [](const ZipFileInfo &a, const ZipFileInfo &b) {
                return a.getOffset() < b.getOffset();
            });
        } catch (const Poco::AssertionViolationException &) {
            // Two entries of one name: the walk's listing tells which.
        }
        listed = true;
    } catch (const Poco::Exception &) {
    } catch (const std::exception &) {
    }
    if (!listed || quint64(listing.size()) != place.count) {
        *error = reason("it is damaged");
        return false;
    }
    for (const ZipFileInfo &info : listing) {
        const QString name = QString::fromStdString(info.getFileName());
        if (name.endsWith(QLatin1Char('/')))
            continue;
        // Which of two files of one name is meant cannot be told.
        if (archive->entries.contains(name)) {
            *error = reason("it holds two files named \"%1\"").arg(name);
            m_order.clear();
            m_folded.clear();
            return false;
        }
        archive->entries.insert(name, info);
        m_order.append(name);
        const QString key = foldedKey(name);
        if (!m_folded.contains(key))
            m_folded.insert(key, name);
    }
    m_archive = std::move(archive);
    return true;
}

void Reader::close()
{
    m_archive.reset();
    m_folded.clear();
    m_order.clear();
    m_inflated.clear();
}

bool Reader::contains(const QString &entry) const
{
    return m_archive && m_archive->entries.contains(entry);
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
    if (contains(exact))
        return exact;
    return m_folded.value(foldedKey(exact));
}

bool Reader::read(const QString &entry, qint64 limit, QByteArray *data, QString *error)
{
    data->clear();
    if (!contains(entry)) {
        *error = reason("it holds no file \"%1\"").arg(entry);
        return false;
    }
    const qint64 left = m_totalLimit - m_total;
    switch (readEntry(entry, qMin(limit, left), data)) {
    case Outcome::Ok:
        m_total += data->size();
        return true;
    case Outcome::TooLarge:
        *error = limit <= left ? reason("\"%1\" is larger than %2 MiB when unpacked").arg(entry).arg(limit / (1024 * 1024))
                               : reason("its files together are larger than %1 MiB when unpacked")
                                         .arg(m_totalLimit / (1024 * 1024));
        return false;
    case Outcome::TooMuchPacked:
        *error = reason("its files together are larger than %1 MiB packed").arg(m_totalLimit / (1024 * 1024));
        return false;
    case Outcome::UnknownMethod:
        *error = reason("\"%1\" in it is compressed by a method the program does not know").arg(entry);
        return false;
    case Outcome::Encrypted:
        *error = reason("\"%1\" in it is encrypted").arg(entry);
        return false;
    case Outcome::Damaged:
        break;
    }
    *error = reason("\"%1\" in it is damaged").arg(entry);
    return false;
}

Reader::Outcome Reader::readEntry(const QString &entry, qint64 limit, QByteArray *data)
{
    const auto known = m_inflated.constFind(entry);
    if (known != m_inflated.constEnd()) {
        const Inflated &was = known.value();
        if (was.outcome == Outcome::Ok) {
            if (was.bytes.size() > limit)
                return Outcome::TooLarge;
            *data = was.bytes;
            return Outcome::Ok;
        }
        // Only an entry refused for its size may read under a larger limit.
        if (was.outcome != Outcome::TooLarge || limit <= was.limit)
            return was.outcome;
    }
    const Outcome outcome = inflate(entry, limit, data);
    if (outcome != Outcome::TooMuchPacked)
        m_inflated.insert(entry, {outcome, outcome == Outcome::Ok ? *data : QByteArray(), limit});
    return outcome;
}

// The total bounds what comes out; this bounds what goes in. A genuine entry packs to at
// most its size and an eighth (the bound each entry is held to), so only packed bytes that
// give (next to) nothing reach it.
qint64 Reader::packedLimit() const
{
    return m_totalLimit + m_totalLimit / 8 + 1024 * qint64(m_inflations + 1);
}

Reader::Outcome Reader::inflate(const QString &entry, qint64 limit, QByteArray *data)
{
    using Poco::Zip::ZipCommon;
    const ZipFileInfo &info = m_archive->entries.constFind(entry).value();
    if (info.isEncrypted())
        return Outcome::Encrypted;
    // The library would give nothing, and no error, for an entry of another method.
    const int method = methodOf(info);
    if (!knownMethod(method))
        return Outcome::UnknownMethod;
    // Deflate never grows data by more than a few bytes per block, so a larger compressed
    // entry cannot inflate to less than the limit.
    const quint64 compressedLimit = method == ZipCommon::CM_STORE ? quint64(limit)
                                                                                        : quint64(limit + limit / 8 + 1024);
    if (info.getUncompressedSize() > quint64(limit) || info.getCompressedSize() > compressedLimit)
        return Outcome::TooLarge;
    if (quint64(m_packedRead) + info.getCompressedSize() > quint64(packedLimit()))
        return Outcome::TooMuchPacked;
    ++m_inflations;
    std::istream &file = m_archive->file;
    file.clear();
    file.seekg(std::streamoff(info.getOffset()));
    const Outcome outcome = unpackHere(file, limit, info.getUncompressedSize(), data);
    // What the inflation went through, not what the listing claims: a local header may
    // give other sizes, or none, and the data then runs on to where its end is found.
    file.clear();
    const std::streamoff reached = file.tellg();
    const quint64 consumed = reached > std::streamoff(info.getOffset()) ? quint64(reached) - info.getOffset() : 0;
    m_packedRead += qint64(qMax<quint64>(consumed, info.getCompressedSize()));
    return outcome;
}

Reader::Outcome Reader::unpackHere(std::istream &file, qint64 limit, quint64 declaredSize, QByteArray *data)
{
    QByteArray bytes;
    try {
        Poco::Zip::SkipCallback skip;
        const Poco::Zip::ZipLocalFileHeader header(file, false, skip);
        if (header.isEncrypted())
            return Outcome::Encrypted;
        // The library refused a method beyond those it names when it read the header.
        if (!knownMethod(header.getCompressionMethod()))
            return Outcome::UnknownMethod;
        Poco::Zip::ZipInputStream in(file, header, true);
        // The library's faults (a checksum that does not match, data that does not inflate)
        // come as exceptions from within the stream; the stream would swallow them.
        in.exceptions(std::ios::badbit);
        // In chunks, whatever the entry declares: its data may inflate to far more.
        for (;;) {
            const int used = bytes.size();
            bytes.resize(used + readChunk);
            in.read(bytes.data() + used, readChunk);
            bytes.resize(used + int(in.gcount()));
            if (bytes.size() > limit)
                return Outcome::TooLarge;
            if (!in)
                break;
        }
        if (!in.crcValid() || quint64(bytes.size()) != declaredSize)
            return Outcome::Damaged;
    } catch (const Poco::Exception &) {
        return Outcome::Damaged;
    } catch (const std::exception &) {
        return Outcome::Damaged;
    }
    *data = bytes;
    return Outcome::Ok;
}

} // namespace QdpxArchive
