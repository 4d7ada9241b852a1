#include "textdocumentrtfoutput.h"

#include <QFont>
#include <QTextDocument>

namespace RtfReader {

TextDocumentRtfOutput::TextDocumentRtfOutput(QTextDocument *document) : m_cursor(document)
{
    m_cursor.movePosition(QTextCursor::End);
    m_cursor.beginEditBlock();
}

TextDocumentRtfOutput::~TextDocumentRtfOutput()
{
    insertPending();
    m_cursor.endEditBlock();
}

void TextDocumentRtfOutput::appendText(const QString &text)
{
    m_pending += text;
}

void TextDocumentRtfOutput::insertPar()
{
    insertPending();
    m_cursor.insertBlock();
}

void TextDocumentRtfOutput::insertLineBreak()
{
    m_pending += QChar(QChar::LineSeparator);
}

void TextDocumentRtfOutput::insertTab()
{
    m_pending += QLatin1Char('\t');
}

void TextDocumentRtfOutput::setFontBold(bool bold)
{
    const int weight = bold ? QFont::Bold : QFont::Normal;
    if (m_format.hasProperty(QTextFormat::FontWeight) && m_format.fontWeight() == weight)
        return;
    insertPending();
    m_format.setFontWeight(weight);
}

void TextDocumentRtfOutput::setFontItalic(bool italic)
{
    if (m_format.hasProperty(QTextFormat::FontItalic) && m_format.fontItalic() == italic)
        return;
    insertPending();
    m_format.setFontItalic(italic);
}

void TextDocumentRtfOutput::setFontUnderline(bool underline)
{
    if (m_format.hasProperty(QTextFormat::FontUnderline) && m_format.fontUnderline() == underline)
        return;
    insertPending();
    m_format.setFontUnderline(underline);
}

void TextDocumentRtfOutput::insertPending()
{
    if (m_pending.isEmpty())
        return;
    m_cursor.insertText(m_pending, m_format);
    m_pending.clear();
}

} // namespace RtfReader
