#pragma once

#include "abstractrtfoutput.h"

#include <QString>
#include <QVector>

namespace RtfReader {

// Keeps what the RTF reader sends, to be sent on to another output later: the text of a
// note, which is read where the note is anchored but shown after the body.
class RecordedRtfOutput : public AbstractRtfOutput
{
public:
    void appendText(const QString &text) override;
    void insertPar() override;
    void insertLineBreak() override;
    void insertTab() override;
    void setFontBold(bool bold) override;
    void setFontItalic(bool italic) override;
    void setFontUnderline(bool underline) override;

    // Leaves out the white space and breaks at both ends, which stand around a note's text
    // only to set it apart from its number.
    void trim();
    // Whether anything but formats was kept.
    bool holdsText() const;
    void sendTo(AbstractRtfOutput *output) const;

private:
    enum class Kind { Text, Par, LineBreak, Tab, Bold, Italic, Underline };
    struct Step
    {
        Kind kind;
        QString text;
        bool on = false;
    };

    static bool isBlank(const Step &step);
    static bool isFormat(const Step &step);

    QVector<Step> m_steps;
};

} // namespace RtfReader
