#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class QVariant;

// What the highlight view joins each highlight with (its zelbi, its source and the answers
// to its question), read through the calling thread's project connection, so that the
// highlights themselves can be read from their table in one plain pass and matched here:
// SQLite's lookups of four joined rows per highlight cost more than the rest of the
// quotes file. A row matches as SQLite's join matches it: by ids stored as integers.
class CsvHighlightJoin
{
public:
    CsvHighlightJoin();

    // How many rows the view lists for a highlight with these stored ids: one per answer
    // to its question, none when its zelbi, its source or every answer is gone.
    int rowsOf(const QVariant &zelbiId, const QVariant &sourceId, const QVariant &questionId) const;
    // The zelbi's colour as the file shows it; empty when it cannot be read as a colour,
    // which leaves the highlight unread and out of the file.
    QString colour(int zelbiId) const { return m_colours.value(zelbiId); }

    // The id stored in value, when it is an integer within int's range.
    static bool storedId(const QVariant &value, int *id);

private:
    QHash<int, QString> m_colours;
    QSet<int> m_sources;
    QHash<quint64, int> m_answers;
};
