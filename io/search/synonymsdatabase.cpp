#include "synonymsdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace {
const QLoggingCategory &thesaurusLog()
{
    static const QLoggingCategory category("appHelper");
    return category;
}

const char synonymsQuery[] =
        "SELECT DISTINCT pos, lemma FROM words, senses, synsets"
        "   WHERE words.wordid = senses.wordid"
        "     AND lemma != :lemma1"
        "     AND senses.synsetid = synsets.synsetid"
        "     AND synsets.synsetid IN("
        "       SELECT synsets.synsetid"
        "         FROM words, senses, synsets"
        "         WHERE words.wordid = senses.wordid"
        "           AND senses.synsetid = synsets.synsetid"
        "           AND lemma = :lemma2"
        "     );";
} // namespace

QString SynonymsDatabase::connectionName()
{
    return QStringLiteral("synonyms");
}

QString SynonymsDatabase::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("synonyms.db");
}

bool SynonymsDatabase::open(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName())
            ? QSqlDatabase::database(connectionName(), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.close();
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile() || !file.isReadable()) {
        qCWarning(thesaurusLog()).nospace().noquote()
                << "Failed to open synonyms db " << file.absoluteFilePath() << "\n\texists: " << file.exists()
                << "\n\tisFile: " << file.isFile() << "\n\tisReadable: " << file.isReadable();
        db.setDatabaseName(QString());
        return false;
    }
    db.setDatabaseName(file.absoluteFilePath());
    // Only read: a thesaurus beside the executable must never be changed by the program.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    return db.open();
}

QVariantList SynonymsDatabase::synonyms(const QString &word)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    if (!db.isValid() || !db.isOpen()) {
        qCWarning(thesaurusLog()) << "Synonyms db invalid!";
        return {};
    }
    const QString lemma = word.trimmed();
    if (lemma.isEmpty()) {
        qCDebug(thesaurusLog()) << "lemma is empty!";
        return {};
    }
    QSqlQuery query(db);
    if (!query.prepare(QString::fromLatin1(synonymsQuery))) {
        qCWarning(thesaurusLog()) << "Synonyms query failed:" << query.lastError().text();
        return {};
    }
    query.bindValue(QStringLiteral(":lemma1"), lemma);
    query.bindValue(QStringLiteral(":lemma2"), lemma);
    if (!query.exec()) {
        qCWarning(thesaurusLog()) << "Synonyms query failed:" << query.lastError().text();
        return {};
    }
    QVariantList rows;
    while (query.next()) {
        rows.append(QVariantMap{{QStringLiteral("category"), query.value(0)},
                                {QStringLiteral("synonym"), query.value(1)}});
    }
    return rows;
}
