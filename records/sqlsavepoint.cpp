#include "sqlsavepoint.h"

#include "debugquery.h"
#include "writeturn.h"

#include <QAtomicInteger>
#include <QSqlQuery>

namespace {
QAtomicInteger<quint64> savepointCounter;

bool run(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    const bool ok = query.exec(statement);
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    return ok;
}
} // namespace

SqlSavepoint::SqlSavepoint(QSqlDatabase db)
    : m_turn(std::make_unique<WriteTurn>(db))
    , m_db(db)
    , m_name(QStringLiteral("velkaro_sp_%1").arg(savepointCounter.fetchAndAddRelaxed(1)))
{
    m_active = run(m_db, QStringLiteral("SAVEPOINT %1").arg(m_name));
    if (!m_active)
        m_turn->release();
}

SqlSavepoint::~SqlSavepoint()
{
    if (m_active)
        rollback();
}

bool SqlSavepoint::release()
{
    if (!m_active)
        return false;
    m_active = false;
    const bool released = run(m_db, QStringLiteral("RELEASE %1").arg(m_name));
    m_turn->release();
    return released;
}

void SqlSavepoint::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    run(m_db, QStringLiteral("ROLLBACK TO %1").arg(m_name));
    run(m_db, QStringLiteral("RELEASE %1").arg(m_name));
    m_turn->release();
}
