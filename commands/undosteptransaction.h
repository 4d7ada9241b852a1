#pragma once

#include <QSqlDatabase>

#include <memory>

class SqlSavepoint;

// One undo step (a push, an undo or a redo of one stack entry) as one transaction on the
// calling thread's project connection. Commands report failed store writes through
// noteFailure(); the step then commits nothing, so a half-done edit never stays in the
// file. Steps nest per thread: a failure is noted in the innermost open step.
// While a step is open, the store's signals on this thread are held back (DeferredSignals):
// they are emitted after the outermost commit, in order, and dropped on rollback.
class UndoStepTransaction
{
public:
    // Opens a savepoint on the calling thread's connection to the open project.
    UndoStepTransaction();
    // Rolls back unless commit() succeeded.
    ~UndoStepTransaction();
    UndoStepTransaction(const UndoStepTransaction &) = delete;
    UndoStepTransaction &operator=(const UndoStepTransaction &) = delete;

    // False when no transaction could be started (no project open, or the file refused).
    bool isOpen() const { return m_opened; }
    // A write of the step failed, or the step could not start.
    bool hasFailed() const { return m_failed || !isOpen(); }
    // Makes the step's writes permanent unless one of them failed; false when nothing was
    // committed, in which case the caller decides how to put things back before rollback().
    bool commit();
    void rollback();

    // Marks the calling thread's innermost open step as failed; without a step it does
    // nothing, since there is no transaction to protect.
    static void noteFailure();

private:
    QSqlDatabase m_db;
    std::unique_ptr<SqlSavepoint> m_savepoint;
    UndoStepTransaction *m_outer = nullptr;
    bool m_opened = false;
    bool m_failed = false;
    bool m_finished = false;
    bool m_commitFailed = false;
};
