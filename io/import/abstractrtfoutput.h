#pragma once

#include <QString>

namespace RtfReader {

// Where the RTF reader sends the document: text with the character format in force.
class AbstractRtfOutput
{
public:
    virtual ~AbstractRtfOutput() = default;

    virtual void appendText(const QString &text) = 0;
    virtual void insertPar() = 0;
    virtual void insertLineBreak() = 0;
    virtual void insertTab() = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual void setFontItalic(bool italic) = 0;
    virtual void setFontUnderline(bool underline) = 0;
};

} // namespace RtfReader
