#include "boundedzipentry.h"

#include <QFile>

#include <zlib.h>

namespace BoundedZipEntry {

namespace {

constexpr int endRecordSize = 22;
constexpr int maximumCommentSize = 0xFFFF;
constexpr int centralHeaderSize = 46;
constexpr int localHeaderSize = 30;
constexpr int inflateChunk = 64 * 1024;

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

struct Entry {
    quint32 method = 0;
    quint32 compressedSize = 0;
    quint32 declaredSize = 0;
    quint32 localOffset = 0;
    bool found = false;
};

Entry findEntry(QFile &file, const QString &name)
{
    Entry entry;
    const qint64 size = file.size();
    const qint64 tail = qMin<qint64>(size, endRecordSize + maximumCommentSize);
    if (tail < endRecordSize || !file.seek(size - tail))
        return entry;
    const QByteArray end = file.read(tail);
    const int record = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (record < 0)
        return entry;
    const quint32 directorySize = u32(end, record + 12);
    const quint32 directoryOffset = u32(end, record + 16);
    if (directoryOffset + qint64(directorySize) > size || !file.seek(directoryOffset))
        return entry;
    const QByteArray directory = file.read(directorySize);
    const QByteArray wanted = name.toUtf8();
    for (int at = 0; at + centralHeaderSize <= directory.size();) {
        if (u32(directory, at) != 0x02014b50)
            break;
        const int nameLength = int(u16(directory, at + 28));
        const int next = at + centralHeaderSize + nameLength + int(u16(directory, at + 30)) + int(u16(directory, at + 32));
        if (directory.mid(at + centralHeaderSize, nameLength) == wanted) {
            entry.method = u16(directory, at + 10);
            entry.compressedSize = u32(directory, at + 20);
            entry.declaredSize = u32(directory, at + 24);
            entry.localOffset = u32(directory, at + 42);
            entry.found = true;
            return entry;
        }
        at = next;
    }
    return entry;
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

Result read(const QString &archivePath, const QString &entryName, qint64 limit, QByteArray *data)
{
    data->clear();
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Unreadable;
    const Entry entry = findEntry(file, entryName);
    if (!entry.found)
        return Result::Missing;
    // Deflate never grows data by more than a few bytes per block, so a larger compressed
    // entry cannot inflate to less than the limit.
    if (entry.declaredSize > limit || entry.compressedSize > limit + limit / 8 + 1024)
        return Result::TooLarge;
    if (!file.seek(entry.localOffset))
        return Result::Unreadable;
    const QByteArray header = file.read(localHeaderSize);
    if (u32(header, 0) != 0x04034b50)
        return Result::Unreadable;
    if (!file.seek(entry.localOffset + qint64(localHeaderSize) + u16(header, 26) + u16(header, 28)))
        return Result::Unreadable;
    const QByteArray compressed = file.read(entry.compressedSize);
    if (compressed.size() != int(entry.compressedSize))
        return Result::Unreadable;
    if (entry.method == 0) {
        if (compressed.size() > limit)
            return Result::TooLarge;
        *data = compressed;
        return Result::Ok;
    }
    if (entry.method != Z_DEFLATED)
        return Result::Unreadable;
    return inflateBounded(compressed, limit, data);
}

} // namespace BoundedZipEntry
