#include "qdpxtext.h"

#include <QRegularExpression>

namespace QdpxText {

QString stripMarkupTags(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral("</?[ibu]>"));
    QString result = text;
    return result.remove(tags);
}

namespace {

bool isForbiddenInXml(ushort unit)
{
    return (unit < 0x20 && unit != 0x09 && unit != 0x0A && unit != 0x0D) || unit == 0xFFFE || unit == 0xFFFF;
}

} // namespace

QString escapeXml(const QString &text, bool attribute)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const ushort unit = c.unicode();
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || isForbiddenInXml(unit)) {
            if (unit == 0x0C)
                result += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            else
                result += QLatin1Char(' ');
            continue;
        }
        switch (unit) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '"': result += QLatin1String("&quot;"); break;
        case '\r': result += QLatin1String("&#13;"); break;
        case '\n': result += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\t': result += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: result += c;
        }
    }
    return result;
}

int codePointCount(const QString &text, int utf16Length)
{
    const int end = qBound(0, utf16Length, text.size());
    int count = 0;
    for (int i = 0; i < end; ++i) {
        // The low half of a pair completes the code point its high half began.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

int codePointCount(const QString &text)
{
    return codePointCount(text, text.size());
}

int utf16Offset(const QString &text, int codePoints)
{
    int offset = 0;
    for (int remaining = codePoints; remaining > 0 && offset < text.size(); --remaining) {
        const bool pair = text.at(offset).isHighSurrogate() && offset + 1 < text.size()
                          && text.at(offset + 1).isLowSurrogate();
        offset += pair ? 2 : 1;
    }
    return offset;
}

QString utcDateTime(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString guidKey(const QString &text)
{
    QString key = text.trimmed();
    if (key.startsWith(QLatin1Char('{')) && key.endsWith(QLatin1Char('}')))
        key = key.mid(1, key.size() - 2);
    return key.toLower();
}

} // namespace QdpxText
