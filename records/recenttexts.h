#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

// The texts of CompactText values decoded last, shared by every thread: a reader that asks
// for the same long text again and again (an export cutting one excerpt per highlight)
// decodes it once. Bounded by the characters it holds, so it never grows with the project.
class RecentTexts
{
public:
    static RecentTexts &instance();

    // The text decoded under that serial, decoding it with decode when it is not held.
    QString text(quint64 serial, const std::function<QString()> &decode);
    // Drops every text held.
    void clear();

    // Holds at most this many characters in all; the text read last is kept even when it
    // alone is longer.
    static constexpr int characterLimit = 2 * 1024 * 1024;
    static constexpr int entryLimit = 64;

private:
    struct Entry
    {
        quint64 serial;
        QString text;
    };

    QMutex m_mutex;
    // The most recently read first.
    QList<Entry> m_entries;
    qint64 m_characters = 0;
};
