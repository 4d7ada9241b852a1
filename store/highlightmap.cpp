#include "highlightmap.h"

#include "queryvalue.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

namespace {

// One value of a highlight: its key, the index of its column in the row (negative: the row
// has none), and whether a missing column goes unlogged.
struct HighlightColumn {
    QString key;
    int index;
    bool silent;
};

QVector<HighlightColumn> highlightColumns(const QSqlRecord &record, bool windowed)
{
    QVector<HighlightColumn> columns;
    if (windowed) {
        columns.append({QStringLiteral("start"), record.indexOf(QStringLiteral("offsetStart")), true});
        columns.append({QStringLiteral("length"), record.indexOf(QStringLiteral("offsetLength")), true});
    } else {
        for (const char *name : {"start", "length"}) {
            const QString key = QString::fromLatin1(name);
            columns.append({key, record.indexOf(key), false});
        }
    }
    for (const char *name : {"highlightId", "sourceId", "zelbiId", "questionId", "author", "timestamp", "color"}) {
        const QString key = QString::fromLatin1(name);
        columns.append({key, record.indexOf(key), false});
    }
    return columns;
}

QVariantMap highlightOfRow(const QSqlQuery &query, const QVector<HighlightColumn> &columns)
{
    QVariantMap map;
    for (const HighlightColumn &column : columns) {
        if (column.silent)
            map.insert(column.key, column.index < 0 ? QVariant() : query.value(column.index));
        else
            putQueryValue(map, column.key, column.index, query);
    }
    return map;
}

} // namespace

QVariantMap highlightFromQuery(const QSqlQuery &query, bool windowed)
{
    if (!query.isValid())
        return QVariantMap();
    return highlightOfRow(query, highlightColumns(query.record(), windowed));
}

QVariantList highlightsFromQuery(QSqlQuery &query, bool windowed)
{
    QVariantList highlights;
    // The columns are looked up once: the row's record, made afresh for each of a
    // highlight's nine values, cost more than reading a report's highlights.
    QVector<HighlightColumn> columns;
    while (query.next()) {
        if (columns.isEmpty())
            columns = highlightColumns(query.record(), windowed);
        highlights.append(highlightOfRow(query, columns));
    }
    return highlights;
}
