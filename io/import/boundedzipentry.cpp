#include "boundedzipentry.h"

#include <zlib.h>

namespace BoundedZipEntry {

namespace {

constexpr int endRecordSize = 22;
constexpr int maximumCommentSize = 0xFFFF;
constexpr int zip64LocatorSize = 20;
constexpr int zip64EndRecordSize = 56;
constexpr int centralHeaderSize = 46;
constexpr int localHeaderSize = 30;
constexpr int inflateChunk = 64 * 1024;
// A directory of a million entries is far beyond any archive read here.
constexpr qint64 maximumDirectorySize = 64 * 1024 * 1024;
constexpr quint32 encryptedFlag = 0x1;
constexpr quint32 deflated = 8;

quint32 u16(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 u32(const QByteArray &bytes, int at)
{
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

quint64 u64(const QByteArray &bytes, int at)
{
    return quint64(u32(bytes, at)) | quint64(u32(bytes, at + 4)) << 32;
}

// Fills in the sizes and offset that a Zip64 extra field gives for fields the header
// marks as too large for it; false when the field is missing or too short.
bool readZip64Extra(const QByteArray &extra, Directory::Entry *entry)
{
    const bool wantSize = entry->declaredSize == 0xFFFFFFFFu;
    const bool wantCompressed = entry->compressedSize == 0xFFFFFFFFu;
    const bool wantOffset = entry->localOffset == 0xFFFFFFFFu;
    if (!wantSize && !wantCompressed && !wantOffset)
        return true;
    for (int at = 0; at + 4 <= extra.size();) {
        const int length = int(u16(extra, at + 2));
        if (u16(extra, at) == 0x0001) {
            int field = at + 4;
            const int end = field + length;
            const auto take = [&](quint64 *value) {
                if (field + 8 > end)
                    return false;
                *value = u64(extra, field);
                field += 8;
                return true;
            };
            return (!wantSize || take(&entry->declaredSize)) && (!wantCompressed || take(&entry->compressedSize))
                   && (!wantOffset || take(&entry->localOffset));
        }
        at += 4 + length;
    }
    return false;
}

Result inflateBounded(const QByteArray &compressed, qint64 limit, QByteArray *data)
{
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Result::Unreadable;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray output;
    int status = Z_OK;
    while (status == Z_OK) {
        const int used = output.size();
        output.resize(used + inflateChunk);
        stream.next_out = reinterpret_cast<Bytef *>(output.data() + used);
        stream.avail_out = inflateChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        output.resize(used + inflateChunk - int(stream.avail_out));
        if (output.size() > limit) {
            inflateEnd(&stream);
            return Result::TooLarge;
        }
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return Result::Unreadable;
    *data = output;
    return Result::Ok;
}

} // namespace

Directory::Status Directory::open(const QString &archivePath)
{
    m_entries.clear();
    m_file.close();
    m_file.setFileName(archivePath);
    if (!m_file.open(QIODevice::ReadOnly))
        return Status::Unreadable;
    const qint64 size = m_file.size();
    const qint64 tail = qMin<qint64>(size, endRecordSize + maximumCommentSize + zip64LocatorSize);
    if (tail < endRecordSize || !m_file.seek(size - tail))
        return Status::NotZip;
    const QByteArray end = m_file.read(tail);
    const int record = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (record < 0)
        return Status::NotZip;
    return readDirectory(end, record, size) ? Status::Ok : Status::Damaged;
}

bool Directory::readDirectory(const QByteArray &end, int record, qint64 size)
{
    quint64 count = u16(end, record + 10);
    quint64 directorySize = u32(end, record + 12);
    quint64 directoryOffset = u32(end, record + 16);
    const int locator = record - zip64LocatorSize;
    if (locator >= 0 && u32(end, locator) == 0x07064b50) {
        const quint64 zip64End = u64(end, locator + 8);
        if (zip64End + zip64EndRecordSize > quint64(size) || !m_file.seek(qint64(zip64End)))
            return false;
        const QByteArray zip64 = m_file.read(zip64EndRecordSize);
        if (u32(zip64, 0) != 0x06064b50)
            return false;
        count = u64(zip64, 32);
        directorySize = u64(zip64, 40);
        directoryOffset = u64(zip64, 48);
    }
    if (directorySize > quint64(maximumDirectorySize) || directoryOffset + directorySize > quint64(size)
        || !m_file.seek(qint64(directoryOffset)))
        return false;
    const QByteArray directory = m_file.read(qint64(directorySize));
    if (directory.size() != int(directorySize))
        return false;
    for (int at = 0; at + centralHeaderSize <= directory.size();) {
        if (u32(directory, at) != 0x02014b50)
            return false;
        const int nameLength = int(u16(directory, at + 28));
        const int extraLength = int(u16(directory, at + 30));
        const int next = at + centralHeaderSize + nameLength + extraLength + int(u16(directory, at + 32));
        if (next > directory.size())
            return false;
        Entry entry;
        entry.name = QString::fromUtf8(directory.mid(at + centralHeaderSize, nameLength));
        entry.flags = u16(directory, at + 8);
        entry.method = u16(directory, at + 10);
        entry.crc = u32(directory, at + 16);
        entry.compressedSize = u32(directory, at + 20);
        entry.declaredSize = u32(directory, at + 24);
        entry.localOffset = u32(directory, at + 42);
        if (!readZip64Extra(directory.mid(at + centralHeaderSize + nameLength, extraLength), &entry))
            return false;
        m_entries.append(entry);
        at = next;
    }
    return quint64(m_entries.size()) == count;
}

void Directory::close()
{
    m_entries.clear();
    m_file.close();
}

const Directory::Entry *Directory::find(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

Result Directory::read(const Entry &entry, qint64 limit, QByteArray *data)
{
    data->clear();
    if (entry.flags & encryptedFlag)
        return Result::Encrypted;
    if (entry.method != 0 && entry.method != deflated)
        return Result::UnknownMethod;
    // Deflate never grows data by more than a few bytes per block, so a larger compressed
    // entry cannot inflate to less than the limit.
    const quint64 compressedLimit = entry.method == 0 ? quint64(limit) : quint64(limit + limit / 8 + 1024);
    if (entry.declaredSize > quint64(limit) || entry.compressedSize > compressedLimit)
        return Result::TooLarge;
    if (entry.localOffset + localHeaderSize > quint64(m_file.size()) || !m_file.seek(qint64(entry.localOffset)))
        return Result::Unreadable;
    const QByteArray header = m_file.read(localHeaderSize);
    if (u32(header, 0) != 0x04034b50
        || !m_file.seek(qint64(entry.localOffset) + localHeaderSize + u16(header, 26) + u16(header, 28)))
        return Result::Unreadable;
    const QByteArray compressed = m_file.read(qint64(entry.compressedSize));
    if (quint64(compressed.size()) != entry.compressedSize)
        return Result::Unreadable;
    QByteArray inflated;
    if (entry.method == 0) {
        inflated = compressed;
    } else {
        const Result result = inflateBounded(compressed, limit, &inflated);
        if (result != Result::Ok)
            return result;
    }
    const quint32 crc = quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(inflated.constData()),
                                      uInt(inflated.size())));
    if (quint64(inflated.size()) != entry.declaredSize || crc != entry.crc)
        return Result::Unreadable;
    *data = inflated;
    return Result::Ok;
}

Result read(const QString &archivePath, const QString &entryName, qint64 limit, QByteArray *data)
{
    data->clear();
    Directory directory;
    if (directory.open(archivePath) != Directory::Status::Ok)
        return Result::Unreadable;
    const Directory::Entry *entry = directory.find(entryName);
    return entry ? directory.read(*entry, limit, data) : Result::Missing;
}

} // namespace BoundedZipEntry
