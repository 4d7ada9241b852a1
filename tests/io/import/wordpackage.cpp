/*
 * Builds in-memory Word packages for import tests by concatenating WordprocessingML text
 * fragments. Small helpers produce paragraphs, list levels, notes, note references and emoji runs.
 * part and document wrap fragments in a root element that declares the w namespace, and package
 * zips the main document together with optional extra parts, content types and relationships.
 * repeatedLabels runs that whole chain to build a complete numbered-list package.
 */
#include "wordpackage.h"

#include <QBuffer>
#include <private/qzipwriter_p.h>

namespace WordPackage {

const char *const wordNamespace = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

QByteArray package(const QByteArray &documentXml, const QMap<QString, QByteArray> &parts, MainPart mainPart)
{
    // TemplateOverride swaps in the template content type; every other mode uses the document
    // content type.
    const QByteArray main = mainPart == MainPart::TemplateOverride ? "template.main+xml" : "document.main+xml";
    const QByteArray wordType = "application/vnd.openxmlformats-officedocument.wordprocessingml." + main;
    // DocumentByExtension makes the Word type the default for every .xml entry, while the other
    // modes declare plain application/xml and override only /word/document.xml.
    const QByteArray declaration = mainPart == MainPart::DocumentByExtension
            ? "<Default Extension=\"xml\" ContentType=\"" + wordType + "\"/>"
            : "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
              "ContentType=\"" + wordType + "\"/>";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The zip writes into bytes through buffer, and close must finalize the archive before bytes
    // is returned.
    QZipWriter zip(&buffer);
    zip.addFile(QStringLiteral("[Content_Types].xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        + declaration + "</Types>");
    zip.addFile(QStringLiteral("word/document.xml"), documentXml);
    // The relationships entry is written only when extra parts exist, so an empty map yields just
    // the content types and the document.
    if (!parts.isEmpty()) {
        QByteArray relationships("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
        // Ids start at rId1 and follow QMap key order, e.g. keys footnotes and numbering give rId1
        // and rId2. Each key is both the relationship type suffix and the file name, so numbering
        // becomes type .../relationships/numbering, target numbering.xml and entry
        // word/numbering.xml.
        int id = 0;
        for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
            relationships += "<Relationship Id=\"rId" + QByteArray::number(++id)
                    + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    + part.key().toUtf8() + "\" Target=\"" + part.key().toUtf8() + ".xml\"/>";
            zip.addFile(QStringLiteral("word/%1.xml").arg(part.key()), part.value());
        }
        zip.addFile(QStringLiteral("word/_rels/document.xml.rels"), relationships + "</Relationships>");
    }
    zip.close();
    return bytes;
}

QByteArray document(const QByteArray &body)
{
    return part("w:document", "<w:body>" + body + "</w:body>");
}

QByteArray part(const QByteArray &root, const QByteArray &content)
{
    // The root element carries the w namespace declaration, so content may use w: prefixes freely.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " " + wordNamespace + ">" + content + "</" + root
            + ">";
}

QByteArray paragraph(const QByteArray &properties, const QByteArray &text)
{
    // xml:space="preserve" keeps leading and trailing spaces in text, and properties go inside
    // pPr.
    return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

QByteArray listParagraph(int numId, int level, const QByteArray &text)
{
    // level becomes ilvl and numId names the num instance, so listParagraph(1, 0, "a") is a
    // first-level item of list 1.
    return paragraph("<w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) + "\"/><w:numId w:val=\""
                             + QByteArray::number(numId) + "\"/></w:numPr>",
                     text);
}

QByteArray level(int ilvl, const QByteArray &format, const QByteArray &text, const QByteArray &more, int start)
{
    // more is inserted between numFmt and lvlText, which keeps the caller's extra level elements
    // in that position.
    return "<w:lvl w:ilvl=\"" + QByteArray::number(ilvl) + "\"><w:start w:val=\"" + QByteArray::number(start)
            + "\"/><w:numFmt w:val=\"" + format
            + "\"/>" + more + "<w:lvlText w:val=\"" + text + "\"/></w:lvl>";
}

QByteArray hiddenMarkParagraph(const QByteArray &text)
{
    // The vanish run properties sit inside pPr, so they mark the paragraph mark as hidden, not the
    // text run.
    return paragraph("<w:rPr><w:vanish/></w:rPr>", text);
}

QByteArray tableCell(const QByteArray &paragraphs)
{
    return "<w:tc><w:tcPr/>" + paragraphs + "</w:tc>";
}

QByteArray notes(const QByteArray &kind, const QByteArray &content)
{
    // The separator (id -1) and continuation separator (id 0) entries come before content, so
    // caller notes normally use ids from 1. A kind of footnote yields a w:footnotes root.
    return part("w:" + kind + "s",
                "<w:" + kind + " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:" + kind
                        + "><w:" + kind
                        + " w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
                          "</w:r></w:p></w:"
                        + kind + ">" + content);
}

QByteArray note(const QByteArray &kind, const QByteArray &id, const QByteArray &paragraphs)
{
    return "<w:" + kind + " w:id=\"" + id + "\">" + paragraphs + "</w:" + kind + ">";
}

QByteArray reference(const QByteArray &kind, const QByteArray &id)
{
    // kind is suffixed with Reference, so footnote gives a superscript w:footnoteReference.
    return "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + kind + "Reference w:id=\"" + id + "\"/></w:r>";
}

QByteArray customMarkReference(const QByteArray &id, const QByteArray &mark)
{
    // Always a footnote; the mark text follows the reference element inside the same run.
    return ownMarkReference("footnote", id, "<w:t>" + mark + "</w:t>");
}

QByteArray ownMarkReference(const QByteArray &kind, const QByteArray &id, const QByteArray &following,
                            const QByteArray &inside)
{
    // An empty inside gives a self-closing element; otherwise inside is placed between the opening
    // and closing tags.
    const QByteArray reference = "<w:" + kind + "Reference w:customMarkFollows=\"1\" w:id=\"" + id + "\"";
    return "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
            + (inside.isEmpty() ? reference + "/>" : reference + ">" + inside + "</w:" + kind + "Reference>") + following
            + "</w:r>";
}

QByteArray emoji(const QByteArray &code, const QByteArray &character)
{
    // Readers that understand w16se take the symEx choice with code; others fall back to the plain
    // character text.
    return "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\"><mc:Choice Requires=\"w16se\">"
           "<w16se:symEx w16se:font=\"Segoe UI Emoji\" w16se:char=\""
            + code + "\"/></mc:Choice><mc:Fallback><w:t>" + character + "</w:t></mc:Fallback></mc:AlternateContent>";
}

QByteArray emojiRun(const QByteArray &code, const QByteArray &character, const QByteArray &properties)
{
    // properties are appended after the font settings inside the same rPr.
    return "<w:r><w:rPr><w:rFonts w:ascii=\"Segoe UI Emoji\" w:hAnsi=\"Segoe UI Emoji\" w:cs=\"Segoe UI Emoji\"/>"
            + properties + "</w:rPr>" + emoji(code, character) + "</w:r>";
}

QByteArray repeatedLabels(int levelTextRepeats, int paragraphs, const QByteArray &unit)
{
    // Level 0 text is unit repeated levelTextRepeats times, e.g. "%1" with 3 gives "%1%1%1". Level
    // 1 has format none, and num 1 maps to abstractNum 0.
    const QByteArray numbering = part("w:numbering", "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
                                                     "<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\""
                                                             + unit.repeated(levelTextRepeats)
                                                             + "\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"none\"/>"
                                                               "</w:lvl></w:abstractNum>"
                                                               "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    // Each of the paragraphs copies is a level-0 item of num 1 with text x.
    const QByteArray body = QByteArray("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                                       "<w:r><w:t>x</w:t></w:r></w:p>")
                                    .repeated(paragraphs);
    // The single numbering part becomes rId1 and word/numbering.xml.
    return package(document(body), {{QStringLiteral("numbering"), numbering}});
}

} // namespace WordPackage
