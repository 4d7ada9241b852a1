#include "openlock.h"

#include "bzxfile.h"
#include "debugquery.h"
#include "preference.h"

#include <QAtomicInteger>
#include <QSqlQuery>

namespace {

bool run(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    const bool ok = query.exec(statement);
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    return ok;
}

// A connection of its own for one lock operation, removed when it goes out of scope.
class PrivateConnection
{
public:
    explicit PrivateConnection(const QString &path)
    {
        static QAtomicInteger<quint64> sequence;
        m_name = QStringLiteral("velkaro-open-lock-%1").arg(sequence.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = db.open();
    }
    ~PrivateConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    PrivateConnection(const PrivateConnection &) = delete;
    PrivateConnection &operator=(const PrivateConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

// The lock row's value; ok is false when it cannot be read (no preference table).
bool readLock(QSqlDatabase db, bool *ok)
{
    // Read directly rather than through the preference lookup: a file without the
    // preference table must be told apart from one whose lock row is missing.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(Preference::columnName(int(PreferenceField::Value)), Preference::tableName(),
                               Preference::columnName(int(PreferenceField::Key))));
    query.addBindValue(OpenLock::key());
    *ok = query.exec();
    if (!*ok) {
        debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
        return false;
    }
    return query.next() && query.value(0).toBool();
}

} // namespace

QString OpenLock::key()
{
    return QStringLiteral("___db_open_lock");
}

OpenLock::State OpenLock::take(QSqlDatabase db)
{
    if (!db.isOpen() || !run(db, QStringLiteral("BEGIN IMMEDIATE")))
        return State::Unavailable;

    bool readable = false;
    const bool set = readLock(db, &readable);
    if (!readable) {
        run(db, QStringLiteral("ROLLBACK"));
        return State::Unavailable;
    }
    if (set) {
        run(db, QStringLiteral("ROLLBACK"));
        return State::HeldElsewhere;
    }
    if (!BZXFile::savePreference(key(), true, db) || !run(db, QStringLiteral("COMMIT"))) {
        run(db, QStringLiteral("ROLLBACK"));
        return State::Unavailable;
    }
    return State::Taken;
}

OpenLock::State OpenLock::takeInFile(const QString &path)
{
    PrivateConnection connection(path);
    if (!connection.isOpen())
        return State::Unavailable;
    return take(connection.db());
}

bool OpenLock::releaseInFile(const QString &path)
{
    PrivateConnection connection(path);
    return connection.isOpen() && BZXFile::savePreference(key(), false, connection.db());
}

bool OpenLock::isHeldInFile(const QString &path)
{
    PrivateConnection connection(path);
    bool readable = false;
    return connection.isOpen() && readLock(connection.db(), &readable);
}
