#include "highlightmap.h"

#include "queryvalue.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QVariant silentValue(const QSqlQuery &query, const QString &column)
{
    const int index = query.record().indexOf(column);
    return index < 0 ? QVariant() : query.value(index);
}
} // namespace

QVariantMap highlightFromQuery(const QSqlQuery &query, bool windowed)
{
    QVariantMap map;
    if (!query.isValid())
        return map;
    if (windowed) {
        map.insert(QStringLiteral("start"), silentValue(query, QStringLiteral("offsetStart")));
        map.insert(QStringLiteral("length"), silentValue(query, QStringLiteral("offsetLength")));
    } else {
        putQueryValue(map, "start", query);
        putQueryValue(map, "length", query);
    }
    putQueryValue(map, "highlightId", query);
    putQueryValue(map, "sourceId", query);
    putQueryValue(map, "zelbiId", query);
    putQueryValue(map, "questionId", query);
    putQueryValue(map, "author", query);
    putQueryValue(map, "timestamp", query);
    putQueryValue(map, "color", query);
    return map;
}
