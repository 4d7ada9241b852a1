#pragma once

#include "abstractrtfoutput.h"

#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace RtfReader {

// Writes what the RTF reader sends into a text document, at its end.
class TextDocumentRtfOutput : public AbstractRtfOutput
{
public:
    explicit TextDocumentRtfOutput(QTextDocument *document);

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
