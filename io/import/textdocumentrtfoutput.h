#pragma once

#include "abstractrtfoutput.h"

#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace RtfReader {

// Writes what the RTF reader sends into a text document, at its end. All of it is one edit
// of the document, closed when the output goes: outside an edit, every insert lays its
// paragraph out again to place the cursor, which makes a paragraph of many formatted runs
// take time in the square of its length. Text, tabs and line breaks in one format are
// inserted together when the format or the paragraph changes, as each insert costs the
// document far more than the characters it adds. The document must outlive the output, and
// holds all of the text only once the output is gone.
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
    void insertPending();

    QTextCursor m_cursor;
    QTextCharFormat m_format;
    // What waits to be inserted in m_format.
    QString m_pending;
};

} // namespace RtfReader
