#include "compacttext.h"

#include "recenttexts.h"

#include <QAtomicInteger>

#include <cstring>

namespace {
// Texts shorter than this cost more in bookkeeping and decoding than they save.
constexpr int minimumCompactLength = 256;

// Most texts hold no surrogate at all. Four code units at a time: a unit is a surrogate
// when its top five bits are 11011, so masking them and comparing with that pattern leaves
// a zero unit exactly where a surrogate stands.
bool holdsSurrogate(const ushort *units, int size)
{
    constexpr quint64 topBits = 0xf800f800f800f800ULL;
    constexpr quint64 surrogate = 0xd800d800d800d800ULL;
    constexpr quint64 ones = 0x0001000100010001ULL;
    constexpr quint64 highBits = 0x8000800080008000ULL;
    int i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, units + i, sizeof word);
        const quint64 x = (word & topBits) ^ surrogate;
        if ((x - ones) & ~x & highBits)
            return true;
    }
    for (; i < size; ++i) {
        if ((units[i] & 0xf800) == 0xd800)
            return true;
    }
    return false;
}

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
    if (!holdsSurrogate(text.utf16(), size))
        return true;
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
