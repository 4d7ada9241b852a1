#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A source text as the exchange delivers it, with its line ends made line feeds (CR LF and
// a lone CR each become one LF), and the translation of the format's positions (code
// points of the text as delivered) into positions of the stored text (UTF-16).
class QdpxPlainText
{
public:
    QdpxPlainText() = default;
    explicit QdpxPlainText(const QString &delivered);
    // UTF-8 bytes of a file; a byte order mark is dropped.
    static QdpxPlainText fromUtf8File(const QByteArray &bytes);

    QString text() const { return m_text; }
    // The stored position of a delivered code point position, clamped to the text.
    int storedPosition(int codePoint) const;

private:
    QString m_delivered;
    QString m_text;
    // Delivered UTF-16 offsets of the removed carriage returns, ascending.
    QVector<int> m_removed;
};
