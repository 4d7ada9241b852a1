#include "projectfiles.h"

#include <QFile>
#include <QFileInfo>

#include "bzxfileopenhelper.h"
#include "fieldcipher.h"
#include "passwordkey.h"
#include "projectpassword.h"
#include "projectschema.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QtDebug>

namespace {

QAtomicInt connectionCounter;

// A connection for the length of one call, gone before the code under test opens the file.
class FileConnection
{
public:
    explicit FileConnection(const QString &path)
        : m_name(QStringLiteral("projectfiles-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~FileConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace

ProjectFiles::ProjectFiles() = default;

QString ProjectFiles::path(const QString &name) const
{
    return m_dir.filePath(name);
}

QByteArray ProjectFiles::bytes(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime ProjectFiles::modified(const QString &name) const
{
    return QFileInfo(path(name)).fileTime(QFileDevice::FileModificationTime);
}

bool ProjectFiles::create(const QString &name, bool singleQuestion, const QString &password)
{
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(path(name)), true);
        if (!helper.openOrRestore()) {
            qWarning().noquote() << "project not created:" << helper.errorString();
            return false;
        }
    }
    QVariantList values{ProjectSchema::versionKey(), ProjectSchema::currentVersion, ProjectSchema::singleQuestionKey(),
                        singleQuestion ? 1 : 0, ProjectPassword::encryptedKey(), password.isEmpty() ? 0 : 1};
    QString sql = QStringLiteral("INSERT INTO tbl_preference (key, value) VALUES (?, ?), (?, ?), (?, ?)");
    if (!password.isEmpty()) {
        sql += QStringLiteral(", (?, ?)");
        values << ProjectPassword::hashKey() << encipher(password, ProjectPassword::checkText());
    }
    return exec(name, sql, values);
}

bool ProjectFiles::exec(const QString &name, const QString &sql)
{
    FileConnection connection(path(name));
    for (const QString &statement : sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery query(connection.db());
        if (!query.exec(statement)) {
            qWarning().noquote() << "test SQL failed:" << statement << query.lastError().text();
            return false;
        }
    }
    return true;
}

bool ProjectFiles::exec(const QString &name, const QString &sql, const QVariantList &values)
{
    FileConnection connection(path(name));
    QSqlQuery query(connection.db());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning().noquote() << "test SQL failed:" << sql << query.lastError().text();
        return false;
    }
    return true;
}

QList<QVariantMap> ProjectFiles::rows(const QString &name, const QString &select) const
{
    FileConnection connection(path(name));
    QSqlQuery query(connection.db());
    QList<QVariantMap> result;
    if (!query.exec(select)) {
        qWarning().noquote() << "test SQL failed:" << select << query.lastError().text();
        return result;
    }
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        result.append(row);
    }
    return result;
}

QVariantList ProjectFiles::column(const QString &name, const QString &select) const
{
    QVariantList values;
    for (const QVariantMap &row : rows(name, select))
        values.append(row.first());
    return values;
}

QString ProjectFiles::encipher(const QString &password, const QString &text)
{
    FieldCipher cipher;
    cipher.setKey(PasswordKey::passwordKey(PasswordKey::passwordHash(password)));
    return cipher.encryptText(text);
}

bool ProjectFiles::createFull(const QString &name, const QString &password)
{
    const auto answer = [&password](const QString &text) {
        return password.isEmpty() ? text : encipher(password, text);
    };
    return create(name, false, password)
        && exec(name, QStringLiteral(
               "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES"
               " (3, 'Interview A', 'doc', 'ann', 1000), (7, 'Interview B', 'pdf', 'bob', 2000);\n"
               "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (4, 'Why?', 2), (9, 'How?', 1);\n"
               "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice, sortValuesAlphabetically)"
               " VALUES (5, 'Age', 0, 1);\n"
               "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (6, 5, '30'), (8, 5, '40');\n"
               "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
               " (2, 3, 5, 6, 'ann', 1100), (4, 7, 5, 8, 'bob', 2100);\n"
               "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y)"
               " VALUES (10, -1, '#ff0000', 'Trust', 'about trust', 3000, 'ann', 5, 6),"
               " (12, 10, '#00ff00', 'Doubt', '', 3100, 'bob', 7, 8);\n"
               "INSERT INTO tbl_level (level, levelDescription) VALUES (2, 'Feelings');\n"
               "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (3, 2, 10), (5, 2, 12);\n"
               "INSERT INTO tbl_zelbi_shortcut_key (shortcutKey, zelbiId) VALUES ('Ctrl+1', 12);\n"
               "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
               " VALUES (20, 10, 3, 4, 0, 5, 'ann', 4000), (21, 12, 7, 9, 2, 3, 'bob', 4100);\n"
               "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, author, timestamp)"
               " VALUES (30, 3, 4, 'note', 1, 2, 'ann', 5000)"))
        && exec(name,
                QStringLiteral("INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
                               " VALUES (11, 4, 3, 'ann', ?, 6000), (13, 9, 7, 'bob', ?, 6100)"),
                {answer(QStringLiteral("Because we trust them.")), answer(QStringLiteral("Slowly, with doubt."))});
}
