#include "compacttext.h"

#include "recenttexts.h"

#include <QAtomicInteger>

namespace {
// Texts shorter than this cost more in bookkeeping and decoding than they save.
constexpr int minimumCompactLength = 256;

quint64 nextSerial()
{
    static QAtomicInteger<quint64> serial;
    return ++serial;
}
} // namespace

CompactText::CompactText(const QString &text, Storage storage)
    : m_length(text.length())
{
    if (storage == Plain || text.length() < minimumCompactLength || !survivesUtf8(text)) {
        m_text = text;
        return;
    }
    QByteArray utf8 = text.toUtf8();
    // Text of characters that take two or more bytes each would gain nothing.
    if (utf8.size() >= 2 * text.length()) {
        m_text = text;
        return;
    }
    utf8.squeeze();
    m_utf8 = utf8;
    m_compact = true;
    m_serial = nextSerial();
}

QString CompactText::toString() const
{
    if (!m_compact)
        return m_text;
    return RecentTexts::instance().text(m_serial, [this] { return QString::fromUtf8(m_utf8.constData(), m_utf8.size()); });
}

bool CompactText::operator==(const QString &text) const
{
    if (text.length() != m_length)
        return false;
    if (!m_compact)
        return m_text == text;
    return toString() == text;
}

bool CompactText::survivesUtf8(const QString &text)
{
    const int size = text.size();
    if (size > 0 && text.at(0).unicode() == 0xfeff)
        return false;
    const QChar *chars = text.constData();
    for (int i = 0; i < size; ++i) {
        if (!chars[i].isSurrogate())
            continue;
        if (!chars[i].isHighSurrogate() || i + 1 == size || !chars[i + 1].isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}
