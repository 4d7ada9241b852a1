#pragma once

#include <QHash>
#include <QList>
#include <QVector>

// How many highlights each zelbi has, in the whole project and at each source, and how
// many each source holds: the figures of the zelbis file, counted in one pass over the
// highlights read through the calling thread's project connection.
class CsvHighlightCounts
{
public:
    // sourceIds gives the order of the columns the figures are asked for in.
    explicit CsvHighlightCounts(const QList<int> &sourceIds);

    // Highlights of the zelbi in the whole project.
    int ofZelbi(int zelbiId) const { return m_ofZelbi.value(zelbiId); }
    // All highlights of the source in the given column.
    int atSource(int column) const { return m_atSource.at(column); }
    // The zelbi's highlights at the source of each column.
    QVector<int> ofZelbiBySource(int zelbiId) const;

private:
    struct Count {
        int column;
        int count;
    };

    QHash<int, int> m_ofZelbi;
    QVector<int> m_atSource;
    QHash<int, QList<Count>> m_ofZelbiAtSource;
};
