#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <iosfwd>

#include <memory>

// The zip side of a REFI-QDA archive. Every exception of the zip library stays in here:
// failures come back as false with a reason.
namespace QdpxArchive {

// Writes the folder's files into a new zip archive at zipPath, the folder itself left out as
// root, at the maximum compression level (files that are compressed already are stored).
// A failed write may leave a partial file behind.
bool compressFolder(const QString &folder, const QString &zipPath, QString *error);

// Reads files of an archive straight from the zip into memory, only those asked for, each
// inflated up to its own limit and all of them together up to a total: a small archive may
// inflate to gigabytes, most of it in files nothing asks for. Reasons are for the user, in
// plain words, and end without a full stop.
class Reader
{
public:
    explicit Reader(qint64 totalLimit);
    ~Reader();

    // Reads the archive's listing. Refused: a file that is no zip archive, a damaged
    // listing, two files of one name.
    bool open(const QString &zipPath, QString *error);
    // Lets the archive's file go; nothing can be read until the next open.
    void close();
    bool contains(const QString &entry) const;
    // The file an "internal://" path names: a path within the archive's folder "sources",
    // the names of that folder and of any folder below it in any letter case. Empty for any
    // other path, one with an empty, "." or ".." part, or when the archive has no such file.
    QString internalEntry(const QString &path) const;
    // The entry's bytes. Refused: an entry larger than limit, or than what is left of the
    // total; a damaged, encrypted or unknown compressed entry; one the archive lacks; one
    // whose packed bytes would take the packed bytes inflated past the total and an eighth.
    // Every read counts against the total, but an entry is inflated once: what an entry gave
    // is kept for the next read of it, since the bytes a packed entry takes to inflate
    // need not come out (deflate may hold any number of empty blocks).
    bool read(const QString &entry, qint64 limit, QByteArray *data, QString *error);
    // The archive's files (not its folders), in the order they lie in it.
    QStringList files() const { return m_order; }
    // The packed bytes inflated since the archive was opened.
    qint64 packedBytesRead() const { return m_packedRead; }

private:
    struct Archive;
    enum class Outcome { Ok, TooLarge, TooMuchPacked, UnknownMethod, Encrypted, Damaged };
    // What one inflation of an entry gave, and the limit it was inflated up to.
    struct Inflated
    {
        Outcome outcome = Outcome::Damaged;
        QByteArray bytes;
        qint64 limit = 0;
    };
    Outcome readEntry(const QString &entry, qint64 limit, QByteArray *data);
    Outcome inflate(const QString &entry, qint64 limit, QByteArray *data);
    // The entry whose local header the file is at.
    static Outcome unpackHere(std::istream &file, qint64 limit, quint64 declaredSize, QByteArray *data);
    qint64 packedLimit() const;

    // The open archive and its listing, as the zip library reads them.
    std::unique_ptr<Archive> m_archive;
    qint64 m_totalLimit;
    qint64 m_total = 0;
    qint64 m_packedRead = 0;
    int m_inflations = 0;
    QHash<QString, Inflated> m_inflated;
    QHash<QString, QString> m_folded;  // folders case-folded -> the first file so named
    QStringList m_order;  // the files' names
};

} // namespace QdpxArchive
