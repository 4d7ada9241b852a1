#include "docxmarkup.h"

#include <QStringList>

namespace DocxMarkup {

namespace {

const char xmlDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The namespaces of a Word 2010 document, in the order Word declares them, with the
// extensions a reader may ignore.
const char namespaceAttributes[] =
        R"( xmlns:wpc="http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas")"
        R"( xmlns:mo="http://schemas.microsoft.com/office/mac/office/2008/main")"
        R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
        R"( xmlns:mv="urn:schemas-microsoft-com:mac:vml")"
        R"( xmlns:o="urn:schemas-microsoft-com:office:office")"
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
        R"( xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")"
        R"( xmlns:v="urn:schemas-microsoft-com:vml")"
        R"( xmlns:wp14="http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing")"
        R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
        R"( xmlns:w10="urn:schemas-microsoft-com:office:word")"
        R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
        R"( xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")"
        R"( xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup")"
        R"( xmlns:wpi="http://schemas.microsoft.com/office/word/2010/wordprocessingInk")"
        R"( xmlns:wne="http://schemas.microsoft.com/office/word/2006/wordml")"
        R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
        R"( mc:Ignorable="w14 wp14")";

const QStringList &markupTags()
{
    static const QStringList tags = {QStringLiteral("<b>"),  QStringLiteral("<i>"),  QStringLiteral("<u>"),
                                     QStringLiteral("</b>"), QStringLiteral("</i>"), QStringLiteral("</u>")};
    return tags;
}

bool isDroppedCharacter(ushort unicode)
{
    return unicode <= 0x1F || (unicode >= 0x7F && unicode <= 0x9F) || unicode == 0xFFFE || unicode == 0xFFFF;
}

QByteArray idAttribute(int id)
{
    return QByteArrayLiteral(" w:id=\"") + QByteArray::number(id) + '"';
}

} // namespace

MarkupTag findNextMarkupTag(const QString &text, int from, bool plainText)
{
    for (int i = qMax(0, from); i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n'))
            return {i, QStringLiteral("\n")};
        if (plainText || c != QLatin1Char('<'))
            continue;
        const QStringRef rest = text.midRef(i);
        for (const QString &tag : markupTags()) {
            if (rest.startsWith(tag))
                return {i, tag};
        }
    }
    return {};
}

QString stripInvalidXmlCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                kept.append(c);
                kept.append(text.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate() || isDroppedCharacter(c.unicode()))
            continue;
        kept.append(c);
    }
    return kept;
}

QByteArray escapeXml(const QString &text)
{
    const QString clean = stripInvalidXmlCharacters(text);
    QString escaped;
    escaped.reserve(clean.size());
    for (const QChar c : clean) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped.toUtf8();
}

QByteArray documentHeader()
{
    return QByteArray(xmlDeclaration) + "<w:document" + namespaceAttributes + "><w:body>";
}

QByteArray commentsHeader()
{
    return QByteArray(xmlDeclaration) + "\r\n<w:comments" + namespaceAttributes + '>';
}

QByteArray documentFooter()
{
    return QByteArrayLiteral("</w:body></w:document>");
}

QByteArray commentsFooter()
{
    return QByteArrayLiteral("</w:comments>");
}

QByteArray runProperties(bool bold, bool italic, bool underline)
{
    if (!bold && !italic && !underline)
        return QByteArray();
    QByteArray properties = QByteArrayLiteral("<w:rPr>");
    if (bold)
        properties += "<w:b/>";
    if (italic)
        properties += "<w:i/>";
    if (underline)
        properties += "<w:u w:val=\"single\"/>";
    return properties + "</w:rPr>";
}

QByteArray textRun(const QByteArray &properties, const QString &text)
{
    // A tab is no character of w:t; Word keeps it as an element of its own in the run.
    QByteArray content;
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            content += "<w:tab/>";
        content += "<w:t xml:space=\"preserve\">" + escapeXml(pieces.at(i)) + "</w:t>";
    }
    return "<w:r>" + properties + content + "</w:r>";
}

QByteArray lineBreakRun(const QByteArray &properties)
{
    return "<w:r>" + properties + "<w:br/></w:r>";
}

QByteArray headingParagraphStart(const QByteArray &styleId)
{
    return "<w:p><w:pPr><w:pStyle w:val=\"" + styleId + "\"/></w:pPr>";
}

QByteArray paragraphStart()
{
    return QByteArrayLiteral("<w:p>");
}

QByteArray paragraphEnd()
{
    return QByteArrayLiteral("</w:p>");
}

QByteArray commentRangeStart(int id)
{
    return "<w:commentRangeStart" + idAttribute(id) + "/>";
}

QByteArray commentRangeEnd(int id)
{
    return "<w:commentRangeEnd" + idAttribute(id) + "/>"
           + "<w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:commentReference" + idAttribute(id)
           + "/></w:r>";
}

QByteArray comment(int id, const QByteArray &escapedAuthor, const QByteArray &date, const QByteArray &escapedText)
{
    QByteArray element = "<w:comment" + idAttribute(id) + " w:author=\"" + escapedAuthor + '"';
    // w:date is optional; an empty one would not be a date.
    if (!date.isEmpty())
        element += " w:date=\"" + date + '"';
    return element + " w:initials=\"\">"
           + "<w:p><w:pPr><w:pStyle w:val=\"CommentText\"/></w:pPr>"
           + "<w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:annotationRef/></w:r>"
           + "<w:r><w:t>" + escapedText + "</w:t></w:r></w:p></w:comment>";
}

} // namespace DocxMarkup
