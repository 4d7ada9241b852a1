#pragma once

#include <QVariantMap>

class QSqlQuery;

// A highlight as the QML screens and the report queries pass it around: "highlightId",
// "sourceId", "zelbiId", "questionId", "author", "timestamp", "color", "start" and
// "length", with the driver's value types. A windowed query (one that re-bases positions
// into a window of the answer) supplies the positions as "offsetStart" and
// "offsetLength". Returns an empty map when the query is not on a valid row.
QVariantMap highlightFromQuery(const QSqlQuery &query, bool windowed);
// The highlights of the query's remaining rows, in order.
QVariantList highlightsFromQuery(QSqlQuery &query, bool windowed);
