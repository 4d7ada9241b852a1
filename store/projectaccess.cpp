#include "projectaccess.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// A change that SQLite must journal (it touches the schema page) and that is rolled back
// before the commit, so the file is never written: only the journal is made and removed.
bool changeIsAccepted(const QString &path)
{
    static QAtomicInteger<quint64> sequence;
    const QString name = QStringLiteral("velkaro-write-probe-%1").arg(sequence.fetchAndAddRelaxed(1));
    bool accepted = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            accepted = query.exec(QStringLiteral("BEGIN IMMEDIATE"))
                && query.exec(QStringLiteral("CREATE TABLE velkaro_write_probe (x)"));
            if (!accepted)
                qDebug().noquote() << "The project file cannot be written:" << path << query.lastError().text();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return accepted;
}

} // namespace

ProjectAccess::ReadOnlyReason ProjectAccess::permissionReason(const QString &path)
{
    // Asked through the operating system with the caller's effective rights (a read-only
    // mount or an immutable file stops even an administrator).
    const QFileInfo file(path);
    if (!file.isWritable())
        return ReadOnlyReason::FileReadOnly;
    if (!QFileInfo(file.absolutePath()).isWritable())
        return ReadOnlyReason::FolderReadOnly;
    return ReadOnlyReason::None;
}

ProjectAccess::ReadOnlyReason ProjectAccess::readOnlyReason(const QString &path)
{
    const ReadOnlyReason reason = permissionReason(path);
    if (reason != ReadOnlyReason::None)
        return reason;
    if (!changeIsAccepted(path))
        return ReadOnlyReason::NotWritable;
    return ReadOnlyReason::None;
}

QString ProjectAccess::describe(ReadOnlyReason reason)
{
    switch (reason) {
    case ReadOnlyReason::None: return QString();
    case ReadOnlyReason::FileReadOnly:
        return QCoreApplication::translate("ProjectAccess", "The project file is read-only.");
    case ReadOnlyReason::FolderReadOnly:
        return QCoreApplication::translate("ProjectAccess", "The folder holding the project cannot be written.");
    case ReadOnlyReason::NotWritable:
        return QCoreApplication::translate("ProjectAccess", "The project file cannot be written.");
    case ReadOnlyReason::OpenElsewhere:
        return QCoreApplication::translate("ProjectAccess", "The project is open in another window.");
    case ReadOnlyReason::LockUnverified:
        return QCoreApplication::translate("ProjectAccess",
                                           "The project's lock file cannot be checked, so whether another program has it open "
                                           "cannot be told.");
    }
    return QString();
}
