#include "queryfunctions.h"

#include "debugquery.h"
#include "queryvalue.h"
#include "recordconnection.h"
#include "textcipher.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>

#include <initializer_list>

namespace {
QSqlQuery projectQuery()
{
    return QSqlQuery(RecordConnection::resolve(QSqlDatabase()));
}

QString direction(bool ascending)
{
    return ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
}

QString name(const char *text)
{
    return QString::fromLatin1(text);
}

// Runs the prepared statement and logs it under context when it fails.
bool run(QSqlQuery &query, const char *context, int line)
{
    const bool ok = query.exec();
    debugQuery(query, QString::fromLatin1(context), line);
    return ok;
}

QVariantList firstColumn(QSqlQuery &query)
{
    QVariantList ids;
    while (query.next())
        ids.append(query.value(0));
    return ids;
}

// Windowed queries name their re-based positions differently; their rows never carry the
// plain columns, so the renamed ones are read without the missing-column log.
QVariant silentValue(const QSqlQuery &query, const QString &column)
{
    const int index = query.record().indexOf(column);
    return index < 0 ? QVariant() : query.value(index);
}

QVariantMap readColumns(const QSqlQuery &query, std::initializer_list<const char *> columns)
{
    QVariantMap map;
    if (!query.isValid())
        return map;
    for (const char *column : columns)
        putQueryValue(map, column, query);
    return map;
}

// An answer that is missing, empty or not deciphered reads as an empty text.
QString decipheredAnswer(const QSqlQuery &query, const TextCipher *cipher)
{
    const QString empty = QStringLiteral("");
    const int index = query.record().indexOf(QStringLiteral("answer"));
    if (!cipher || index < 0)
        return empty;
    const QVariant stored = query.value(index);
    if (stored.toByteArray().isEmpty())
        return empty;
    // The project writes the cipher's text form; older files may hold the raw bytes.
    bool ok = false;
    const QString text = cipher->decryptText(stored.toString(), &ok);
    if (ok)
        return text.isNull() ? empty : text;
    const QString fromBytes = cipher->decryptToString(stored.toByteArray(), &ok);
    return ok && !fromBytes.isNull() ? fromBytes : empty;
}
} // namespace

QStringList queryAuthors(const char *table)
{
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT DISTINCT %2 FROM %1;").arg(name(table), QStringLiteral("author")));
    QStringList authors;
    if (!run(query, "queryAuthors", __LINE__))
        return authors;
    while (query.next())
        authors.append(query.value(0).toString());
    return authors;
}

QVariantList queryIds(const char *table, const char *orderColumn, bool ascending)
{
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY %2 %3;")
                          .arg(name(table), name(orderColumn), direction(ascending)));
    if (!run(query, "queryIds", __LINE__))
        return QVariantList();
    return firstColumn(query);
}

QVariantList queryIds(const char *table, const char *orderColumn, const char *column, const QVariant &value,
                      bool ascending)
{
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %3=:constraint ORDER BY %2 %4;")
                          .arg(name(table), name(orderColumn), name(column), direction(ascending)));
    query.bindValue(QStringLiteral(":constraint"), value);
    if (!run(query, "queryIds", __LINE__))
        return QVariantList();
    return firstColumn(query);
}

QVariantList queryIds(const char *table, const char *orderColumn, const char *column1, const QVariant &value1,
                      const char *column2, const QVariant &value2, bool ascending)
{
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %3=:constraint1 AND %4=:constraint2 ORDER BY %2 %5;")
                          .arg(name(table), name(orderColumn), name(column1), name(column2), direction(ascending)));
    query.bindValue(QStringLiteral(":constraint1"), value1);
    query.bindValue(QStringLiteral(":constraint2"), value2);
    if (!run(query, "queryIds", __LINE__))
        return QVariantList();
    return firstColumn(query);
}

QVariantList queryListOfMaps(const char *table, const char *orderColumn, const QueryRowReader &reader,
                             const char *column1, int value1, const char *column2, int value2, bool ascending)
{
    const QString order = QStringLiteral("%1 %2").arg(name(orderColumn), direction(ascending));
    QString statement;
    if (!column1)
        statement = QStringLiteral("SELECT * FROM %1 ORDER BY %2;").arg(name(table), order);
    else if (!column2)
        statement = QStringLiteral("SELECT * FROM %1 WHERE %3=:c1Val ORDER BY %2;").arg(name(table), order, name(column1));
    else
        statement = QStringLiteral("SELECT * FROM %1 WHERE %3=:c1Val AND %4=:c2Val ORDER BY %2;")
                            .arg(name(table), order, name(column1), name(column2));
    QSqlQuery query = projectQuery();
    query.prepare(statement);
    if (column1)
        query.bindValue(QStringLiteral(":c1Val"), value1);
    if (column1 && column2)
        query.bindValue(QStringLiteral(":c2Val"), value2);
    QVariantList maps;
    if (!run(query, "queryListOfMaps", __LINE__))
        return maps;
    while (query.next())
        maps.append(reader(query));
    return maps;
}

QVariantMap queryMap(const char *table, const char *column, const QVariant &value, const QueryRowReader &reader)
{
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=:constraintValue;").arg(name(table), name(column)));
    query.bindValue(QStringLiteral(":constraintValue"), value);
    if (!run(query, "queryMap", __LINE__) || !query.next())
        return QVariantMap();
    return reader(query);
}

QVariant queryNextId(const char *table, const char *column)
{
    QSqlQuery query = projectQuery();
    query.prepare(QStringLiteral("SELECT MAX(%2)+1 FROM %1;").arg(name(table), name(column)));
    if (!run(query, "queryNextId", __LINE__) || !query.next() || query.value(0).isNull())
        return QVariant(1);
    return query.value(0);
}

QVariantMap answerFromQuery(const QSqlQuery &query, bool encrypted, const TextCipher *cipher)
{
    if (!query.isValid())
        return QVariantMap();
    QVariantMap map = readColumns(query, {"answerId", "questionId", "sourceId", "question", "author", "timestamp"});
    if (encrypted)
        map.insert(QStringLiteral("answer"), decipheredAnswer(query, cipher));
    else
        putQueryValue(map, "answer", query);
    return map;
}

QVariantMap memoFromQuery(const QSqlQuery &query, bool windowed)
{
    if (!query.isValid())
        return QVariantMap();
    QVariantMap map;
    if (windowed) {
        map.insert(QStringLiteral("start"), silentValue(query, QStringLiteral("offsetStart")));
        map.insert(QStringLiteral("length"), silentValue(query, QStringLiteral("offsetLength")));
    } else {
        map = readColumns(query, {"start", "length"});
    }
    map.insert(readColumns(query, {"memoId", "author", "content", "questionId", "sourceId", "timestamp"}));
    return map;
}

QVariantMap zelbiFromQuery(const QSqlQuery &query)
{
    return readColumns(query, {"zelbiId", "parentZelbiId", "x", "y", "color", "title", "description", "author",
                               "timestamp"});
}

QVariantMap sourceFromQuery(const QSqlQuery &query)
{
    return readColumns(query, {"sourceId", "title", "author", "timestamp", "icon"});
}

QVariantMap questionFromQuery(const QSqlQuery &query)
{
    return readColumns(query, {"questionId", "question"});
}

QVariantMap metadataKeyFromQuery(const QSqlQuery &query)
{
    return readColumns(query, {"keyId", "key", "multipleChoice", "sortValuesAlphabetically"});
}

QVariantMap metadataValueFromQuery(const QSqlQuery &query)
{
    return readColumns(query, {"valueId", "keyId", "value"});
}
