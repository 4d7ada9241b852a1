#include "graphemeboundary.h"

#include <QTextBoundaryFinder>

namespace GraphemeBoundary {

namespace {

constexpr uint zeroWidthJoiner = 0x200d;

uint codePointAt(const QString &text, int position)
{
    const QChar c = text.at(position);
    if (c.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(position + 1));
    return c.unicode();
}

uint codePointBefore(const QString &text, int position)
{
    const QChar c = text.at(position - 1);
    if (c.isLowSurrogate() && position >= 2 && text.at(position - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(position - 2), c);
    return c.unicode();
}

int codeUnits(uint codePoint)
{
    return QChar::requiresSurrogates(codePoint) ? 2 : 1;
}

bool isRegionalIndicator(uint codePoint)
{
    return codePoint >= 0x1f1e6 && codePoint <= 0x1f1ff;
}

// What binds to the character before it: marks (accents, variation selectors), the skin-tone
// modifiers, the joiner and the tag characters of subdivision flags.
bool extendsPrevious(uint codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    return codePoint == zeroWidthJoiner || (codePoint >= 0x1f3fb && codePoint <= 0x1f3ff)
            || (codePoint >= 0xe0020 && codePoint <= 0xe007f);
}

bool isControl(uint codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Whether the regional indicators just before position are odd in number: then the one
// after it completes a flag.
bool oddIndicatorsBefore(const QString &text, int position)
{
    int count = 0;
    while (position >= 2 && isRegionalIndicator(codePointBefore(text, position))) {
        ++count;
        position -= 2;
    }
    return count % 2 == 1;
}

// The rest, as a boundary finder started at a place where a break is certain: the start of
// the text, after a line break, or between two ASCII characters other than CR LF.
bool finderSaysBoundary(const QString &text, int position)
{
    constexpr int reach = 64;
    int start = position;
    const int lowest = qMax(0, position - reach);
    while (start > lowest) {
        const ushort before = text.at(start - 1).unicode();
        const ushort after = start < text.size() ? text.at(start).unicode() : 0;
        if (before == '\n' || (before < 0x80 && after < 0x80 && !(before == '\r' && after == '\n')))
            break;
        --start;
    }
    while (start < position && text.at(start).isLowSurrogate())
        ++start;
    const int end = qMin(text.size(), position + reach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + start, end - start);
    finder.setPosition(position - start);
    return finder.isAtBoundary();
}

} // namespace

bool isBoundary(const QString &text, int position)
{
    if (position <= 0 || position >= text.size())
        return true;
    if (text.at(position - 1).isHighSurrogate() && text.at(position).isLowSurrogate())
        return false;
    const uint before = codePointBefore(text, position);
    const uint after = codePointAt(text, position);
    if (before == '\r' && after == '\n')
        return false;
    if (isControl(before) || isControl(after))
        return true;
    if (extendsPrevious(after) || before == zeroWidthJoiner)
        return false;
    if (isRegionalIndicator(before) && isRegionalIndicator(after))
        return !oddIndicatorsBefore(text, position);
    return finderSaysBoundary(text, position);
}

int next(const QString &text, int from, int to)
{
    for (int position = qMax(0, from); position < to; position += codeUnits(codePointAt(text, position))) {
        if (isBoundary(text, position))
            return position;
    }
    return -1;
}

} // namespace GraphemeBoundary
