#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QSqlQuery;
class TextCipher;

// The store's shared read queries. Each runs on the calling thread's project connection
// and logs a failed statement under its own name. Table and column names are always
// fixed texts of the calling code; values are always bound.

// Turns the row a query stands on into a map; an empty map when it stands on none.
using QueryRowReader = std::function<QVariantMap(const QSqlQuery &)>;

// The distinct values of the table's "author" column, as text, in the database's order.
QStringList queryAuthors(const char *table);

// The first column (the key) of every row, ordered by orderColumn; optionally only the
// rows whose column equals value, or whose two columns equal their values.
QVariantList queryIds(const char *table, const char *orderColumn, bool ascending);
QVariantList queryIds(const char *table, const char *orderColumn, const char *column, const QVariant &value,
                      bool ascending);
QVariantList queryIds(const char *table, const char *orderColumn, const char *column1, const QVariant &value1,
                      const char *column2, const QVariant &value2, bool ascending);

// Every row as a map through reader, ordered by orderColumn; a null column1 (or column2)
// leaves out that condition.
QVariantList queryListOfMaps(const char *table, const char *orderColumn, const QueryRowReader &reader,
                             const char *column1 = nullptr, int value1 = 0, const char *column2 = nullptr,
                             int value2 = 0, bool ascending = true);

// The first row whose column equals value, through reader; empty when there is none.
QVariantMap queryMap(const char *table, const char *column, const QVariant &value, const QueryRowReader &reader);

// One more than the column's largest value, as the driver returns it; 1 for an empty
// table and when the query fails.
QVariant queryNextId(const char *table, const char *column);

// Row readers, each giving the columns its record type shows to QML. With encrypted set,
// the answer text is deciphered with cipher (an answer that does not decipher reads as
// empty text).
QVariantMap answerFromQuery(const QSqlQuery &query, bool encrypted, const TextCipher *cipher);
QVariantMap memoFromQuery(const QSqlQuery &query, bool windowed);
QVariantMap zelbiFromQuery(const QSqlQuery &query);
QVariantMap sourceFromQuery(const QSqlQuery &query);
QVariantMap questionFromQuery(const QSqlQuery &query);
QVariantMap metadataKeyFromQuery(const QSqlQuery &query);
QVariantMap metadataValueFromQuery(const QSqlQuery &query);
