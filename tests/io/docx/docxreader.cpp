#include "docxreader.h"

#include <QProcess>
#include <QSet>
#include <QXmlStreamReader>

#include <private/qzipreader_p.h>

DocxReader::DocxReader(const QString &path) : m_path(path)
{
    QZipReader zip(path);
    m_readable = zip.isReadable() && zip.status() == QZipReader::NoError;
    for (const QZipReader::FileInfo &info : zip.fileInfoList()) {
        m_entries.append(info.isDir ? info.filePath + QLatin1Char('/') : info.filePath);
        m_permissions.append(info.permissions);
    }
}

QFile::Permissions DocxReader::permissions(const QString &entry) const
{
    const int index = m_entries.indexOf(entry);
    return index < 0 ? QFile::Permissions() : m_permissions.at(index);
}

QByteArray DocxReader::part(const QString &name) const
{
    QZipReader zip(m_path);
    return zip.fileData(name);
}

QString DocxReader::xmlError() const
{
    for (const QString &entry : m_entries) {
        if (entry.endsWith(QLatin1Char('/')))
            continue;
        QXmlStreamReader xml(part(entry));
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            return entry + QStringLiteral(": ") + xml.errorString();
    }
    return QString();
}

QString DocxReader::unzipError(const QString &path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    if (!unzip.waitForFinished(30000))
        return QStringLiteral("unzip did not run: ") + unzip.errorString();
    if (unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return QString::fromLocal8Bit(unzip.readAllStandardOutput() + unzip.readAllStandardError());
    return QString();
}

QList<QByteArray> DocxReader::paragraphs() const
{
    const QByteArray body = document();
    QList<QByteArray> result;
    int from = body.indexOf("<w:p>");
    while (from >= 0) {
        const int end = body.indexOf("</w:p>", from);
        if (end < 0)
            break;
        result.append(body.mid(from, end + 6 - from));
        from = body.indexOf("<w:p>", end);
    }
    return result;
}

QString DocxReader::text(const QByteArray &markup)
{
    // A fragment is wrapped so that its prefixes resolve; a whole part is read as it is.
    QXmlStreamReader xml(markup.startsWith("<?xml") ? markup : "<x xmlns:w=\"w\">" + markup + "</x>");
    QString text;
    bool inText = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("w:t"))
            inText = true;
        else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("w:t"))
            inText = false;
        else if (inText && xml.isCharacters())
            text += xml.text();
    }
    return text;
}

QMap<int, QString> DocxReader::commentRanges() const
{
    QXmlStreamReader xml(document());
    QMap<int, QString> ranges;
    QSet<int> open;
    bool inText = false;
    const auto append = [&](const QString &text) {
        for (int id : qAsConst(open))
            ranges[id] += text;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringRef name = xml.qualifiedName();
        if (xml.isStartElement()) {
            const int id = xml.attributes().value(QStringLiteral("w:id")).toInt();
            if (name == QLatin1String("w:commentRangeStart")) {
                open.insert(id);
                ranges[id];
            } else if (name == QLatin1String("w:commentRangeEnd")) {
                open.remove(id);
            } else if (name == QLatin1String("w:t")) {
                inText = true;
            } else if (name == QLatin1String("w:tab")) {
                append(QStringLiteral("\t"));
            } else if (name == QLatin1String("w:br")) {
                append(QStringLiteral("\n"));
            }
        } else if (xml.isEndElement() && name == QLatin1String("w:t")) {
            inText = false;
        } else if (inText && xml.isCharacters()) {
            append(xml.text().toString());
        }
    }
    return ranges;
}
