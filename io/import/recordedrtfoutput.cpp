#include "recordedrtfoutput.h"

#include <algorithm>

namespace RtfReader {

void RecordedRtfOutput::appendText(const QString &text)
{
    if (!text.isEmpty())
        m_steps.append({Kind::Text, text});
}

void RecordedRtfOutput::insertPar()
{
    m_steps.append({Kind::Par, QString()});
}

void RecordedRtfOutput::insertLineBreak()
{
    m_steps.append({Kind::LineBreak, QString()});
}

void RecordedRtfOutput::insertTab()
{
    m_steps.append({Kind::Tab, QString()});
}

void RecordedRtfOutput::setFontBold(bool bold)
{
    m_steps.append({Kind::Bold, QString(), bold});
}

void RecordedRtfOutput::setFontItalic(bool italic)
{
    m_steps.append({Kind::Italic, QString(), italic});
}

void RecordedRtfOutput::setFontUnderline(bool underline)
{
    m_steps.append({Kind::Underline, QString(), underline});
}

bool RecordedRtfOutput::isBlank(const Step &step)
{
    return step.kind == Kind::Par || step.kind == Kind::LineBreak || step.kind == Kind::Tab
            || (step.kind == Kind::Text && step.text.trimmed().isEmpty());
}

bool RecordedRtfOutput::isFormat(const Step &step)
{
    return step.kind == Kind::Bold || step.kind == Kind::Italic || step.kind == Kind::Underline;
}

void RecordedRtfOutput::trim()
{
    // Format steps stay where they are, so the text keeps the format it was read in.
    QVector<Step> kept;
    kept.reserve(m_steps.size());
    int first = 0;
    for (; first < m_steps.size(); ++first) {
        const Step &step = m_steps.at(first);
        if (isFormat(step))
            kept.append(step);
        else if (!isBlank(step))
            break;
    }
    int last = m_steps.size() - 1;
    while (last >= first && (isBlank(m_steps.at(last)) || isFormat(m_steps.at(last))))
        --last;
    for (int i = first; i <= last; ++i)
        kept.append(m_steps.at(i));
    if (first <= last) {
        Step &head = kept[kept.size() - (last - first + 1)];
        int spaces = 0;
        while (spaces < head.text.size() && head.text.at(spaces).isSpace())
            ++spaces;
        head.text.remove(0, spaces);
        Step &tail = kept.last();
        int end = tail.text.size();
        while (end > 0 && tail.text.at(end - 1).isSpace())
            --end;
        tail.text.truncate(end);
    }
    m_steps = kept;
}

bool RecordedRtfOutput::holdsText() const
{
    return std::any_of(m_steps.cbegin(), m_steps.cend(), [](const Step &step) { return !isFormat(step); });
}

void RecordedRtfOutput::sendTo(AbstractRtfOutput *output) const
{
    for (const Step &step : m_steps) {
        switch (step.kind) {
        case Kind::Text:
            output->appendText(step.text);
            break;
        case Kind::Par:
            output->insertPar();
            break;
        case Kind::LineBreak:
            output->insertLineBreak();
            break;
        case Kind::Tab:
            output->insertTab();
            break;
        case Kind::Bold:
            output->setFontBold(step.on);
            break;
        case Kind::Italic:
            output->setFontItalic(step.on);
            break;
        case Kind::Underline:
            output->setFontUnderline(step.on);
            break;
        }
    }
}

} // namespace RtfReader
