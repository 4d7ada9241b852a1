#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

class WriteTurn;

// A SAVEPOINT on a connection: released on success, rolled back when the scope ends
// without release(). Works inside or outside an open transaction; outside one, the
// thread waits for its turn to write first (see WriteTurn).
class SqlSavepoint
{
public:
    explicit SqlSavepoint(QSqlDatabase db);
    ~SqlSavepoint();
    SqlSavepoint(const SqlSavepoint &) = delete;
    SqlSavepoint &operator=(const SqlSavepoint &) = delete;

    bool isActive() const { return m_active; }
    bool release();
    void rollback();

private:
    std::unique_ptr<WriteTurn> m_turn;
    QSqlDatabase m_db;
    QString m_name;
    bool m_active = false;
};
