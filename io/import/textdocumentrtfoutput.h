#pragma once

#include "abstractrtfoutput.h"

#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace RtfReader {

// Writes what the RTF reader sends into a text document, at its end. All of it is one edit
// of the document, closed when the output goes: outside an edit, every insert lays its
// paragraph out again to place the cursor, which makes a paragraph of many formatted runs
// take time in the square of its length. The document must outlive the output.
class TextDocumentRtfOutput : public AbstractRtfOutput
{
public:
    explicit TextDocumentRtfOutput(QTextDocument *document);
    ~TextDocumentRtfOutput() override;

    void appendText(const QString &text) override;
    void insertPar() override;
    void insertLineBreak() override;
    void insertTab() override;
    void setFontBold(bool bold) override;
    void setFontItalic(bool italic) override;
    void setFontUnderline(bool underline) override;

private:
    QTextCursor m_cursor;
    QTextCharFormat m_format;
};

} // namespace RtfReader
