#pragma once

#include <QSqlDatabase>

#include <memory>

class SqlSavepoint;
class WriteTurn;

// One undo step (a push, an undo or a redo of one stack entry) as one transaction on the
// calling thread's project connection. Commands report failed store writes through
// noteFailure(); the step then commits nothing, so a half-done edit never stays in the
// file. A statement of the thread that failed since the step began (see EntryScope for
// the reads made while the step's commands were built) fails the step as well: a read
// that failed is not "no rows", and an edit built from it would write the wrong thing.
// Steps nest per thread: a failure is noted in the innermost open step.
// The outermost step takes the file's write lock when it begins, so that a file locked
// by another program fails the step before anything is run; before that it waits for the
// thread's turn to write (WriteTurn), which it keeps until it ends.
// While a step is open, the store's signals on this thread are held back (DeferredSignals):
// they are emitted after the outermost commit, in order, and dropped on rollback.
class UndoStepTransaction
{
public:
    // While one lives on a thread, the steps opened on it count the statements that failed
    // since the scope began, not only since their own start: the reads made while an
    // edit's commands are built come before the step that pushes them.
    class EntryScope
    {
    public:
        EntryScope();
        ~EntryScope();
        EntryScope(const EntryScope &) = delete;
        EntryScope &operator=(const EntryScope &) = delete;

        // Whether a statement failed on the calling thread since its scope began; code
        // gets the first failure's SQLite result code. False outside a scope.
        static bool statementsFailed(int *code);

    private:
        EntryScope *m_outer = nullptr;
        quint64 m_mark = 0;
        friend class UndoStepTransaction;
    };

    // Opens a transaction (or, within one, a savepoint) on the calling thread's connection
    // to the open project.
    UndoStepTransaction();
    // Rolls back unless commit() succeeded.
    ~UndoStepTransaction();
    UndoStepTransaction(const UndoStepTransaction &) = delete;
    UndoStepTransaction &operator=(const UndoStepTransaction &) = delete;

    // False when no transaction could be started (no project open, or the file refused).
    bool isOpen() const { return m_opened; }
    // A write of the step failed, a statement failed since it began, or it could not start.
    bool hasFailed() const;
    // Makes the step's writes permanent unless one of them failed; false when nothing was
    // committed, in which case the caller decides how to put things back before rollback().
    bool commit();
    void rollback();
    // SQLite's result code of the last statement that failed during the step (see
    // StatementFailures); 0 when none is known.
    int failureCode() const;

    // Marks the calling thread's innermost open step as failed; without a step it does
    // nothing, since there is no transaction to protect.
    static void noteFailure();
    // The same, for an edit that found a record it refers to gone (a RecordReference kind);
    // the first such record of the step is kept, to tell the user what went missing.
    static void noteMissingRecord(int kind);
    // That kind; -1 when the step found nothing missing.
    int missingRecord() const { return m_missingRecord; }

private:
    void keepOpenForUndo();

    void giveBackTurn();

    std::unique_ptr<WriteTurn> m_turn;
    QSqlDatabase m_db;
    std::unique_ptr<SqlSavepoint> m_savepoint;
    UndoStepTransaction *m_outer = nullptr;
    quint64 m_failureMark = 0;
    int m_missingRecord = -1;
    bool m_ownsTransaction = false;
    bool m_opened = false;
    bool m_failed = false;
    bool m_finished = false;
    bool m_commitFailed = false;
    bool m_reopened = false;
};
