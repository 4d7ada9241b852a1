#pragma once

#include <QByteArray>
#include <QString>

// A long text kept in as little memory as it exactly allows: as UTF-8 (one byte for most
// characters of most languages, where a QString takes two) whenever the text comes back
// from UTF-8 unchanged, otherwise as the string itself. Reading decodes it again; the few
// texts read last stay decoded in RecentTexts, so a run of reads of the same text decodes
// it once.
//
// Values are immutable and safe to read from any thread.
class CompactText
{
public:
    enum Storage { Compact, Plain };

    CompactText() = default;
    // Plain keeps the string as it is, for a text that is read once and dropped.
    explicit CompactText(const QString &text, Storage storage = Compact);

    QString toString() const;
    // In UTF-16 code units, as QString counts them.
    int length() const { return m_length; }
    bool isEmpty() const { return m_length == 0; }
    // Whether the text is kept as UTF-8.
    bool isCompact() const { return m_compact; }

    bool operator==(const QString &text) const;
    bool operator!=(const QString &text) const { return !(*this == text); }

    // Whether UTF-8 brings the text back unchanged: it must not begin with a byte order
    // mark (decoding drops it) nor hold a surrogate outside a pair (encoding replaces it).
    static bool survivesUtf8(const QString &text);

private:
    QByteArray m_utf8;
    QString m_text;
    // Names this value's decoded text in RecentTexts; 0 for a text kept as a string.
    quint64 m_serial = 0;
    int m_length = 0;
    bool m_compact = false;
};
