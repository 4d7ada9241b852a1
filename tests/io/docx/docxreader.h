#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A written Word package read back with the zip reader that is not the one that wrote it,
// and the checks every package of the tests must pass.
class DocxReader
{
public:
    explicit DocxReader(const QString &path);

    bool isReadable() const { return m_readable; }
    // Entry names in the order they are stored; folders end with a slash.
    QStringList entries() const { return m_entries; }
    QFile::Permissions permissions(const QString &entry) const;
    QByteArray part(const QString &name) const;
    QByteArray document() const { return part(QStringLiteral("word/document.xml")); }
    QByteArray comments() const { return part(QStringLiteral("word/comments.xml")); }

    // Empty when every XML part parses; otherwise the first part's name and the error.
    QString xmlError() const;
    // Empty when "unzip -t" accepts the file; otherwise what it said.
    static QString unzipError(const QString &path);

    // The raw <w:p> elements of the document body, in order.
    QList<QByteArray> paragraphs() const;
    // The character data of the w:t elements of a part or a fragment, entities resolved.
    static QString text(const QByteArray &markup);
    // The text each comment's range covers in the document, by comment id: w:t character
    // data, a tab for each w:tab and a line feed for each w:br.
    QMap<int, QString> commentRanges() const;

private:
    QString m_path;
    bool m_readable = false;
    QStringList m_entries;
    QList<QFile::Permissions> m_permissions;
};
