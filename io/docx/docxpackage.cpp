#include "docxpackage.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <private/qzipwriter_p.h>

// Outside any namespace, as the resource system requires; the static library's resource
// object is pulled into the program through this reference.
static void initTemplateResources()
{
    Q_INIT_RESOURCE(docx_template);
}

namespace DocxPackage {

namespace {

const QFile::Permissions directoryPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser
                                                | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
const QFile::Permissions filePermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                           | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                           | QFile::WriteOther;

bool readTemplatePart(const QString &name, QByteArray *data)
{
    QFile part(QStringLiteral(":/docx/BASE/") + name);
    if (!part.open(QIODevice::ReadOnly)) {
        qWarning() << Q_FUNC_INFO << "Missing template part" << part.fileName();
        return false;
    }
    *data = part.readAll();
    return true;
}

// The zip writer stores the owner's execute permission as a second write permission, so
// its folders would open for everyone but their owner. Sets the Unix mode of every folder
// entry in the central directory to a folder readable, writable and searchable by all.
bool repairFolderModes(QByteArray *zip)
{
    constexpr int endRecordSize = 22;
    constexpr quint32 endSignature = 0x06054b50;
    constexpr quint32 entrySignature = 0x02014b50;
    constexpr int entryHeaderSize = 46;
    constexpr quint32 folderMode = 040777;

    uchar *data = reinterpret_cast<uchar *>(zip->data());
    const int size = zip->size();
    if (size < endRecordSize || qFromLittleEndian<quint32>(data + size - endRecordSize) != endSignature)
        return false;
    const uchar *end = data + size - endRecordSize;
    const int entries = qFromLittleEndian<quint16>(end + 10);
    qint64 offset = qFromLittleEndian<quint32>(end + 16);
    for (int i = 0; i < entries; ++i) {
        if (offset + entryHeaderSize > size || qFromLittleEndian<quint32>(data + offset) != entrySignature)
            return false;
        uchar *entry = data + offset;
        const int nameLength = qFromLittleEndian<quint16>(entry + 28);
        const int extraLength = qFromLittleEndian<quint16>(entry + 30);
        const int commentLength = qFromLittleEndian<quint16>(entry + 32);
        if (offset + entryHeaderSize + nameLength > size)
            return false;
        if (nameLength > 0 && entry[entryHeaderSize + nameLength - 1] == '/') {
            const quint32 attributes = qFromLittleEndian<quint32>(entry + 38);
            qToLittleEndian<quint32>((folderMode << 16) | (attributes & 0xFFFF), entry + 38);
        }
        offset += entryHeaderSize + nameLength + extraLength + commentLength;
    }
    return true;
}

} // namespace

const QStringList &templateParts()
{
    static const QStringList parts = {
        QStringLiteral("[Content_Types].xml"), QStringLiteral("word/_rels/document.xml.rels"),
        QStringLiteral("word/styles.xml"),     QStringLiteral("word/settings.xml"),
        QStringLiteral("word/fontTable.xml"),  QStringLiteral("_rels/.rels"),
        QStringLiteral("docProps/app.xml"),    QStringLiteral("docProps/core.xml"),
        QStringLiteral("docProps/custom.xml"),
    };
    return parts;
}

bool write(const QString &path, const QByteArray &comments, const QByteArray &document)
{
    initTemplateResources();
    QList<QByteArray> templates;
    for (const QString &name : templateParts()) {
        QByteArray data;
        if (!readTemplatePart(name, &data))
            return false;
        templates.append(data);
    }

    // Assembled in memory and saved in one step, so a failed export never leaves a
    // truncated package in place of an earlier one.
    QBuffer package;
    package.open(QIODevice::WriteOnly);
    {
        QZipWriter zip(&package);
        zip.setCompressionPolicy(QZipWriter::AutoCompress);
        zip.setCreationPermissions(directoryPermissions);
        for (const char *folder : {"_rels", "docProps", "word", "word/_rels"})
            zip.addDirectory(QString::fromLatin1(folder));
        zip.setCreationPermissions(filePermissions);
        for (int i = 0; i < templates.size(); ++i)
            zip.addFile(templateParts().at(i), templates.at(i));
        zip.addFile(QStringLiteral("word/comments.xml"), comments);
        zip.addFile(QStringLiteral("word/document.xml"), document);
        zip.close();
        if (zip.status() != QZipWriter::NoError) {
            qWarning() << Q_FUNC_INFO << "Cannot assemble the package for" << path << "status" << zip.status();
            return false;
        }
    }

    QByteArray bytes = package.data();
    if (!repairFolderModes(&bytes)) {
        qWarning() << Q_FUNC_INFO << "Unexpected package layout for" << path;
        return false;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning() << Q_FUNC_INFO << "Cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

} // namespace DocxPackage
