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
    m_cursor.endEditBlock();
}

void TextDocumentRtfOutput::appendText(const QString &text)
{
    m_cursor.insertText(text, m_format);
}

void TextDocumentRtfOutput::insertPar()
{
    m_cursor.insertBlock();
}

void TextDocumentRtfOutput::insertLineBreak()
{
    m_cursor.insertText(QString(QChar::LineSeparator), m_format);
}

void TextDocumentRtfOutput::insertTab()
{
    m_cursor.insertText(QStringLiteral("\t"), m_format);
}

void TextDocumentRtfOutput::setFontBold(bool bold)
{
    m_format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
}

void TextDocumentRtfOutput::setFontItalic(bool italic)
{
    m_format.setFontItalic(italic);
}

void TextDocumentRtfOutput::setFontUnderline(bool underline)
{
    m_format.setFontUnderline(underline);
}

} // namespace RtfReader
