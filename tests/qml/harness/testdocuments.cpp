/*
 * Writes input files for the import screens with Qt's private zip writer and its PDF writer. A
 * Word file is a zip with a content-types part that marks word/document.xml as the main document,
 * plus that document with one paragraph per string. A plain zip gets one UTF-8 text entry per map
 * key, and a PDF gets one drawn line per string. Each writer returns false when the file cannot be
 * opened or the writer reports failure.
 */
#include "testdocuments.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <private/qzipwriter_p.h>

namespace {

// Each string becomes its own w:p holding one run. toHtmlEscaped turns <, >, & and quotes into
// entities, so a paragraph such as "a<b" still leaves well-formed XML.
QByteArray wordBody(const QStringList &paragraphs)
{
    QByteArray body;
    for (const QString &paragraph : paragraphs)
        body += "<w:p><w:r><w:t>" + paragraph.toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>";
    return body;
}

} // namespace

bool TestDocuments::writeDocx(const QString &path, const QStringList &paragraphs) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray mainType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    QZipWriter zip(&file);
    zip.addFile(QStringLiteral("[Content_Types].xml"),
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Override PartName=\"/word/document.xml\" ContentType=\"" + mainType + "\"/></Types>");
    zip.addFile(QStringLiteral("word/document.xml"),
                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                + wordBody(paragraphs) + "</w:body></w:document>");
    zip.close();
    // The status is read after close(), so a failure while finishing the archive is counted too.
    return zip.status() == QZipWriter::NoError;
}

// Entries are written in the map's key order, and each value is converted with toString, so a
// non-text value ends up as its string form.
bool TestDocuments::writeZip(const QString &path, const QVariantMap &entries) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QZipWriter zip(&file);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        zip.addFile(it.key(), it.value().toString().toUtf8());
    zip.close();
    return zip.status() == QZipWriter::NoError;
}

bool TestDocuments::writePdf(const QString &path, const QStringList &lines) const
{
    QPdfWriter writer(path);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // A font without ligatures, so that the converter reads back the very letters drawn.
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    // Baselines are spaced at twice the font height, starting one spacing down. With a height of
    // 20 the lines sit at y 40, 80, 120, so the first line is not clipped at the top edge.
    const int lineHeight = painter.fontMetrics().height() * 2;
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(0, lineHeight * (i + 1), lines.at(i));
    // end() reports whether the painting and the file output succeeded, and that result is what
    // the caller gets.
    return painter.end();
}
