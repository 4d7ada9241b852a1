#include "qdpxplaintext.h"

#include "qdpxtext.h"

#include <algorithm>

QdpxPlainText::QdpxPlainText(const QString &delivered) : m_delivered(delivered)
{
    m_text.reserve(delivered.size());
    for (int i = 0; i < delivered.size(); ++i) {
        const QChar c = delivered.at(i);
        if (c != QLatin1Char('\r')) {
            m_text += c;
        } else if (i + 1 < delivered.size() && delivered.at(i + 1) == QLatin1Char('\n')) {
            m_removed.append(i);
        } else {
            m_text += QLatin1Char('\n');
        }
    }
}

QdpxPlainText QdpxPlainText::fromUtf8File(const QByteArray &bytes)
{
    QByteArray content = bytes;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    return QdpxPlainText(QString::fromUtf8(content));
}

int QdpxPlainText::storedPosition(int codePoint) const
{
    const int delivered = QdpxText::utf16Offset(m_delivered, qMax(0, codePoint));
    // A position between CR and LF lands where the pair's line feed now stands.
    const int removedBefore = int(std::lower_bound(m_removed.begin(), m_removed.end(), delivered) - m_removed.begin());
    return delivered - removedBefore;
}
