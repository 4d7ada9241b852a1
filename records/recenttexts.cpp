#include "recenttexts.h"

RecentTexts &RecentTexts::instance()
{
    static RecentTexts texts;
    return texts;
}

QString RecentTexts::text(quint64 serial, const std::function<QString()> &decode)
{
    {
        QMutexLocker locker(&m_mutex);
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).serial != serial)
                continue;
            if (i > 0)
                m_entries.move(i, 0);
            return m_entries.first().text;
        }
    }
    // Decoded outside the lock: other threads' reads of held texts need not wait for it.
    const QString decoded = decode();
    QMutexLocker locker(&m_mutex);
    // Another thread may have decoded the same text meanwhile.
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.serial == serial)
            return entry.text;
    }
    m_entries.prepend(Entry{serial, decoded});
    m_characters += decoded.size();
    while (m_entries.size() > 1 && (m_entries.size() > entryLimit || m_characters > characterLimit)) {
        m_characters -= m_entries.last().text.size();
        m_entries.removeLast();
    }
    return decoded;
}

void RecentTexts::clear()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
    m_characters = 0;
}
